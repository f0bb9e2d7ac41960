/*
 * Maps the way a run ended to an exit code, a word and an optional line of text. ChooseRunExit
 * weighs the facts of a finished run in a fixed order and builds its result through ExitFor, which
 * takes the code from CodeOf. SignalExit goes its own way because its code depends on the signal.
 * A new reason needs an entry in both CodeOf and ReasonWord.
 */
#include "xthost/run/exit_reason.h"

#include <utility>

#include "xthost/text.h"

namespace xthost {
namespace {

int CodeOf(ExitReason reason) {
    switch (reason) {
        case ExitReason::kDone:
        // An abort by the X-Tension counts as success here; only the reason's word tells it from a
        // normal end.
        case ExitReason::kXTensionAborted: return exit_code::kSuccess;
        case ExitReason::kStopped: return exit_code::kStopped;
        case ExitReason::kFailureLimit:
        case ExitReason::kFailedMessages:
        case ExitReason::kDamagedEvidence:
        case ExitReason::kNotVerified:
        case ExitReason::kCreatedItemsUnwritten:
        case ExitReason::kRunFolder:
        case ExitReason::kBadCommandLine: return exit_code::kFailed;
        case ExitReason::kBadEvidence: return exit_code::kBadEvidence;
        case ExitReason::kXTensionFailed:
        case ExitReason::kXTensionEndedProcess: return exit_code::kXTensionFailed;
        // The bare base without a signal number; SignalExit adds the number.
        case ExitReason::kSignal: return exit_code::kSignalBase;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a reason is left out.
    return exit_code::kFailed;
}

// "2 damaged range(s) of the evidence were read and the evidence is damaged (1 warning(s))".
std::string DamageText(const RunFacts& facts) {
    // Either count may be zero, and " and " joins the parts only when both are present. With 0
    // ranges and 3 warnings the text is "the evidence is damaged (3 warning(s))
    // (--fail-on-damage)". The caller makes sure that at least one is above zero.
    std::string what;
    if (facts.damagedRanges > 0) what = std::to_string(facts.damagedRanges) + " damaged range(s) of the evidence were read";
    if (facts.damageWarnings > 0) {
        if (!what.empty()) what += " and ";
        what += "the evidence is damaged (" + std::to_string(facts.damageWarnings) + " warning(s))";
    }
    return what + " (--fail-on-damage)";
}

}  // namespace

const char* ReasonWord(ExitReason reason) {
    switch (reason) {
        case ExitReason::kDone: return "done";
        case ExitReason::kXTensionAborted: return "xtension-aborted";
        case ExitReason::kStopped: return "stopped";
        case ExitReason::kFailureLimit: return "failure-limit";
        case ExitReason::kFailedMessages: return "failed-messages";
        case ExitReason::kDamagedEvidence: return "damaged-evidence";
        case ExitReason::kNotVerified: return "not-verified";
        case ExitReason::kCreatedItemsUnwritten: return "created-items-unwritten";
        case ExitReason::kRunFolder: return "run-folder";
        case ExitReason::kBadCommandLine: return "bad-command-line";
        case ExitReason::kBadEvidence: return "bad-evidence";
        case ExitReason::kXTensionFailed: return "xtension-failed";
        case ExitReason::kXTensionEndedProcess: return "xtension-ended-process";
        case ExitReason::kSignal: return "signal";
    }
    return "unknown";
}

RunExit ExitFor(ExitReason reason, std::optional<std::string> text) {
    return RunExit{reason, CodeOf(reason), std::move(text)};
}

RunExit SignalExit(int signal, std::string text) {
    // Signal 9 gives 128 + 9 = 137. Signal 2 gives 130, the same code as kStopped, so the reason
    // is what tells the two apart.
    return RunExit{ExitReason::kSignal, exit_code::kSignalBase + signal, std::move(text)};
}

// The order of the tests is the order of precedence, as the first match returns. A run that did
// not verify and also read 2 damaged ranges ends as kNotVerified, and the damage is not mentioned
// in its text.
RunExit ChooseRunExit(const RunFacts& facts) {
    if (facts.stopped == StopReason::kExaminer) return ExitFor(ExitReason::kStopped);
    if (facts.stopped == StopReason::kFailureLimit) {
        return ExitFor(ExitReason::kFailureLimit, "the run was stopped after " +
                                                      GroupedNumber(static_cast<std::int64_t>(facts.maxFailures)) +
                                                      " failed statement(s) (--max-failures)");
    }
    if (facts.createdItemsUnwritten) {
        return ExitFor(ExitReason::kCreatedItemsUnwritten,
                       "the data of the created items could not all be written (--created-items)");
    }
    if (facts.notVerified) {
        return ExitFor(ExitReason::kNotVerified, "the media did not verify against the hashes stored with it (--verify)");
    }
    // Without the option damage does not decide the ending: 5 damaged ranges can still end as
    // kDone with code 0.
    if (facts.failOnDamage && (facts.damagedRanges > 0 || facts.damageWarnings > 0)) {
        return ExitFor(ExitReason::kDamagedEvidence, DamageText(facts));
    }
    if (facts.linesFailingRun > 0) {
        return ExitFor(ExitReason::kFailedMessages, std::to_string(facts.linesFailingRun) +
                                                        " message line(s) failed the run (--fail-on-error, --fail-on)");
    }
    // An abort by the X-Tension is looked at last, so one message line that fails the run turns
    // the code from 0 into 1.
    return ExitFor(facts.xtensionAborted ? ExitReason::kXTensionAborted : ExitReason::kDone);
}

}  // namespace xthost
