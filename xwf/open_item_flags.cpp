/*
 * Vets a script's flags in two steps, first against the permitted bits less the caller's
 * exclusions, then 0x8000 against the host's version. Whichever step fails leaves a ValueError
 * pending and returns false, so the caller only has to return null.
 */
#include "xwf/open_item_flags.h"

#include <Python.h>

#include <cstdio>
#include <string>

#include "host/host_version.h"

namespace xwf {
namespace {

// 2140 as "21.4", 2085 as "20.85".
std::string VersionText(std::uint32_t number) {
    // A last zero is dropped and a leading one kept: 2105 gives "21.05", 2100 gives "21.0".
    const std::uint32_t fraction = number % 100;
    return std::to_string(number / 100) + "." +
           (fraction % 10 == 0 ? std::to_string(fraction / 10)
                               : (fraction < 10 ? "0" : "") + std::to_string(fraction));
}

}  // namespace

bool CheckOpenItemFlags(const char* function, std::int32_t flags, std::uint32_t excluded) {
    const std::uint32_t bits = static_cast<std::uint32_t>(flags);
    const std::uint32_t hostVersion = host::HostVersion();
    const bool knowsEmbedding = hostVersion >= open_item::kEmbedChildObjectsSince;
    std::uint32_t allowed = open_item::kAllowedEverywhere | open_item::kEmbedChildObjects;
    allowed &= ~excluded;
    // Holds the offending bits alone, so flags 0x8004 are reported as 0x4.
    const std::uint32_t refused = bits & ~allowed;
    if (refused != 0) {
        // PyErr_Format has no upper-case hexadecimal.
        char refusedText[16];
        std::snprintf(refusedText, sizeof refusedText, "0x%X", refused);
        PyErr_Format(PyExc_ValueError, "%s: flags %s are not allowed", function, refusedText);
        return false;
    }
    // Tested apart from the mask so that the message can name the version needed.
    if ((bits & open_item::kEmbedChildObjects) != 0 && !knowsEmbedding) {
        const std::string version = VersionText(hostVersion);
        PyErr_Format(PyExc_ValueError, "%s: flag 0x8000 needs X-Ways Forensics 21.8 or later, the host is %s",
                     function, version.c_str());
        return false;
    }
    return true;
}

}  // namespace xwf
