#!/bin/sh
# A script author's test, as the project's own golden tests do it: makes the
# test image, runs the script over it with xthost and compares the output
# (messages, marked lines and the summary) with expected.txt, and asserts
# on the run's results file (check_results.py). A failed statement fails the
# test too (--fail-on-error), whatever the output.
#
#   check.sh XTHOST
#   UPDATE_EXPECTED=1 check.sh XTHOST     writes expected.txt from this run
set -u
here=$(cd "$(dirname "$0")" && pwd)
xthost=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No bytecode files beside the script.
PYTHONDONTWRITEBYTECODE=1
export PYTHONDONTWRITEBYTECODE

sh "$here/make_image.sh" "$work/recipe.img" || exit 1
# From the image's folder, so that the output names the image alone.
(cd "$work" && "$xthost" --script "$here/misnamed_pictures.py" --fail-on-error --results results.json recipe.img) \
    >"$work/output.txt" 2>"$work/errors.txt" </dev/null
code=$?
[ "${UPDATE_EXPECTED:-0}" = 1 ] && cp "$work/output.txt" "$here/expected.txt"
status=0
if [ $code != 0 ]; then
    echo "check.sh: xthost ended with exit code $code"
    cat "$work/errors.txt"
    status=1
fi
diff -u "$here/expected.txt" "$work/output.txt" || status=1
python3 "$here/check_results.py" "$work/results.json" || status=1
exit $status
