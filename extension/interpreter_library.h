// Names that only the versioned library of the running CPython exports
// (python3XX.dll, libpython3.XX.so): calls outside the stable ABI, found at
// run time so that one build serves every CPython from 3.10 on.
#pragma once

namespace extension {

// The address of name in the library that holds the interpreter; null when
// that library lacks it. Needs a bound Python library; asks no running
// interpreter.
void* FindInInterpreterLibrary(const char* name);

}  // namespace extension
