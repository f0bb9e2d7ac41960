// Which reason ends a run when several apply, and the line that says it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "xthost/run/exit_reason.h"

namespace xthost {
namespace {

// Checks how ChooseRunExit turns a set of run facts into a reason, an exit code and an optional
// message. Several rows set more than one fact, so the table fixes which reason wins: a stopped
// run comes first, then failed verification, damaged evidence, failed message lines and last an
// aborted X-Tension. Other rows set a fact by itself, or damage without its option, to show when
// the run still counts as done.
struct ChoiceCase {
    const char* what;
    RunFacts facts;
    ExitReason reason;
    int code;
    // std::nullopt expects no message at all, which differs from an empty string when the
    // optionals are compared.
    std::optional<std::string> text;
};

TEST(ChooseRunExit, TheFirstReasonThatAppliesWins) {
    // Facts a row does not name keep their defaults. The designators must follow the order in
    // which RunFacts declares its members, or the row does not compile.
    const ChoiceCase cases[] = {
        {"nothing happened", {}, ExitReason::kDone, 0, std::nullopt},
        {"the X-Tension aborted", {.xtensionAborted = true}, ExitReason::kXTensionAborted, 0, std::nullopt},
        {"failed lines fail an aborted run", {.linesFailingRun = 3, .xtensionAborted = true},
         ExitReason::kFailedMessages, 1, "3 message line(s) failed the run (--fail-on-error, --fail-on)"},
        {"Ctrl-C before everything",
         {.stopped = StopReason::kExaminer, .notVerified = true, .failOnDamage = true, .damagedRanges = 1,
          .linesFailingRun = 3, .xtensionAborted = true},
         ExitReason::kStopped, 130, std::nullopt},
        {"the failure limit before verification and failed lines",
         {.stopped = StopReason::kFailureLimit, .maxFailures = 1000, .notVerified = true, .linesFailingRun = 3},
         ExitReason::kFailureLimit, 1, "the run was stopped after 1,000 failed statement(s) (--max-failures)"},
        {"not verified before damage", {.notVerified = true, .failOnDamage = true, .damagedRanges = 2},
         ExitReason::kNotVerified, 1, "the media did not verify against the hashes stored with it (--verify)"},
        {"damage before failed lines",
         {.failOnDamage = true, .damagedRanges = 2, .damageWarnings = 1, .linesFailingRun = 3},
         ExitReason::kDamagedEvidence, 1,
         "2 damaged range(s) of the evidence were read and the evidence is damaged (1 warning(s)) (--fail-on-damage)"},
        {"damage warnings alone", {.failOnDamage = true, .damageWarnings = 4}, ExitReason::kDamagedEvidence, 1,
         "the evidence is damaged (4 warning(s)) (--fail-on-damage)"},
        {"damage without --fail-on-damage", {.damagedRanges = 2, .damageWarnings = 1}, ExitReason::kDone, 0,
         std::nullopt},
        {"--fail-on-damage without damage", {.failOnDamage = true}, ExitReason::kDone, 0, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        RunExit exit = ChooseRunExit(c.facts);
        // Compares the words' characters, so a failure prints readable names instead of bare enum
        // numbers.
        EXPECT_STREQ(ReasonWord(exit.reason), ReasonWord(c.reason)) << c.what;
        EXPECT_EQ(exit.code, c.code) << c.what;
        EXPECT_EQ(exit.text, c.text) << c.what;
    }
}

}  // namespace
}  // namespace xthost
