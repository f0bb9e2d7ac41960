// The timeline of the run's evidence object: events that X-Tensions add and
// read back. The host takes them only for its evidence object, with the
// record's size set as the host's layout has it.
#include <cstring>

#include "xthost/functions/xwf_support.h"

using namespace xthost;

namespace {

// XWF_AddEvent's results.
constexpr std::int32_t kAdded = 1;
constexpr std::int32_t kFailed = 0;
constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;
// A record that gives only its size and evidence object asks XWF_GetEvent
// for the number of events (a behaviour of the host seen in one test).
constexpr std::int32_t kCountRecordSize = 12;

Timeline* TimelineOf(void* evidence) {
    const HandleTarget* target = TargetOf(evidence);
    if (target == nullptr || target->kind != HandleKind::kEvidence) return nullptr;
    return &Host::Instance().Events();
}

}  // namespace

std::int32_t XWF_AddEvent(host::EventInfo* record) {
    return Guarded<std::int32_t>(kFailed, [&] {
        if (record == nullptr || record->size != host::kEventInfoSize) return kFailed;
        Timeline* timeline = TimelineOf(record->evidence);
        if (timeline == nullptr) return kFailed;
        TimelineEvent event;
        event.type = record->eventType;
        event.flags = record->flags;
        event.time = (std::uint64_t{record->timeHigh} << 32) | record->timeLow;
        event.itemId = record->itemId;
        event.offset = record->offset;
        // Item IDs are those of the snapshot the X-Tension works on.
        if (const Volume* volume = CurrentVolume()) event.volume = volume->Number();
        // Never read past what the host keeps: a text without its NUL ends there.
        if (record->description != nullptr)
            event.description.assign(record->description,
                                     strnlen(record->description, Timeline::kMaxDescriptionBytes));
        timeline->Add(std::move(event));
        return kAdded;
    });
}

std::uint32_t XWF_GetEvent(std::uint32_t eventNumber, host::EventInfo* record) {
    return Guarded<std::uint32_t>(kNoEvent, [&]() -> std::uint32_t {
        if (record == nullptr) return kNoEvent;
        const std::int32_t size = record->size;
        if (size != host::kEventInfoSize && size != kCountRecordSize) return kNoEvent;
        Timeline* timeline = TimelineOf(record->evidence);
        if (timeline == nullptr) return kNoEvent;
        if (size == kCountRecordSize) return static_cast<std::uint32_t>(timeline->Count());
        if (eventNumber >= timeline->Count()) return kNoEvent;
        const TimelineEvent& event = timeline->Events()[eventNumber];
        record->eventType = event.type;
        record->flags = event.flags;
        record->timeLow = static_cast<std::uint32_t>(event.time);
        record->timeHigh = static_cast<std::uint32_t>(event.time >> 32);
        record->itemId = event.itemId;
        record->offset = event.offset;
        // The description and its NUL go where the record points, which
        // holds 256 bytes; without a place the length is still given.
        if (record->description != nullptr) {
            char* out = record->description;
            std::memcpy(out, event.description.data(), event.description.size());
            out[event.description.size()] = '\0';
        }
        return static_cast<std::uint32_t>(event.description.size());
    });
}
