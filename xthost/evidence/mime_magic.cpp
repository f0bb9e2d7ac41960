/*
 * Parses the binary signature file into sections of nested rules and finds the first section, by
 * priority, that a piece of data matches. The constructor reads and sorts the sections and then
 * builds an index over their first-level rules. Match uses the index to pick candidates and tests
 * those in full with LevelMatches and RuleMatches. The index may name a section that fails the
 * full test, but must not miss one that would pass, so a change to how rules match has to be
 * carried into BuildIndex as well.
 */
#include "xthost/evidence/mime_magic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace xthost {
namespace {

// The length is given because the header holds a NUL byte, at which a plain C string would end.
constexpr std::string_view kHeader("MIME-Magic\0\n", 12);

// Offsets, ranges and lengths beyond this are no signature of a file's
// first bytes: the rule is left out rather than trusted.
constexpr std::uint32_t kLargestNumber = 1u << 24;

// Reads the magic file's text and binary fields in turn; every read checks
// the end, so a cut or damaged file loses rules, never reads past itself.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // The position never passes the end of the text, which keeps the subtraction in Bytes from
    // wrapping around.
    bool AtEnd() const { return position_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
    bool Take(char expected) {
        // Peek gives '\0' at the end too, so AtEnd tells a real NUL byte from the end of the text.
        if (Peek() != expected || AtEnd()) return false;
        ++position_;
        return true;
    }
    // Fails on no digits or on a value above kLargestNumber. Checking after each digit keeps the
    // sum within 32 bits: at most 16777216 * 10 + 9. Digits read before a failure stay consumed,
    // so callers go on with SkipLine.
    std::optional<std::uint32_t> Number() {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(Peek() - '0');
            if (value > kLargestNumber) return std::nullopt;
            ++position_;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        return value;
    }
    std::optional<std::string> Bytes(std::size_t count) {
        if (text_.size() - position_ < count) return std::nullopt;
        std::string bytes(text_.substr(position_, count));
        position_ += count;
        return bytes;
    }
    // The text up to `end`, which is taken too.
    std::optional<std::string_view> Until(char end) {
        const std::size_t found = text_.find(end, position_);
        if (found == std::string_view::npos) return std::nullopt;
        std::string_view part = text_.substr(position_, found - position_);
        position_ = found + 1;
        return part;
    }
    // Past the next newline: a line of a kind this reader does not know.
    void SkipLine() {
        const std::size_t found = text_.find('\n', position_);
        position_ = found == std::string_view::npos ? text_.size() : found + 1;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The file gives words most significant byte first; the host compares
// them in its own order.
void ToHostOrder(std::string& bytes, std::uint32_t wordSize) {
    // With a word size of 2, the bytes 12 34 become 34 12 on a little-endian host; a big-endian
    // host needs no change. Sizes 0 and 1, and a length that is no multiple of the word size,
    // leave the bytes as they are.
    if constexpr (std::endian::native == std::endian::little) {
        if (wordSize < 2 || bytes.size() % wordSize != 0) return;
        for (std::size_t word = 0; word < bytes.size(); word += wordSize)
            std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(word),
                         bytes.begin() + static_cast<std::ptrdiff_t>(word + wordSize));
    }
}

}  // namespace

const MimeMagic& MimeMagic::System() {
    static const MimeMagic magic = [] {
        // A missing file gives empty contents, which fail the header test and leave no sections.
        // The contents may go away after construction, because the rules and types hold copies.
        std::ifstream in("/usr/share/mime/magic", std::ios::binary);
        const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return MimeMagic(contents);
    }();
    return magic;
}

// "[priority:type]\n" opens a section; each rule is
// "[indent]>offset=LLvalue[&mask][~wordsize][+range]\n", LL the value's
// length in two bytes, most significant first.
MimeMagic::MimeMagic(std::string_view contents) {
    if (contents.substr(0, kHeader.size()) != kHeader) return;
    Cursor cursor(contents.substr(kHeader.size()));
    // Points at the section being filled, which is the last of `sections_`. It is set anew after
    // every emplace_back, since growth may move the elements.
    Section* section = nullptr;
    while (!cursor.AtEnd()) {
        if (cursor.Take('[')) {
            const auto priority = cursor.Number();
            const auto type = cursor.Take(':') ? cursor.Until(']') : std::nullopt;
            if (priority && type && !type->empty() && cursor.Take('\n')) {
                section = &sections_.emplace_back();
                section->priority = static_cast<std::int32_t>(*priority);
                section->type = std::string(*type);
            } else {
                // Without a current section, the rules that follow are parsed but dropped, so they
                // do not end up in the section before.
                section = nullptr;
                cursor.SkipLine();
            }
            continue;
        }
        // The fields below must be taken in the order the file writes them. A rule that starts
        // directly with '>' keeps indent 0.
        Rule rule;
        if (cursor.Peek() != '>') {
            const auto indent = cursor.Number();
            if (!indent) {
                cursor.SkipLine();
                continue;
            }
            rule.indent = *indent;
        }
        std::optional<std::uint32_t> offset;
        std::optional<std::string> length;
        if (!cursor.Take('>') || !(offset = cursor.Number()) || !cursor.Take('=') || !(length = cursor.Bytes(2))) {
            cursor.SkipLine();
            continue;
        }
        // Bytes 01 02 give a length of 258. The casts to unsigned char keep bytes from 0x80 up
        // from turning negative. The length is needed because a value may itself contain a
        // newline.
        const std::size_t valueLength = static_cast<std::size_t>(static_cast<unsigned char>((*length)[0])) << 8 |
                                        static_cast<unsigned char>((*length)[1]);
        auto value = cursor.Bytes(valueLength);
        if (!value) break;  // cut short: nothing after it can be read
        rule.offset = *offset;
        rule.value = std::move(*value);
        // An empty value is refused because RuleMatches and BuildIndex both read the value's first
        // byte.
        bool readable = !rule.value.empty();
        std::uint32_t wordSize = 1;
        if (cursor.Take('&')) {
            // The mask has no length of its own; it is as long as the value, and RuleMatches
            // relies on that.
            auto mask = cursor.Bytes(valueLength);
            if (!mask) break;
            rule.mask = std::move(*mask);
        }
        if (cursor.Take('~')) {
            const auto size = cursor.Number();
            readable = readable && size.has_value();
            wordSize = size.value_or(1);
        }
        if (cursor.Take('+')) {
            const auto range = cursor.Number();
            // A range of 0 would leave no offset to try, so the rule is dropped.
            readable = readable && range.has_value() && *range > 0;
            rule.range = range.value_or(1);
        }
        if (!cursor.Take('\n')) {
            // A field of a later format: the line means something this
            // reader cannot test.
            cursor.SkipLine();
            readable = false;
        }
        // Value and mask are swapped alike, so each mask byte still covers its own value byte.
        ToHostOrder(rule.value, wordSize);
        ToHostOrder(rule.mask, wordSize);
        if (readable && section != nullptr) section->rules.push_back(std::move(rule));
    }
    // Matching starts at a section's first rule with indent 0, so a section that is empty or
    // starts deeper could never match.
    std::erase_if(sections_, [](const Section& s) { return s.rules.empty() || s.rules.front().indent != 0; });
    // Sections of equal priority stay in file order. The sort must come before BuildIndex, which
    // records sections by their position.
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const Section& a, const Section& b) { return a.priority > b.priority; });
    BuildIndex();
}

