#!/bin/sh
# The examiner's abort and the failure limit, end to end through Quillon:
# - the first Ctrl-C (SIGINT) stops the run after the current item: no item
#   afterwards, XT_Finalize (with ShouldStop true) and XT_Done still run, the
#   summary says after how many items, and the exit code is 130;
# - a second Ctrl-C ends the process at once, in XT_Finalize;
# - --max-failures N stops the run in the same way after N failed
#   statements (exit code 1), and the summary groups the failure lines.
#
#   abort_test.sh XTHOST SCRIPTS_FOLDER IMAGE
set -u
xthost=$1 scripts=$2 image=$3
. "$(dirname "$0")/test_lib.sh"
item='^slow_items.py: item [0-9]*$'

test_case="first Ctrl-C"
if stop_run "$item" 2 -- "$xthost" --script "$scripts/slow_items.py" "$image"; then
    lacks "$work/out" 'called after the stop'
    has "$work/out" 'slow_items.py: finalize: ShouldStop True'
    has "$work/out" 'slow_items.py: done'
    stopped=$(grep '^The run was stopped by Ctrl-C after ' "$work/out")
    items=$(echo "$stopped" | sed -n 's/^The run was stopped by Ctrl-C after \([0-9]*\) of \([0-9]*\) items\.$/\1 \2/p')
    set -- $items
    if [ $# != 2 ] || [ "$1" -ge "$2" ] || [ "$1" -lt 2 ]; then
        fail "summary line '$stopped'"
    fi
    # The items passed before the stop are the ones the script saw.
    seen=$(grep -c "$item" "$work/out")
    grep -q ": [0-9]* items, $seen passed to the X-Tension$" "$work/out" ||
        fail "$seen items seen, summary: $(grep '^Volume' "$work/out")"
fi
[ $status = 0 ] || cat "$work/out"

test_case="first Ctrl-C in a search"
hit='^slow_items.py: hit in item [0-9]*$'
if stop_run "$hit" 2 -- "$xthost" --script "$scripts/slow_items.py" --search e "$image"; then
    lacks "$work/out" 'called after the stop'
    has "$work/out" 'slow_items.py: finalize: ShouldStop True'
    has "$work/out" 'slow_items.py: done'
    seen=$(grep -c "$hit" "$work/out")
    grep -q ", $seen search hits*$" "$work/out" || fail "$seen hits seen, summary: $(grep '^Volume' "$work/out")"
    grep -qx 'The run was stopped by Ctrl-C after [0-9]* of [0-9]* items\.' "$work/out" || fail "no stop in the summary"
fi
[ $status = 0 ] || cat "$work/out"

test_case="second Ctrl-C"
if stop_run "$item" 1 '^slow_items.py: finalizing$' -- \
    env SLOW_FINALIZE=1 "$xthost" --script "$scripts/slow_items.py" "$image"; then
    lacks "$work/out" 'slow_items.py: done'
    lacks "$work/out" '^--- xthost summary ---$'
fi
[ $status = 0 ] || cat "$work/out"

test_case="--max-failures 3"
"$xthost" --script "$scripts/typo.py" --max-failures 3 "$image" >"$work/out" 2>"$work/err" </dev/null
code=$?
[ $code = 1 ] || fail "exit code $code, expected 1"
grep -qxF 'xthost: the run was stopped after 3 failed statement(s) (--max-failures)' "$work/err" ||
    fail "standard error: $(cat "$work/err")"
failed=$(grep -c '^Failed to execute typo.XT_ProcessItemEx(' "$work/out")
[ "$failed" = 3 ] || fail "$failed failure lines, expected 3"
has "$work/out" 'typo.py: finalize: ShouldStop True'
has "$work/out" 'typo.py: done'
has "$work/out" 'Failed statements: 3 lines'
has "$work/out" "  3 × $(grep -m1 '^Failed to execute ' "$work/out")"
grep -qx 'The run was stopped by --max-failures after [0-9]* of [0-9]* items\.' "$work/out" || fail "no stop in the summary"
[ $status = 0 ] || { cat "$work/out" "$work/err"; }

test_case="failures without a limit"
"$xthost" --script "$scripts/typo.py" "$image" >"$work/out" 2>"$work/err" </dev/null
code=$?
[ $code = 0 ] || fail "exit code $code, expected 0"
failed=$(grep -c '^Failed to execute typo.XT_ProcessItemEx(' "$work/out")
[ "$failed" -gt 10 ] || fail "only $failed failure lines"
has "$work/out" 'typo.py: finalize: ShouldStop False'
has "$work/out" "Failed statements: $failed lines"
has "$work/out" "  $failed × $(grep -m1 '^Failed to execute ' "$work/out")"
lacks "$work/out" '^The run was stopped'
[ $status = 0 ] || { cat "$work/out" "$work/err"; }

finish
