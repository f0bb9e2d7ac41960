// The one-pass search against the reference that tries every pattern at
// every offset: over generated data and many term sets, both must report the
// same hits (pattern, offset, bytes) in the same order, however the data
// arrives in reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/xthost/reference_searcher.h"
#include "xthost/run/search.h"

namespace xthost_test {
namespace {

struct Found {
    std::size_t pattern;
    std::int64_t offset;
    std::string bytes;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "{pattern " << found.pattern << " at " << found.offset << "}";
}

// Read sizes: a fixed size, or drawn from a seed, as a fragmented file's
// runs cut the reads of its data at any point.
struct Reads {
    std::uint32_t fixed = 0;  // 0: drawn
    std::uint32_t seed = 0;
};

template <typename AnySearcher>
std::vector<Found> SearchAll(AnySearcher& searcher, const std::string& data, Reads reads, std::size_t stopAfter = 0) {
    std::vector<Found> found;
    std::mt19937 sizes(reads.seed);
    searcher.Scan(
        [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
            std::uint32_t wanted = reads.fixed != 0 ? reads.fixed : 1 + sizes() % 97;
            std::size_t count = std::min<std::size_t>({size, wanted, data.size() - static_cast<std::size_t>(offset)});
            std::copy_n(data.data() + offset, count, buffer);
            return static_cast<std::int64_t>(count);
        },
        [&](const xthost::SearchHit& hit) {
            std::size_t length = searcher.Patterns()[hit.pattern].bytes.size();
            found.push_back({hit.pattern, hit.offset, std::string(reinterpret_cast<const char*>(hit.bytes), length)});
            return stopAfter == 0 || found.size() < stopAfter;
        });
    return found;
}

// Data of few distinct bytes, so that terms are found often and overlap:
// letters in both cases, NULs between them (their UTF-16LE form) and the
// UTF-8 bytes of "é".
std::string GeneratedData(std::mt19937& random, std::size_t size) {
    static const std::string alphabet{"aAbB\0\0\0x\xC3\xA9", 10};
    std::string data(size, '\0');
    for (char& c : data) c = alphabet[random() % alphabet.size()];
    return data;
}

std::string RandomTerm(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"a", "A", "b", "B", "ab", "\xC3\xA9"};
    std::string term;
    std::size_t count = 1 + random() % 4;
    for (std::size_t i = 0; i < count; ++i) term += pieces[random() % pieces.size()];
    return term;
}

// Terms that overlap, that are prefixes and suffixes of each other, and
// that repeat: at least `fewest`, up to 11 more.
std::vector<std::string> GeneratedTerms(std::mt19937& random, std::size_t fewest = 1) {
    std::vector<std::string> terms;
    std::size_t count = fewest + random() % 12;
    while (terms.size() < count) {
        std::string term = RandomTerm(random);
        terms.push_back(term);
        if (random() % 3 == 0) terms.push_back(term.substr(0, 1 + random() % term.size()));
        if (random() % 4 == 0) terms.push_back(term.substr(random() % term.size()));
        if (random() % 8 == 0) terms.push_back(term);
    }
    return terms;
}

TEST(SearchAgainstReference, SameHitsOverGeneratedDataAndTermSets) {
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> terms = GeneratedTerms(random);
        bool ignoreCase = round % 2 == 1;
        std::string data = GeneratedData(random, 1 + random() % 3000);
        ReferenceSearcher reference(terms, ignoreCase);
        xthost::Searcher searcher(terms, ignoreCase);
        ASSERT_EQ(searcher.Patterns().size(), reference.Patterns().size());
        // Every read the size of the data, one byte, a few bytes, or drawn.
        for (Reads reads : {Reads{1 << 20, 0}, Reads{1, 0}, Reads{3, 0}, Reads{7, 0}, Reads{0, static_cast<std::uint32_t>(round)}}) {
            std::vector<Found> expected = SearchAll(reference, data, reads);
            ASSERT_EQ(SearchAll(searcher, data, reads), expected)
                << "round " << round << ", " << terms.size() << " terms, ignoring case " << ignoreCase
                << ", reads of " << reads.fixed;
        }
    }
}

