/*
 * Searches a stream through one sliding buffer: each round reads in behind the carried bytes,
 * tests the starts that the longest pattern still fits, and moves the rest to the front. Hits
 * reach the sink by rising offset, then by pattern index. Progress lives in locals, so every scan
 * starts at offset 0.
 */
#include "tests/xthost/reference_searcher.h"

#include <algorithm>
#include <cstring>

namespace xthost_test {

ReferenceSearcher::ReferenceSearcher(const std::vector<std::string>& terms, bool ignoreCase)
    : patterns_(xthost::MakeSearchPatterns(terms, ignoreCase)), ignoreCase_(ignoreCase) {
    for (const xthost::SearchPattern& pattern : patterns_) longest_ = std::max(longest_, pattern.bytes.size());
}

bool ReferenceSearcher::Matches(const xthost::SearchPattern& pattern, const std::uint8_t* at) const {
    for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
        // Only the data is folded, so matching without case needs pattern bytes that are folded
        // already.
        std::uint8_t byte = ignoreCase_ ? xthost::FoldCase(at[i]) : at[i];
        if (byte != pattern.bytes[i]) return false;
    }
    return true;
}

bool ReferenceSearcher::Scan(const xthost::SearchReader& read, const xthost::SearchSink& sink, std::uint32_t chunk) {
    if (patterns_.empty()) return true;
    // A start that a later chunk could still complete is carried over: at
    // most longest_ - 1 bytes, so the buffer never grows.
    std::vector<std::uint8_t> buffer(longest_ + chunk);
    std::vector<std::int64_t> nextAllowed(patterns_.size(), 0);  // per pattern: where its next hit may start
    std::size_t kept = 0;                                        // carried bytes at the buffer's start
    std::int64_t windowStart = 0;                                // stream offset of buffer[0]
    std::int64_t streamEnd = 0;
    bool finished = false;
    while (!finished) {
        std::int64_t got = read(streamEnd, buffer.data() + kept, chunk);
        // A failed read ends the scan like the end of data; one last round still tests the carried
        // starts.
        if (got <= 0) {
            got = 0;
            finished = true;
        }
        got = std::min<std::int64_t>(got, chunk);
        std::size_t size = kept + static_cast<std::size_t>(got);
        streamEnd += got;
        // With longest_ 4 and 6 bytes held, starts 0 to 2 are tested and 3 bytes carried.
        std::size_t lastStart = finished ? size : (size >= longest_ ? size - longest_ + 1 : 0);
        for (std::size_t at = 0; at < lastStart; ++at) {
            std::int64_t offset = windowStart + static_cast<std::int64_t>(at);
            for (std::size_t p = 0; p < patterns_.size(); ++p) {
                const xthost::SearchPattern& pattern = patterns_[p];
                if (offset < nextAllowed[p] || at + pattern.bytes.size() > size) continue;
                if (!Matches(pattern, buffer.data() + at)) continue;
                // A pattern's hits never overlap each other: "aa" in "aaaa" hits at 0 and 2.
                nextAllowed[p] = offset + static_cast<std::int64_t>(pattern.bytes.size());
                // The hit points into the buffer, which the next round overwrites.
                if (!sink(xthost::SearchHit{p, offset, buffer.data() + at})) return false;
            }
        }
        kept = size - lastStart;
        std::memmove(buffer.data(), buffer.data() + lastStart, kept);
        windowStart += static_cast<std::int64_t>(lastStart);
    }
    return true;
}

}  // namespace xthost_test
