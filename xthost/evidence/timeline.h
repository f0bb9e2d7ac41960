// The timeline events that X-Tensions add to an evidence object
// (XWF_AddEvent), kept in the order they came, as the host numbers them for
// XWF_GetEvent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xthost {

struct TimelineEvent {
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint64_t time = 0;      // FILETIME: 100 ns since 1601, UTC unless flag 0x20
    std::int32_t itemId = -1;    // the related item, or -1
    std::int32_t volume = 0;     // the number of the volume whose snapshot was current, 0 for none
    std::int64_t offset = -1;    // where the time stamp was found; -1 unknown
    std::string description;     // 8-bit text as given, at most kMaxDescriptionBytes
};

class Timeline {
public:
    // The host keeps at most this much of a description.
    static constexpr std::size_t kMaxDescriptionBytes = 255;

    void Add(TimelineEvent event);
    const std::vector<TimelineEvent>& Events() const { return events_; }
    std::size_t Count() const { return events_.size(); }

private:
    std::vector<TimelineEvent> events_;
};

// "2024-03-01 12:34:56.789 UTC" ("local time" for flag 0x20), or "no time"
// for 0; whole seconds are given without a fraction.
std::string FileTimeText(std::uint64_t fileTime, std::uint32_t flags);

}  // namespace xthost
