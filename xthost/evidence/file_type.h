// The file type of an item's data, detected by the signatures of the
// system's MIME database (libmagic, the library of file(1), tells text and
// describes types the host has no name for) and put as the forensic host
// puts it: a short description, a category and a status that compares the
// type with the name's extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xthost {

// Type status codes as the vendor's page gives them. A report from a real
// host saw other codes (0 to 3); README.md says which xthost uses.
namespace type_status {
inline constexpr std::int32_t kNotVerified = 0;
inline constexpr std::int32_t kTooSmall = 1;
inline constexpr std::int32_t kTotallyUnknown = 2;
inline constexpr std::int32_t kConfirmed = 3;
inline constexpr std::int32_t kNotConfirmed = 4;
inline constexpr std::int32_t kNewlyIdentified = 5;
inline constexpr std::int32_t kMismatch = 6;
inline constexpr std::int32_t kError = -1;
}  // namespace type_status

struct FileType {
    std::int32_t status = type_status::kNotVerified;
    std::u16string description;
    std::u16string category;
};

class FileTypeDetector {
public:
    FileTypeDetector();
    ~FileTypeDetector();
    FileTypeDetector(const FileTypeDetector&) = delete;
    FileTypeDetector& operator=(const FileTypeDetector&) = delete;

    // False when libmagic or its database could not be opened; Detect then
    // answers kError.
    bool Ready() const;
    // The type of `data` (the item's first bytes) named `name`.
    FileType Detect(const std::uint8_t* data, std::size_t size, const std::u16string& name) const;

    // The type of the file system's own files ($MFT, $UpCase, exFAT's
    // up-case table): never checked against signatures, whose look-alikes
    // (an up-case table starts as a Targa picture does) would mislead.
    static FileType FileSystemMetadata();

    // How many bytes of an item Detect wants to see.
    static constexpr std::size_t kHeadBytes = 64 * 1024;

private:
    struct Cookies;
    // What the name's extension makes of a detected type, per type and
    // extension: a volume holds thousands of files of each.
    struct Verdict;
    struct Verdicts;
    const Verdict& Compare(const std::string& detected, bool bySignature, const std::u16string& name) const;

    std::unique_ptr<Cookies> cookies_;
    std::unique_ptr<Verdicts> verdicts_;
};

}  // namespace xthost
