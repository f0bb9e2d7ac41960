#include "xthost/run/search.h"

#include <algorithm>
#include <cstring>

namespace xthost {
namespace {

constexpr std::uint32_t kChunk = 1 << 20;

}  // namespace

Searcher::Searcher(const std::vector<std::string>& terms, bool ignoreCase)
    : patterns_(MakeSearchPatterns(terms, ignoreCase)), matcher_(patterns_, ignoreCase) {
    for (std::size_t p = 0; p < patterns_.size(); ++p) {
        longest_ = std::max(longest_, patterns_[p].bytes.size());
        if (patterns_[p].bytes.empty()) emptyPatterns_.push_back(p);
    }
}

bool Searcher::Report(std::size_t size, std::size_t lastStart, std::int64_t windowStart, const Sink& sink) {
    found_.clear();
    matcher_.FindAll(buffer_.data(), size, found_);
    // A hit that starts in the carried tail is found again with the next chunk.
    std::erase_if(found_, [&](const LiteralMatcher::Match& match) { return match.start >= lastStart; });
    for (std::size_t p : emptyPatterns_) {
        for (std::size_t at = 0; at < lastStart; ++at) found_.push_back({at, p});
    }
    // The matcher reports by where hits end; they are passed on by where they start.
    std::sort(found_.begin(), found_.end(), [](const LiteralMatcher::Match& a, const LiteralMatcher::Match& b) {
        return a.start != b.start ? a.start < b.start : a.pattern < b.pattern;
    });
    for (const LiteralMatcher::Match& match : found_) {
        std::int64_t offset = windowStart + static_cast<std::int64_t>(match.start);
        // A pattern's hits do not overlap: the first one wins.
        if (offset < nextAllowed_[match.pattern]) continue;
        nextAllowed_[match.pattern] = offset + static_cast<std::int64_t>(patterns_[match.pattern].bytes.size());
        if (!sink(SearchHit{match.pattern, offset, buffer_.data() + match.start})) return false;
    }
    return true;
}

bool Searcher::Scan(const Reader& read, const Sink& sink) {
    if (patterns_.empty()) return true;
    // A start that a later chunk could still complete is carried over: at
    // most longest_ - 1 bytes, so the buffer never grows.
    if (buffer_.empty()) buffer_.resize(longest_ + kChunk);
    nextAllowed_.assign(patterns_.size(), 0);
    std::size_t kept = 0;                      // carried bytes at the buffer's start
    std::int64_t windowStart = 0;              // stream offset of buffer_[0]
    std::int64_t streamEnd = 0;
    bool finished = false;
    while (!finished) {
        std::int64_t got = read(streamEnd, buffer_.data() + kept, kChunk);
        if (got <= 0) {
            got = 0;
            finished = true;
        }
        got = std::min<std::int64_t>(got, kChunk);
        std::size_t size = kept + static_cast<std::size_t>(got);
        streamEnd += got;
        std::size_t lastStart = finished ? size : (size >= longest_ ? size - longest_ + 1 : 0);
        if (lastStart > 0 && !Report(size, lastStart, windowStart, sink)) return false;
        kept = size - lastStart;
        std::memmove(buffer_.data(), buffer_.data() + lastStart, kept);
        windowStart += static_cast<std::int64_t>(lastStart);
    }
    return true;
}

}  // namespace xthost
