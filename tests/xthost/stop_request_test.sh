#!/bin/sh
# The first Ctrl-C (SIGINT) asks the run to stop: a script that polls
# ShouldStop learns it, returns, and the run ends as stopped (exit code 130).
#
#   stop_request_test.sh XTHOST STOPPING_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
. "$(dirname "$0")/test_lib.sh"
stop_run working 1 -- "$xthost" --script "$script" --no-summary "$image" || exit 1
grep -q '^stopping.py: asked to stop$' "$work/out" || fail "ShouldStop never said so"
[ $status = 0 ] || cat "$work/out"
finish
