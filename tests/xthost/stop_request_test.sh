#!/bin/sh
# The first Ctrl-C (SIGINT) asks the run to stop: a script that polls
# ShouldStop learns it, returns, and the run ends as stopped (exit code 130).
#
#   stop_request_test.sh XTHOST STOPPING_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
. "$(dirname "$0")/test_lib.sh"
"$xthost" --script "$script" --no-summary "$image" >"$work/out" 2>&1 </dev/null &
pid=$!
wait_for "$work/out" working $pid || exit 1
kill -s INT $pid
wait $pid
code=$?
grep -q '^stopping.py: asked to stop$' "$work/out" || fail "ShouldStop never said so"
[ $code = 130 ] || fail "exit status $code, expected 130"
[ $status = 0 ] || cat "$work/out"
finish
