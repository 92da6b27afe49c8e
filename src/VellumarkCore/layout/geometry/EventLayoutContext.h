#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/CachedEventLayoutInfo.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>
#include <VellumarkCore/layout/records/PositionedTrackDivider.h>

#include <QHash>
#include <QList>

#include <cstdint>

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
    EventLayoutInfoCache& cachedEventLayoutInfo;
    QList<PositionedTrackDivider>& positionedTrackDividers;
    PositionedEventMap& positionedEvents;
    // Names the state of the document's theme for the styles the cache
    // keeps: a stamp that differs from an entry's makes it look its style
    // up again. 0: styles are not kept.
    std::uint64_t stylesStamp = 0;
};

} // namespace vellumark
