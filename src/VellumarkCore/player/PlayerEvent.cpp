/*
 * Orders playback events by position, then by rank.
 */
#include "VellumarkCore/player/PlayerEvent.h"

#include <algorithm>

namespace vellumark {

std::int64_t PlayerEvent::orderingRank() const
{
    switch (kind) {
    case Kind::primaryTimeIndexLabel:
        return -1;
    case Kind::playheadJumpedToDate:
        return -2;
    case Kind::eventStarted:
    case Kind::eventEnded:
    case Kind::eventOccurred:
    case Kind::startedPlaybackInTheMidstOf:
        break;
    }
    return event && event->track ? *event->track : 0;
}

bool PlayerEvent::ordersBefore(const PlayerEvent& a, const PlayerEvent& b)
{
    // Positions are compared exactly; even a tiny difference outweighs the rank.
    if (a.at != b.at)
        return a.at < b.at;
    return a.orderingRank() < b.orderingRank();
}

void sortPlayerEvents(QList<PlayerEvent>& events)
{
    // Stability matters for equal ranks: an end and a start on one track at the same x keep their
    // collected order.
    std::stable_sort(events.begin(), events.end(), &PlayerEvent::ordersBefore);
}

} // namespace vellumark
