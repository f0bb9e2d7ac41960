#!/bin/sh
# Quillon.so exports exactly the eight entry points, undecorated, and defines
# no host function of its own.
set -eu
expected=$(cat "$(dirname "$0")/entry_points.txt")
actual=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TtWwDdBbRrVviu]$/ { print $3 }' | sed 's/@.*//' | sort)
if [ "$actual" != "$expected" ]; then
  echo "Quillon.so exports:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
