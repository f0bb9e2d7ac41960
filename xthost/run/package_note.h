// What a loaded X-Tension says it is: the packaging-metadata ELF note
// (owner "FDO", type 0xcafe1a7e, a JSON text such as
// {"name":"Quillon","version":"1.0.0"}) that the linker placed in one of
// its PT_NOTE segments, read from the library's image in memory, not from
// its file (which may have been replaced since it was loaded). A missing,
// cut-off or malformed note, or one whose JSON is not an object with a
// string "name" and "version", gives nothing; nothing is read outside the
// object's readable loaded segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xthost {

struct PackageMetadata {
    std::string name;
    std::string version;
};

inline constexpr std::uint32_t kPackageNoteType = 0xcafe1a7eu;

// The JSON text's "name" and "version": strings, each given once, members of
// an object that is the whole text (white space around it allowed).
std::optional<PackageMetadata> ParsePackageJson(std::string_view json);

// The first package note among the notes of one PT_NOTE segment (`size`
// bytes at `notes`, padded to `alignment`, 4 or 8) whose JSON gives both.
std::optional<PackageMetadata> FindPackageNote(const std::uint8_t* notes, std::size_t size, std::size_t alignment);

// The package note of the loaded object that holds `address` (one of its
// entry points).
std::optional<PackageMetadata> LoadedPackageNote(const void* address);

// The version that the object holding `address` gives when its note names
// it "Quillon"; nothing for any other X-Tension.
std::optional<std::string> QuillonVersionOf(const void* address);

}  // namespace xthost
