#include "xthost/run/run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "xthost/evidence/item_data.h"
#include "xthost/functions/contract_fault.h"
#include "xthost/functions/host.h"
#include "xthost/run/entry_watch.h"
#include "xthost/run/search.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost {
namespace {

class Runner {
public:
    Runner(XTension& xtension, Evidence& evidence, const RunSettings& settings)
        : xt_(xtension), evidence_(evidence), settings_(settings), host_(Host::Instance()) {}

    RunOutcome Run() {
        outcome_.volumes.resize(evidence_.Volumes().size());
        outcome_.timeline = &host_.Events();
        if (settings_.beforeInit) settings_.beforeInit();
        std::int32_t init =
            Call("XT_Init", -1, [&] { return xt_.Init(kHostVersion, init_flag::kForensics, nullptr, nullptr); });
        if (settings_.afterInit) settings_.afterInit();
        if (init < 0) return outcome_;
        outcome_.started = true;
        void* evidenceHandle = host_.EvidenceHandle();
        for (std::size_t index = 0; index < evidence_.Volumes().size() && !Ended(); ++index) {
            Volume& volume = *evidence_.Volumes()[index];
            VolumeOutcome& result = outcome_.volumes[index];
            host_.Select(&volume);
            void* volumeHandle = host_.VolumeHandle(&volume);
            std::int32_t prepared = prepare_flag::kCallPerItem;
            if (xt_.Prepare) {
                prepared = Call("XT_Prepare", -1, [&] {
                    return xt_.Prepare(volumeHandle, evidenceHandle, settings_.operation, nullptr);
                });
            }
            if (prepared < 0) {
                result.skipped = true;
                // Without XT_Finalize nothing asks the host to save.
                if (settings_.createdNeedSave) result.createdKept = false;
                result.itemsDone = volume.Snapshot().OriginalCount();
                continue;
            }
            if (settings_.console) {
                settings_.console(volumeHandle, evidenceHandle);
            } else if (IsItemOperation() &&
                       (prepared & (prepare_flag::kCallPerItem | prepare_flag::kCallAfterHostWork))) {
                ProcessItems(volume, prepared, result);
            } else if (IsSearchOperation()) {
                Search(volume, result);
            }
            if (!Ended()) result.itemsDone = volume.Snapshot().OriginalCount();
            std::int32_t finalized = 0;
            if (xt_.Finalize) {
                finalized = Call("XT_Finalize", -1,
                                 [&] { return xt_.Finalize(volumeHandle, evidenceHandle, settings_.operation, nullptr); });
            }
            if (settings_.createdNeedSave) result.createdKept = (finalized & finalize_flag::kSaveSnapshot) != 0;
            if (settings_.console) break;
        }
        host_.Progress().Hide();
        if (xt_.Done) Call("XT_Done", -1, [&] { return xt_.Done(nullptr); });
        ReportUnclosedItems();
        return outcome_;
    }

private:
    // Calls an entry point and passes its result through once the call has
    // ended, so that what the X-Tension wrote during the call is placed
    // before what follows it. The call in progress is recorded for the
    // process that watches the run: one that ends the process is named.
    template <typename EntryPoint>
    std::invoke_result_t<EntryPoint> Call(const char* name, std::int64_t item, EntryPoint entryPoint) {
        EnterEntryPoint(name, item);
        auto result = entryPoint();
        LeaveEntryPoint();
        host_.CallEnded();
        return result;
    }

    // XWF_OpenItem's handles belong to the X-Tension, which must close each;
    // those still open when the run is over leaked.
    void ReportUnclosedItems() {
        const std::size_t open = host_.Handles().ExtensionHandlesOpen();
        if (open == 0) return;
        ReportContractFault("XWF_OpenItem", std::to_string(open) + " item handle(s) never closed");
    }

    bool Ended() {
        if (outcome_.stopped == StopReason::kNone) outcome_.stopped = host_.Stopping();
        return outcome_.aborted || outcome_.stopped != StopReason::kNone;
    }

    // The items up to `id` are done; items created meanwhile are not counted.
    static void DoneUpTo(const VolumeSnapshot& snapshot, std::int32_t id, VolumeOutcome& result) {
        result.itemsDone = std::min<std::int64_t>(id + 1, snapshot.OriginalCount());
    }

    // Refinement, and the directory browser's context menu: item by item.
    bool IsItemOperation() const { return settings_.operation == 1 || settings_.operation == 4; }
    bool IsSearchOperation() const { return settings_.operation == 2 || settings_.operation == 3; }

    bool Wanted(const Item& item, std::int32_t prepared) const {
        if (item.IsDirectory()) return (prepared & prepare_flag::kIncludeDirectories) != 0;
        if (item.size == 0) return (prepared & prepare_flag::kIncludeEmptyFiles) != 0;
        return true;
    }

    // One item through the per-item entry points the run uses; false when
    // the X-Tension asks to abort.
    bool CallFor(Volume& volume, std::int32_t id) {
        bool ex = xt_.ProcessItemEx != nullptr && settings_.itemCall != ItemCall::kPlain;
        bool plain = xt_.ProcessItem != nullptr &&
                     (settings_.itemCall == ItemCall::kPlain || settings_.itemCall == ItemCall::kBoth || !ex);
        if (plain && Call("XT_ProcessItem", id, [&] { return xt_.ProcessItem(id, nullptr); }) == -1) return false;
        if (!ex) return true;
        // The item's data stays open for the call only; the handle is the host's.
        void* handle = host_.Handles().OpenItem(ItemData::Open(volume, id));
        std::int32_t result = Call("XT_ProcessItemEx", id, [&] { return xt_.ProcessItemEx(id, handle, nullptr); });
        host_.Handles().Close(handle);
        return result != -1;
    }

