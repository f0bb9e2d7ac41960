// Where Quillon.dll looks for CPython on Windows, in this order:
//
// 1. The embeddable package unpacked beside Quillon.dll: a folder named
//    python* next to it that holds python3.dll (when there are several, the
//    one whose name sorts last, so python-3.13.5-embed-amd64 before
//    python-3.11.9-embed-amd64). It is the choice of whoever installed the
//    X-Tension, serves only Quillon, and works on offline lab machines.
// 2. The DLL search path of the host process (its own folder, the system
//    folders, the current folder, PATH), as before: a setup that works today
//    keeps its interpreter.
// 3. The installs registered under Software\Python\PythonCore\<version>
//    \InstallPath, as python.org's installer leaves them (with "Add
//    python.exe to PATH" unticked by default). Only 64-bit installs of 3.10
//    or later count (tags such as 3.13; "-32" and free-threaded "t" tags are
//    not for this DLL); the highest version wins, the current user's before
//    all users' of the same version.
//
// A python3.dll found in a folder is loaded with that folder's versioned
// library (python3XX.dll) loaded first by full path, so that python3.dll's
// forwarders and the library's own dependencies (vcruntime140.dll) come from
// the same installation.
#pragma once

#ifdef _WIN32

#include <functional>
#include <string>

#include "platform/win32.h"

namespace extension {

// Loads each python3.dll found, in the order above, and hands it to use,
// which keeps it (true) or has freed it (false) to go on looking. True when
// one was kept.
bool UseFirstPython(const std::function<bool(HMODULE)>& use);

// Where UseFirstPython looked, for the message when nothing usable was found.
std::u16string DescribePythonSearch();

}  // namespace extension

#endif
