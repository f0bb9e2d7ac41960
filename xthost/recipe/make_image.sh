#!/bin/sh
# Makes the recipe's test image: a small FAT12 volume with two pictures, a
# text file named as a picture and a text file, the same on every run (fixed
# volume ID and times). Needs dosfstools and mtools; no root.
#
#   make_image.sh IMAGE
set -eu
image=$1
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
PATH="$PATH:/usr/sbin:/sbin"
SOURCE_DATE_EPOCH=1714564800 TZ=UTC MTOOLS_SKIP_CHECK=1
export SOURCE_DATE_EPOCH TZ MTOOLS_SKIP_CHECK

printf '\377\330\377\340\000\020JFIF\000 a picture' > "$files/photo.jpg"
printf '\211PNG\r\n\032\n\000\000\000\rIHDR a chart' > "$files/chart.png"
printf 'Not a picture, whatever its name says.\n' > "$files/holiday.jpg"
printf 'Shopping list: milk, bread.\n' > "$files/notes.txt"
touch -d @$SOURCE_DATE_EPOCH "$files"/*

rm -f "$image"
mkfs.fat -C -F 12 -n RECIPE -i 52454349 --invariant "$image" 1024 >/dev/null
mmd -i "$image" ::/Pictures
mcopy -m -i "$image" "$files/photo.jpg" "$files/chart.png" "$files/holiday.jpg" ::/Pictures/
mcopy -m -i "$image" "$files/notes.txt" ::/
