/*
 * Draws events in two passes: the shapes of all visible events, then their titles. The first pass
 * records each span bar's fill, because a title without a colour of its own must contrast with the
 * bars and background under it, including bars of other events. PaintedSpans finds the bars near a
 * title, backgroundUnder lays them over the base map, and drawTitleLines draws the text once for
 * each resulting region. Both passes follow the order from visibleEventsInDrawingOrder.
 */
#include "VellumarkCore/render/QuartzDocumentRenderer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/styles/IntervalPainter.h>
#include <VellumarkCore/styles/PointShapePainter.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellumark {

QList<PositionedEvent> QuartzDocumentRenderer::visibleEventsInDrawingOrder(const Rect& body) const
{
    QList<PositionedEvent> visible;
    if (body.isNull())
        return visible;
    // The search reaches half a span height beyond the body on the left and right, so events just
    // outside are included. With a height of 20 and a body from 100 to 500, it covers 90 to 510. A
    // null body returns before this, since widening it would give it an extent.
    const double half = layout->document().theme().documentStyle.eventSpanHeight / 2;
    const Rect widened(body.minX() - half, body.minY(), body.width() + 2 * half, body.height());
    const QList<PositionedEvent>& events = layout->positionedEvents.values();
    const std::vector<qsizetype> indexes = layout->positionedEvents.indexesIntersecting(widened);
    visible.reserve(qsizetype(indexes.size()));
    for (const qsizetype i : indexes)
        visible.append(events.at(i));
    const QSet<DocumentElementID<Event>>* selected = selectedEvents ? &*selectedEvents : nullptr;
    // The sort is stable, so events with equal keys keep the order in which the index returned
    // them. The selection takes part in the key.
    std::stable_sort(
        visible.begin(), visible.end(), [selected](const PositionedEvent& a, const PositionedEvent& b) {
            return a.drawOrderKey(selected) < b.drawOrderKey(selected);
        });
    return visible;
}

namespace {

// The span bars painted under the titles, found by area. Bars are kept in horizontal bands, each
// sorted by left edge, so a title looks only at the bars of its own rows: painting every bar into
// one map first made whole-document drawing grow with the square of the events.
class PaintedSpans {
public:
    struct Paint {
        Rect rect;
        Color color;
    };

    // A bar's position in m_paints is its painting order, which overlapping relies on. Bars added
    // here are not found until index has run.
    void add(const Rect& rect, const Color& color) { m_paints.append({ rect, color }); }

    void index()
    {
        m_bands.clear();
        for (qsizetype i = 0; i < m_paints.size(); ++i) {
            const Rect& r = m_paints[i].rect;
            // Written as negated comparisons so that NaN edges are dropped along with empty bars.
            if (!(r.minY() < r.maxY()) || !(r.minX() < r.maxX()))
                continue;
            // A bar is entered in every band it touches: one from y = 100 to 150 goes into bands 1
            // and 2, which meet at 128.
            for (qint64 band = bandOf(r.minY()); band <= bandOf(r.maxY()); ++band)
                m_bands[band].append(i);
        }
        for (QList<qsizetype>& members : m_bands) {
            std::sort(members.begin(), members.end(), [this](qsizetype a, qsizetype b) {
                return m_paints[a].rect.minX() < m_paints[b].rect.minX();
            });
        }
    }

