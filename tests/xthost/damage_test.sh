#!/bin/sh
# Damage that TSK reports is never silent: the sample NTFS volume with its
# root folder's record broken is processed as far as TSK read it, with a
# warning naming the volume and TSK's error and a count in the summary;
# --fail-on-damage turns it into exit code 1.
#
#   damage_test.sh XTHOST XTENSION SAMPLE_NTFS_IMAGE
set -u
xthost=$1 xtension=$2 sample=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/test_lib.sh"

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

# The sample Ext4 volume with a folder whose size claims 4 GiB (its extents
# back one block): TSK would read it block by block, for seconds to minutes;
# it is refused with a warning instead. The root's refusal ends the walk,
# and the rest is read inode by inode; lost+found's leaves the other items.
ext4=$(dirname "$sample")/sample-ext4.img
# ext4_case NAME INODE EXPECTED_ITEMS EXPECTED_WARNING
ext4_case() {
    python3 - "$ext4" "$work/$1.img" "$2" <<'PY'
import struct, sys
image = bytearray(open(sys.argv[1], "rb").read())
block = 1024 << struct.unpack_from("<I", image, 1024 + 0x18)[0]
inode_size = struct.unpack_from("<H", image, 1024 + 0x58)[0]
first_data_block = struct.unpack_from("<I", image, 1024 + 0x14)[0]
table = struct.unpack_from("<I", image, (first_data_block + 1) * block + 8)[0]
inode = table * block + (int(sys.argv[3]) - 1) * inode_size
assert struct.unpack_from("<H", image, inode)[0] & 0o170000 == 0o040000  # a folder
struct.pack_into("<I", image, inode + 4, 0xFFFFF000)
open(sys.argv[2], "wb").write(image)
PY
    "$xthost" -x "$xtension" "$1.img" >out 2>err </dev/null
    code=$?
    [ "$code" = 0 ] || fail "$1: exit code $code"
    grep -qF "xthost: warning: $1.img: $1.img (Ext4): $4" err || { fail "$1: no warning '$4'"; cat err; }
    [ "$(wc -l <err)" = 1 ] || { fail "$1: not one warning"; cat err; }
    grep -qF "Volume 1, $1.img (Ext4): $3 items" out || { fail "$1: not $3 items"; cat out; }
}
# The root's files and folders are read inode by inode after the walk has
# stopped: five, and the folder for lost paths.
ext4_case ext4-root-claims-4gib 2 7 \
    "its folders could not all be read (Error in metadata structure (tsk_fs_dir_open_meta: folder 2 claims 4294963200 bytes, more than the file system's 4096 blocks hold)), 1 item(s) were read before TSK stopped, 5 more inode by inode"
ext4_case ext4-folder-claims-4gib 11 6 \
    "folder 11 claims 4294963200 bytes, more than the file system's 4096 blocks hold: not read"

# An NTFS record that an attribute list points at, with an attribute name
# running past the record: TSK compared it past the record's buffer (the
# sanitizer build caught the read). The record is refused with a warning,
# the rest of the volume is read.
if python3 "$here/ntfs_attribute_list_overread.py" name-past-record.img; then
    "$xthost" -x "$xtension" --fail-on-damage name-past-record.img >out 2>err </dev/null
    code=$?
    [ "$code" = 1 ] || { fail "name-past-record: exit code $code"; cat err; }
    grep -qE "^xthost: warning: name-past-record.img: name-past-record.img \(NTFS\): MFT record [0-9]+: the name of its attribute at offset [0-9]+ runs [0-9]+ byte\(s\) past the attribute: not read\$" err ||
        { fail "name-past-record: no warning"; cat err; }
    grep -qE "^Volume 1, name-past-record.img \(NTFS\): [1-9][0-9] items" out || { fail "name-past-record: the volume was not read"; cat out; }
else
    fail "name-past-record: the image could not be made"
fi

# A base record (its base reference 0, as $MFT's extensions have too) with
# a stream name running past its attribute: checked like any other record.
python3 - "$sample" "$work/base-name-past.img" <<'PY'
import struct, sys
image = bytearray(open(sys.argv[1], "rb").read())
cluster = struct.unpack_from("<H", image, 11)[0] * image[13]
records = struct.unpack_from("<Q", image, 0x30)[0] * cluster
for number in range(24, 128):
    at = records + number * 1024
    if image[at:at + 4] != b"FILE" or struct.unpack_from("<Q", image, at + 0x20)[0] != 0:
        continue
    attribute = at + struct.unpack_from("<H", image, at + 0x14)[0]
    while struct.unpack_from("<I", image, attribute)[0] != 0xFFFFFFFF:
        kind, length = struct.unpack_from("<II", image, attribute)
        if kind == 0x80 and image[attribute + 9] > 0:
            image[attribute + 9] = 0xFF
            open(sys.argv[2], "wb").write(image)
            sys.exit(0)
        attribute += length
sys.exit("no base record with a named stream")
PY
"$xthost" -x "$xtension" base-name-past.img >out 2>err </dev/null
code=$?
[ "$code" = 0 ] || { fail "base-name-past: exit code $code"; cat err; }
grep -qE "^xthost: warning: base-name-past.img: base-name-past.img \(NTFS\): MFT record [0-9]+: the name of its attribute at offset [0-9]+ runs [0-9]+ byte\(s\) past the attribute: not read\$" err ||
    { fail "base-name-past: no warning"; cat err; }

# $MFT's attribute list points at a record whose base reference is 0 (its
# own number), with a name past its attribute: the record is refused while
# the volume opens, with a warning, and the volume is read.
if python3 "$here/ntfs_mft_attribute_list.py" mft-list.img; then
    "$xthost" -x "$xtension" mft-list.img >out 2>err </dev/null
    code=$?
    [ "$code" = 0 ] || { fail "mft-list: exit code $code"; cat err; }
    grep -qE "^xthost: warning: mft-list.img: mft-list.img \(NTFS\): MFT record 15: the name of its attribute at offset [0-9]+ runs [0-9]+ byte\(s\) past the attribute: not read\$" err ||
        { fail "mft-list: no warning"; cat err; }
    grep -qE "^Volume 1, mft-list.img \(NTFS\): [1-9][0-9] items" out || { fail "mft-list: the volume was not read"; cat out; }
else
    fail "mft-list: the image could not be made"
fi

# Sound evidence gives neither.
"$xthost" -x "$xtension" --fail-on-damage "$sample" >out 2>err </dev/null
code=$?
[ "$code" = 0 ] || fail "exit code $code on the sound sample"
grep -q "damaged\|warning" out err && { fail "damage reported on the sound sample"; cat out err; }
finish
