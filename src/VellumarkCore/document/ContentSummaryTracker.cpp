/*
 * Counts events into buckets, one per section identifier plus one for events without section, and
 * turns each bucket into the figures of its own events. Both add and remove work out an event's
 * covered range under the stored time context, so reset must come first, and an event must be
 * removed in the same state in which it was added. The seed step writes the buckets into an index,
 * over which the section pass then sums up the nesting.
 */
#include <VellumarkCore/document/ContentSummaryTracker.h>

#include <ReZerere/numbers/Precondition.h>

namespace vellumark {

template <bool latest> void ContentSummaryTracker::Days<latest>::add(DateValue day)
{
    ++m_counts[day];
    // While stale, the kept extreme may be a day no event has any more, so a new day is only
    // counted and the next walk in extreme takes it in.
    if (!m_stale && (!m_extreme || beyond(day, *m_extreme)))
        m_extreme = day;
}

template <bool latest> void ContentSummaryTracker::Days<latest>::remove(DateValue day)
{
    const auto it = m_counts.find(day);
    if (it == m_counts.end())
        return;
    if (--it.value() != 0)
        return;
    // With latest days 3, 5 and 5, removing one 5 only lowers its count; removing the other marks
    // the extreme stale, and the next call of extreme finds 3.
    m_counts.erase(it);
    if (m_extreme == day)
        m_stale = true;
}

template <bool latest> DateValue ContentSummaryTracker::Days<latest>::extreme() const
{
    if (m_stale || !m_extreme) {
        std::optional<DateValue> found;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
            if (!found || beyond(it.key(), *found))
                found = it.key();
        }
        m_extreme = found;
        m_stale = false;
    }
    return *m_extreme;
}

ContentSummary ContentSummaryTracker::Bucket::summary() const
{
    ContentSummary summary;
    summary.directEventCount = count;
    // Equal to the direct count for now; the section pass adds what nested sections hold.
    summary.recursiveEventCount = count;
    // Both or neither hold days while every removed event was added.
    if (!starts.isEmpty() && !ends.isEmpty())
        summary.dateRange = DateRange::range(starts.extreme(), ends.extreme());
    return summary;
}

void ContentSummaryTracker::add(const Event& event)
{
    precondition(m_context.has_value(), "the summary tracker was not reset");
    ContentSummary covered;
    covered.widen(event, *m_context);
    Bucket& bucket = event.sectionID ? m_bySection[*event.sectionID] : m_unsectioned;
    ++bucket.count;
    bucket.starts.add(*covered.dateRange.start());
    bucket.ends.add(*covered.dateRange.end());
}

void ContentSummaryTracker::remove(const Event& event)
{
    precondition(m_context.has_value(), "the summary tracker was not reset");
    ContentSummary covered;
    covered.widen(event, *m_context);
    Bucket& bucket = event.sectionID ? m_bySection[*event.sectionID] : m_unsectioned;
    --bucket.count;
    bucket.starts.remove(*covered.dateRange.start());
    bucket.ends.remove(*covered.dateRange.end());
    // A full rebuild gives no entry to an identifier no event names.
    if (event.sectionID && bucket.count == 0)
        m_bySection.remove(*event.sectionID);
}

ContentSummary ContentSummaryTracker::figures(
    const std::optional<ContentSummaryIndex::SectionID>& section) const
{
    if (!section)
        return m_unsectioned.summary();
    const auto it = m_bySection.constFind(*section);
    return it == m_bySection.cend() ? ContentSummary() : it.value().summary();
}

void ContentSummaryTracker::seed(ContentSummaryIndex& index) const
{
    index.document = m_unsectioned.summary();
    index.perSection.reserve(m_bySection.size());
    for (auto it = m_bySection.cbegin(); it != m_bySection.cend(); ++it)
        index.perSection.insert(it.key(), it.value().summary());
}

} // namespace vellumark