    void ProcessItems(Volume& volume, std::int32_t prepared, VolumeOutcome& result) {
        VolumeSnapshot& snapshot = volume.Snapshot();
        ProgressWindow& progress = host_.Progress();
        progress.Show(u"Processing " + volume.Name(1));
        std::int32_t end = snapshot.OriginalCount();
        for (std::int32_t id = 0; id < end; ++id) {
            if (Ended()) return;
            const Item* item = snapshot.Find(id);
            if (item != nullptr && Wanted(*item, prepared)) {
                ++result.itemCalls;
                if (!CallFor(volume, id)) {
                    outcome_.aborted = true;
                    return;
                }
            }
            DoneUpTo(snapshot, id, result);
            progress.SetPercentage(static_cast<std::uint32_t>((id + 1) * 100LL / std::max(end, 1)));
            // Items created meanwhile are visited too when the X-Tension said it would create some.
            if (id + 1 == end && (prepared & prepare_flag::kExpectMoreItems) != 0) end = snapshot.Count();
        }
    }

    void Search(Volume& volume, VolumeOutcome& result) {
        if (xt_.ProcessSearchHit == nullptr || settings_.searchTerms.empty()) return;
        Searcher searcher(settings_.searchTerms, settings_.ignoreCase);
        host_.Progress().Show(u"Searching " + volume.Name(1));
        if (settings_.operation == 3) {
            SearchVolume(volume, searcher, result);
        } else {
            SearchItems(volume, searcher, result);
        }
    }

    // Passes one hit on; false when the search is to end (and then the hit
    // is passed on only when the run is not being stopped already).
    bool Deliver(const Searcher& searcher, const SearchHit& hit, std::int32_t item, std::int64_t relative,
                 std::int64_t absolute, VolumeOutcome& result) {
        if (Ended()) return false;
        const SearchPattern& pattern = searcher.Patterns()[hit.pattern];
        SearchHitInfo info{};
        info.recordSize = sizeof(SearchHitInfo);
        info.itemId = item;
        info.relativeOffset = relative;
        info.absoluteOffset = absolute;
        info.hitText = reinterpret_cast<const char*>(hit.bytes);
        info.searchTermId = pattern.termId;
        info.length = static_cast<std::uint16_t>(pattern.bytes.size());
        info.codePage = pattern.codePage;
        info.flags = 0;
        ++result.hits;
        if (Call("XT_ProcessSearchHit", item, [&] { return xt_.ProcessSearchHit(&info); }) == -1) {
            outcome_.aborted = true;
            return false;
        }
        return !Ended();
    }

    // Logical search: every item's data, as its file system gives it.
    void SearchItems(Volume& volume, Searcher& searcher, VolumeOutcome& result) {
        VolumeSnapshot& snapshot = volume.Snapshot();
        std::int32_t count = snapshot.Count();
        for (std::int32_t id = 0; id < count && !Ended(); ++id) {
            host_.Progress().SetPercentage(static_cast<std::uint32_t>(id * 100LL / count));
            if (!SearchItem(volume, searcher, id, result)) return;
            DoneUpTo(snapshot, id, result);
        }
    }

    // One item's data searched; false when the search is to end.
    bool SearchItem(Volume& volume, Searcher& searcher, std::int32_t id, VolumeOutcome& result) {
        VolumeSnapshot& snapshot = volume.Snapshot();
        const Item* item = snapshot.Find(id);
        if (item == nullptr || item->IsDirectory()) return true;
        std::unique_ptr<ItemData> data = ItemData::Open(volume, id);
        if (!data) return true;
        bool go = searcher.Scan(
            [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
                // A large item's scan ends at once when the run is stopped.
                if (Ended()) return -1;
                return data->Read(offset, buffer, size);
            },
            [&](const SearchHit& hit) {
                // Looked up again: a hit's call may create items, which moves them.
                std::int64_t absolute = snapshot.VolumeOffset(*snapshot.Find(id), hit.offset, volume.SectorSize());
                return Deliver(searcher, hit, id, hit.offset, absolute, result);
            });
        return go && !Ended();
    }

    // Physical search: the volume sector by sector, hits placed in the item
    // that owns their sector.
    void SearchVolume(Volume& volume, Searcher& searcher, VolumeOutcome& result) {
        std::int64_t length = volume.Length();
        searcher.Scan(
            [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
                if (Ended()) return -1;
                host_.Progress().SetPercentage(static_cast<std::uint32_t>(offset * 100 / std::max<std::int64_t>(length, 1)));
                return volume.Read(offset, buffer, size);
            },
            [&](const SearchHit& hit) {
                std::u16string description;
                std::int32_t owner = -1;
                volume.DescribeSector(hit.offset / volume.SectorSize(), description, owner);
                std::int64_t relative = -1;
                if (owner != -1) {
                    relative = volume.Snapshot().ItemOffset(*volume.Snapshot().Find(owner), hit.offset,
                                                            volume.SectorSize());
                }
                return Deliver(searcher, hit, owner, relative, hit.offset, result);
            });
    }

    XTension& xt_;
    Evidence& evidence_;
    const RunSettings& settings_;
    Host& host_;
    RunOutcome outcome_;
};

}  // namespace

std::int64_t RunOutcome::ItemsDone() const {
    std::int64_t done = 0;
    for (const VolumeOutcome& volume : volumes) done += volume.itemsDone;
    return done;
}

RunOutcome RunXTension(XTension& xtension, Evidence& evidence, const RunSettings& settings) {
    Host& host = Host::Instance();
    host.searchTerms.clear();
    for (const std::string& term : settings.searchTerms) host.searchTerms.push_back(ToUtf16(term));
    return Runner(xtension, evidence, settings).Run();
}

}  // namespace xthost
