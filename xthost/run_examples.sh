#!/bin/sh
# Runs every example script of examples/ at once over the sample volume with
# the xthost and Quillon.so of a build folder, printing their messages and
# the host's summary.
#
#   xthost/run_examples.sh BUILD_FOLDER [IMAGE]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: run_examples.sh BUILD_FOLDER [IMAGE]}" && pwd)
image=${2:-$build/xthost-sample/sample.img}
[ -f "$image" ] || sh "$root/xthost/sample/make_sample_image.sh" "$build/xthost-sample"
set --
for script in "$root"/examples/*.py; do
    set -- "$@" --script "$script"
done
PYTHONDONTWRITEBYTECODE=1 exec "$build/bin/xthost" "$@" "$image"
