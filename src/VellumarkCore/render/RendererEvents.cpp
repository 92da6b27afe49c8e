#include "VellumarkCore/render/QuartzDocumentRenderer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/styles/IntervalPainter.h>
#include <VellumarkCore/styles/PointShapePainter.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <algorithm>

namespace vellumark {

QList<PositionedEvent> QuartzDocumentRenderer::visibleEventsInDrawingOrder(const Rect& body) const
{
    QList<PositionedEvent> visible;
    if (body.isNull())
        return visible;
    const double half = layout->document().theme().documentStyle.eventSpanHeight / 2;
    const Rect widened(body.minX() - half, body.minY(), body.width() + 2 * half, body.height());
    for (const PositionedEvent& event : layout->allPositionedEvents()) {
        if (event.intersectionBounds.intersects(widened))
            visible.append(event);
    }
    const QSet<DocumentElementID<Event>>* selected = selectedEvents ? &*selectedEvents : nullptr;
    std::stable_sort(
        visible.begin(), visible.end(), [selected](const PositionedEvent& a, const PositionedEvent& b) {
            return a.drawOrderKey(selected) < b.drawOrderKey(selected);
        });
    return visible;
}

void QuartzDocumentRenderer::drawEvents(
    DrawingContext& context, const Rect& body, const BackgroundMap& baseMap) const
{
    const TimelineDocument& document = layout->document();
    const DocumentTheme& theme = document.theme();
    const QList<PositionedEvent> events = visibleEventsInDrawingOrder(body);
    QList<EventStyle> styles;
    styles.reserve(events.size());
    BackgroundMap map = baseMap;

    for (const PositionedEvent& event : events) {
        const PositionableEvent& positionable = event.positionableEvent;
        const EventDurationType type = positionable.durationType();
        styles.append(document.effectiveEventStyle(
            theme.eventStyle(positionable.eventStyleID, type), type, event.sectionID));
        const EventStyle& style = styles.last();
        if (type == EventDurationType::span) {
            const IntervalPainter painter = IntervalPainter::fromStyle(style);
            map.addRect(event.timeBounds, painter.fillColor);
            context.drawShapeLayer(painter.makeLayer(alignRect(event.timeBounds)));
        } else {
            PointShapePainter(style, document).draw(context.painter(), alignRect(event.timeBounds));
        }
    }

    for (qsizetype i = 0; i < events.size(); ++i) {
        const PositionedEvent& event = events[i];
        if (!event.textFrame || eventsWithSuppressedTitles.contains(event.positionableEvent.id))
            continue;
        const TextFrame& frame = *event.textFrame;
        if (const std::optional<Color>& color = styles[i].baseTextColor.specificColor()) {
            context.setFillColor(*color);
            drawTitleLines(context, frame);
        } else {
            for (const BackgroundMap::Region& region : map.regionsIntersecting(frame.frame)) {
                context.save();
                context.clipTo(region.rect());
                context.setFillColor(contrastingBlackOrWhite(region.color, contrastBias));
                drawTitleLines(context, frame);
                context.restore();
            }
        }
        if (frame.containsAnyHyperlinks)
            recordLinkRegions(context, event);
    }
}

void QuartzDocumentRenderer::drawTitleLines(DrawingContext& context, const TextFrame& frame) const
{
    for (const TextFrame::PlacedLine& placed : frame.lines) {
        const Rect& bounds = placed.line.bounds;
        const Rect a = alignRect(bounds.offsetBy(placed.origin.x, placed.origin.y));
        const Point position { a.minX() - bounds.minX(), a.minY() - bounds.minY() };
        context.save();
        context.clipTo(
            Rect(bounds.minX() + position.x, bounds.minY() + position.y, bounds.width(), bounds.height()));
        context.drawTextLine(placed.line.ctline, position);
        context.restore();
    }
}

} // namespace vellumark
