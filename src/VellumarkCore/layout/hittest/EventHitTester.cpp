/*
 * Finds the event or the resize zone under a point in two stages. First it gathers the events
 * whose bounds meet a probe rectangle around the point, and from these the zones at the ends of
 * spans. Then it tries the answers in a fixed order: zones of selected spans, point events under
 * the pointer, other zones, graphics near the pointer and finally labels. The order of these steps
 * is the priority, so moving one changes what a click reaches.
 */
#include "VellumarkCore/layout/hittest/EventHitTester.h"

#include <algorithm>

#include <ReZerere/graphics/GeometryUtilities.h>

#include <QList>

#include <limits>

namespace vellumark {

namespace {

// Points into the placed events and lives only during one hit() call. The distance runs from the
// pointer to the middle of the span's end.
struct ResizeZone {
    const PositionedEvent* event = nullptr;
    LayoutEdge edge = LayoutEdge::start;
    double distance = 0;
};

// The first of the nearest zones, among those the filter takes.
template <class Filter> const ResizeZone* nearestZone(const QList<ResizeZone>& zones, Filter take)
{
    const ResizeZone* nearest = nullptr;
    for (const ResizeZone& zone : zones) {
        if (take(zone) && (!nearest || zone.distance < nearest->distance))
            nearest = &zone;
    }
    return nearest;
}

// The first of the events whose graphic is nearest to the point.
const PositionedEvent* nearestEvent(const QList<const PositionedEvent*>& events, Point p)
{
    const PositionedEvent* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const PositionedEvent* event : events) {
        const double distance = distanceToPoint(event->timeBounds, p);
        if (!nearest || distance < nearestDistance) {
            nearest = event;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

std::optional<EventHitTester::Hit> EventHitTester::hit(
    Point at, const Selection& selection, bool isFinger) const
{
    const double R = metrics.resizeHandleRadius;
    const double O = metrics.resizeBorderOutset;
    const double F = isFinger ? metrics.extraFingerRadius : 0.0;
    const double W = metrics.minimumNonResizeWidth;
    // The probe reaches further sideways than up or down, because handles extend along x. The
    // standard metrics give 7 by 2 points, large targets with a finger 74 by 52.
    const double hx = R + O + F;
    const double hy = O + F;
    const Rect probe(at.x - hx, at.y - hy, 2 * hx, 2 * hy);

    QList<const PositionedEvent*> candidates;
    // A cheap test on x first: most events of a long document lie elsewhere
    // along the axis.
    const double probeMinX = probe.minX();
    const double probeMaxX = probe.maxX();
    for (const PositionedEvent& event : positionedEvents) {
        const Rect& bounds = event.intersectionBounds();
        const double x0 = bounds.origin.x;
        const double x1 = x0 + bounds.size.width;
        // min and max keep the quick test right for bounds with a negative width.
        if (std::min(x0, x1) <= probeMaxX && std::max(x0, x1) >= probeMinX && bounds.intersects(probe))
            candidates.append(&event);
    }

    QList<ResizeZone> zones;
    for (const PositionedEvent* event : candidates) {
        if (event->positionableEvent.isPoint())
            continue;
        const Rect& tb = event->timeBounds;
        const bool withinY = tb.minY() - hy < at.y && at.y < tb.maxY() + hy;
        if (!withinY)
            continue;
        std::optional<std::pair<LayoutEdge, double>> zone;
        // With standard metrics and no finger, a span from 100 to 200 has its end zone between 195
        // and 207 and its start zone between 93 and 105. On a span from 100 to 106 the middle
        // stays free: the zones begin only beyond 105.5 and before 100.5.
        if (tb.midX() + W * 0.5 < at.x && tb.maxX() - R < at.x && at.x < tb.maxX() + hx)
            zone = { LayoutEdge::end, tb.maxX() };
        else if (at.x < tb.midX() - W * 0.5 && tb.minX() - hx < at.x && at.x < tb.minX() + R)
            zone = { LayoutEdge::start, tb.minX() };
        if (zone)
            zones.append({ event, zone->first, distanceTo({ zone->second, tb.midY() }, at) });
    }

    const auto zoneHit = [](const ResizeZone& zone) -> Hit {
        return ResizeZoneHit { zone.event->positionableEvent.id, zone.edge };
    };
    const auto eventHit
        = [](const PositionedEvent* event) -> Hit { return EventHit { event->positionableEvent.id }; };

    if (const ResizeZone* zone = nearestZone(zones,
            [&](const ResizeZone& z) { return selection.containsEvent(z.event->positionableEvent.id); }))
        return zoneHit(*zone);

    // Among overlapping point events the one starting furthest right wins; on a tie the earlier
    // one stays.
    const PositionedEvent* rightmostPoint = nullptr;
    for (const PositionedEvent* event : candidates) {
        if (event->positionableEvent.isPoint() && event->timeBounds.contains(at)
            && (!rightmostPoint || event->timeBounds.minX() > rightmostPoint->timeBounds.minX()))
            rightmostPoint = event;
    }
    if (rightmostPoint)
        return eventHit(rightmostPoint);

    // Tried after the point events, so that a point lying on the end of an unselected span can
    // still be hit.
    if (const ResizeZone* zone = nearestZone(zones, [](const ResizeZone&) { return true; }))
        return zoneHit(*zone);

    QList<const PositionedEvent*> graphicsInProbe;
    for (const PositionedEvent* event : candidates) {
        if (event->timeBounds.intersects(probe))
            graphicsInProbe.append(event);
    }
    if (const PositionedEvent* event = nearestEvent(graphicsInProbe, at))
        return eventHit(event);
    // A hit on a label reaches its event.
    if (const PositionedEvent* event = nearestEvent(candidates, at))
        return eventHit(event);
    return std::nullopt;
}

std::optional<DocumentElementID<Event>> EventHitTester::hitEventID(
    Point at, const Selection& selection, bool isFinger) const
{
    const std::optional<Hit> found = hit(at, selection, isFinger);
    if (!found)
        return std::nullopt;
    // Both kinds of hit name their identifier eventID, which lets one generic lambda serve them.
    return std::visit([](const auto& h) { return h.eventID; }, *found);
}

} // namespace vellumark
