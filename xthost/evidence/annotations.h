// What the examiner's case attaches to the items of one volume snapshot
// during a run: comments and report-table associations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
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

    const std::map<std::int32_t, std::u16string>& Comments() const { return comments_; }
    const std::map<std::int32_t, std::vector<std::uint32_t>>& Associations() const { return associations_; }

private:
    std::map<std::int32_t, std::u16string> comments_;
    std::vector<std::u16string> tables_;
    std::map<std::int32_t, std::vector<std::uint32_t>> associations_;
};

}  // namespace xthost
