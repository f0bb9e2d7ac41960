#include "extension/script_list.h"

#include <memory>

#include "extension/host_folder.h"
#include "platform/win32.h"
#include "text/vell_exception.h"

namespace extension {
namespace {

// The list's units, always followed by two zero units, so an entry is closed
// and the list ends even when the file lacks the closing entry or has an odd
// byte at its end.
std::unique_ptr<char16_t[]> list;
std::vector<ScriptEntry> entries;
// Counts the replacements, so that what is derived from the entries can
// tell when it is out of date.
std::uint64_t version = 1;

void ReplaceList(const char* bytes, std::size_t byteCount) {
    const std::size_t units = byteCount / 2;
    auto block = std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[units + 2]);
    if (!block) ThrowBadAllocation();
    for (std::size_t i = 0; i < units; ++i)
        block[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    block[units] = u'\0';
    block[units + 1] = u'\0';
    std::vector<ScriptEntry> blockEntries;
    for (const char16_t* entry = block.get(); *entry != u'\0';) {
        blockEntries.push_back(ReadScriptEntry(entry));
        while (*entry != u'\0') ++entry;
        ++entry;
    }
    list = std::move(block);
    entries = std::move(blockEntries);
    ++version;
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (IsOpen()) CloseHandle(handle_);
    }
    bool IsOpen() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

const char16_t* ScriptList() noexcept { return list.get(); }

const std::vector<ScriptEntry>& ScriptEntries() noexcept { return entries; }

std::uint64_t ScriptListVersion() noexcept { return version; }

void DiscardScriptList() noexcept {
    entries.clear();
    list.reset();
    ++version;
}

void LoadScriptList() {
    const auto folder = FindHostFolder();
    if (!folder || !folder->hadSeparator) return;
    const VellCPString path = ConfigurationPath(*folder);
    FileHandle file(CreateFileW(WinText(path.Utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return;
    const DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE) return;
    auto bytes = std::unique_ptr<char[]>(new (std::nothrow) char[size == 0 ? 1 : size]);
    if (!bytes) ThrowBadAllocation();
    DWORD read = 0;
    ReadFile(file.get(), bytes.get(), size, &read, nullptr);
    // Only the count decides: a file that shrank gives no list, never part of one.
    if (read != size) return;
    ReplaceList(bytes.get(), size);
}

void StoreScriptSelection(const char16_t* selection, std::size_t maxUnits) {
    // The selection's size: entries up to the empty one, within the buffer.
    std::size_t units = 0;
    while (units < maxUnits && selection[units] != u'\0') {
        while (units < maxUnits && selection[units] != u'\0') ++units;
        ++units;  // the entry's zero unit
    }
    if (units >= maxUnits) units = maxUnits - 1;
    const std::size_t byteCount = 2 * (units + 1);  // with the closing zero unit

    std::unique_ptr<char[]> bytes(new (std::nothrow) char[byteCount]);
    if (!bytes) ThrowBadAllocation();
    for (std::size_t i = 0; i <= units; ++i) {
        const char16_t unit = i < units ? selection[i] : u'\0';
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }

    if (const auto folder = FindHostFolder()) {
        const VellCPString path = ConfigurationPath(*folder);
        FileHandle file(CreateFileW(WinText(path.Utf16()), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsOpen()) {
            DWORD written = 0;
            WriteFile(file.get(), bytes.get(), static_cast<DWORD>(byteCount), &written, nullptr);
        }
    }
    ReplaceList(bytes.get(), byteCount);
}

}  // namespace extension
