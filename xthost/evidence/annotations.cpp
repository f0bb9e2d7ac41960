/*
 * Keeps notes on items, looked up by item number: comment and metadata texts, a type, flag bits,
 * typed values and report table memberships. Comments and metadata share Combine for writing and
 * TextOf for reading. Lookups add no entry and report a missing one as null, zero, false or an
 * empty list. Texts, types and table lists are returned as pointers or references into the stored
 * data, so a later change to the same item can alter or invalidate them.
 */
#include "xthost/evidence/annotations.h"

#include <algorithm>

#include "xthost/evidence/item.h"

namespace xthost {

namespace {

// Replaces or extends an item's text as AddComment's `how` says; an empty
// replacement removes it.
void Combine(std::map<std::int32_t, std::u16string>& texts, std::int32_t item, std::u16string_view text,
             std::uint32_t how) {
    auto found = texts.find(item);
    bool appends = how == Annotations::kAppend || how == Annotations::kAppendOnNewLine;
    // Appending to an item without a text stores it as a first text, with no line break in front.
    // Any `how` other than the two append modes replaces.
    if (!appends || found == texts.end()) {
        if (text.empty()) {
            texts.erase(item);
        } else {
            texts[item] = std::u16string(text);
        }
        return;
    }
    // "seen" and "twice" become two lines; an empty addition leaves no trailing line break.
    if (how == Annotations::kAppendOnNewLine && !text.empty()) found->second += u'\n';
    found->second += text;
}

const char16_t* TextOf(const std::map<std::int32_t, std::u16string>& texts, std::int32_t item) {
    auto found = texts.find(item);
    return found != texts.end() ? found->second.c_str() : nullptr;
}

}  // namespace

const char16_t* Annotations::Comment(std::int32_t item) const { return TextOf(comments_, item); }

void Annotations::AddComment(std::int32_t item, std::u16string_view text, std::uint32_t how) {
    Combine(comments_, item, text, how);
}

const char16_t* Annotations::Metadata(std::int32_t item) const { return TextOf(metadata_, item); }

void Annotations::AddMetadata(std::int32_t item, std::u16string_view text, std::uint32_t how) {
    Combine(metadata_, item, text, how);
}

void Annotations::SetType(std::int32_t item, std::u16string_view description, std::int32_t status) {
    // Replaces description and status together.
    types_[item] = TypeNote{std::u16string(description), status};
}

const Annotations::TypeNote* Annotations::TypeOf(std::int32_t item) const {
    auto found = types_.find(item);
    return found != types_.end() ? &found->second : nullptr;
}

// Bits outside kSettable are ignored.
void Annotations::SetFlagBits(std::int32_t item, std::uint32_t bits) { flags_[item] |= bits & item_flag::kSettable; }

void Annotations::ClearFlagBits(std::int32_t item, std::uint32_t bits) {
    // Masking before inverting keeps the bits outside kSettable as they are.
    flags_[item] &= ~(bits & item_flag::kSettable);
}

std::uint32_t Annotations::Flags(std::int32_t item) const {
    auto found = flags_.find(item);
    return found != flags_.end() ? found->second : 0;
}

void Annotations::SetValue(std::int32_t item, std::int32_t type, std::int64_t value) { values_[{item, type}] = value; }

bool Annotations::Value(std::int32_t item, std::int32_t type, std::int64_t& value) const {
    auto found = values_.find({item, type});
    if (found == values_.end()) return false;
    // `value` is written only on success.
    value = found->second;
    return true;
}

std::int32_t Annotations::AddToReportTable(std::int32_t item, std::u16string_view table) {
    auto known = tableIndex_.find(table);
    std::uint32_t index = 0;
    if (known != tableIndex_.end()) {
        index = known->second;
    } else {
        // Taken before the table is added, so it is the new table's position in tables_.
        index = static_cast<std::uint32_t>(tables_.size());
        tables_.emplace_back(table);
        tableIndex_.emplace(tables_.back(), index);
    }
    // Item in the upper half, table in the lower: item 5 in table 2 gives 0x0000000500000002, so
    // no two pairs share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(item)) << 32) | index;
    // 2 means the item was already in the table, 1 that it was added now.
    if (!associated_.insert(key).second) return 2;
    associations_[item].push_back(index);
    return 1;
}

const std::vector<std::uint32_t>& Annotations::TablesOf(std::int32_t item) const {
    // Static, so the reference returned for an item without tables stays valid after the call.
    static const std::vector<std::uint32_t> none;
    auto found = associations_.find(item);
    return found != associations_.end() ? found->second : none;
}

}  // namespace xthost
