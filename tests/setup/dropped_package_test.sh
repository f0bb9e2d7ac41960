#!/bin/sh
# The dependency check fails, naming the files and the package, when a
# package that the build needs is dropped from install-deps: here libewf-dev,
# which no other listed package pulls in and whose header and pkg-config
# module xthost takes. With the list as it is, the same check passes.
set -eu
root=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed 's/ libewf-dev / /' "$root/tools/install-deps" > "$work/install-deps"
if cmp -s "$root/tools/install-deps" "$work/install-deps"; then
  echo "install-deps does not list libewf-dev: this test needs another package to drop"
  exit 1
fi

if "$root/tools/check-dependencies" --install-deps "$work/install-deps" "$build" > "$work/out" 2>&1; then
  cat "$work/out"
  echo "the check passed without libewf-dev in install-deps"
  exit 1
fi
for expected in "/usr/include/libewf.h (header read by the build" "pkg-config module libewf" \
                "from libewf-dev, which install-deps does not install"; do
  if ! grep -qF "$expected" "$work/out"; then
    cat "$work/out"
    echo "the check's report lacks: $expected"
    exit 1
  fi
done
"$root/tools/check-dependencies" --install-deps "$root/tools/install-deps" "$build" > "$work/out" 2>&1 || {
  cat "$work/out"
  echo "the check fails with install-deps as it is"
  exit 1
}
