// The signatures of the system's MIME database (shared-mime-info's "magic"
// file): which type a piece of data starts as. A few hundred types, each
// tested by a handful of byte comparisons at known offsets, as the forensic
// host tests its own signature list, so that asking every item of a volume
// for its type costs microseconds, not the thousand rules of libmagic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

class MimeMagic {
public:
    // The system's signatures (/usr/share/mime/magic); none where the file
    // is missing or not a magic file.
    static const MimeMagic& System();

    // Reads a magic file's contents. Sections or rules it cannot read are
    // left out; an unknown header leaves the whole file out.
    explicit MimeMagic(std::string_view contents);

    // Whether any signature was read.
    bool Loaded() const { return !sections_.empty(); }
    // The type of the highest priority whose signature `data` matches, ""
    // when none does. Rules reach at most as far as the data.
    std::string_view Match(const std::uint8_t* data, std::size_t size) const;
    // The same answer found without the index, by testing every section in
    // turn: the reference that tests hold the index to.
    std::string_view MatchTestingEverySection(const std::uint8_t* data, std::size_t size) const;

private:
    // One line of a signature: the value (under the mask, when there is
    // one) found at any offset from `offset` to `offset + range - 1`.
    struct Rule {
        std::uint32_t indent = 0;
        std::uint32_t offset = 0;
        std::uint32_t range = 1;
        std::string value;
        std::string mask;  // empty, or as long as the value
    };
    struct Section {
        std::int32_t priority = 0;
        std::string type;
        std::vector<Rule> rules;  // in file order; indents nest them
    };

    static bool RuleMatches(const Rule& rule, const std::uint8_t* data, std::size_t size);
    // Whether any rule at `indent` from `first` on (before the next rule of
    // a smaller indent) matches, with one of its nested rules if it has any.
    static bool LevelMatches(const std::vector<Rule>& rules, std::size_t first, std::uint32_t indent,
                             const std::uint8_t* data, std::size_t size);

    // Which sections could match, from the data's bytes at a few offsets:
    // most signatures start with a fixed byte at a fixed offset, so a look
    // at those bytes leaves a handful of sections to test in full.
    void BuildIndex();

    // What a first-level rule over a range of offsets needs: its first
    // byte somewhere in the data's first kPresenceWindow bytes, which tells
    // when the whole range lies within them or the data is no longer; a
    // masked one, nothing the index can tell.
    struct Precondition {
        std::uint32_t section = 0;
        int firstByte = -1;  // -1: the rule is always tested
        bool withinWindow = false;
    };
    static constexpr std::size_t kPresenceWindow = 1024;

    std::vector<Section> sections_;  // highest priority first, file order within one
    std::vector<std::uint32_t> indexOffsets_;
    // Per offset in indexOffsets_ and byte value: the sections with a
    // first-level rule at one offset that needs that byte there (its first
    // byte that a mask leaves whole).
    std::vector<std::vector<std::uint32_t>> byOffsetAndByte_;
    std::vector<Precondition> preconditions_;
};

}  // namespace xthost
