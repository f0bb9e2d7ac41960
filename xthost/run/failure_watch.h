// Watches the message lines of a run for failures, so that script authors
// can gate their CI on a clean run (a line of a failed statement, and lines
// that match patterns of the author's), a flood of failures can end the run
// early (--max-failures), and the summary can group the failed statements.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace xthost {

// Failed-statement lines that differ only in their numbers (the item ID
// and handle of the call they report): how many, and the first in full.
struct FailureGroup {
    std::string first;
    std::size_t count = 0;
    std::size_t firstLine = 0;  // the first line's index among all message lines
};

class FailureWatch {
public:
    // How an X-Tension's message line of a failed statement begins.
    static constexpr const char* kFailedStatement = "Failed to execute ";

    // `patterns` are ECMAScript regular expressions, already checked.
    // `onLimit` is called once, when the `maxFailedStatements`th line of a
    // failed statement begins (0: no limit).
    FailureWatch(bool failedStatements, const std::vector<std::string>& patterns,
                 std::size_t maxFailedStatements = 0, std::function<void()> onLimit = nullptr);

    // The start of a message line, as its first message wrote it: a line of
    // a failed statement is known by its start, so the limit is met at once.
    void Started(const std::string& start);
    // One whole message line, in UTF-8.
    void Check(const std::string& line);
    // The message lines that failed the run (--fail-on-error, --fail-on).
    std::size_t Failures() const { return failures_; }
    // The whole lines of failed statements, grouped in the order of their
    // first line: at most kMostGroups kinds, each first line kept to
    // kMostKeptBytes, so that a run whose failing lines all differ keeps a
    // bounded memory.
    const std::vector<FailureGroup>& FailedStatements() const { return groups_; }
    // Lines of failed statements of kinds beyond those kept, counted only.
    std::size_t UngroupedLines() const { return ungroupedLines_; }

    static constexpr std::size_t kMostGroups = 1000;
    static constexpr std::size_t kMostKeptBytes = 16384;

private:
    bool failedStatements_;
    std::vector<std::regex> patterns_;
    std::size_t failures_ = 0;
    std::size_t maxFailedStatements_;
    std::size_t startedFailedStatements_ = 0;
    std::function<void()> onLimit_;
    std::vector<FailureGroup> groups_;
    std::size_t ungroupedLines_ = 0;
    std::size_t lines_ = 0;  // message lines checked
    std::map<std::string, std::size_t> groupOfKey_;  // index into groups_
};

// Whether a message line reports a failed statement.
bool IsFailedStatement(const std::string& line);

}  // namespace xthost
