#!/bin/sh
# Runs xthost with Quillon and an example script over every hostile image:
# each run ends with exit code 0 (with "xthost: warning: " lines for damage
# that did not stop it), or 2 and one "xthost: " line on standard error;
# nothing else there (no sanitizer report, no leak checker failure).
#
#   hostile_run_test.sh XTHOST SCRIPT HOSTILE_FOLDER
set -u
xthost=$1 script=$2 folder=$3
. "$(dirname "$0")/test_lib.sh"
err=$work/err
for image in "$folder"/*; do
    "$xthost" --script "$script" "$image" >/dev/null 2>"$err" </dev/null
    code=$?
    lines=$(wc -l <"$err")
    if [ "$code" = 0 ] && ! grep -qv '^xthost: warning: ' "$err"; then continue; fi
    if [ "$code" = 2 ] && [ "$lines" = 1 ] && grep -q '^xthost: ' "$err"; then continue; fi
    fail "$image: exit code $code, standard error: $(cat "$err")"
done
finish
