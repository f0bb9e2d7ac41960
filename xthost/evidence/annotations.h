// What the examiner's case attaches to the items of one volume snapshot
// during a run: comments, report-table associations, extracted metadata,
// file types, flags and information values that an X-Tension sets.
#pragma once

#include <cstdint>
#include <map>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xthost {

class Annotations {
public:
    // How AddComment combines a new text with an existing comment.
    enum HowToAdd : std::uint32_t { kReplace = 0, kAppend = 1, kAppendOnNewLine = 2 };

    // Null when the item has no comment; otherwise valid until the comment
    // changes.
    const char16_t* Comment(std::int32_t item) const;
    void AddComment(std::int32_t item, std::u16string_view text, std::uint32_t how);

    // 1 when newly associated, 2 when it already was; the table is created
    // when it is first named.
    std::int32_t AddToReportTable(std::int32_t item, std::u16string_view table);
    const std::vector<std::uint32_t>& TablesOf(std::int32_t item) const;
    const std::vector<std::u16string>& Tables() const { return tables_; }

    // Metadata text, combined as comments are; null when the item has none.
    const char16_t* Metadata(std::int32_t item) const;
    void AddMetadata(std::int32_t item, std::u16string_view text, std::uint32_t how);

    // A file type that the X-Tension set: its description and status.
    struct TypeNote {
        std::u16string description;
        std::int32_t status = 0;
    };
    void SetType(std::int32_t item, std::u16string_view description, std::int32_t status);
    const TypeNote* TypeOf(std::int32_t item) const;

    // The settable item flags (item_flag::kSettable) that are set; 0 when
    // never set. Bits outside them are left alone.
    void SetFlagBits(std::int32_t item, std::uint32_t bits);
    void ClearFlagBits(std::int32_t item, std::uint32_t bits);
    std::uint32_t Flags(std::int32_t item) const;
    // Other information values set (attributes, deletion status, times), by
    // information type; false when the type was never set for the item.
    void SetValue(std::int32_t item, std::int32_t type, std::int64_t value);
    bool Value(std::int32_t item, std::int32_t type, std::int64_t& value) const;

    const std::map<std::int32_t, std::u16string>& Comments() const { return comments_; }
    const std::map<std::int32_t, std::uint32_t>& FlagsSet() const { return flags_; }
    const std::map<std::int32_t, TypeNote>& Types() const { return types_; }
    const std::map<std::int32_t, std::vector<std::uint32_t>>& Associations() const { return associations_; }

private:
    std::map<std::int32_t, std::u16string> comments_;
    std::map<std::int32_t, std::u16string> metadata_;
    std::map<std::int32_t, TypeNote> types_;
    std::map<std::int32_t, std::uint32_t> flags_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> values_;
    // Hashed so that a run that makes many tables stays linear.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
    };
    std::vector<std::u16string> tables_;
    std::unordered_map<std::u16string, std::uint32_t, NameHash, std::equal_to<>> tableIndex_;
    std::map<std::int32_t, std::vector<std::uint32_t>> associations_;  // in the order made
    std::unordered_set<std::uint64_t> associated_;                     // item << 32 | table
};

}  // namespace xthost