// Long term lists, whose 8-bit and UTF-16LE forms the searcher scans for
// apart: the same hits in the same order as short lists get.
TEST(SearchAgainstReference, SameHitsForLongTermLists) {
    std::mt19937 random(8191);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> terms = GeneratedTerms(random, 60 + 20 * static_cast<std::size_t>(round));
        bool ignoreCase = round % 2 == 1;
        std::string data = GeneratedData(random, 2000);
        ReferenceSearcher reference(terms, ignoreCase);
        xthost::Searcher searcher(terms, ignoreCase);
        for (Reads reads : {Reads{1 << 20, 0}, Reads{0, static_cast<std::uint32_t>(round)}}) {
            std::vector<Found> expected = SearchAll(reference, data, reads);
            ASSERT_EQ(SearchAll(searcher, data, reads), expected)
                << "round " << round << ", " << terms.size() << " terms, ignoring case " << ignoreCase;
        }
    }
}

// Hits that straddle the searcher's own 1 MiB chunks, as a large file or a
// volume gives them: reads as large as the searcher asks for.
TEST(SearchAgainstReference, SameHitsAcrossTheSearchersOwnChunks) {
    std::mt19937 random(7);
    std::string data = GeneratedData(random, (2 << 20) + 4096);
    const std::string planted = "needle";
    std::string wide;
    for (char c : planted) wide += std::string{c, '\0'};
    for (std::size_t chunkEnd : {std::size_t{1} << 20, std::size_t{2} << 20}) {
        data.replace(chunkEnd - 3, planted.size(), planted);
        data.replace(chunkEnd + 1000 - 5, wide.size(), wide);
    }
    for (bool ignoreCase : {false, true}) {
        std::vector<std::string> terms = {"NEEDLE", "needle", "need", "dle", "aB", "a", "\xC3\xA9"};
        ReferenceSearcher reference(terms, ignoreCase);
        xthost::Searcher searcher(terms, ignoreCase);
        std::vector<Found> expected = SearchAll(reference, data, Reads{1 << 20, 0});
        EXPECT_EQ(SearchAll(searcher, data, Reads{1 << 20, 0}), expected) << "ignoring case " << ignoreCase;
        auto across = std::count_if(expected.begin(), expected.end(),
                                    [](const Found& hit) { return hit.offset == (1 << 20) - 3; });
        EXPECT_GE(across, 2) << "the planted term across the first chunk's end is found";
    }
}

// A sink that stops sees the same first hits; the next scan starts afresh.
TEST(SearchAgainstReference, StopsAfterTheSameHits) {
    std::mt19937 random(99);
    std::string data = GeneratedData(random, 5000);
    std::vector<std::string> terms = {"a", "aA", "Ab", "b\xC3\xA9"};
    for (std::size_t stopAfter : {1u, 2u, 17u, 400u}) {
        ReferenceSearcher reference(terms, true);
        xthost::Searcher searcher(terms, true);
        std::vector<Found> expected = SearchAll(reference, data, Reads{0, 5}, stopAfter);
        ASSERT_EQ(expected.size(), stopAfter);
        EXPECT_EQ(SearchAll(searcher, data, Reads{0, 5}, stopAfter), expected);
        EXPECT_EQ(SearchAll(searcher, "xaA", Reads{1, 0}), SearchAll(reference, "xaA", Reads{1, 0}));
    }
}

// Long terms (the host allows 1,024 bytes) and terms longer than the data.
TEST(SearchAgainstReference, SameHitsForLongTermsAndShortData) {
    std::string longTerm(1024, 'a');
    std::vector<std::string> terms = {longTerm, longTerm.substr(0, 500), "aa"};
    for (std::size_t size : {0u, 1u, 499u, 500u, 1023u, 1024u, 2049u, 5000u}) {
        std::string data(size, 'a');
        ReferenceSearcher reference(terms, false);
        xthost::Searcher searcher(terms, false);
        for (Reads reads : {Reads{1 << 20, 0}, Reads{1, 0}, Reads{0, 3}}) {
            EXPECT_EQ(SearchAll(searcher, data, reads), SearchAll(reference, data, reads)) << size << " bytes";
        }
    }
}

}  // namespace
}  // namespace xthost_test
