#pragma once

#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <QList>
#include <QSet>

namespace vellumark {

// eventGroupOverlaps with the allowed pairs asked of `isAllowed(a, b)`, so
// that a caller checking many groups against one set of pairs can answer
// without making each pair (which copies and orders both texts).
template <class IsAllowed>
bool eventGroupOverlapsUnless(const QList<PositionableEvent>& newEvents,
    const QList<PositionableEvent>& trackEvents, const QSet<DocumentElementID<Event>>& ignoredIDs,
    const IsAllowed& isAllowed)
{
    for (const PositionableEvent& a : newEvents) {
        for (const PositionableEvent& b : trackEvents) {
            // Dates first: the identifier checks read the texts and hash them.
            if (!conflictsWhenInserting(a, b))
                continue;
            if (b.id == a.id || ignoredIDs.contains(b.id) || isAllowed(a.id, b.id))
                continue;
            return true;
        }
    }
    return false;
}

} // namespace vellumark
