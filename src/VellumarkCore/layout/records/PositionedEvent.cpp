/*
 * Derives an event's end positions and drawing rank from its stored geometry, and shifts that
 * geometry vertically.
 */
#include "VellumarkCore/layout/records/PositionedEvent.h"

namespace vellumark {

double PositionedEvent::x(LayoutEdge edge) const
{
    if (positionableEvent.isPoint())
        return timeBounds.midX();
    return edge == LayoutEdge::start ? timeBounds.minX() : timeBounds.maxX();
}

bool PositionedEvent::isTitleInsideSpan() const
{
    // A point event has no vertical layout, so the comparison gives false.
    return spanVerticalLayout == SpanEventVerticalLayout::fullHeight && isInside(effectiveTitlePositioning);
}

void PositionedEvent::moveVertically(double dy)
{
    trackTopY += dy;
    timeBounds = timeBounds.offsetBy(0.0, dy);
    labelBaselineY += dy;
    if (textFrame)
        textFrame->moveBy(0.0, dy);
}

PositionedEvent::DrawOrderKey PositionedEvent::drawOrderKey(
    const QSet<DocumentElementID<Event>>* emphasized) const
{
    // Without a set this is false for every event, leaving kind and left edge to decide.
    const bool inSet = emphasized && emphasized->contains(positionableEvent.id);
    return { positionableEvent.isPoint(), inSet, intersectionBounds().minX() };
}

} // namespace vellumark
