#!/bin/sh
# The first Ctrl-C (SIGINT) asks the run to stop: a script that polls
# ShouldStop learns it, returns, and the run ends as stopped (exit code 130).
#
#   stop_request_test.sh XTHOST STOPPING_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$xthost" --script "$script" --no-summary "$image" >"$work/out" 2>&1 </dev/null &
pid=$!
tries=0
until grep -q working "$work/out" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ]; then
        kill -KILL $pid
        echo "stop_request_test: the script did not start: $(cat "$work/out")"
        exit 1
    fi
    sleep 0.1
done
kill -s INT $pid
wait $pid
code=$?
status=0
grep -q '^stopping.py: asked to stop$' "$work/out" || { echo "stop_request_test: ShouldStop never said so"; status=1; }
[ $code = 130 ] || { echo "stop_request_test: exit status $code, expected 130"; status=1; }
[ $status = 0 ] || cat "$work/out"
exit $status
