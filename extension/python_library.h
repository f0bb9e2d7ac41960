// CPython's library as the extension reaches it.
//
// On Windows Quillon.dll links python3.dll (the stable ABI of every CPython
// from 3.10 on) through delay-loaded imports, so that it loads on a machine
// without Python and XT_Init can say so. Nothing may call into Python before
// BindPythonLibrary() has succeeded. Elsewhere the library is linked as usual
// and always bound.
#pragma once

#include <string>

namespace extension {

// Binds CPython's library unless that was done: true when a usable CPython
// (3.10 or later) was found. A failed attempt is tried again on the next call.
bool BindPythonLibrary();

// Where BindPythonLibrary looked (see python_locations.h), for the message
// when nothing usable was found.
std::u16string PythonSearchDescription();

// Whether the interpreter runs. Makes no Python call while the library is
// not bound.
bool PythonRunning();

}  // namespace extension
