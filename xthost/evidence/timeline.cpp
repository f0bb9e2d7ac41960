/*
 * Keeps events in arrival order and turns tick counts into readable text. FileTimeText splits a
 * tick count into whole days, seconds within the day and a remainder below one second. DateOfDay
 * then makes the calendar date with integer arithmetic alone, so no time zone setting or C library
 * calendar takes part.
 */
#include "xthost/evidence/timeline.h"

#include <cstdio>

namespace xthost {

void Timeline::Add(TimelineEvent event) {
    // A longer description is cut, not refused: 300 bytes leave the first 255.
    if (event.description.size() > kMaxDescriptionBytes) event.description.resize(kMaxDescriptionBytes);
    events_.push_back(std::move(event));
}

namespace {

// The proleptic Gregorian date of a day count since 1601-01-01.
void DateOfDay(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Days since 0000-03-01, in 400-year eras (Howard Hinnant's civil_from_days).
    const std::int64_t shifted = days + 584694;  // 1601-01-01 is day 584,694 of that count
    // Division rounds toward zero, so this needs a count that is not negative; days from an
    // unsigned tick count ensure it.
    const std::int64_t era = shifted / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days so that 365 divides evenly: the last day, 146096, gives 145999 / 365
    // = 399, not 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March, which puts the leap day last. Day 306 gives index 10, so January 1,
    // and the year goes up by one below.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string FileTimeText(std::uint64_t fileTime, std::uint32_t flags) {
    if (fileTime == 0) return "no time";
    constexpr std::uint64_t kTicksPerSecond = 10000000;
    constexpr std::uint64_t kSecondsPerDay = 86400;
    const std::uint64_t seconds = fileTime / kTicksPerSecond;
    const std::uint64_t ticks = fileTime % kTicksPerSecond;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    DateOfDay(static_cast<std::int64_t>(seconds / kSecondsPerDay), year, month, day);
    const std::uint64_t inDay = seconds % kSecondsPerDay;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02llu:%02llu:%02llu", static_cast<long long>(year),
                               month, day, static_cast<unsigned long long>(inDay / 3600),
                               static_cast<unsigned long long>(inDay / 60 % 60),
                               static_cast<unsigned long long>(inDay % 60));
    std::string result(text, static_cast<std::size_t>(length));
    if (ticks != 0) {
        std::snprintf(text, sizeof text, ".%07llu", static_cast<unsigned long long>(ticks));
        // 7890000 ticks become ".7890000", then ".789"; a nonzero digit stops the loop before the
        // point.
        std::string fraction(text);
        while (fraction.back() == '0') fraction.pop_back();
        result += fraction;
    }
    // The flag changes only the label; the time is not converted.
    result += (flags & 0x20) != 0 ? " local time" : " UTC";
    return result;
}

}  // namespace xthost
