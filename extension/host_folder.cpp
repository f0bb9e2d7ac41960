/*
 * Derives the folder from the running executable's full path and appends the configuration file's
 * name to it.
 */
#include "extension/host_folder.h"

#include <vector>

#include "platform/win32.h"

namespace extension {
std::optional<HostFolder> FindHostFolder() {
    std::vector<char16_t> name(kLongestPathUnits, u'\0');
    const DWORD length = K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, WinText(name.data()), kLongestPathUnits);
    // A result that fills the buffer may have been cut, so 32767 units or more counts as failure.
    if (length == 0 || length >= kLongestPathUnits - 1) return std::nullopt;
    DWORD folderLength = length;
    while (folderLength > 0 && name[folderLength - 1] != kPathSeparator) --folderLength;
    HostFolder folder{VellCPString(), folderLength > 0};
    // Two bytes per unit, without the separator: /opt/x has folderLength 5, so 4 units or 8 bytes
    // are taken.
    folder.path.Assign(name.data(), 2ull * (folderLength > 0 ? folderLength - 1 : length), codepage::kUtf16);
    return folder;
}

VellCPString ConfigurationPath(const HostFolder& folder) {
    VellCPString path = folder.path;
    path.ConvertTo(codepage::kUtf16);
    path.AppendChar(&kPathSeparator);
    path.Append(VellCPString("Python.cfg"));
    return path;
}

}  // namespace extension
