// The running interpreter's version, read from its version text.
#pragma once

#include <cstdlib>

namespace extension {

// Whether a version text such as "3.12.1 (tags/...)" (Py_GetVersion's) names
// major.minor or later; false for null or text that does not start with
// "<major>.<minor>".
inline bool VersionAtLeast(const char* version, long major, long minor) {
    if (version == nullptr) return false;
    char* end = nullptr;
    const long foundMajor = std::strtol(version, &end, 10);
    if (end == version || *end != '.') return false;
    const char* minorText = end + 1;
    const long foundMinor = std::strtol(minorText, &end, 10);
    if (end == minorText) return false;
    return foundMajor > major || (foundMajor == major && foundMinor >= minor);
}

}  // namespace extension
