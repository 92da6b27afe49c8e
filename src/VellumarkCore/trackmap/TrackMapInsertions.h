#pragma once

#include "VellumarkCore/layout/records/PositionableEvent.h"

#include <QList>

#include <variant>

namespace vellumark {

// The insertions event insertion records for one leaf group, applied in one
// pass once the walk is done.
struct TrackMapInsertions {
    using EventGroup = QList<PositionableEvent>;

    // Append the events to the existing track at `index`.
    struct IntoTrack {
        qsizetype index = 0;
        EventGroup events;
        bool operator==(const IntoTrack&) const = default;
    };
    // One new track per group, in order, inserted together before the track
    // at `before` (the track count appends them).
    struct IntoNewTrack {
        qsizetype before = 0;
        QList<EventGroup> groups;
        bool operator==(const IntoNewTrack&) const = default;
    };
    using Insertion = std::variant<IntoTrack, IntoNewTrack>;

    // In the order recorded.
    QList<Insertion> insertions;

    static const TrackMapInsertions empty;

    // Adds the group to the new tracks already recorded before that index,
    // or records new tracks there holding only this group.
    void addNewTrack(const EventGroup& group, qsizetype before);

    bool operator==(const TrackMapInsertions&) const = default;
};

} // namespace vellumark
