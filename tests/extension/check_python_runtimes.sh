#!/bin/sh
# check_python_runtimes.sh <objdump> <Quillon.dll> <CPython folder>: Quillon
# links Debian mingw's C run-time (msvcrt.dll), the CPython built for the
# tests the Universal C Run-time, as python.org's builds do; the tests that
# start that CPython therefore run the two side by side.
set -eu
objdump=$1
dll=$2
python=$3
status=0
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u; }

quillon=$(imports "$dll")
echo "$quillon" | grep -qx 'msvcrt.dll' || { echo "Quillon.dll does not import msvcrt.dll"; status=1; }
echo "$quillon" | grep -q '^api-ms-win-crt-' && { echo "Quillon.dll imports the UCRT"; status=1; }

found=0
for versioned in "$python"/python3[0-9]*.dll; do
  found=1
  runtime=$(imports "$versioned")
  echo "$runtime" | grep -qx 'api-ms-win-crt-runtime-l1-1-0.dll' ||
    { echo "$(basename "$versioned") does not import the UCRT"; status=1; }
  echo "$runtime" | grep -qx 'msvcrt.dll' && { echo "$(basename "$versioned") imports msvcrt.dll"; status=1; }
done
[ "$found" = 1 ] || { echo "no python3XX.dll in $python"; status=1; }
exit $status
