// Quillon.so names itself and its version in an ELF note of the packaging
// metadata kind (owner "FDO", type 0xcafe1a7e, a JSON text), the form that
// core dumps and tools such as systemd-coredump read. A host that loaded it
// finds the note in the loaded image's PT_NOTE segments without any export
// beyond the eight entry points. Quillon.dll carries the same in its version
// resource (version.rc).
#ifndef _WIN32

#include <cstddef>
#include <cstdint>

#include "quillon_version.h"

namespace {

constexpr char kPackageJson[] = "{\"name\":\"Quillon\",\"version\":\"" QUILLON_VERSION "\"}";
constexpr std::size_t RoundedToFour(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

struct PackageNote {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    char name[4];
    char description[RoundedToFour(sizeof kPackageJson)];
};
static_assert(sizeof(PackageNote) % 4 == 0, "an ELF note is padded to four bytes");

constexpr PackageNote MakeNote() {
    PackageNote note{4, static_cast<std::uint32_t>(sizeof kPackageJson), 0xcafe1a7eu, {'F', 'D', 'O', '\0'}, {}};
    for (std::size_t i = 0; i < sizeof kPackageJson; ++i) note.description[i] = kPackageJson[i];
    return note;
}

// A section whose name starts with ".note" is a note section; the linker
// places it in a PT_NOTE segment.
[[gnu::used, gnu::section(".note.package"), gnu::aligned(4)]] const PackageNote kPackageNote = MakeNote();

}  // namespace

#endif
