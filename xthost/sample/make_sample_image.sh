#!/bin/sh
# Makes the sample evidence that xthost's examples, tests and README use,
# without root, with Debian's dosfstools, mtools, fdisk (sfdisk), ewf-tools,
# e2fsprogs, exfatprogs, ntfs-3g and python3. Every run gives the same layout and contents (fixed volume
# IDs and times); only the E01 container's acquisition date and some random
# values inside the Ext4 volume's metadata differ.
#
#   make_sample_image.sh OUTPUT_FOLDER
#
# Writes into OUTPUT_FOLDER:
#   sample.img        FAT16 volume image (16 MiB, label SAMPLE) with folders,
#                     known text, picture and archive signatures, a zero-byte
#                     file, a fragmented file (with a word across the gap
#                     between its fragments) and deleted files and folders
#   sample.E01        the same volume as an EnCase image
#   sample-split.001  the same volume as a split raw image (.001 to .004)
#   sample-disk.img   a disk with an MBR partition table: partition 1 holds
#                     sample.img, partition 2 a small FAT12 volume (SECOND)
#                     with a text file and a UTF-16LE one, partition 3
#                     sample-ntfs.img
#   sample-ntfs.img   a small NTFS volume (label NTSAMPLE) with named data
#                     streams and a deleted file whose data is kept in its
#                     file record (ntfs_files.py deletes it)
#   sample-ext4.img   a small Ext4 volume (e2fsprogs), for a file system with
#                     Unix permissions, inodes and a symbolic link
#   sample-exfat.img  a small exFAT volume (label EXSAMPLE) with a folder, two
#                     files and a deleted one (exfat_files.py writes them)
set -eu

out=${1:?usage: make_sample_image.sh OUTPUT_FOLDER}
for tool in mkfs.fat mcopy mmd mdel mdeltree sfdisk ewfacquire split mke2fs mkfs.exfat mkntfs ntfscp python3; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || [ -x "/sbin/$tool" ] || {
        echo "make_sample_image.sh: $tool is missing (Debian packages dosfstools, mtools, fdisk, ewf-tools, e2fsprogs, exfatprogs, ntfs-3g, python3)" >&2
        exit 1
    }
