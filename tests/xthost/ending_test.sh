#!/bin/sh
# A script that ends the process itself (os._exit(0)) before XT_Done has
# returned: xthost names the entry point in progress and exits with code 3,
# whatever code the script chose; a run it does not end exits 0.
#
#   ending_test.sh XTHOST ENDING_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
. "$(dirname "$0")/test_lib.sh"

# check END_IN EXPECTED_EXIT EXPECTED_LINE
check() {
    XTHOST_TEST_END_IN=$1 "$xthost" --script "$script" "$image" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    [ "$code" = "$2" ] || fail "'$1': exit code $code, expected $2"
    if [ -n "$3" ]; then
        grep -qxF "$3" "$work/err" || { fail "'$1': no line '$3'"; cat "$work/err"; }
        grep -q "xthost summary" "$work/out" && fail "'$1': a summary after the end"
    elif [ -s "$work/err" ]; then
        fail "'$1': standard error not empty"; cat "$work/err"
    fi
}

check "" 0 ""
check "XT_Init" 3 "xthost: the X-Tension ended the process during XT_Init"
check "XT_Prepare" 3 "xthost: the X-Tension ended the process during XT_Prepare"
check "XT_ProcessItemEx 6" 3 "xthost: the X-Tension ended the process during XT_ProcessItemEx of item 6"
check "XT_Done" 3 "xthost: the X-Tension ended the process during XT_Done"
finish
