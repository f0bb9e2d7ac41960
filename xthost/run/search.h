// The search for the terms given with --search: each term as its bytes
// (8-bit) and as UTF-16LE, found anywhere in a stream of data that arrives
// in chunks, hits of one pattern not overlapping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xthost {

struct SearchPattern {
    std::vector<std::uint8_t> bytes;  // folded to lower case when the search ignores case
    std::uint16_t termId;
    std::uint16_t codePage;           // 1252 or 65001 for the 8-bit form, 1200 for UTF-16LE
};

struct SearchHit {
    std::size_t pattern;              // index into Patterns()
    std::int64_t offset;              // from the start of the stream
    const std::uint8_t* bytes;        // the hit's bytes, valid during the callback
};

class Searcher {
public:
    Searcher(const std::vector<std::string>& terms, bool ignoreCase);

    const std::vector<SearchPattern>& Patterns() const { return patterns_; }

    // Reads the stream with `read` (bytes at an offset; 0 at the end, -1 on
    // an error, which ends the stream) and reports every hit in order. The
    // callback returns false to stop.
    using Reader = std::function<std::int64_t(std::int64_t offset, std::uint8_t* buffer, std::uint32_t size)>;
    using Sink = std::function<bool(const SearchHit& hit)>;
    // False when the sink stopped the search. One buffer serves every
    // scan: a logical search scans many small items in turn.
    bool Scan(const Reader& read, const Sink& sink);

private:
    bool Matches(const SearchPattern& pattern, const std::uint8_t* at) const;

    std::vector<SearchPattern> patterns_;
    bool ignoreCase_;
    std::size_t longest_ = 0;
    std::vector<std::uint8_t> buffer_;         // the tail carried over + one chunk
    std::vector<std::int64_t> nextAllowed_;    // per pattern: where its next hit may start
};

}  // namespace xthost
