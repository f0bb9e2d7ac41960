#!/bin/sh
# Exit codes of --fail-on-error and --fail-on: 1 when a message line reports
# a failed statement or matches a pattern (and one line on standard error
# says how many), 0 otherwise; the run's output stays the same.
#
#   fail_on_test.sh XTHOST SCRIPTS_FOLDER IMAGE
set -u
xthost=$1 scripts=$2 image=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# check EXPECTED_EXIT FAILED_LINES SCRIPT OPTION...
check() {
    expected=$1 failed=$2 script=$3
    shift 3
    "$xthost" --script "$scripts/$script" --no-summary "$@" "$image" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    what="$script $*"
    if [ "$code" != "$expected" ]; then
        echo "fail_on_test: $what: exit code $code, expected $expected"
        status=1
    fi
    "$xthost" --script "$scripts/$script" --no-summary "$image" >"$work/plain" 2>/dev/null </dev/null
    cmp -s "$work/out" "$work/plain" || { echo "fail_on_test: $what: the output changed"; status=1; }
    if [ "$failed" -gt 0 ]; then
        line="xthost: $failed message line(s) failed the run (--fail-on-error, --fail-on)"
        grep -qxF "$line" "$work/err" || { echo "fail_on_test: $what: no line '$line'"; cat "$work/err"; status=1; }
    elif grep -q '^xthost: .*failed the run' "$work/err"; then
        echo "fail_on_test: $what: a failure reported"
        status=1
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
[ "$code" = 1 ] || { echo "fail_on_test: a bad pattern gave exit code $code"; status=1; }
grep -q '^xthost: --fail-on: not a regular expression: ($' "$work/err" || { echo "fail_on_test: no reason given"; status=1; }

[ $status = 0 ] && echo "fail_on_test: passed"
exit $status
