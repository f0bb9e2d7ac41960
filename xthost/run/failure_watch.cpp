#include "xthost/run/failure_watch.h"

#include <utility>

namespace xthost {
namespace {

// The line with every run of digits as one '#': a typo fails the same
// statement for every item, with the item's ID and handle in the line.
std::string GroupKey(const std::string& line) {
    std::string key;
    key.reserve(line.size());
    for (char c : line) {
        bool digit = c >= '0' && c <= '9';
        if (!digit) key.push_back(c);
        else if (key.empty() || key.back() != '#') key.push_back('#');
    }
    return key;
}

}  // namespace

bool IsFailedStatement(const std::string& line) { return line.rfind(FailureWatch::kFailedStatement, 0) == 0; }

FailureWatch::FailureWatch(bool failedStatements, const std::vector<std::string>& patterns,
                           std::size_t maxFailedStatements, std::function<void()> onLimit)
    : failedStatements_(failedStatements),
      maxFailedStatements_(maxFailedStatements),
      onLimit_(std::move(onLimit)) {
    for (const std::string& pattern : patterns) patterns_.emplace_back(pattern);
}

void FailureWatch::Started(const std::string& start) {
    if (!IsFailedStatement(start)) return;
    ++startedFailedStatements_;
    if (startedFailedStatements_ == maxFailedStatements_ && onLimit_) onLimit_();
}

void FailureWatch::Check(const std::string& line) {
    bool failedStatement = IsFailedStatement(line);
    if (failedStatement) {
        auto [known, added] = groupOfKey_.emplace(GroupKey(line), groups_.size());
        if (added) groups_.push_back(FailureGroup{line, 0, lines_});
        ++groups_[known->second].count;
    }
    bool failed = failedStatements_ && failedStatement;
    for (std::size_t i = 0; i < patterns_.size() && !failed; ++i) failed = std::regex_search(line, patterns_[i]);
    if (failed) ++failures_;
    ++lines_;
}

}  // namespace xthost
