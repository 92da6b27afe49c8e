#pragma once

#include <VellumarkCore/elements/Event.h>

#include <QHashFunctions>
#include <QList>

#include <cstdint>

namespace vellumark {

// Which events a CSV export writes: the listed ones in list order, those the
// current filter accepts, or the current selection's.
struct EventsToExport {
    enum class Kind : std::uint8_t { byID, currentFilter, currentSelection };

    Kind kind = Kind::currentFilter;
    QList<DocumentElementID<Event>> ids; // for byID only

    static EventsToExport byID(QList<DocumentElementID<Event>> ids) { return { Kind::byID, std::move(ids) }; }
    static EventsToExport currentFilter() { return { Kind::currentFilter, {} }; }
    static EventsToExport currentSelection() { return { Kind::currentSelection, {} }; }

    bool operator==(const EventsToExport&) const = default;
};

inline size_t qHash(const EventsToExport& events, size_t seed = 0)
{
    seed = qHash(int(events.kind), seed);
    for (const DocumentElementID<Event>& id : events.ids)
        seed = qHash(id, seed);
    return seed;
}

} // namespace vellumark
