#!/bin/sh
# Exit codes of --fail-on-error and --fail-on: 1 when a message line reports
# a failed statement or matches a pattern (and one line on standard error
# says how many), 0 otherwise; the run's output stays the same.
#
#   fail_on_test.sh XTHOST SCRIPTS_FOLDER IMAGE
set -u
xthost=$1 scripts=$2 image=$3
. "$(dirname "$0")/test_lib.sh"

# check EXPECTED_EXIT FAILED_LINES SCRIPT OPTION...
check() {
    expected=$1 failed=$2 script=$3
    shift 3
    "$xthost" --script "$scripts/$script" --no-summary "$@" "$image" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    what="$script $*"
    [ "$code" = "$expected" ] || fail "$what: exit code $code, expected $expected"
    "$xthost" --script "$scripts/$script" --no-summary "$image" >"$work/plain" 2>/dev/null </dev/null
    cmp -s "$work/out" "$work/plain" || fail "$what: the output changed"
    if [ "$failed" -gt 0 ]; then
        line="xthost: $failed message line(s) failed the run (--fail-on-error, --fail-on)"
        grep -qxF "$line" "$work/err" || { fail "$what: no line '$line'"; cat "$work/err"; }
    elif grep -q '^xthost: .*failed the run' "$work/err"; then
        fail "$what: a failure reported"
    fi
}

check 0 0 failing.py
check 1 1 failing.py --fail-on-error
check 1 1 failing.py --fail-on suspicious
check 1 1 failing.py --fail-on '^failing\.py: found [0-9]+ suspicious files?$'
check 1 2 failing.py --fail-on-error --fail-on suspicious
check 1 1 failing.py --fail-on harmless --fail-on 'XT_ProcessItemEx\(1,'
check 0 0 failing.py --fail-on harmless
# A pattern that looks like an option reaches the run folder's xthost as a pattern.
check 0 0 failing.py --fail-on --script
check 0 0 streams.py --fail-on-error
# The X-Tension's own output is no message line.
check 0 0 streams.py --fail-on 'on stdout' --fail-on 'on stderr'

# A pattern that is no regular expression is a bad command line.
"$xthost" --fail-on '(' "$image" >/dev/null 2>"$work/err"
code=$?
[ "$code" = 1 ] || fail "a bad pattern gave exit code $code"
grep -q '^xthost: --fail-on: not a regular expression: ($' "$work/err" || fail "no reason given"

finish
