#!/bin/sh
# Makes the benchmark's evidence: a FAT32 volume image with 100 folders of
# 1,000 small files each (100,000 files), without root.
#
#   make_many_files_image.sh IMAGE
set -eu
image=${1:?usage: make_many_files_image.sh IMAGE}
PATH="$PATH:/usr/sbin:/sbin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in $(seq 0 99); do
    name=$(printf 'D%02d' "$folder")
    mkdir "$work/$name"
    # F000.TXT to F999.TXT, each one line: "file 42042" in D42/F042.TXT.
    awk -v dir="$work/$name" -v base=$((folder * 1000)) 'BEGIN {
        for (i = 0; i < 1000; i++) {
            file = sprintf("%s/F%03d.TXT", dir, i)
            printf "file %05d\n", base + i > file
            close(file)
        }
    }'
done
rm -f "$image"
truncate -s 128M "$image"
mkfs.fat -F 32 -s 1 -n MANYFILES -i 4D414E59 --invariant "$image" >/dev/null
MTOOLS_SKIP_CHECK=1 mcopy -s -i "$image" "$work"/D* ::
