// How a run ends: its exit code, the word for why (the results file's
// "reason") and the line that said so on standard error. The word and the
// code of each reason, and which reason wins when several apply, are kept
// here, so that the exit code, that line and the results file agree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "xthost/functions/host.h"

namespace xthost {

namespace exit_code {
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;          // a bad command line, or a run that its options fail
inline constexpr int kBadEvidence = 2;
inline constexpr int kXTensionFailed = 3;  // not loaded, XT_Init declined, or it ended the process itself
inline constexpr int kStopped = 130;       // Ctrl-C
inline constexpr int kSignalBase = 128;    // + the number of the signal that ended the run
}  // namespace exit_code

enum class ExitReason {
    kDone,
    kXTensionAborted,       // it returned -1 from a per-item or hit call
    kStopped,               // Ctrl-C
    kFailureLimit,          // --max-failures
    kFailedMessages,        // --fail-on-error, --fail-on
    kDamagedEvidence,       // --fail-on-damage
    kNotVerified,           // --verify
    kCreatedItemsUnwritten, // --created-items: a created item's data could not be written
    kRunFolder,             // not arranged, or its xthost not started
    kBadCommandLine,
    kBadEvidence,
    kXTensionFailed,        // not loaded, or XT_Init declined
    kXTensionEndedProcess,
    kSignal,                // 128 + the signal's number
};

// The results file's word for `reason` ("done", "xtension-aborted", ...).
const char* ReasonWord(ExitReason reason);

struct RunExit {
    ExitReason reason = ExitReason::kDone;
    int code = exit_code::kSuccess;
    std::optional<std::string> text;  // the line that said why (after "xthost: "), if any
};

// An ending with one cause, with its reason's exit code.
RunExit ExitFor(ExitReason reason, std::optional<std::string> text = std::nullopt);
// The run's process was ended by `signal`.
RunExit SignalExit(int signal, std::string text);

// What a run that went to its end (or --about) leaves to judge it by.
struct RunFacts {
    StopReason stopped = StopReason::kNone;  // why the host aborted it, if it did
    std::size_t maxFailures = 0;             // --max-failures
    bool notVerified = false;                // --verify found a mismatch or unreadable media
    bool failOnDamage = false;               // --fail-on-damage
    std::size_t damagedRanges = 0;           // ranges of the evidence read that were not read true
    std::size_t damageWarnings = 0;          // damage found while the evidence was opened
    std::size_t linesFailingRun = 0;         // message lines that --fail-on-error or --fail-on counted
    bool xtensionAborted = false;
    bool createdItemsUnwritten = false;      // --created-items could not write them all
};

// When several apply, the first of: stopped by Ctrl-C; stopped by
// --max-failures; created items not written; not verified; damaged evidence (with --fail-on-damage);
// failed message lines. Otherwise done, or xtension-aborted (exit code 0)
// when the X-Tension aborted the run.
RunExit ChooseRunExit(const RunFacts& facts);

}  // namespace xthost
