#!/bin/sh
# Runs a command and compares its standard output, standard error and exit
# code with the expected ones.
#
#   check_output.sh GOLDEN_FOLDER NAME EXPECTED_EXIT COMMAND...
#
# GOLDEN_FOLDER/NAME.out holds the expected standard output and, when it
# exists, GOLDEN_FOLDER/NAME.err the expected standard error (empty
# otherwise). XTHOST_UPDATE_GOLDEN=1 writes what the command gave instead.
set -u
golden=$1 name=$2 expected_exit=$3
shift 3
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT
"$@" >"$actual/out" 2>"$actual/err" </dev/null
code=$?
if [ "${XTHOST_UPDATE_GOLDEN:-0}" = 1 ]; then
    cp "$actual/out" "$golden/$name.out"
    if [ -s "$actual/err" ]; then cp "$actual/err" "$golden/$name.err"; else rm -f "$golden/$name.err"; fi
fi
status=0
if [ "$code" != "$expected_exit" ]; then
    echo "exit code $code, expected $expected_exit"
    status=1
fi
if ! diff -u "$golden/$name.out" "$actual/out"; then status=1; fi
if [ -f "$golden/$name.err" ]; then
    diff -u "$golden/$name.err" "$actual/err" || status=1
elif [ -s "$actual/err" ]; then
    echo "unexpected standard error:"
    cat "$actual/err"
    status=1
fi
exit $status
