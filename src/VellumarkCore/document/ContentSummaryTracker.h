#pragma once

#include <VellumarkCore/document/ContentSummaryIndex.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QHash>

#include <cstdint>
#include <optional>

namespace vellumark {

// Keeps the event figures of a content summary (per section, and for the
// events without section) up to date event by event, so that an edit of a
// few events gives the same index as a full rebuild without walking every
// event. The days each event covers are counted, so that removing the event
// that held a range's start or end finds the next one.
class ContentSummaryTracker {
public:
    // From every event, under the time context.
    template <class Events> void reset(const Events& events, const TimeContext& context)
    {
        m_context = context;
        m_unsectioned = {};
        m_bySection.clear();
        for (const Event& event : events)
            add(event);
    }

    // The time context the figures were counted under; none before reset.
    const std::optional<TimeContext>& context() const { return m_context; }
    void invalidate() { m_context.reset(); }

    void add(const Event& event);
    void remove(const Event& event);

    // The event figures of one section (none: the events without section).
    ContentSummary figures(const std::optional<ContentSummaryIndex::SectionID>& section) const;

    // The index the events and these sections give.
    template <class Sections> ContentSummaryIndex index(const Sections& sections) const
    {
        ContentSummaryIndex result;
        seed(result);
        result.passSections(sections);
        return result;
    }

private:
    // Days with how many events have each, and the earliest or latest of
    // them. The extreme is kept as days come; it is found again, by one walk
    // of the days, only when asked for after its last event left: an edit
    // of thousands of events then costs a hash write per day, not a tree's.
    template <bool latest> class Days {
    public:
        void add(DateValue day);
        void remove(DateValue day);
        bool isEmpty() const { return m_counts.isEmpty(); }
        // Of a set that is not empty.
        DateValue extreme() const;

    private:
        static bool beyond(DateValue a, DateValue b) { return latest ? b < a : a < b; }

        QHash<DateValue, std::int64_t> m_counts;
        mutable std::optional<DateValue> m_extreme;
        mutable bool m_stale = false;
    };

    struct Bucket {
        std::int64_t count = 0;
        // Covered ranges' starts and (exclusive) ends.
        Days<false> starts;
        Days<true> ends;
        ContentSummary summary() const;
    };

    void seed(ContentSummaryIndex& index) const;

    std::optional<TimeContext> m_context;
    Bucket m_unsectioned;
    QHash<ContentSummaryIndex::SectionID, Bucket> m_bySection;
};

} // namespace vellumark
