#!/bin/sh
# Damage that TSK reports is never silent: the sample NTFS volume with its
# root folder's record broken is processed as far as TSK read it, with a
# warning naming the volume and TSK's error and a count in the summary;
# --fail-on-damage turns it into exit code 1.
#
#   damage_test.sh XTHOST XTENSION SAMPLE_NTFS_IMAGE
set -u
xthost=$1 xtension=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "damage_test: $*"; status=1; }

# The root folder's record (5) gives its first attribute past the record's
# end, so TSK finds no index root for it.
python3 - "$sample" "$work/root-broken.img" <<'PY'
import struct, sys
image = bytearray(open(sys.argv[1], "rb").read())
cluster = struct.unpack_from("<H", image, 11)[0] * image[13]
records = struct.unpack_from("<Q", image, 0x30)[0] * cluster
size = struct.unpack_from("<b", image, 0x40)[0]
record = 2 ** -size if size < 0 else size * cluster
root = records + 5 * record
assert image[root:root + 4] == b"FILE"
struct.pack_into("<H", image, root + 0x14, record - 16)
open(sys.argv[2], "wb").write(image)
PY

cd "$work"
"$xthost" -x "$xtension" root-broken.img >out 2>err </dev/null
code=$?
[ "$code" = 0 ] || fail "exit code $code without --fail-on-damage"
warning="xthost: warning: root-broken.img: root-broken.img (NTFS): its folders could not all be read ("
grep -qF "$warning" err || { fail "no warning '$warning'"; cat err; }
grep -qxF "The evidence is damaged: 1 warning(s) on standard error." out || { fail "no count in the summary"; cat out; }

"$xthost" -x "$xtension" --fail-on-damage --results results.json root-broken.img >out 2>err </dev/null
code=$?
[ "$code" = 1 ] || fail "exit code $code with --fail-on-damage"
line="xthost: the evidence is damaged (1 warning(s)) (--fail-on-damage)"
grep -qxF "$line" err || { fail "no line '$line'"; cat err; }
# The results file gives the warning and the reason too.
python3 - results.json "$line" <<'PY' || fail "the results file does not give the damage"
import json, sys
results = json.load(open(sys.argv[1]))
[warning] = results["damage_warnings"]
assert warning.startswith("root-broken.img (NTFS): its folders could not all be read ("), warning
assert results["exit"] == {"code": 1, "reason": "damaged-evidence", "text": sys.argv[2][len("xthost: "):]}
PY

# Sound evidence gives neither.
"$xthost" -x "$xtension" --fail-on-damage "$sample" >out 2>err </dev/null
code=$?
[ "$code" = 0 ] || fail "exit code $code on the sound sample"
grep -q "damaged\|warning" out err && { fail "damage reported on the sound sample"; cat out err; }
exit $status
