#!/bin/sh
# XT_About through xthost and Quillon: the file dialog answered with --select
# writes Python.cfg into the run folder, a cancelled one leaves it alone, and
# the next run over evidence serves the chosen scripts.
#
#   about_test.sh XTHOST EXAMPLES_FOLDER SAMPLE_IMAGE
set -u
xthost=$1 examples=$2 sample=$3
. "$(dirname "$0")/test_lib.sh"

"$xthost" --run-folder "$work" --about --select "$examples/tagging.py" "$examples/hashing.py" >"$work/about.txt" 2>&1 \
    || give_up "--about failed: $(cat "$work/about.txt")"
grep -q '^Running "About" functions for selected Python scripts:$' "$work/about.txt" || give_up "no About banner"
grep -q '^tagging.py: Keyword tagging: ' "$work/about.txt" || give_up "tagging.py's XT_About did not run"
grep -q '^hashing.py: Hash list with progress: ' "$work/about.txt" || give_up "hashing.py's XT_About did not run"

# Two files of one folder: the folder, each name, and a closing NUL, in UTF-16LE.
printf '%s\000tagging.py\000hashing.py\000\000' "$examples" | iconv -f UTF-8 -t UTF-16LE >"$work/expected.cfg"
cmp "$work/Python.cfg" "$work/expected.cfg" || give_up "Python.cfg is not the selection"

"$xthost" --run-folder "$work" --about --select >"$work/cancelled.txt" 2>&1 || give_up "cancelled --about failed"
cmp "$work/Python.cfg" "$work/expected.cfg" || give_up "a cancelled dialog changed Python.cfg"

"$xthost" --run-folder "$work" "$sample" >"$work/run.txt" 2>&1 || give_up "the run failed: $(cat "$work/run.txt")"
grep -q '^tagging.py: 3 files tagged$' "$work/run.txt" || give_up "tagging.py did not run: $(cat "$work/run.txt")"
grep -q '^hashing.py: 15 files hashed$' "$work/run.txt" || give_up "hashing.py did not run"
finish