done
PATH="$PATH:/usr/sbin:/sbin"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every time stamp that mtools writes: 2023-01-25 10:00:00 (FAT keeps
# local times; the sample's are UTC).
SOURCE_DATE_EPOCH=1674640800
TZ=UTC
export SOURCE_DATE_EPOCH TZ
MTOOLS_SKIP_CHECK=1
export MTOOLS_SKIP_CHECK
stamp='2023-01-25 10:00:00'

# --- the files ----------------------------------------------------------
files="$work/files"
mkdir -p "$files"
printf 'Sample evidence made by make_sample_image.sh for xthost.\r\n' > "$files/README.TXT"
printf 'Quarterly report\nRevenue rose by 4 percent.\nContact: alice@example.com\n' > "$files/report.txt"
printf 'Meeting notes\nThe wifi password is hunter2.\n' > "$files/notes.txt"
printf 'Dear Bob,\nsee you at midnight by the old mill.\nAlice\n' > "$files/letter.txt"
printf 'The meeting is at midnight. Bring the hunter2 key.\n' > "$files/secret.txt"
printf 'Draft of a resignation letter.\n' > "$files/draft.txt"
printf 'scratch\n' > "$files/scratch.tmp"
printf 'This is not a picture, whatever its name says.\n' > "$files/holiday.jpg"
: > "$files/empty.txt"
# A JPEG and a PNG by their signatures, and a small ZIP archive (one stored
# file, a fixed date: the same bytes every time).
{
    printf '\377\330\377\340\000\020JFIF\000\001\001\000\000\001\000\001\000\000'
    i=0
    while [ $i -lt 150 ]; do printf 'JPEGDATA%012d' $i; i=$((i + 1)); done
    printf '\377\331'
} > "$files/photo.jpg"
{
    printf '\211PNG\r\n\032\n\000\000\000\rIHDR\000\000\000\020\000\000\000\020\010\002\000\000\000'
    i=0
    while [ $i -lt 40 ]; do printf 'PNGDATA%013d' $i; i=$((i + 1)); done
} > "$files/diagram.png"
python3 -c '
import sys, zipfile
entry = zipfile.ZipInfo("data.txt", date_time=(2023, 1, 25, 9, 0, 0))
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as archive:
    archive.writestr(entry, b"".join(b"ZIPDATA%013d" % i for i in range(24)) + b"\n" * 16)
' "$files/backup.zip"
# A log of several clusters, and the pieces of a fragmented file.
i=1
while [ $i -le 300 ]; do
    printf '2023-01-25 09:%02d:%02d sample sshd[%d]: session %d opened for user alice\n' \
        $((i / 60 % 60)) $((i % 60)) $((1000 + i)) "$i"
    i=$((i + 1))
done > "$files/system.log"
head -c 4096 /dev/zero | tr '\000' 'a' > "$files/a.bin"
head -c 4096 /dev/zero | tr '\000' 'b' > "$files/b.bin"
# big.bin's first fragment ends after 4096 bytes: "FRAGMENT" at offset
# 4092 is cut in two by the gap, "FRAG" in one fragment and "MENT" in the
# next, so that only the file's own data holds the whole word.
{
    head -c 4092 /dev/zero | tr '\000' 'c'
    printf 'FRAGMENT'
    head -c 5900 /dev/zero | tr '\000' 'c'
} > "$files/big.bin"
printf 'Second partition of the sample disk.\n' > "$files/second.txt"
printf 'Kept in a named stream: the vault code is hunter2.\n' > "$files/hidden.txt"
printf '[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.com/setup.txt\r\n' > "$files/zone.txt"
printf 'Setup notes: run the installer twice.\n' > "$files/setup.txt"
# UTF-16LE text with its byte-order mark: "Meet at midnight, bring hunter2."
printf '\377\376M\000e\000e\000t\000 \000a\000t\000 \000m\000i\000d\000n\000i\000g\000h\000t\000,\000 \000b\000r\000i\000n\000g\000 \000h\000u\000n\000t\000e\000r\0002\000.\000' > "$files/chat.txt"
touch -d "$stamp" "$files"/*

# --- the FAT16 volume ---------------------------------------------------
img="$work/sample.img"
mkfs.fat -C -F 16 -n SAMPLE -i 5A4D504C --invariant "$img" 16384 >/dev/null
mcopy -m -i "$img" "$files/README.TXT" ::/README.TXT
mcopy -m -i "$img" "$files/empty.txt" ::/empty.txt
mmd -i "$img" ::/Documents ::/Documents/Old ::/Pictures ::/Archive ::/Logs ::/Temp
mcopy -m -i "$img" "$files/report.txt" "$files/notes.txt" "$files/secret.txt" ::/Documents/
mcopy -m -i "$img" "$files/letter.txt" ::/Documents/Old/
mcopy -m -i "$img" "$files/photo.jpg" "$files/diagram.png" "$files/holiday.jpg" ::/Pictures/
mcopy -m -i "$img" "$files/backup.zip" ::/Archive/
mcopy -m -i "$img" "$files/draft.txt" "$files/scratch.tmp" ::/Temp/
mcopy -m -i "$img" "$files/system.log" "$files/a.bin" "$files/b.bin" ::/Logs/
# Deleted: a file whose clusters the fragmented big.bin takes over, then a
# file and a whole folder whose clusters stay free.
mdel -i "$img" ::/Logs/a.bin
mcopy -m -i "$img" "$files/big.bin" ::/Logs/
mdel -i "$img" ::/Documents/secret.txt
mdeltree -i "$img" ::/Temp
cp "$img" "$out/sample.img"

# --- the same volume as E01 and as split raw ------------------------------
rm -f "$out"/sample.E01 "$out"/sample-split.0*
ewfacquire -u -q -t "$out/sample" -f encase6 -c deflate:best -C "XT-0001" -D "xthost sample volume" \
    -e "xthost" -E "1" -N "made by make_sample_image.sh" "$img" >/dev/null
split -b 4194304 -d -a 3 --numeric-suffixes=1 "$img" "$out/sample-split."
# The same again as a set of 1 MiB segments, uncompressed, with MD5 and
# SHA-1 stored: the tests take its segments away, swap and damage them.
rm -f "$out"/sample-set.E*
ewfacquire -u -q -t "$out/sample-set" -f encase6 -c none -S 1MiB -d sha1 -C "XT-0002" -D "xthost sample set" \
    -e "xthost" -E "2" -N "made by make_sample_image.sh" "$img" >/dev/null

# --- an NTFS volume -------------------------------------------------------
# mkntfs -T dates the system files 1970; ntfscp writes the files (small ones
# resident in their records) and, with -N, named streams, without mounting.
# ntfs_files.py then gives every time the sample's stamp and deletes
# secret.txt as Windows would.
ntfs="$work/sample-ntfs.img"
truncate -s 4M "$ntfs"
mkntfs -q -F -f -T -s 512 -c 4096 -L NTSAMPLE "$ntfs" >/dev/null 2>&1
ntfscp -q "$ntfs" "$files/report.txt" /report.txt
ntfscp -q -N hidden "$ntfs" "$files/hidden.txt" /report.txt
ntfscp -q "$ntfs" "$files/setup.txt" /setup.txt
ntfscp -q -N Zone.Identifier "$ntfs" "$files/zone.txt" /setup.txt
ntfscp -q "$ntfs" "$files/system.log" /system.log
ntfscp -q "$ntfs" "$files/secret.txt" /secret.txt
python3 "$(dirname "$0")/ntfs_files.py" "$ntfs" "$SOURCE_DATE_EPOCH" secret.txt
cp "$ntfs" "$out/sample-ntfs.img"

# --- a partitioned disk -------------------------------------------------
second="$work/second.img"
mkfs.fat -C -F 12 -n SECOND -i 5345434F --invariant "$second" 2048 >/dev/null
mcopy -m -i "$second" "$files/second.txt" "$files/chat.txt" ::/
disk="$out/sample-disk.img"
rm -f "$disk"
truncate -s $(((2048 + 32768 + 4096 + 8192) * 512)) "$disk"
sfdisk -q "$disk" >/dev/null <<'EOF'
label: dos
label-id: 0x58544853
unit: sectors
start=2048, size=32768, type=6
start=34816, size=4096, type=1
start=38912, size=8192, type=7
EOF
dd if="$img" of="$disk" bs=512 seek=2048 conv=notrunc status=none
dd if="$second" of="$disk" bs=512 seek=34816 conv=notrunc status=none
dd if="$ntfs" of="$disk" bs=512 seek=38912 conv=notrunc status=none

# --- an Ext4 volume -------------------------------------------------------
tree="$work/ext4"
mkdir -p "$tree/docs"
cp "$files/report.txt" "$tree/docs/report.txt"
cp "$files/README.TXT" "$tree/readme.txt"
ln -s docs/report.txt "$tree/latest"
chmod 0640 "$tree/docs/report.txt"
touch -h -d "$stamp" "$tree/docs/report.txt" "$tree/readme.txt" "$tree/latest" "$tree/docs" "$tree"
rm -f "$out/sample-ext4.img"
E2FSPROGS_FAKE_TIME=$SOURCE_DATE_EPOCH mke2fs -q -t ext4 -b 1024 -U 5a4d504c-0000-4000-8000-000000000001 \
    -E hash_seed=5a4d504c-0000-4000-8000-000000000002,root_owner=0:0 -d "$tree" "$out/sample-ext4.img" 4M

# --- an exFAT volume ------------------------------------------------------
# mkfs.exfat makes the volume, with a label entry in the root folder; the
# files go in without mounting it.
exfat="$work/sample-exfat.img"
truncate -s 8M "$exfat"
mkfs.exfat -L EXSAMPLE "$exfat" >/dev/null
python3 "$(dirname "$0")/exfat_files.py" "$exfat" 5A4D504C "$SOURCE_DATE_EPOCH" \
    "readme.txt=$files/README.TXT" "Documents/" "Documents/report.txt=$files/report.txt" \
    "-Documents/draft.txt=$files/draft.txt"
mv "$exfat" "$out/sample-exfat.img"
echo "make_sample_image.sh: sample evidence in $out"
