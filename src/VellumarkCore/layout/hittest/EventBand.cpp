#include "VellumarkCore/layout/hittest/EventBand.h"

namespace vellumark {

QList<DocumentElementID<Event>> eventsInBand(const PositionedEventMap& events, const Rect& band)
{
    QList<DocumentElementID<Event>> found;
    for (const PositionedEvent& event : events) {
        const Rect& bounds = event.intersectionBounds;
        if (bounds.minX() <= band.maxX() && bounds.maxX() >= band.minX() && bounds.intersects(band))
            found.append(event.positionableEvent.id);
    }
    return found;
}

} // namespace vellumark
