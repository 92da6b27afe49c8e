#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/text/TextFrame.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <ReZerere/collections/SharedValue.h>

#include <Platform/geometry/Rect.h>

#include <QSet>

#include <optional>
#include <tuple>
#include <utility>

namespace vellumark {

struct Section;

// One placed event: its graphic on the time axis and its framed title.
struct PositionedEvent {
    // Span events first, then events outside the caller's set, then from left to right.
    using DrawOrderKey = std::tuple<bool, bool, double>;

    // The flags below sit in the room left after the event's last field.
    [[no_unique_address]] PositionableEvent positionableEvent;
    // The event's time range is highlighted on the time axis.
    bool highlightsTimeRange = false;
    EventTitlePositioning effectiveTitlePositioning = EventTitlePositioning::insideLeft;
    // None for point events.
    std::optional<SpanEventVerticalLayout> spanVerticalLayout = std::nullopt;
    bool textWasTruncated = false;
    // The section the event is placed in; null for none. The events of one
    // section share it rather than each holding a copy of the identifier.
    SharedValue<DocumentElementID<Section>> section;
    // Top of the event's track.
    double trackTopY = 0;
    // The graphic: x from the event's start to its end, y and height of the graphic.
    Rect timeBounds = Rect::null();
    double labelBaselineY = 0;
    // Gaps kept between the graphic's sides and a label placed against them.
    double labelSpacingL = 0;
    double labelSpacingR = 0;
    // None when no title is drawn.
    std::optional<TextFrame> textFrame = std::nullopt;

    std::optional<DocumentElementID<Section>> sectionID() const
    {
        return section.get() ? std::optional(*section) : std::nullopt;
    }
    // The graphic and its label together: for visibility, overlap and drawing order.
    Rect intersectionBounds() const
    {
        return textFrame ? timeBounds.unionWith(textFrame->frame) : timeBounds;
    }
    std::pair<DateValue, DateValue> dates() const
    {
        return { positionableEvent.date, positionableEvent.end };
    }
    // The x of an end: the middle of a point event's graphic for either end.
    double x(LayoutEdge edge) const;
    bool isTitleInsideSpan() const;
    // Moves the graphic, the label and the track top down by dy.
    void moveVertically(double dy);

    DrawOrderKey drawOrderKey(const QSet<DocumentElementID<Event>>* emphasized) const;
    // The other event is drawn before this one.
    bool drawsAbove(const PositionedEvent& other, const QSet<DocumentElementID<Event>>* emphasized) const
    {
        return other.drawOrderKey(emphasized) < drawOrderKey(emphasized);
    }
};
// A layout holds one per event: growing it shows in the memory an open document takes.
static_assert(sizeof(PositionedEvent) == 264);

} // namespace vellumark

// Every member holds its data behind a pointer or in place, none pointing
// into the record itself (Qt's shared types, std::vector, std::optional of
// those): moved as bytes, the placed events of a map and lists of them move
// without touching each member. A member that points into itself (an
// std::string, an std::map) must not be added.
Q_DECLARE_TYPEINFO(vellumark::PositionedEvent, Q_RELOCATABLE_TYPE);
