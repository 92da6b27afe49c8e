#pragma once

#include <VellumarkCore/document/ContentSummaryIndex.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QHash>
#include <QMap>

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
    struct Bucket {
        std::int64_t count = 0;
        // Covered ranges' starts and (exclusive) ends, with how many events
        // have each.
        QMap<DateValue, std::int64_t> starts;
        QMap<DateValue, std::int64_t> ends;
        ContentSummary summary() const;
    };

    void seed(ContentSummaryIndex& index) const;

    std::optional<TimeContext> m_context;
    Bucket m_unsectioned;
    QHash<ContentSummaryIndex::SectionID, Bucket> m_bySection;
};

} // namespace vellumark
