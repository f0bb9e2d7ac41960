// The running interpreter's version, read from its version text.
#pragma once

#include <cstdlib>
#include <optional>

namespace extension {

struct PythonVersion {
    long major = 0;
    long minor = 0;
    long micro = 0;
};

// The release numbers at the start of a version text such as
// "3.12.1 (tags/...)" (Py_GetVersion's) or "3.14.0rc1 (...)"; nothing for
// null or text that does not start with "<major>.<minor>". A missing micro
// number reads as 0.
inline std::optional<PythonVersion> ParsePythonVersion(const char* version) {
    if (version == nullptr) return std::nullopt;
    PythonVersion found;
    char* end = nullptr;
    found.major = std::strtol(version, &end, 10);
    if (end == version || *end != '.') return std::nullopt;
    const char* minorText = end + 1;
    found.minor = std::strtol(minorText, &end, 10);
    if (end == minorText) return std::nullopt;
    if (*end == '.') {
        const char* microText = end + 1;
        const long micro = std::strtol(microText, &end, 10);
        if (end != microText) found.micro = micro;
    }
    return found;
}

// Whether a version text names major.minor or later; false when it names
// no version.
inline bool VersionAtLeast(const char* version, long major, long minor) {
    const auto found = ParsePythonVersion(version);
    if (!found) return false;
    return found->major > major || (found->major == major && found->minor >= minor);
}

}  // namespace extension
