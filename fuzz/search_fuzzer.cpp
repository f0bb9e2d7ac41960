// Search terms and data through the host's one-pass search, compared with
// the reference search that tries every pattern at every offset. The input
// is a control byte (bit 0: ignore case; the rest: the size of each read),
// terms separated by newlines up to a NUL, then the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/require.h"
#include "tests/xthost/reference_searcher.h"
#include "xthost/run/search.h"

namespace {

using Hit = std::tuple<std::size_t, std::int64_t, std::string>;

template <typename AnySearcher>
std::vector<Hit> SearchAll(AnySearcher& searcher, const std::string& data, std::uint32_t readSize) {
    std::vector<Hit> hits;
    searcher.Scan(
        [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
            std::size_t count = std::min<std::size_t>({size, readSize, data.size() - static_cast<std::size_t>(offset)});
            std::copy_n(data.data() + offset, count, buffer);
            return static_cast<std::int64_t>(count);
        },
        [&](const xthost::SearchHit& hit) {
            std::size_t length = searcher.Patterns()[hit.pattern].bytes.size();
            Require(hit.offset >= 0 && static_cast<std::size_t>(hit.offset) + length <= data.size(),
                    "a hit lies within the data");
            std::string bytes(reinterpret_cast<const char*>(hit.bytes), length);
            Require(bytes == data.substr(static_cast<std::size_t>(hit.offset), length), "a hit's bytes are the data's");
            hits.emplace_back(hit.pattern, hit.offset, std::move(bytes));
            // Dense hits of many terms over long data say nothing new.
            return hits.size() < 100000;
        });
    return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    bool ignoreCase = (data[0] & 1) != 0;
    std::uint32_t readSize = 1u + (data[0] >> 1);
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t end = rest.find('\0');
    if (end == std::string::npos) return 0;
    std::vector<std::string> terms;
    for (std::size_t start = 0; start <= end;) {
        std::size_t newline = std::min(rest.find('\n', start), end);
        // The host takes terms of 1 to 1,024 bytes.
        if (newline > start && newline - start <= 1024) terms.push_back(rest.substr(start, newline - start));
        start = newline + 1;
    }
    std::string haystack = rest.substr(end + 1);
    xthost_test::ReferenceSearcher reference(terms, ignoreCase);
    xthost::Searcher searcher(terms, ignoreCase);
    Require(SearchAll(searcher, haystack, readSize) == SearchAll(reference, haystack, readSize),
            "the one-pass search finds the reference's hits in its order");
    return 0;
}
