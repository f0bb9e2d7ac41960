#!/bin/sh
# Exit codes of an E01's integrity checks, on small sets that ewfacquire
# makes of the sample volume (uncompressed, MD5 and SHA-1 stored):
# - intact: --verify says both hashes match, exit code 0;
# - tampered (a byte of a chunk in free space changed, its chunk checksum
#   made to fit): the run reads nothing damaged, but --verify finds the
#   stored hashes no longer match, exit code 1;
# - damaged (a chunk the run reads, its checksum left failing): the range is
#   named on standard error and counted in the summary; --fail-on-damage
#   and --verify give exit code 1;
# and of a raw image cut off, with and without --allow-incomplete.
#
#   integrity_test.sh XTHOST XTENSION SAMPLE_IMAGE
set -u
xthost=$1 xtension=$2 sample=$3
. "$(dirname "$0")/test_lib.sh"
cd "$work" || exit 1
cp "$sample" sample.img

ewfacquire -u -q -t intact -f encase6 -c none -d sha1 sample.img >/dev/null || { echo "ewfacquire failed"; exit 1; }
cp intact.E01 tampered.E01
cp intact.E01 damaged.E01
# change E01 CHUNK: flips the first byte of the chunk's data (32 KiB each,
# each followed by its Adler-32), and with "fix" sets its checksum to fit.
change() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
path, chunk, fix = sys.argv[1], int(sys.argv[2]), len(sys.argv) > 3
data = bytearray(open(path, "rb").read())
first = data.find(b"sectors".ljust(16, b"\0")) + 76  # after the section's descriptor
at = first + chunk * (32768 + 4)
data[at] ^= 0xFF
if fix:
    struct.pack_into("<I", data, at + 32768, zlib.adler32(bytes(data[at:at + 32768])))
open(path, "wb").write(data)
PY
}
change tampered.E01 400 fix   # 13 MiB into the volume: free space
change damaged.E01 1          # the FAT, which the run reads

# run EXPECTED_EXIT E01 OPTION...: one run, its output in out and err.
run() {
    expected=$1
    shift
    "$xthost" -x "$xtension" "$@" >out 2>err </dev/null
    code=$?
    [ "$code" = "$expected" ] || { fail "$*: exit code $code, expected $expected"; cat err; }
}

md5=$(md5sum sample.img | cut -d' ' -f1)
sha1=$(sha1sum sample.img | cut -d' ' -f1)
run 0 --verify intact.E01
has err "xthost: verify: success: intact.E01: MD5 $md5 matches; SHA-1 $sha1 matches"
run 0 --verify --fail-on-damage intact.E01

python3 - sample.img <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[400 * 32768] ^= 0xFF
open("tampered.img", "wb").write(data)
PY
run 1 --verify tampered.E01
has err "xthost: verify: FAILURE: tampered.E01: MD5 stored $md5, computed $(md5sum tampered.img | cut -d' ' -f1); SHA-1 stored $sha1, computed $(sha1sum tampered.img | cut -d' ' -f1)"
has err "xthost: the media did not verify against the hashes stored with it (--verify)"
run 0 --fail-on-damage tampered.E01
lacks err damaged

run 0 damaged.E01
has err "xthost: damaged.E01: bytes 32768 to 65535 of the media are damaged (their chunk's checksum fails) and were not read true"
has out "Damaged ranges of the evidence read: 1 (listed on standard error)"
run 1 --fail-on-damage damaged.E01
has err "xthost: 1 damaged range(s) of the evidence were read (--fail-on-damage)"
run 1 --verify damaged.E01
grep -q "^xthost: verify: FAILURE: damaged.E01: MD5 stored $md5, computed " err || fail "no failure of --verify: $(cat err)"

# A raw image cut off: refused, unless --allow-incomplete reads it on with a
# warning, which --fail-on-damage turns into exit code 1.
head -c 12000000 sample.img >cut.img
run 2 cut.img
has err "xthost: cut.img is truncated: its file system needs 16777216 bytes, the image holds 12000000"
run 0 --allow-incomplete cut.img
has err "xthost: warning: cut.img: the image is truncated: its file system needs 16777216 bytes, it holds 12000000: bytes 12000000 to 16777215 are missing and read as zeros (--allow-incomplete)"
run 1 --allow-incomplete --fail-on-damage cut.img

finish
