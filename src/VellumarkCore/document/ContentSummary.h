#pragma once

#include <VellumarkCore/dates/DateRange.h>

#include <cstdint>

namespace vellumark {

struct Event;
struct TimeContext;

// Counts and date extent of the events and sections in one section (or in
// the whole document): directly, and through its subsections at any depth.
struct ContentSummary {
    std::int64_t directEventCount = 0;
    std::int64_t recursiveEventCount = 0;
    std::int64_t directSubsectionCount = 0;
    std::int64_t recursiveSubsectionCount = 0;
    // Section levels below: 0 without subsections.
    std::int64_t subsectionNestingDepth = 0;
    // The days the counted events cover, end exclusive; none without events.
    DateRange dateRange;

    // Counts the event directly and widens the range by the days it covers.
    void accumulate(const Event& event, const TimeContext& context);
    // Widens the range by the days the event covers: a point event its start
    // to the day after its end, a span event its start to its stored
    // (exclusive) end.
    void widen(const Event& event, const TimeContext& context);

    bool operator==(const ContentSummary&) const = default;
};

} // namespace vellumark
