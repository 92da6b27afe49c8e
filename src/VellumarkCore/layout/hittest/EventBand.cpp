/*
 * Asks the event map for the indexes that meet a band and turns each into its event's identifier,
 * keeping the order of the indexes.
 */
#include "VellumarkCore/layout/hittest/EventBand.h"

namespace vellumark {

QList<DocumentElementID<Event>> eventsInBand(const PositionedEventMap& events, const Rect& band)
{
    const std::vector<qsizetype> indexes = events.indexesIntersecting(band);
    const QList<PositionedEvent>& values = events.values();
    QList<DocumentElementID<Event>> found;
    found.reserve(qsizetype(indexes.size()));
    for (const qsizetype i : indexes)
        found.append(values.at(i).positionableEvent.id);
    return found;
}

} // namespace vellumark
