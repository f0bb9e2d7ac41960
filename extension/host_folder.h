// The host folder: the folder of the host process's executable, where
// Python.cfg lives.
#pragma once

#include <optional>

#include "text/vell_cp_string.h"

namespace extension {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// Units enough for any path either platform allows (32767 on Windows).
inline constexpr unsigned kLongestPathUnits = 32768;

struct HostFolder {
    VellCPString path;  // UTF-16; the whole executable name when it has no separator
    bool hadSeparator;
};

// The host folder, or nothing when the executable's name cannot be taken
// whole (a path is never cut to a different, shorter one).
std::optional<HostFolder> FindHostFolder();

// The host folder + separator + "Python.cfg", in UTF-16.
VellCPString ConfigurationPath(const HostFolder& folder);

}  // namespace extension
