// The host's state for the XWF_* functions: the evidence being processed,
// the current volume snapshot, the handles given out, the message and
// progress windows and the settings of the run. One per process, as the
// X-Tension interface has no context argument.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "xthost/evidence/digests.h"
#include "xthost/evidence/evidence.h"
#include "xthost/evidence/file_type.h"
#include "xthost/evidence/timeline.h"
#include "xthost/functions/handles.h"
#include "xthost/terminal/message_window.h"
#include "xthost/terminal/progress_window.h"

namespace xthost {

// Why a run is being aborted; the first reason stays.
enum class StopReason : int { kNone, kExaminer, kFailureLimit };

class Host {
public:
    static Host& Instance();

    // Makes the evidence the one the functions answer about (null: none)
    // and its first volume the current one.
    void Attach(Evidence* evidence);
    Evidence* AttachedEvidence() const { return evidence_; }

    Volume* Current() const { return current_; }
    void Select(Volume* volume) { current_ = volume; }

    HandleTable& Handles() { return handles_; }
    void* EvidenceHandle() const { return handles_.EvidenceHandle(); }
    void* VolumeHandle(const Volume* volume) const { return handles_.VolumeHandle(volume); }

    MessageWindow& Messages();
    ProgressWindow& Progress();
    // Replaces the windows, e.g. to capture messages in a test.
    void SetWindows(std::unique_ptr<MessageWindow> messages, std::unique_ptr<ProgressWindow> progress);

    std::int64_t primaryHash = hash_code::kMd5;
    std::int64_t secondaryHash = hash_code::kSha1;
    // The item's digests, computed on first request and kept; null when the
    // item has no data to hash (directories, unknown IDs, unreadable data).
    const ItemDigests* DigestsOf(Volume& volume, std::int32_t id);

    // Called when an entry point returns (the capture of the X-Tension's
    // output settles there).
    std::function<void()> callEnded;
    void CallEnded() {
        if (callEnded) callEnded();
    }

    // The type of the item's data as libmagic tells it, detected once per
    // item; null for an unknown item.
    const FileType* TypeOf(Volume& volume, std::int32_t id);

    std::vector<std::u16string> searchTerms;
    // The timeline events added to the run's evidence object.
    Timeline& Events() { return events_; }
    const Timeline& Events() const { return events_; }
    // The run is to be aborted: no further items or hits. Safe in a signal
    // handler (the first Ctrl-C); XWF_ShouldStop answers true from then on.
    void RequestStop(StopReason reason) {
        StopReason none = StopReason::kNone;
        stopReason_.compare_exchange_strong(none, reason);
    }
    StopReason Stopping() const { return stopReason_.load(); }

    // What the examiner types into the input dialogs (--input), in order;
    // `inputsUsed` of them have been answered.
    std::vector<std::u16string> inputs;
    std::size_t inputsUsed = 0;
    // The case: its title and examiner (empty when not given), its folder
    // and its creation time (FILETIME; 0 unknown).
    std::u16string caseTitle;
    std::u16string examiner;
    std::u16string caseFolder;
    std::int64_t caseCreated = 0;
    // Texts of the evidence object that XWF_GetEvObjProp hands out as
    // pointers, kept for the run (node-based: a pointer stays valid).
    const char16_t* KeptText(std::u16string text);
    // The list of label associations last handed out by
    // XWF_GetEvObjReportTableAssocs, valid until the next call.
    std::vector<std::uint8_t> associationList;

private:
    Host() = default;

    std::atomic<StopReason> stopReason_{StopReason::kNone};
    static_assert(std::atomic<StopReason>::is_always_lock_free);

    Evidence* evidence_ = nullptr;
    Volume* current_ = nullptr;
    HandleTable handles_;
    Timeline events_;
    std::unique_ptr<FileTypeDetector> detector_;
    std::vector<std::uint8_t> typeHead_;  // an item's first bytes, one buffer for all
    std::map<std::pair<const Volume*, std::int32_t>, FileType> types_;
    std::unique_ptr<MessageWindow> messages_;
    std::unique_ptr<ProgressWindow> progress_;
    std::set<std::u16string> keptTexts_;
};

}  // namespace xthost
