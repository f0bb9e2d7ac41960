/*
 * Compiles the patterns into Vectorscan block-mode databases and scans a buffer with each of them.
 * A pattern's index in the caller's list is its match ID throughout: Compile passes it in, and
 * OnMatch gets it back to look up the pattern's length. Each database has a single scratch space
 * that a scan writes to, so one matcher must not run FindAll on two threads at once.
 */
#include "xthost/run/literal_matcher.h"

#include <hs/hs.h>

#include <stdexcept>
#include <string>

namespace xthost {
namespace {

// What OnMatch needs, passed through the context pointer; it holds references and is valid only
// during one FindAll.
struct Collector {
    const std::vector<std::size_t>& lengths;
    std::vector<LiteralMatcher::Match>& matches;
};

int OnMatch(unsigned int id, unsigned long long, unsigned long long to, unsigned int, void* context) {
    auto& collector = *static_cast<Collector*>(context);
    // `to` is the offset just past the match, so the start comes from the length: a 3-byte pattern
    // ending at 13 starts at 10.
    collector.matches.push_back({static_cast<std::size_t>(to) - collector.lengths[id], id});
    // Zero lets the scan go on; any other value would end it at this match.
    return 0;
}

}  // namespace

void LiteralMatcher::DatabaseFree::operator()(hs_database* database) const { hs_free_database(database); }
void LiteralMatcher::ScratchFree::operator()(hs_scratch* scratch) const { hs_free_scratch(scratch); }

LiteralMatcher::LiteralMatcher(const std::vector<SearchPattern>& patterns, bool ignoreCase) {
    // Empty patterns get a length too, so that lengths_ keeps the caller's indexes.
    for (const SearchPattern& pattern : patterns) lengths_.push_back(pattern.bytes.size());
    // Beyond what Vectorscan's small-set matcher takes, the UTF-16LE forms
    // (every other byte a NUL) crowd the 8-bit forms' filter: apart, each
    // list is scanned for faster than both together (1,000 terms: 4.3
    // times one term instead of 5.6).
    const bool apart = patterns.size() > kPatternsScannedTogether;
    // Up to 128 patterns, one round takes both forms; from 129, round 0 takes the 8-bit patterns
    // and round 1 the UTF-16LE ones.
    for (int form = 0; form < (apart ? 2 : 1); ++form) {
        const bool wide = form == 1;
        std::vector<std::size_t> part;
        for (std::size_t p = 0; p < patterns.size(); ++p)
            if (!patterns[p].bytes.empty() && (!apart || (patterns[p].codePage == kUtf16LeCodePage) == wide))
                part.push_back(p);
        // Vectorscan refuses to compile an empty set, so a form without patterns gets no database.
        // If no pattern has bytes, FindAll finds nothing.
        if (!part.empty()) databases_.push_back(Compile(patterns, part, ignoreCase));
    }
}

LiteralMatcher::Database LiteralMatcher::Compile(const std::vector<SearchPattern>& patterns,
                                                 const std::vector<std::size_t>& part, bool ignoreCase) {
    // These point into the patterns' own bytes, which need to last only until the compile call
    // returns. The sizes are given apart because a NUL may be part of a pattern.
    std::vector<const char*> expressions;
    std::vector<std::size_t> sizes;
    std::vector<unsigned int> ids;
    // Vectorscan's caseless literals fold ASCII letters only, as the search does.
    const std::vector<unsigned int> flags(part.size(), ignoreCase ? HS_FLAG_CASELESS : 0);
    for (std::size_t p : part) {
        expressions.push_back(reinterpret_cast<const char*>(patterns[p].bytes.data()));
        sizes.push_back(patterns[p].bytes.size());
        ids.push_back(static_cast<unsigned int>(p));
    }
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), sizes.data(),
                             static_cast<unsigned int>(expressions.size()), HS_MODE_BLOCK, nullptr, &database,
                             &error) != HS_SUCCESS) {
        // Copied before the error is freed, as the message belongs to it.
        std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
        hs_free_compile_error(error);
        throw std::runtime_error("the search terms cannot be compiled: " + message);
    }
    Database compiled;
    // Owned before the scratch is allocated, so the throw below still frees the database.
    compiled.database.reset(database);
    // Must start null: hs_alloc_scratch then makes a new space rather than adapting a given one.
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) throw std::runtime_error("no memory for the search");
    compiled.scratch.reset(scratch);
    return compiled;
}

LiteralMatcher::~LiteralMatcher() = default;

void LiteralMatcher::FindAll(const std::uint8_t* data, std::size_t size, std::vector<Match>& matches) {
    if (size == 0) return;
    // All databases append to the same list, so with two the 8-bit matches come before the
    // UTF-16LE ones, not sorted by offset.
    Collector collector{lengths_, matches};
    // Callers hand over at most a chunk and a term's length: well below 4 GiB.
    for (Database& compiled : databases_)
        hs_scan(compiled.database.get(), reinterpret_cast<const char*>(data), static_cast<unsigned int>(size), 0,
                compiled.scratch.get(), OnMatch, &collector);
}

}  // namespace xthost
