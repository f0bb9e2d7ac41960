#include "xthost/evidence/annotations.h"

#include <algorithm>

namespace xthost {

const char16_t* Annotations::Comment(std::int32_t item) const {
    auto found = comments_.find(item);
    return found != comments_.end() ? found->second.c_str() : nullptr;
}

void Annotations::AddComment(std::int32_t item, std::u16string_view text, std::uint32_t how) {
    auto found = comments_.find(item);
    bool appends = how == kAppend || how == kAppendOnNewLine;
    if (!appends || found == comments_.end()) {
        if (text.empty()) {
            comments_.erase(item);
        } else {
            comments_[item] = std::u16string(text);
        }
        return;
    }
    if (how == kAppendOnNewLine && !text.empty()) found->second += u'\n';
    found->second += text;
}

std::int32_t Annotations::AddToReportTable(std::int32_t item, std::u16string_view table) {
    auto known = std::find(tables_.begin(), tables_.end(), table);
    auto index = static_cast<std::uint32_t>(known - tables_.begin());
    if (known == tables_.end()) tables_.emplace_back(table);
    std::vector<std::uint32_t>& tables = associations_[item];
    if (std::find(tables.begin(), tables.end(), index) != tables.end()) return 2;
    tables.push_back(index);
    return 1;
}

const std::vector<std::uint32_t>& Annotations::TablesOf(std::int32_t item) const {
    static const std::vector<std::uint32_t> none;
    auto found = associations_.find(item);
    return found != associations_.end() ? found->second : none;
}

}  // namespace xthost
