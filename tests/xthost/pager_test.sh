#!/bin/sh
# help() in a script run on a terminal: pydoc's pager would wait for the
# examiner (here PAGER would wait a minute); xthost's capture of standard
# output makes it write the page instead, marked, and the run ends.
#
#   pager_test.sh XTHOST HELP_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
. "$(dirname "$0")/test_lib.sh"
out=$work/out
# script(1) gives the run a terminal on standard input and output.
PAGER='sleep 60' MANPAGER='sleep 60' timeout 30 \
    script -qec "'$xthost' --script '$script' --no-summary '$image'" /dev/null >"$out" 2>&1 </dev/null
code=$?
[ $code = 0 ] || give_up "exit code $code (124: the run blocked): $(cat "$out")"
grep -q '^\[stdout\] Help on built-in function Read in module xwf:' "$out" || give_up "no help page: $(cat "$out")"
finish
