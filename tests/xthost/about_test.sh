#!/bin/sh
# XT_About through xthost and Quillon: the file dialog answered with --select
# writes Python.cfg into the run folder (and xthost says where), a cancelled
# one leaves it alone, and the next run over evidence serves the chosen
# scripts. Without --run-folder the Python.cfg is the one beside xthost:
# --about says so, a later run says whose scripts it runs, and a run without
# any script says that.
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
has "$work/about.txt" "xthost: XT_About wrote $work/Python.cfg"

# Two files of one folder: the folder, each name, and a closing NUL, in UTF-16LE.
printf '%s\000tagging.py\000hashing.py\000\000' "$examples" | iconv -f UTF-8 -t UTF-16LE >"$work/expected.cfg"
cmp "$work/Python.cfg" "$work/expected.cfg" || give_up "Python.cfg is not the selection"

"$xthost" --run-folder "$work" --about --select >"$work/cancelled.txt" 2>&1 || give_up "cancelled --about failed"
cmp "$work/Python.cfg" "$work/expected.cfg" || give_up "a cancelled dialog changed Python.cfg"
lacks "$work/cancelled.txt" "XT_About wrote"

"$xthost" --run-folder "$work" "$sample" >"$work/run.txt" 2>&1 || give_up "the run failed: $(cat "$work/run.txt")"
grep -q '^tagging.py: 3 files tagged$' "$work/run.txt" || give_up "tagging.py did not run: $(cat "$work/run.txt")"
grep -q '^hashing.py: 15 files hashed$' "$work/run.txt" || give_up "hashing.py did not run"

# xthost in a folder of its own, as in a build folder, without --run-folder.
quillon=$(dirname "$xthost")/Quillon.so
bin=$work/bin
mkdir "$bin" && cp "$xthost" "$bin/xthost" || give_up "cannot copy xthost"
"$bin/xthost" -x "$quillon" --about --select "$examples/tagging.py" >"$work/beside.txt" 2>&1 \
    || give_up "--about beside xthost failed: $(cat "$work/beside.txt")"
has "$work/beside.txt" "xthost: XT_About wrote $bin/Python.cfg (beside xthost): every run without --script or\
 --run-folder runs its scripts; --run-folder DIR keeps a choice apart"
[ -f "$bin/Python.cfg" ] || fail "no Python.cfg beside xthost"
"$bin/xthost" -x "$quillon" --no-summary "$sample" >"$work/beside-run.txt" 2>&1 || fail "the run beside xthost failed"
has "$work/beside-run.txt" "xthost: the scripts are those of $bin/Python.cfg (beside xthost)"
has "$work/beside-run.txt" "tagging.py: 3 files tagged"

# --about with --script runs in a temporary run folder: the choice goes
# with the folder, and the note says so.
"$xthost" --script "$examples/tagging.py" --about --select "$examples/tagging.py" >"$work/temporary.txt" 2>&1 \
    || give_up "--about in a temporary run folder failed: $(cat "$work/temporary.txt")"
grep -q '^xthost: XT_About wrote .*/Python.cfg, in a temporary run folder that goes when the run ends: --run-folder DIR keeps the choice$' \
    "$work/temporary.txt" || fail "no note of the temporary run folder: $(cat "$work/temporary.txt")"

# No script at all: the run goes on, and says so.
rm "$bin/Python.cfg"
"$bin/xthost" -x "$quillon" --no-summary "$sample" >"$work/none.txt" 2>&1 || fail "the run without scripts failed"
has "$work/none.txt" "xthost: warning: no script to run: $bin/Python.cfg does not exist (give --script FILE, or\
 --run-folder DIR with a Python.cfg)"
lacks "$work/none.txt" "the scripts are those of"
mkdir "$work/empty"
printf '\000\000' >"$work/empty/Python.cfg"
"$xthost" --run-folder "$work/empty" --no-summary "$sample" >"$work/empty.txt" 2>&1 || fail "the run of an empty list failed"
has "$work/empty.txt" "xthost: warning: no script to run: $work/empty/Python.cfg lists none (give --script FILE)"
finish
