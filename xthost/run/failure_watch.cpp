#include "xthost/run/failure_watch.h"

namespace xthost {

FailureWatch::FailureWatch(bool failedStatements, const std::vector<std::string>& patterns)
    : failedStatements_(failedStatements) {
    for (const std::string& pattern : patterns) patterns_.emplace_back(pattern);
}

void FailureWatch::Check(const std::string& line) {
    bool failed = failedStatements_ && line.rfind(kFailedStatement, 0) == 0;
    for (std::size_t i = 0; i < patterns_.size() && !failed; ++i) failed = std::regex_search(line, patterns_[i]);
    if (failed) ++failures_;
}

}  // namespace xthost
