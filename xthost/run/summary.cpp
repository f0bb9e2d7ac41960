// The summary at the end of a run.
#include <algorithm>
#include <sstream>

#include "xthost/evidence/digests.h"
#include "xthost/run/results.h"
#include "xthost/run/run.h"
#include "xthost/terminal/control_pictures.h"
#include "xthost/text.h"

namespace xthost {
namespace {

// Names from the evidence and texts from the X-Tension, with their control
// characters shown as pictures, as the message window shows them.
std::string Shown(std::u16string_view text) { return ToUtf8(WithControlPictures(text)); }
std::string Shown(std::string_view utf8) { return WithControlPictures(utf8); }

std::string PathOf(const Volume& volume, std::int32_t id) { return Shown(volume.Snapshot().Path(id)); }

// Prints one volume's block: a heading line, then what the volume's notes hold, then the created
// items. Ids below OriginalCount() belong to the evidence and those from there up to Count() to
// created items, so the last part needs no list of its own.
void SummariseVolume(std::ostringstream& out, const Volume& volume, const VolumeOutcome& result) {
    const VolumeSnapshot& snapshot = volume.Snapshot();
    out << "Volume " << volume.Number() << ", " << Shown(volume.Name(1)) << ": " << snapshot.OriginalCount()
        << " items";
    // A skipped volume ends at its heading line; its notes and created items are not looked at.
    if (result.skipped) {
        out << ", skipped by the X-Tension\n";
        return;
    }
    out << ", " << result.itemCalls << " passed to the X-Tension";
    if (result.hits > 0) out << ", " << result.hits << (result.hits == 1 ? " search hit" : " search hits");
    out << "\n";
    for (const auto& [id, comment] : volume.Notes().Comments()) {
        out << "  Comment on " << id << " " << PathOf(volume, id) << ": " << Shown(comment) << "\n";
    }
    // The position in this list is the number by which the associations refer to a table.
    const auto& tables = volume.Notes().Tables();
    // One line per associated item, so that a table of thousands stays
    // readable and each item can be found with grep.
    for (std::uint32_t table = 0; table < tables.size(); ++table) {
        // The item lines are gathered apart because the heading above them needs their count
        // first.
        std::ostringstream members;
        std::size_t count = 0;
        for (const auto& [id, associated] : volume.Notes().Associations()) {
            // An item counts once per table even if the number occurs twice in its list; a table
            // without items still gets its heading, with 0 items.
            if (std::find(associated.begin(), associated.end(), table) == associated.end()) continue;
            members << "    " << id << " " << PathOf(volume, id) << "\n";
            ++count;
        }
        out << "  Report table \"" << Shown(tables[table]) << "\": " << count << (count == 1 ? " item\n" : " items\n")
            << members.str();
    }
    // Flags and file types that the X-Tension set.
    for (const auto& [id, flags] : volume.Notes().FlagsSet()) {
        if ((flags & item_flag::kTagged) != 0) out << "  Tagged " << id << " " << PathOf(volume, id) << "\n";
    }
    for (const auto& [id, type] : volume.Notes().Types()) {
        out << "  Type of " << id << " " << PathOf(volume, id) << " set to \"" << Shown(type.description)
            << "\", status " << type.status << "\n";
    }
    // With 100 original items and a count of 103 this visits 100, 101 and 102. The result of
    // Find() is used without a test, so the ids must run up to Count() without a gap.
    for (std::int32_t id = snapshot.OriginalCount(); id < snapshot.Count(); ++id) {
        const Item& item = *snapshot.Find(id);
        out << "  Created item " << id << " " << PathOf(volume, id) << ": parent " << item.parent << ", size "
            << item.size << ", first sector " << item.firstSector;
        // The digest and the saved file's name are independent: either can be missing from the
        // line.
        if (item.createdData) out << ", data SHA-256 " << Sha256Text(*item.createdData);
        const auto file = result.createdFiles.find(id);
        if (file != result.createdFiles.end()) out << ", saved as " << Shown(file->second);
        out << "\n";
    }
    const std::int32_t created = snapshot.Count() - snapshot.OriginalCount();
    if (created > 0 && !result.createdKept) {
        out << "  The host keeps none of the " << created << " created item(s): XT_Finalize did not ask it to save "
            << "the volume snapshot (0x02)\n";
    }
}

// So many timeline events are listed; the results file holds every one.
constexpr std::size_t kEventsListed = 20;

// "Timeline events: 3", then one line per event: its number, time, type,
// item and description.
void SummariseEvents(std::ostringstream& out, const Evidence& evidence, const Timeline* timeline) {
    // No timeline and an empty one both print nothing, not a count of 0.
    if (timeline == nullptr || timeline->Count() == 0) return;
    const auto& events = timeline->Events();
    out << "Timeline events: " << GroupedNumber(static_cast<std::int64_t>(events.size())) << "\n";
    const std::size_t listed = std::min(events.size(), kEventsListed);
    // The numbers are positions from 0: of 25 events, 0 to 19 are listed and the last line says 5
    // more.
    for (std::size_t number = 0; number < listed; ++number) {
        const TimelineEvent& event = events[number];
        out << "  " << number << " " << FileTimeText(event.time, event.flags) << ", type " << event.type;
        const Volume* volume = VolumeNumbered(evidence, event.volume);
        // A negative item id marks an event without an item. Otherwise the id is printed even when
        // its volume or item cannot be found, and only the path is left out, since PathOf needs
        // both.
        if (event.itemId >= 0) {
            out << ", item " << event.itemId;
            if (volume != nullptr && volume->Snapshot().Find(event.itemId) != nullptr)
                out << " " << PathOf(*volume, event.itemId);
        }
        if (!event.description.empty()) out << ": " << Shown(event.description);
        out << "\n";
    }
    if (listed < events.size())
        out << "  and " << GroupedNumber(static_cast<std::int64_t>(events.size() - listed))
            << " more (--results lists them all)\n";
}

// So many kinds are listed; the message lines above hold every one.
constexpr std::size_t kFailureGroupsListed = 20;

// "5,000 × Failed to execute ..." per kind of failed statement, the first
// line of each kind in full.
void SummariseFailedStatements(std::ostringstream& out, const std::vector<FailureGroup>& groups,
                               std::size_t ungrouped) {
    if (groups.empty()) return;
    std::size_t lines = ungrouped;
    for (const FailureGroup& group : groups) lines += group.count;
    out << "Failed statements: " << GroupedNumber(static_cast<std::int64_t>(lines)) << (lines == 1 ? " line\n" : " lines\n");
    std::size_t listed = std::min(groups.size(), kFailureGroupsListed);
    // Starts as all grouped lines and loses each listed kind, which leaves the lines of the kinds
    // past the limit. With 100 lines, 10 of them ungrouped, it starts at 90; if the first 20 of 22
    // kinds hold 85, the text says 5 more in 2 other kinds.
    std::size_t unlisted = lines - ungrouped;
    for (std::size_t index = 0; index < listed; ++index) {
        out << "  " << GroupedNumber(static_cast<std::int64_t>(groups[index].count)) << " × "
            << Shown(groups[index].first) << "\n";
        unlisted -= groups[index].count;
    }
    if (listed < groups.size()) {
        out << "  and " << GroupedNumber(static_cast<std::int64_t>(unlisted)) << " more in "
            << GroupedNumber(static_cast<std::int64_t>(groups.size() - listed)) << " other kinds\n";
    }
    // These lines are in none of the groups. The number named here is that of all groups kept, not
    // of the at most 20 listed.
    if (ungrouped > 0) {
        out << "  and " << GroupedNumber(static_cast<std::int64_t>(ungrouped)) << " more in kinds beyond the first "
            << GroupedNumber(static_cast<std::int64_t>(groups.size())) << ", not told apart\n";
    }
}

}  // namespace

// Joins the parts in a fixed order. Volumes and their outcomes are paired by position and the loop
// ends with the shorter list, so a volume without an outcome gets no block.
std::string Summary(const Evidence& evidence, const RunOutcome& outcome) {
    std::ostringstream out;
    out << "--- xthost summary ---\n";
    for (std::size_t index = 0; index < evidence.Volumes().size() && index < outcome.volumes.size(); ++index) {
        SummariseVolume(out, *evidence.Volumes()[index], outcome.volumes[index]);
    }
    if (!evidence.Damage().empty())
        out << "The evidence is damaged: " << evidence.Damage().size() << " warning(s) on standard error.\n";
    std::size_t damaged = evidence.DamagedRanges().size();
    if (damaged > 0) {
        out << "Damaged ranges of the evidence read: " << damaged << " (listed on standard error)\n";
    }
    SummariseEvents(out, evidence, outcome.timeline);
    SummariseFailedStatements(out, outcome.failedStatements, outcome.failedStatementsUngrouped);
    if (outcome.aborted) out << "The X-Tension aborted the run.\n";
    if (outcome.stopped != StopReason::kNone) {
        std::int64_t items = 0;
        // The total takes the original items of every volume, also of skipped ones and those
        // without an outcome, but no created items.
        for (const auto& volume : evidence.Volumes()) items += volume->Snapshot().OriginalCount();
        // Any reason other than kNone and kExaminer reads as --max-failures, so a new StopReason
        // needs its own text here.
        out << "The run was stopped " << (outcome.stopped == StopReason::kExaminer ? "by Ctrl-C" : "by --max-failures")
            << " after " << GroupedNumber(outcome.ItemsDone()) << " of " << GroupedNumber(items) << " items.\n";
    }
    return out.str();
}

}  // namespace xthost
