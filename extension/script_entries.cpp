#include "extension/script_entries.h"

#include "extension/host_folder.h"

namespace extension {

ScriptEntry ReadScriptEntry(const char16_t* entry) {
    ScriptEntry result{VellCPString(entry, codepage::kUtf16), VellCPString(), nullptr};
    static const VellCPString kScriptEnding(".py");
    if (!result.folder.EndsWith(kScriptEnding)) return result;

    const std::uint64_t units = result.folder.ByteLength() / 2;
    std::uint64_t nameStart = units;
    while (nameStart > 0 && entry[nameStart - 1] != kPathSeparator) --nameStart;
    result.fileName = entry + nameStart;
    result.moduleName = VellCPString(result.fileName, codepage::kUtf16);
    // The folder is what precedes the last separator; none without one, or
    // when the separator is the entry's first character.
    result.folder.Truncate(nameStart > 1 ? 2 * (nameStart - 1) : 0);
    if (result.moduleName.EndsWith(kScriptEnding))
        result.moduleName.Truncate(result.moduleName.ByteLength() - 2 * 3);
    return result;
}

}  // namespace extension
