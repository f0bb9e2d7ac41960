// Python.cfg bytes through loading and taking entries apart. The bytes are
// written as Python.cfg beside the executable (where the extension reads it),
// loaded, and every entry is checked against this target's own reading of
// the list: little-endian units, entries ended by a zero unit up to the
// empty one; an entry ending in ".py" is a script whose folder precedes its
// last separator. Storing the entries as a file-dialog selection and loading
// the file again gives the same entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "extension/host_folder.h"
#include "extension/script_list.h"
#include "fuzz/require.h"

namespace {

using extension::ScriptEntry;

std::u16string_view View(const VellCPString& text) {
    Require(text.CodePage() == codepage::kUtf16 || text.IsEmpty(), "entry texts are UTF-16");
    return {text.Utf16(), text.ByteLength() / 2};
}

std::vector<std::u16string> EntriesOf(const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    std::vector<std::u16string> entries;
    std::size_t start = 0;
    while (start < units.size() && units[start] != u'\0') {
        const std::size_t end = std::min(units.find(u'\0', start), units.size());
        entries.push_back(units.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

void CheckEntry(const ScriptEntry& entry, std::u16string_view expected) {
    constexpr std::u16string_view kEnding = u".py";
    if (!expected.ends_with(kEnding)) {
        Require(entry.fileName == nullptr && entry.moduleName.IsEmpty() && View(entry.folder) == expected,
                "a folder entry is all folder");
        return;
    }
    const std::size_t separator = expected.rfind(extension::kPathSeparator);
    const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
    const std::u16string_view fileName = expected.substr(nameStart);
    const std::u16string_view folder = separator == std::u16string_view::npos ? u"" : expected.substr(0, separator);
    Require(entry.fileName != nullptr && std::u16string_view(entry.fileName) == fileName, "the file name");
    Require(View(entry.moduleName) == fileName.substr(0, fileName.size() - kEnding.size()), "the module name");
    Require(View(entry.folder) == folder, "the folder before the last separator");
}

void CheckLoadedList(const std::vector<std::u16string>& expected) {
    const auto& entries = extension::ScriptEntries();
    Require(extension::ScriptList() != nullptr, "a list was loaded");
    Require(entries.size() == expected.size(), "the entries up to the empty one");
    for (std::size_t i = 0; i < entries.size(); ++i) CheckEntry(entries[i], expected[i]);
}

const std::filesystem::path& ConfigurationFile() {
    static const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Python.cfg";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(ConfigurationFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::u16string> expected = EntriesOf(data, size);
    extension::LoadScriptList();
    CheckLoadedList(expected);

    // The entries as the file dialog hands them back, in a buffer that holds
    // them exactly.
    std::u16string selection;
    for (const auto& entry : expected) selection.append(entry).push_back(u'\0');
    selection.push_back(u'\0');
    extension::StoreScriptSelection(selection.data(), selection.size());
    CheckLoadedList(expected);
    extension::DiscardScriptList();
    extension::LoadScriptList();
    CheckLoadedList(expected);

    extension::DiscardScriptList();
    Require(extension::ScriptList() == nullptr && extension::ScriptEntries().empty(), "discarded");
    return 0;
}
