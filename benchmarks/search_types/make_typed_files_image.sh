#!/bin/sh
# Makes the file-type benchmark's evidence: a FAT32 volume image with 20
# folders of 1,000 small files each (20,000 files) of a few kinds (text,
# CSV, PNG, ZIP, ELF, noise), some of them under another kind's extension.
#
#   make_typed_files_image.sh IMAGE
set -eu
image=${1:?usage: make_typed_files_image.sh IMAGE}
PATH="$PATH:/usr/sbin:/sbin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PYTHON'
import io, os, random, sys, zipfile
work = sys.argv[1]
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w") as archive:
    archive.writestr("a.txt", "hello")
elf = b"\x7fELF\x02\x01\x01" + bytes(9) + b"\x02\x00\x3e\x00\x01\x00\x00\x00" + bytes(40)
png = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00"
random.seed(20000)
for folder in range(20):
    path = os.path.join(work, "D%02d" % folder)
    os.mkdir(path)
    for i in range(1000):
        number = folder * 1000 + i
        kinds = [
            ("TXT", b"file %05d\n" % number),
            ("CSV", b"id,name\n%d,item%d\n" % (number, number)),
            ("PNG", png + bytes(random.getrandbits(8) for _ in range(16))),
            ("ZIP", buffer.getvalue()),
            ("PDF", elf),  # an executable under a document's extension
            ("BIN", bytes(random.getrandbits(8) for _ in range(64))),
            ("JPG", b"not a picture %05d\n" % number),
        ]
        extension, data = kinds[number % len(kinds)]
        with open(os.path.join(path, "F%03d.%s" % (i, extension)), "wb") as out:
            out.write(data)
PYTHON
rm -f "$image"
truncate -s 64M "$image"
mkfs.fat -F 32 -s 1 -n TYPEDFILES -i 54595045 --invariant "$image" >/dev/null
MTOOLS_SKIP_CHECK=1 mcopy -s -i "$image" "$work"/D* ::
