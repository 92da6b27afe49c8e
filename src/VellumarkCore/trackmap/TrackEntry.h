#pragma once

#include "VellumarkCore/layout/records/PositionableEvent.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace vellumark {

// One row of a track group: the events assigned to it and those of them the
// current filter lets through.
struct TrackEntry {
    QList<PositionableEvent> assignedEvents;
    // A subsequence of assignedEvents, in the same order.
    QList<PositionableEvent> visibleEvents;
    // Kept and shown while it shows no event (the row a drag came from).
    bool keepEvenIfEmpty = false;

    // A track of these events (never none), all visible or all hidden.
    static TrackEntry withEvents(QList<PositionableEvent> events, bool visible);

    // Removes every event with one of the identifiers and answers those of
    // them that were visible, in track order.
    QList<PositionableEvent> extractEvents(const QSet<DocumentElementID<Event>>& ids);

    void appendEvent(const PositionableEvent& event, bool visible)
    {
        assignedEvents.append(event);
        if (visible)
            visibleEvents.append(event);
    }

    // Whether the walk gives the track a row.
    bool isShown() const { return keepEvenIfEmpty || !visibleEvents.isEmpty(); }

    // "[E1 E2]": the visible events' identifiers in text order.
    QString debugDescription() const;

    bool operator==(const TrackEntry&) const = default;
};

} // namespace vellumark
