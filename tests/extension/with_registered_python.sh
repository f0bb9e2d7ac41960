#!/bin/sh
# with_registered_python.sh <wine-run> <hive> <tag> <folder> <command...>:
# registers a CPython install under <hive>\Software\Python\PythonCore\<tag>
# \InstallPath in the Wine prefix, as python.org's installer does, runs the
# command, and removes the entry again whatever the command's result. The
# prefix is shared: such tests must run alone (RUN_SERIAL).
set -u
wine_run=$1
hive=$2
tag=$3
folder=$4
shift 4
key="$hive\\Software\\Python\\PythonCore\\$tag"
"$wine_run" reg add "$key\\InstallPath" /ve /d "$folder" /f >/dev/null 2>&1 || { echo "cannot register $key"; exit 1; }
"$@"
status=$?
"$wine_run" reg delete "$key" /f >/dev/null 2>&1 || { echo "cannot remove $key"; status=1; }
exit $status
