#include <VellumarkCore/document/ContentSummaryTracker.h>

#include <ReZerere/numbers/Precondition.h>

namespace vellumark {

namespace {

// One walk of the tree for a day met before or not; a second only when the
// day's count falls to zero.
void count(QMap<DateValue, std::int64_t>& days, DateValue day, std::int64_t by)
{
    std::int64_t& events = days[day];
    events += by;
    if (events == 0)
        days.remove(day);
}

} // namespace

ContentSummary ContentSummaryTracker::Bucket::summary() const
{
    ContentSummary summary;
    summary.directEventCount = count;
    summary.recursiveEventCount = count;
    if (!starts.isEmpty())
        summary.dateRange = DateRange::range(starts.firstKey(), ends.lastKey());
    return summary;
}

void ContentSummaryTracker::add(const Event& event)
{
    precondition(m_context.has_value(), "the summary tracker was not reset");
    ContentSummary covered;
    covered.widen(event, *m_context);
    Bucket& bucket = event.sectionID ? m_bySection[*event.sectionID] : m_unsectioned;
    ++bucket.count;
    count(bucket.starts, *covered.dateRange.start(), 1);
    count(bucket.ends, *covered.dateRange.end(), 1);
}

void ContentSummaryTracker::remove(const Event& event)
{
    precondition(m_context.has_value(), "the summary tracker was not reset");
    ContentSummary covered;
    covered.widen(event, *m_context);
    Bucket& bucket = event.sectionID ? m_bySection[*event.sectionID] : m_unsectioned;
    --bucket.count;
    count(bucket.starts, *covered.dateRange.start(), -1);
    count(bucket.ends, *covered.dateRange.end(), -1);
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
