#!/bin/sh
# Every file keeps its data and streams, and each search hit points at its
# own bytes in the volume, whatever the file's layout:
# - an NTFS file with an empty named stream whose four-character name ends
#   exactly at its attribute's end (what "type nul > secret.txt:Zone" makes)
#   keeps its data, its size and the stream;
# - an Ext4 file with holes gives every hit in its allocated blocks the
#   volume offset of its bytes, and a hit nowhere only for bytes in a hole.
#
#   item_layout_test.sh XTHOST PROBE_XTENSION
set -u
xthost=$1 probe=$2
. "$(dirname "$0")/test_lib.sh"
cd "$work"

# hits_in IMAGE TERM NAME...: the probe's output of a search for TERM (in
# search.out) has a hit in each named file (by the item IDs in items.out),
# and every hit names a volume offset at which the image holds TERM (the
# images are unpartitioned: the volume starts at 0).
hits_in() {
    python3 - "$@" <<'PY' || fail "$(cat search.out)"
import re, sys
image, term, names = open(sys.argv[1], "rb").read(), sys.argv[2].encode(), sys.argv[3:]
items = dict(re.findall(r'^item (\d+) parent -?\d+ size \d+ name "([^"]*)"', open("items.out").read(), re.M))
ids = {name: id for id, name in items.items()}
hits = re.findall(r"^hit size \d+ item (\d+) at \d+ volume (-?\d+) ", open("search.out").read(), re.M)
for name in names:
    if ids.get(name) not in [item for item, _ in hits]:
        sys.exit("no hit in " + name)
for _, volume in hits:
    if not (int(volume) >= 0 and image[int(volume):int(volume) + len(term)] == term):
        sys.exit("a hit's volume offset " + volume + " does not hold the term")
PY
}

# run IMAGE TERM: the items of IMAGE in items.out, a search for TERM in search.out.
run() {
    "$xthost" -x "$probe" "$1" >items.out 2>err </dev/null || fail "exit code $?: $(cat err)"
    "$xthost" -x "$probe" --search "$2" "$1" >search.out 2>err </dev/null || fail "exit code $?: $(cat err)"
}

test_case=ntfs-empty-four-character-stream
mkdir tree
printf 'The vault text is here.\n' >tree/content.txt
: >tree/empty.txt
truncate -s 4M ntfs.img
if mkntfs -q -F -f -T -s 512 -c 4096 ntfs.img >/dev/null 2>&1 &&
    ntfscp -q ntfs.img tree/content.txt /secret.txt && ntfscp -q -N Zone ntfs.img tree/empty.txt /secret.txt &&
    ntfscp -q ntfs.img tree/content.txt /plain.txt; then
    run ntfs.img "vault text"
    grep -qE '^item [0-9]+ parent 0 size 24 name "secret.txt" path "/secret.txt" .* head 4:54686520$' items.out ||
        fail "secret.txt has not its data: $(grep secret items.out)"
    grep -qE '^item [0-9]+ parent [0-9]+ size 0 name "secret.txt:Zone" path "/secret.txt/secret.txt:Zone" ' items.out ||
        fail "secret.txt:Zone is missing: $(grep secret items.out)"
    hits_in ntfs.img "vault text" secret.txt plain.txt
else
    fail "the image could not be made"
fi

test_case=ext4-holes
mkdir sparse
printf 'FIRSTMARK\n' >sparse/holes.bin
truncate -s 1M sparse/holes.bin
printf 'SECONDMARK\n' | dd of=sparse/holes.bin bs=1 seek=524288 conv=notrunc status=none
printf 'THIRDMARK\n' | dd of=sparse/holes.bin bs=1 seek=1000000 conv=notrunc status=none
truncate -s 2M sparse/holes.bin
if mke2fs -q -t ext4 -b 1024 -O ^has_journal -d sparse ext4.img 4M >/dev/null 2>&1; then
    run ext4.img MARK
    [ "$(grep -c '^hit .* "MARK"$' search.out)" = 3 ] || fail "not three hits: $(grep '^hit' search.out)"
    hits_in ext4.img MARK holes.bin
else
    fail "the image could not be made"
fi
finish
