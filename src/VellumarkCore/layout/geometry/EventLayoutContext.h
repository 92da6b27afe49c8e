#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/CachedEventLayoutInfo.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>
#include <VellumarkCore/layout/records/PositionedTrackDivider.h>

#include <QHash>
#include <QList>

namespace vellumark {

class EventDateLabeler;
class TimeLayout;
class TimelineDocument;
struct Event;

// What placing events and their labels reads and writes of a layout: its
// document, time axis and date labeler, the per-event cache that outlives a
// pass, and the pass's outputs. A layout hands out one over its own members;
// tests make one over small parts.
struct EventLayoutContext {
    const TimelineDocument& document;
    const TimeLayout& time;
    EventDateLabeler& eventDateLabeler;
    QHash<DocumentElementID<Event>, CachedEventLayoutInfo>& cachedEventLayoutInfo;
    QList<PositionedTrackDivider>& positionedTrackDividers;
    PositionedEventMap& positionedEvents;
};

} // namespace vellumark
