#!/bin/sh
# check_dll_windows.sh <objdump> <nm> <Quillon.dll>: the DLL exports exactly the
# eight entry points, undecorated; it imports only system DLLs (statically
# linked: no libstdc++, libgcc or winpthread DLL), and python3.dll only
# through delay loading, so that it loads where no Python is installed.
# Quillon uses Debian mingw's C runtime (msvcrt.dll), CPython the UCRT: no
# Python function that takes or gives a C run-time object (a FILE*, a file
# descriptor, errno) may be imported.
set -eu
objdump=$1
nm=$2
dll=$3
status=0

expected_exports=$(cat "$(dirname "$0")/entry_points.txt")
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
if [ "$exports" != "$expected_exports" ]; then
  printf 'Quillon.dll exports:\n%s\nexpected:\n%s\n' "$exports" "$expected_exports"
  status=1
fi

# The DLLs of 64-bit Windows itself (msvcrt.dll included: it ships with every
# Windows).
system_dlls="advapi32.dll comdlg32.dll kernel32.dll msvcrt.dll psapi.dll user32.dll"
imports=$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for name in $imports; do
  case " $system_dlls " in
    *" $name "*) ;;
    *) echo "Quillon.dll imports $name"; status=1 ;;
  esac
done

# GNU ld leaves the delay-import directory out of the PE header; the
# descriptor that dlltool made for python3.dll is there and names it.
if ! "$nm" "$dll" | grep -q ' __DELAY_IMPORT_DESCRIPTOR_libpython3_delay_a$'; then
  echo "Quillon.dll has no delay-loaded imports of python3.dll"
  status=1
fi
if ! grep -q 'python3\.dll' "$dll"; then
  echo "Quillon.dll does not name python3.dll"
  status=1
fi
crt_crossing=$("$nm" "$dll" | sed -n 's/^[0-9a-f]* I __imp_//p' |
  grep -E '^(PyFile_|PyObject_AsFileDescriptor$|PyErr_SetFromErrno|PyErr_SetFilenameFromErrno|Py_fopen|PyRun_|PyObject_Print$)' || true)
if [ -n "$crt_crossing" ]; then
  echo "Quillon.dll passes C run-time objects to Python through:" $crt_crossing
  status=1
fi
exit $status
