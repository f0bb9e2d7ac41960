// File types from hostile bytes. Input that starts as a magic file is read
// as the MIME database's signatures and matched against its own bytes;
// any other input is an item's first bytes, matched against the system's
// signatures and typed under a name from its first line. Either way the
// index must find what testing every section finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "xthost/evidence/file_type.h"
#include "xthost/evidence/mime_magic.h"
#include "xthost/text.h"

namespace {

void RequireIndexAgrees(const xthost::MimeMagic& magic, const std::uint8_t* data, std::size_t size) {
    Require(magic.Match(data, size) == magic.MatchTestingEverySection(data, size),
            "the index finds what testing every section finds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kHeader("MIME-Magic\0\n", 12);
    if (input.substr(0, kHeader.size()) == kHeader) {
        const xthost::MimeMagic magic(input);
        RequireIndexAgrees(magic, data, size);
        // The file's body, past its header, as data too.
        RequireIndexAgrees(magic, data + kHeader.size(), size - kHeader.size());
        return 0;
    }
    RequireIndexAgrees(xthost::MimeMagic::System(), data, size);
    static const xthost::FileTypeDetector detector;
    const std::size_t newline = input.find('\n');
    const std::string name(input.substr(0, newline == std::string_view::npos ? 0 : std::min<std::size_t>(newline, 64)));
    const xthost::FileType type = detector.Detect(data, size, xthost::ToUtf16(name));
    Require(type.status >= xthost::type_status::kError && type.status <= xthost::type_status::kMismatch,
            "a status of the host's legend");
    return 0;
}
