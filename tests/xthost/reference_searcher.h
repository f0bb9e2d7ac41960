// The host's first search, kept as the reference that the multi-pattern
// search is compared with: every pattern tried at every offset, one by one.
// Slow but plain enough to be right by reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xthost/run/search_patterns.h"

namespace xthost_test {

class ReferenceSearcher {
public:
    ReferenceSearcher(const std::vector<std::string>& terms, bool ignoreCase);

    const std::vector<xthost::SearchPattern>& Patterns() const { return patterns_; }

    // As xthost::Searcher::Scan: every hit in order, false when the sink stopped.
    bool Scan(const xthost::SearchReader& read, const xthost::SearchSink& sink, std::uint32_t chunk = 1 << 20);

private:
    bool Matches(const xthost::SearchPattern& pattern, const std::uint8_t* at) const;

    std::vector<xthost::SearchPattern> patterns_;
    bool ignoreCase_;
    std::size_t longest_ = 0;
};

}  // namespace xthost_test
