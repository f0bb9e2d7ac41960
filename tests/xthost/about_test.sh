#!/bin/sh
# XT_About through xthost and Quillon: the file dialog answered with --select
# writes Python.cfg into the run folder, a cancelled one leaves it alone, and
# the next run over evidence serves the chosen scripts.
#
#   about_test.sh XTHOST EXAMPLES_FOLDER SAMPLE_IMAGE
set -u
xthost=$1 examples=$2 sample=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "about_test: $*"; exit 1; }

"$xthost" --run-folder "$folder" --about --select "$examples/tagging.py" "$examples/hashing.py" >"$folder/about.txt" 2>&1 \
    || fail "--about failed: $(cat "$folder/about.txt")"
grep -q '^Running "About" functions for selected Python scripts:$' "$folder/about.txt" || fail "no About banner"
grep -q '^tagging.py: Keyword tagging: ' "$folder/about.txt" || fail "tagging.py's XT_About did not run"
grep -q '^hashing.py: Hash list with progress: ' "$folder/about.txt" || fail "hashing.py's XT_About did not run"

# Two files of one folder: the folder, each name, and a closing NUL, in UTF-16LE.
printf '%s\000tagging.py\000hashing.py\000\000' "$examples" | iconv -f UTF-8 -t UTF-16LE >"$folder/expected.cfg"
cmp "$folder/Python.cfg" "$folder/expected.cfg" || fail "Python.cfg is not the selection"

"$xthost" --run-folder "$folder" --about --select >"$folder/cancelled.txt" 2>&1 || fail "cancelled --about failed"
cmp "$folder/Python.cfg" "$folder/expected.cfg" || fail "a cancelled dialog changed Python.cfg"

"$xthost" --run-folder "$folder" "$sample" >"$folder/run.txt" 2>&1 || fail "the run failed: $(cat "$folder/run.txt")"
grep -q '^tagging.py: 3 files tagged$' "$folder/run.txt" || fail "tagging.py did not run: $(cat "$folder/run.txt")"
grep -q '^hashing.py: 15 files hashed$' "$folder/run.txt" || fail "hashing.py did not run"
echo "about_test: passed"
