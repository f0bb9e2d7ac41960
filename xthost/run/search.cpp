#include "xthost/run/search.h"

#include <algorithm>
#include <cstring>

#include "xthost/text.h"

namespace xthost {
namespace {

constexpr std::uint32_t kChunk = 1 << 20;

std::uint8_t Fold(std::uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte + 32) : byte; }

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Searcher::Searcher(const std::vector<std::string>& terms, bool ignoreCase) : ignoreCase_(ignoreCase) {
    for (std::size_t id = 0; id < terms.size(); ++id) {
        const std::string& term = terms[id];
        auto termId = static_cast<std::uint16_t>(id);
        SearchPattern narrow{std::vector<std::uint8_t>(term.begin(), term.end()), termId,
                             static_cast<std::uint16_t>(IsAscii(term) ? 1252 : 65001)};
        SearchPattern wide{{}, termId, 1200};
        for (char16_t unit : ToUtf16(term)) {
            wide.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            wide.bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        for (SearchPattern* pattern : {&narrow, &wide}) {
            if (ignoreCase_) std::transform(pattern->bytes.begin(), pattern->bytes.end(), pattern->bytes.begin(), Fold);
            longest_ = std::max(longest_, pattern->bytes.size());
            patterns_.push_back(std::move(*pattern));
        }
    }
}

bool Searcher::Matches(const SearchPattern& pattern, const std::uint8_t* at) const {
    for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
        std::uint8_t byte = ignoreCase_ ? Fold(at[i]) : at[i];
        if (byte != pattern.bytes[i]) return false;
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
        for (std::size_t at = 0; at < lastStart; ++at) {
            std::int64_t offset = windowStart + static_cast<std::int64_t>(at);
            for (std::size_t p = 0; p < patterns_.size(); ++p) {
                const SearchPattern& pattern = patterns_[p];
                if (offset < nextAllowed_[p] || at + pattern.bytes.size() > size) continue;
                if (!Matches(pattern, buffer_.data() + at)) continue;
                nextAllowed_[p] = offset + static_cast<std::int64_t>(pattern.bytes.size());
                if (!sink(SearchHit{p, offset, buffer_.data() + at})) return false;
            }
        }
        kept = size - lastStart;
        std::memmove(buffer_.data(), buffer_.data() + lastStart, kept);
        windowStart += static_cast<std::int64_t>(lastStart);
    }
    return true;
}

}  // namespace xthost
