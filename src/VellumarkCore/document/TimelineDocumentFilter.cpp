#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/filter/EventFilterEvaluation.h>

namespace vellumark {

bool TimelineDocument::eventMatchesFilter(const Event& event, const EventFilter& filter) const
{
    // No filter: skip building the section chain, which costs more than the rest.
    if (filter.kind() == EventFilter::Case::any)
        return true;
    return eventMatches(event, filter, sectionChain(event.sectionID, m_sections));
}

QList<Event> TimelineDocument::findAllEventsMatching(const EventFilter& filter) const
{
    return eventsMatching(filter, m_events, m_sections);
}

} // namespace vellumark
