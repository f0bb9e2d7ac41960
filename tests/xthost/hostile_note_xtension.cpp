// A native X-Tension whose package note claims to be Quillon but lies about
// its size: its description size runs far past the note segment's end. The
// host must find no version in it, and read nothing past the segment.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr char kJson[] = "{\"name\":\"Quillon\",\"version\":\"6.6.6\"}";

struct Note {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    char name[4];
    char description[(sizeof kJson + 3) & ~3u];
};

constexpr Note MakeNote() {
    Note note{4, 0x7ffffff0u, 0xcafe1a7eu, {'F', 'D', 'O', '\0'}, {}};
    for (unsigned i = 0; i < sizeof kJson; ++i) note.description[i] = kJson[i];
    return note;
}

[[gnu::used, gnu::section(".note.package"), gnu::aligned(4)]] const Note kNote = MakeNote();

}  // namespace

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) { return 1; }
EXPORT std::int32_t XT_Done(void*) { return 0; }
EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) { return 0; }
