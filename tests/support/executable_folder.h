// The folder of the running executable (Windows), where the build puts
// Quillon.dll, the Python stand-ins and Python.cfg beside each test program.
// Header only: some test programs do not link the test host's support.
#pragma once

#include <string>

#include "platform/win32.h"

namespace testhost {

// Without the trailing separator.
inline std::u16string ExecutableFolder() {
    std::u16string path(MAX_PATH, u'\0');
    path.resize(GetModuleFileNameW(nullptr, WinText(path.data()), MAX_PATH));
    return path.substr(0, path.find_last_of(u'\\'));
}

}  // namespace testhost
