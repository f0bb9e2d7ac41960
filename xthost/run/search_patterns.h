// What a search looks for: each term given with --search as its bytes
// (8-bit) and as UTF-16LE, and what a hit of one of them tells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xthost {

// The code page a hit of a term's UTF-16LE form reports.
inline constexpr std::uint16_t kUtf16LeCodePage = 1200;

struct SearchPattern {
    std::vector<std::uint8_t> bytes;  // folded to lower case when the search ignores case
    std::uint16_t termId;
    std::uint16_t codePage;           // 1252 or 65001 for the 8-bit form, 1200 for UTF-16LE
};

struct SearchHit {
    std::size_t pattern;              // index into the patterns
    std::int64_t offset;              // from the start of the stream
    const std::uint8_t* bytes;        // the hit's bytes, valid during the callback
};

// Two patterns per term, in the terms' order: its 8-bit form, then UTF-16LE.
std::vector<SearchPattern> MakeSearchPatterns(const std::vector<std::string>& terms, bool ignoreCase);

// ASCII letters only: a search that ignores case folds no other byte.
inline std::uint8_t FoldCase(std::uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte + 32) : byte;
}

// Where a scan gets its data: bytes at an offset into a buffer; 0 at the
// end, -1 on an error (which ends the stream).
using SearchReader = std::function<std::int64_t(std::int64_t offset, std::uint8_t* buffer, std::uint32_t size)>;
// Where a scan reports its hits: false to stop.
using SearchSink = std::function<bool(const SearchHit& hit)>;

}  // namespace xthost
