// The search for the terms given with --search: each term as its bytes
// (8-bit) and as UTF-16LE, found anywhere in a stream of data that arrives
// in chunks, hits of one pattern not overlapping. All patterns are found in
// one pass over each chunk, however many there are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xthost/run/literal_matcher.h"
#include "xthost/run/search_patterns.h"

namespace xthost {

class Searcher {
public:
    Searcher(const std::vector<std::string>& terms, bool ignoreCase);

    const std::vector<SearchPattern>& Patterns() const { return patterns_; }

    // Reads the stream with `read` and reports every hit in the order of its
    // offset, hits at one offset in the patterns' order. The callback
    // returns false to stop.
    using Reader = SearchReader;
    using Sink = SearchSink;
    // False when the sink stopped the search. One buffer serves every
    // scan: a logical search scans many small items in turn.
    bool Scan(const Reader& read, const Sink& sink);

private:
    // The hits that start before `lastStart` in the buffer's first `size`
    // bytes, in order; false when the sink stopped.
    bool Report(std::size_t size, std::size_t lastStart, std::int64_t windowStart, const Sink& sink);

    std::vector<SearchPattern> patterns_;
    LiteralMatcher matcher_;
    std::vector<std::size_t> emptyPatterns_;    // match at every offset
    std::size_t longest_ = 0;
    std::vector<std::uint8_t> buffer_;          // the tail carried over + one chunk
    std::vector<std::int64_t> nextAllowed_;     // per pattern: where its next hit may start
    std::vector<LiteralMatcher::Match> found_;  // one chunk's occurrences
};

}  // namespace xthost