// Files every first-level rule in one of two ways: under an offset and the byte it needs there, or
// as a precondition when no single offset decides. Nested rules are left out, since they count
// only once their parent matches.
void MimeMagic::BuildIndex() {
    for (std::uint32_t s = 0; s < sections_.size(); ++s) {
        for (const Rule& rule : sections_[s].rules) {
            if (rule.indent != 0) continue;
            if (rule.range != 1) {
                Precondition precondition{s, -1, false};
                if (rule.mask.empty()) {
                    // A range of 256 from offset 0 fits the window of 1024; a range of 100 from
                    // offset 1000 does not, as only 24 offsets remain. Testing the offset first
                    // keeps the subtraction from wrapping.
                    precondition.firstByte = static_cast<unsigned char>(rule.value[0]);
                    // Every offset the rule tries lies in the window.
                    precondition.withinWindow =
                        rule.offset <= kPresenceWindow && rule.range <= kPresenceWindow - rule.offset;
                }
                preconditions_.push_back(precondition);
                continue;
            }
            // Counts the leading bytes that the mask covers only in part. Value 12 34 under mask
            // 0f ff at offset 4 gives 1, so the rule is filed under offset 5 and byte 34. Without
            // a mask it stays 0.
            std::size_t whole = 0;
            while (!rule.mask.empty() && whole < rule.mask.size() && static_cast<unsigned char>(rule.mask[whole]) != 0xff)
                ++whole;
            // No byte is compared whole, so no one byte value can stand for the rule and its
            // section is always tested.
            if (whole == rule.value.size()) {
                preconditions_.push_back({s, -1, false});
                continue;
            }
            const std::uint32_t offset = rule.offset + static_cast<std::uint32_t>(whole);
            auto slot = std::find(indexOffsets_.begin(), indexOffsets_.end(), offset);
            if (slot == indexOffsets_.end()) {
                indexOffsets_.push_back(offset);
                // Each offset owns 256 consecutive buckets, one per byte value. The slot is taken
                // again afterwards because push_back may have invalidated the iterator.
                byOffsetAndByte_.resize(indexOffsets_.size() * 256);
                slot = indexOffsets_.end() - 1;
            }
            const std::size_t key = static_cast<std::size_t>(slot - indexOffsets_.begin()) * 256 +
                                    static_cast<unsigned char>(rule.value[whole]);
            std::vector<std::uint32_t>& bucket = byOffsetAndByte_[key];
            // Sections are visited in ascending order, so a repeat of this one can only be the
            // last element.
            if (bucket.empty() || bucket.back() != s) bucket.push_back(s);
        }
    }
}

