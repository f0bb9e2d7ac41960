// Every occurrence of many byte strings in one pass over a buffer (two for
// long lists), with Vectorscan's literal matcher: 8 strings cost about as
// much as one, 1,000 a few times as much.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "xthost/run/search_patterns.h"

struct hs_database;
struct hs_scratch;

namespace xthost {

class LiteralMatcher {
public:
    struct Match {
        std::size_t start;    // in the buffer
        std::size_t pattern;  // index into the patterns given
    };

    // Patterns with no bytes are left out (they match everywhere, which the
    // caller decides about). Throws std::runtime_error when the patterns
    // cannot be compiled.
    LiteralMatcher(const std::vector<SearchPattern>& patterns, bool ignoreCase);
    ~LiteralMatcher();
    LiteralMatcher(const LiteralMatcher&) = delete;
    LiteralMatcher& operator=(const LiteralMatcher&) = delete;

    // Appends every occurrence that lies wholly in the buffer, overlapping
    // ones included, in no particular order.
    void FindAll(const std::uint8_t* data, std::size_t size, std::vector<Match>& matches);

private:
    struct DatabaseFree {
        void operator()(hs_database* database) const;
    };
    struct ScratchFree {
        void operator()(hs_scratch* scratch) const;
    };

    std::vector<std::size_t> lengths_;  // per pattern
    struct Database {
        std::unique_ptr<hs_database, DatabaseFree> database;
        std::unique_ptr<hs_scratch, ScratchFree> scratch;
    };
    static Database Compile(const std::vector<SearchPattern>& patterns, const std::vector<std::size_t>& part,
                            bool ignoreCase);

    // Up to this many patterns, one database for all: Vectorscan's matcher
    // for small sets takes both forms of each term at once.
    static constexpr std::size_t kPatternsScannedTogether = 128;

    std::vector<Database> databases_;  // one, or the 8-bit and the UTF-16LE forms apart
};

}  // namespace xthost
