#!/bin/sh
# The pytest plugin installed as a script repository's CI installs it, from
# the checkout, without network (pip --no-index, Debian's setuptools, wheel
# and pytest): its own tests with --target into a temporary folder, and the
# CI recipe of its README (a venv that sees Debian's packages) over the
# sample script repository.
#
#   plugin_test.sh XTHOST (plugin|recipe)
set -eu
xthost=$1 which=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# pip builds in the source folder: a copy keeps the checkout clean.
cp -r "$root/tools/pytest-xthost" "$work/pytest-xthost"
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_ROOT_USER_ACTION=ignore PYTHONDONTWRITEBYTECODE=1
case $which in
plugin)
    /usr/bin/python3 -m pip install --quiet --no-deps --no-build-isolation --target "$work/site" "$work/pytest-xthost"
    cd "$work"
    PYTHONPATH="$work/site" /usr/bin/python3 -m pytest -p no:cacheprovider -q "$root/tools/pytest-xthost/tests" \
        --xthost="$xthost"
    ;;
recipe)
    # The recipe, as the README gives it, in a copy of the sample repository.
    cp -r "$root/tests/pytest_xthost/script_repository" "$work/repository"
    cd "$work/repository"
    /usr/bin/python3 -m venv --system-site-packages venv
    venv/bin/pip install --quiet --no-deps --no-build-isolation "$work/pytest-xthost"
    venv/bin/python -m pytest -q --xthost="$xthost"
    ;;
*)
    echo "plugin_test.sh: plugin or recipe, not $which" >&2
    exit 1
    ;;
esac