    // The bars overlapping the rectangle, in painting order.
    QList<qsizetype> overlapping(const Rect& rect) const
    {
        QList<qsizetype> found;
        if (!(rect.minY() < rect.maxY()) || !(rect.minX() < rect.maxX()))
            return found;
        for (qint64 band = bandOf(rect.minY()); band <= bandOf(rect.maxY()); ++band) {
            const auto members = m_bands.constFind(band);
            if (members == m_bands.cend())
                continue;
            for (qsizetype i : *members) {
                const Rect& r = m_paints[i].rect;
                // Members are sorted by left edge, so the first bar that starts at or beyond the
                // right side ends the search of this band.
                if (!(r.minX() < rect.maxX()))
                    break;
                // Sharing a band does not mean overlapping, since a band is 64 high; the exact
                // test is still needed.
                if (rect.minX() < r.maxX() && r.minY() < rect.maxY() && rect.minY() < r.maxY())
                    found.append(i);
            }
        }
        // Sorting the indexes restores painting order across bands. It also puts the duplicates of
        // a bar found in several bands next to each other, as std::unique requires.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    const Paint& operator[](qsizetype i) const { return m_paints[i]; }

private:
    static constexpr double bandHeight = 64;
    // Rounds down rather than toward zero, so y = -10 falls in band -1 and not in band 0.
    static qint64 bandOf(double y) { return qint64(std::floor(y / bandHeight)); }

    QList<Paint> m_paints;
    QHash<qint64, QList<qsizetype>> m_bands;
};

// The background under one title: the base map's pieces within the frame, with the bars over them.
BackgroundMap backgroundUnder(const Rect& frame, const BackgroundMap& base, const PaintedSpans& spans)
{
    BackgroundMap local;
    local.boundsLeft = std::max(frame.minX(), base.boundsLeft);
    local.boundsRight = std::min(frame.maxX(), base.boundsRight);
    local.boundsTop = std::max(frame.minY(), base.boundsTop);
    local.boundsBottom = std::min(frame.maxY(), base.boundsBottom);
    local.regions = base.regionsIntersecting(frame);
    // Continues the base map's sequence, so that the bars added below follow the overlays already
    // in it.
    local.overlaySequence = base.overlaySequence;
    for (qsizetype i : spans.overlapping(frame))
        local.addRect(spans[i].rect, spans[i].color);
    return local;
}

} // namespace

void QuartzDocumentRenderer::drawEvents(
    DrawingContext& context, const Rect& body, const BackgroundMap& baseMap) const
{
    const TimelineDocument& document = layout->document();
    const DocumentTheme& theme = document.theme();
    const QList<PositionedEvent> events = visibleEventsInDrawingOrder(body);
    // Runs parallel to events: the title pass reads styles[i] for events[i], so the first loop
    // must append exactly one style per event.
    QList<EventStyle> styles;
    styles.reserve(events.size());
    PaintedSpans spans;

    for (const PositionedEvent& event : events) {
        const PositionableEvent& positionable = event.positionableEvent;
        const EventDurationType type = positionable.durationType();
        styles.append(document.effectiveEventStyle(
            theme.eventStyle(positionable.eventStyleID(), type), type, event.sectionID()));
        const EventStyle& style = styles.last();
        if (type == EventDurationType::span) {
            const IntervalPainter painter = IntervalPainter::fromStyle(style);
            // Only spans are recorded. A title that lies over a point shape contrasts with the
            // background and bars there, not with the shape.
            spans.add(event.timeBounds, painter.fillColor);
            context.drawShapeLayer(painter.makeLayer(alignRect(event.timeBounds)));
        } else {
            PointShapePainter(style, document).draw(context.painter(), alignRect(event.timeBounds));
        }
    }
    spans.index();

    for (qsizetype i = 0; i < events.size(); ++i) {
        const PositionedEvent& event = events[i];
        if (!event.textFrame || eventsWithSuppressedTitles.contains(event.positionableEvent.id))
            continue;
        const TextFrame& frame = *event.textFrame;
        // A fixed text colour needs a single unclipped-by-region drawing. Otherwise the title is
        // drawn once per region: one that runs from a dark bar onto a light background is drawn
        // twice, each time limited to its region.
        if (const std::optional<Color>& color = styles[i].baseTextColor.specificColor()) {
            context.setFillColor(*color);
            drawTitleLines(context, frame, std::nullopt);
        } else {
            const BackgroundMap under = backgroundUnder(frame.frame, baseMap, spans);
            for (const BackgroundMap::Region& region : under.regionsIntersecting(frame.frame)) {
                context.setFillColor(contrastingBlackOrWhite(region.color, contrastBias));
                drawTitleLines(context, frame, region.rect());
            }
        }
        if (frame.containsAnyHyperlinks)
            recordLinkRegions(context, event);
    }
}

void QuartzDocumentRenderer::drawTitleLines(
    DrawingContext& context, const TextFrame& frame, const std::optional<Rect>& region) const
{
    // A clip costs the glyphs a slow path through the raster engine: a line whose ink lies well
    // inside its box and the region is drawn unclipped, which marks the same pixels. The margin
    // covers glyphs that hinting on the device grid moves a little.
    const QTransform device = context.deviceTransform();
    // The size of a device pixel in drawing units, with 1e-9 guarding the division. At a scale of
    // 0.5 a pixel is 2 units and so is the margin; at a scale of 2 it is 0.5 and the margin stays
    // at 1.
    const double pixel = 1 / std::max({ std::abs(device.m11()), std::abs(device.m22()), 1e-9 });
    const double margin = std::max(1.0, pixel);
    for (const TextFrame::PlacedLine& placed : frame.lines) {
        const Rect& bounds = placed.line.bounds;
        const Point origin = frame.origin(placed);
        const Rect a = alignRect(bounds.offsetBy(origin.x, origin.y));
        // The text origin is set back by the box's own offset, so that the box, not the origin,
        // lands on the aligned corner.
        const Point position { a.minX() - bounds.minX(), a.minY() - bounds.minY() };
        Rect clip(bounds.minX() + position.x, bounds.minY() + position.y, bounds.width(), bounds.height());
        if (region)
            clip = clip.intersection(*region);
        if (clip.isEmpty())
            continue;
        const std::optional<Rect> ink = placed.line.ctline.inkBounds();
        // A null ink box means the line marks nothing, so it is skipped. An absent one means the
        // extent is unknown, and the line is clipped.
        if (ink && ink->isNull())
            continue;
        const bool clipped = !ink || device.isRotating()
            || !clip.contains(ink->offsetBy(position.x, position.y).insetBy(-margin, -margin));
        if (clipped) {
            context.save();
            context.clipTo(clip);
        }
        context.drawTextLine(placed.line.ctline, position);
        if (clipped)
            context.restore();
    }
}

} // namespace vellumark
