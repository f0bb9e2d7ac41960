// release_host <path of Quillon.dll>: plays X-Ways Forensics over one small
// volume for the test of the release package. It loads the Quillon.dll it is
// given (the unpacked package's, not the build's), refines the volume
// snapshot once (XT_Init, XT_Prepare, XT_ProcessItemEx for the files that
// are not empty, XT_Finalize, XT_Done) with the scripts of Python.cfg beside
// this executable, and prints the message window to standard output, one
// message per line. Exit code 0 when every entry point gave its documented
// result, 1 when one did not, 2 when the DLL does not load.
#include <cstdint>
#include <cstdio>
#include <string>

#include "extension/entry_points.h"
#include "platform/utf.h"
#include "platform/win32.h"
#include "tests/support/recording_host.h"

namespace {

constexpr std::int64_t kDirectory = 0x1;  // item information 3: flags
constexpr std::int64_t kDeleted = 1;      // item information 4: status

struct Item {
    const char16_t* name;
    std::int64_t size;
    std::int32_t parent;
    std::int64_t flags;
    std::int64_t status;
};

// A FAT volume's snapshot as the host holds it, the root directory first.
constexpr Item kItems[] = {
    {u"", 0, -1, kDirectory, 0},
    {u"README.TXT", 58, 0, 0, 0},
    {u"empty.txt", 0, 0, 0, 0},
    {u"Documents", 0, 0, kDirectory, 0},
    {u"report.txt", 71, 3, 0, 0},
    {u"letter.txt", 53, 3, 0, kDeleted},
};
constexpr std::int32_t kItemCount = sizeof(kItems) / sizeof(kItems[0]);
constexpr char16_t kVolumeName[] = u"release.img (FAT16, RELEASE)";

bool Known(std::int32_t id) { return id >= 0 && id < kItemCount; }

void AnswerForTheVolume() {
    testhost::Answers& answers = testhost::answers();
    answers.GetItemCount = [](host::Handle) { return static_cast<std::uint32_t>(kItemCount); };
    answers.GetVolumeName = [](host::Handle, char16_t* name, std::uint32_t) {
        std::char_traits<char16_t>::copy(name, kVolumeName, sizeof(kVolumeName) / sizeof(char16_t));
    };
    answers.GetItemName = [](std::int32_t id) { return Known(id) ? kItems[id].name : nullptr; };
    answers.GetItemSize = [](std::int32_t id) { return Known(id) ? kItems[id].size : std::int64_t{-1}; };
    answers.GetItemParent = [](std::int32_t id) { return Known(id) ? kItems[id].parent : -1; };
    answers.GetItemInformation = [](std::int32_t id, std::int32_t type, std::int32_t* success) -> std::int64_t {
        const bool answered = Known(id) && (type == 3 || type == 4);
        if (success != nullptr) *success = answered ? 1 : 0;
        if (!answered) return 0;
        return type == 3 ? kItems[id].flags : kItems[id].status;
    };
}

// Refines the snapshot as the host does; false when an entry point's result
// is not the documented one.
bool RefineSnapshot(const extension::EntryPoints& quillon) {
    // The host's version (21.4) in the upper 16 bits; 0x01: X-Ways Forensics.
    if (quillon.Init(2140u << 16, 0x01, nullptr, nullptr) != 1) return false;
    int volume = 0;
    int evidence = 0;
    bool expected = quillon.Prepare(&volume, &evidence, 1, nullptr) == 1;
    // What XT_Prepare's result 1 asks for: files, not empty ones.
    for (std::int32_t id = 0; id < kItemCount; ++id) {
        if ((kItems[id].flags & kDirectory) != 0 || kItems[id].size <= 0) continue;
        void* const handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + id));
        expected = quillon.ProcessItemEx(id, handle, nullptr) == 0 && expected;
    }
    expected = quillon.Finalize(&volume, &evidence, 1, nullptr) == 0 && expected;
    return quillon.Done(nullptr) == 0 && expected;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: release_host <path of Quillon.dll>\n", stderr);
        return 2;
    }
    HMODULE library = LoadLibraryW(WinText(platform::DecodeUtf8(argv[1]).c_str()));
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: error %lu\n", argv[1], static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    extension::EntryPoints quillon;
    quillon.Resolve([library](const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); });
    if (quillon.Init == nullptr || quillon.Prepare == nullptr || quillon.ProcessItemEx == nullptr ||
        quillon.Finalize == nullptr || quillon.Done == nullptr) {
        std::fprintf(stderr, "%s lacks entry points\n", argv[1]);
        return 2;
    }

    AnswerForTheVolume();
    const bool documented = RefineSnapshot(quillon);
    for (const std::string& text : testhost::MessageTexts()) {
        std::fputs(text.c_str(), stdout);
        if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    if (!documented) std::fputs("an entry point did not give its documented result\n", stderr);
    return documented ? 0 : 1;
}
