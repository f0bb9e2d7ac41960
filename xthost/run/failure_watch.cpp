/*
 * Counts and groups the failure lines of a run. Started sees the beginning of a line and drives
 * the limit callback, while Check sees the whole line and updates the groups, the failure count
 * and the line index. The two keep separate counters, so the limit does not depend on Check having
 * run.
 */
#include "xthost/run/failure_watch.h"

#include <utility>

namespace xthost {
namespace {

// The first `most` bytes of a line, never ending inside a character.
std::string Kept(const std::string& line, std::size_t most) {
    if (line.size() <= most) return line;
    // line[end] is the first byte dropped; a continuation byte there means the cut would split a
    // character, so the cut moves back to its lead byte. With `most` 4, "abc" plus the bytes C3 A9
    // gives "abc".
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return line.substr(0, end);
}

// The line's start with every run of digits as one '#': a typo fails the
// same statement for every item, with the item's ID and handle in the line.
std::string GroupKey(const std::string& line) {
    std::string key;
    // Cut before the digits are folded, so lines that differ only past the kept bytes share a
    // group. "ID 7" and "ID 1234" both become "ID #".
    const std::string kept = Kept(line, FailureWatch::kMostKeptBytes);
    key.reserve(kept.size());
    for (char c : kept) {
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
    // Equality makes the call happen once; a limit of 0 never matches, as the counter is at least
    // 1 here.
    if (startedFailedStatements_ == maxFailedStatements_ && onLimit_) onLimit_();
}

void FailureWatch::Check(const std::string& line) {
    bool failedStatement = IsFailedStatement(line);
    if (failedStatement) {
        std::string key = GroupKey(line);
        const auto known = groupOfKey_.find(key);
        if (known != groupOfKey_.end()) {
            ++groups_[known->second].count;
        } else if (groups_.size() < kMostGroups) {
            // The size before push_back is the index the new group gets.
            groupOfKey_.emplace(std::move(key), groups_.size());
            // lines_ is raised only at the end of Check, so it is still this line's zero-based
            // index.
            groups_.push_back(FailureGroup{Kept(line, kMostKeptBytes), 1, lines_});
        } else {
            ++ungroupedLines_;
        }
    }
    // Grouping above happens whatever failedStatements_ says; the flag decides only whether the
    // line counts as a failure. The loop stops at the first match, so a line counts once.
    bool failed = failedStatements_ && failedStatement;
    for (std::size_t i = 0; i < patterns_.size() && !failed; ++i) failed = std::regex_search(line, patterns_[i]);
    if (failed) ++failures_;
    ++lines_;
}

}  // namespace xthost
