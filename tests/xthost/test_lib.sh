# What the xthost shell tests share; each sources it from its own folder:
#
#   . "$(dirname "$0")/test_lib.sh"
#
# It gives the test a temporary folder $work (removed at exit) and the helpers
# below. A failed check is one line "NAME: CASE: TEXT" on standard output
# (NAME the test's file name, "CASE: " only while $test_case is set) and the
# test goes on; finish ends it with exit code 1 when any check failed.
test_name=$(basename "$0" .sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# fail TEXT...: reports a failed check; the test goes on.
fail() {
    echo "$test_name: ${test_case:+$test_case: }$*"
    status=1
}

# give_up TEXT...: reports a failed check that the later ones build on, and
# ends the test.
give_up() {
    fail "$@"
    exit 1
}

# finish: says that the test passed when no check failed, and ends it.
finish() {
    [ $status = 0 ] && echo "$test_name: passed"
    exit $status
}

# has FILE LINE: FILE holds LINE as a whole line.
has() { grep -qxF "$2" "$1" || fail "no line '$2' in ${1##*/}: $(cat "$1")"; }
# lacks FILE PATTERN: no line of FILE matches PATTERN (a grep pattern).
lacks() { ! grep -q "$2" "$1" || fail "a line with '$2' in ${1##*/}: $(cat "$1")"; }

# wait_for FILE PATTERN PID [COUNT]: waits until COUNT lines of FILE (default
# 1) match PATTERN, at most a minute. Otherwise it kills the process PID,
# reports the output so far and returns 1.
wait_for() {
    tries=0
    # A FILE not yet made (the process just started) counts as no lines.
    until matching=$(grep -c "$2" "$1" 2>/dev/null); [ "${matching:-0}" -ge "${4:-1}" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ]; then
            kill -KILL "$3"
            fail "no line '$2' within a minute: $(cat "$1")"
            return 1
        fi
        sleep 0.1
    done
}

# stop_run PATTERN COUNT [SECOND_PATTERN] -- COMMAND...: runs COMMAND in the
# background, its output in $work/out, and presses Ctrl-C (sends SIGINT) once
# COUNT lines match PATTERN, and again once a line matches SECOND_PATTERN;
# then checks that the run ends with exit code 130. Returns 1 when an awaited
# line never came: the run is then killed, and there is nothing to check.
stop_run() {
    stop_first=$1 stop_count=$2 stop_second=
    shift 2
    if [ "$1" != -- ]; then
        stop_second=$1
        shift
    fi
    shift
    "$@" >"$work/out" 2>&1 </dev/null &
    stop_pid=$!
    wait_for "$work/out" "$stop_first" $stop_pid "$stop_count" || return 1
    kill -s INT $stop_pid
    if [ -n "$stop_second" ]; then
        wait_for "$work/out" "$stop_second" $stop_pid || return 1
        kill -s INT $stop_pid
    fi
    wait $stop_pid
    stop_code=$?
    [ $stop_code = 130 ] || fail "exit code $stop_code, expected 130"
}
