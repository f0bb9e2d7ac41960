// A run as the host makes one: XT_Init, then for every volume XT_Prepare,
// the per-item calls or search hits that the prepare result and the
// operation ask for, XT_Finalize; then XT_Done.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "xthost/evidence/evidence.h"
#include "xthost/evidence/timeline.h"
#include "xthost/functions/host.h"
#include "xthost/run/failure_watch.h"
#include "xthost/run/options.h"
#include "xthost/run/xtension.h"

namespace xthost {

// XT_Prepare's result bits.
namespace prepare_flag {
inline constexpr std::int32_t kCallPerItem = 0x01;
inline constexpr std::int32_t kCallAfterHostWork = 0x02;
inline constexpr std::int32_t kExpectMoreItems = 0x04;
inline constexpr std::int32_t kIncludeLeftOut = 0x08;
inline constexpr std::int32_t kIncludeDirectories = 0x10;
inline constexpr std::int32_t kIncludeEmptyFiles = 0x20;
}  // namespace prepare_flag

// XT_Finalize's result bits.
namespace finalize_flag {
inline constexpr std::int32_t kRefreshBrowser = 0x01;
inline constexpr std::int32_t kSaveSnapshot = 0x02;
}  // namespace finalize_flag

struct VolumeOutcome {
    bool skipped = false;          // XT_Prepare returned a negative value
    std::int64_t itemCalls = 0;    // items passed to the per-item entry point
    std::int64_t hits = 0;         // search hits delivered
    std::int64_t itemsDone = 0;    // of the snapshot's items, those the run has gone through, in ID order
    // Whether the host keeps the items the X-Tension created in this volume:
    // always, unless it plays a host that saves them only on XT_Finalize's
    // request (0x02).
    bool createdKept = true;
    // The files that the created items' data was written to, by item ID.
    std::map<std::int32_t, std::string> createdFiles;
};

struct RunOutcome {
    bool started = false;          // XT_Init accepted the run
    bool aborted = false;          // the X-Tension returned -1 from a per-item or hit call
    StopReason stopped = StopReason::kNone;  // why the host aborted the run, if it did
    std::vector<VolumeOutcome> volumes;
    // The message lines of failed statements, grouped (filled in once the
    // message window's last line has ended).
    std::vector<FailureGroup> failedStatements;
    std::size_t failedStatementsUngrouped = 0;  // lines of kinds beyond those kept
    // The timeline events that the X-Tension added to the evidence object.
    const Timeline* timeline = nullptr;

    std::int64_t ItemsDone() const;
};

struct RunSettings {
    std::uint32_t operation = 1;
    ItemCall itemCall = ItemCall::kAuto;
    std::vector<std::string> searchTerms;
    bool ignoreCase = false;
    // Plays a host (21.3 and later) that keeps created items only when
    // XT_Finalize asks it to save the volume snapshot.
    bool createdNeedSave = false;
    // Called just before XT_Init and just after it has returned.
    std::function<void()> beforeInit;
    std::function<void()> afterInit;
    // When set, called in place of the items and hits once the first volume
    // that the X-Tension takes is prepared; XT_Finalize and XT_Done follow,
    // and no further volume is run.
    std::function<void(void* volume, void* evidence)> console;
};

// Runs the X-Tension over the evidence, which the host has attached.
RunOutcome RunXTension(XTension& xtension, Evidence& evidence, const RunSettings& settings);

// The summary of the run: per volume the items, calls and hits, then the
// comments, report-table associations and created items it left.
std::string Summary(const Evidence& evidence, const RunOutcome& outcome);

}  // namespace xthost
