#!/bin/sh
# A run ended by SIGTERM, SIGHUP or SIGINT while its script works: the
# temporary run folder is removed as on a normal end, its xthost ends too,
# and the exit status is the signal's own (128 + its number). And when the
# run folder's xthost itself is killed (SIGKILL, as a crash would end it),
# the folder is removed and the exit code is 128 + the signal's number.
#
#   signal_test.sh XTHOST WAITING_SCRIPT IMAGE
set -u
xthost=$1 script=$2 image=$3
. "$(dirname "$0")/test_lib.sh"

# The process whose executable lies in the folder.
process_in() {
    for executable in /proc/[0-9]*/exe; do
        case "$(readlink "$executable" 2>/dev/null)" in
            "$1"/*) pid_of=${executable#/proc/}; echo "${pid_of%/exe}" ;;
        esac
    done
}

for signal_and_number in TERM:15 HUP:1 INT:2 KILL:9; do
    signal=${signal_and_number%:*} number=${signal_and_number#*:}
    test_case=$signal
    temporary="$work/$signal"
    mkdir "$temporary"
    TMPDIR=$temporary "$xthost" --script "$script" --no-summary "$image" >"$work/$signal.out" 2>&1 </dev/null &
    pid=$!
    wait_for "$work/$signal.out" waiting $pid || exit 1
    [ -n "$(ls -A "$temporary")" ] || fail "no run folder during the run"
    if [ "$signal" = KILL ]; then
        # Its run and the process that watches the run both lie there.
        kill -s KILL $(process_in "$temporary")
    else
        kill -s "$signal" $pid
    fi
    wait $pid
    code=$?
    [ $code = $((128 + number)) ] || fail "exit status $code, expected $((128 + number))"
    [ -z "$(ls -A "$temporary")" ] && [ -d "$temporary" ] || fail "left in the temporary folder: $(ls -AR "$temporary")"
    [ -z "$(process_in "$temporary")" ] || fail "still running: $(process_in "$temporary")"
done

# The xthost started with --script killed (SIGKILL, which it cannot pass
# on): its run ends with it rather than run on orphaned, and the temporary
# run folder goes.
test_case=KILL-first
temporary="$work/first"
mkdir "$temporary"
TMPDIR=$temporary "$xthost" --script "$script" --no-summary --results "$work/first.json" "$image" \
    >"$work/first.out" 2>&1 </dev/null &
pid=$!
if wait_for "$work/first.out" waiting $pid; then
    kill -s KILL $pid
    wait $pid
    tries=0
    while { [ -n "$(process_in "$temporary")" ] || [ -n "$(ls -A "$temporary")" ]; } && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    left=$(process_in "$temporary")
    [ -z "$left" ] || { fail "its run goes on orphaned: $left"; kill -s KILL $left; }
    [ ! -e "$work/first.json" ] || fail "the orphaned run wrote the results file"
    [ -z "$(ls -A "$temporary")" ] || fail "left in the temporary folder: $(ls -AR "$temporary")"
fi
finish
