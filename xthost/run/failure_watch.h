// Watches the message lines of a run for failures, so that script authors
// can gate their CI on a clean run: a line of a failed statement, and lines
// that match patterns of the author's.
#pragma once

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace xthost {

class FailureWatch {
public:
    // How an X-Tension's message line of a failed statement begins.
    static constexpr const char* kFailedStatement = "Failed to execute ";

    // `patterns` are ECMAScript regular expressions, already checked.
    FailureWatch(bool failedStatements, const std::vector<std::string>& patterns);

    // One whole message line, in UTF-8.
    void Check(const std::string& line);
    // The message lines that failed the run.
    std::size_t Failures() const { return failures_; }

private:
    bool failedStatements_;
    std::vector<std::regex> patterns_;
    std::size_t failures_ = 0;
};

}  // namespace xthost