// Tries the value at each offset of the rule's range, as far as the data reaches.
bool MimeMagic::RuleMatches(const Rule& rule, const std::uint8_t* data, std::size_t size) {
    const std::size_t length = rule.value.size();
    // The first test keeps `size - length` from wrapping around when the data is shorter than the
    // value.
    if (size < length || rule.offset > size - length) return false;
    // The last offset at which the value still lies within the data.
    const std::size_t last = std::min<std::size_t>(rule.offset + std::size_t{rule.range} - 1, size - length);
    const auto* value = reinterpret_cast<const std::uint8_t*>(rule.value.data());
    if (rule.mask.empty()) {
        const std::uint8_t* at = data + rule.offset;
        // Bounds where a match may start, not where it ends; memcmp may read on past it but stays
        // within the data.
        const std::uint8_t* end = data + last + 1;
        while (at < end) {
            at = static_cast<const std::uint8_t*>(std::memchr(at, value[0], static_cast<std::size_t>(end - at)));
            if (at == nullptr) return false;
            if (std::memcmp(at, value, length) == 0) return true;
            ++at;
        }
        return false;
    }
    const auto* mask = reinterpret_cast<const std::uint8_t*>(rule.mask.data());
    for (std::size_t at = rule.offset; at <= last; ++at) {
        // Both sides are masked, so value bits outside the mask do not matter.
        std::size_t i = 0;
        while (i < length && (data[at + i] & mask[i]) == (value[i] & mask[i])) ++i;
        if (i == length) return true;
    }
    return false;
}

// Rules on one level are alternatives, and a rule with nested rules also needs one of those to
// match. Indents 0, 1, 1, 0 mean: the first with the second or third, or else the fourth alone.
bool MimeMagic::LevelMatches(const std::vector<Rule>& rules, std::size_t first, std::uint32_t indent,
                             const std::uint8_t* data, std::size_t size) {
    std::size_t at = first;
    while (at < rules.size() && rules[at].indent == indent) {
        const bool hasNested = at + 1 < rules.size() && rules[at + 1].indent > indent;
        // Nested rules go one level down at a time: a rule two levels
        // deeper than its parent is never reached, as the database's own
        // readers have it.
        if (RuleMatches(rules[at], data, size) &&
            (!hasNested || LevelMatches(rules, at + 1, indent + 1, data, size)))
            return true;
        // Steps over the nested rules of the rule just tried, to its next sibling or out of the
        // level.
        do ++at;
        while (at < rules.size() && rules[at].indent > indent);
    }
    return false;
}

// The returned view points into the matching section's type, so it is valid only as long as this
// object lives.
std::string_view MimeMagic::Match(const std::uint8_t* data, std::size_t size) const {
    if (data == nullptr || size == 0) return {};
    // One bit per section, so that the candidates are tested in priority order.
    std::vector<std::uint64_t> candidates((sections_.size() + 63) / 64);
    const auto mark = [&](std::uint32_t s) { candidates[s / 64] |= std::uint64_t{1} << (s % 64); };
    for (std::size_t slot = 0; slot < indexOffsets_.size(); ++slot) {
        // A rule filed under this offset needs a byte that the data does not have, so it cannot
        // match.
        if (indexOffsets_[slot] >= size) continue;
        for (std::uint32_t s : byOffsetAndByte_[slot * 256 + data[indexOffsets_[slot]]]) mark(s);
    }
    if (!preconditions_.empty()) {
        std::array<bool, 256> present{};
        const std::size_t window = std::min(size, kPresenceWindow);
        for (std::size_t i = 0; i < window; ++i) present[data[i]] = true;
        // When the window covers all the data, a byte absent from it is absent altogether, and
        // even a rule that reaches past the window can be ruled out.
        const bool wholeData = size <= kPresenceWindow;
        for (const Precondition& precondition : preconditions_)
            if (precondition.firstByte < 0 || (!precondition.withinWindow && !wholeData) ||
                present[static_cast<std::size_t>(precondition.firstByte)])
                mark(precondition.section);
    }
    for (std::size_t word = 0; word < candidates.size(); ++word) {
        // The lowest set bit is the section of highest priority left in the word, and `bits &=
        // bits - 1` clears it. Bit 3 of word 1 stands for section 67.
        for (std::uint64_t bits = candidates[word]; bits != 0; bits &= bits - 1) {
            const Section& section = sections_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            if (LevelMatches(section.rules, 0, 0, data, size)) return section.type;
        }
    }
    return {};
}

// Goes through the sections in the same order as Match, so the two must agree on any data; a
// difference means the index missed a section.
std::string_view MimeMagic::MatchTestingEverySection(const std::uint8_t* data, std::size_t size) const {
    if (data == nullptr || size == 0) return {};
    for (const Section& section : sections_)
        if (LevelMatches(section.rules, 0, 0, data, size)) return section.type;
    return {};
}

}  // namespace xthost
