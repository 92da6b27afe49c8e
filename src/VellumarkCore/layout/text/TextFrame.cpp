/*
 * Paints a finished frame and lists its link areas. Both paths shift each line's baseline-relative
 * boxes by origin(), so a frame moved after layout needs no other update. Painting then passes the
 * moved box through the caller's positioning, while link areas stay in layout coordinates.
 */
#include "VellumarkCore/layout/text/TextFrame.h"

#include <ReZerere/graphics/BackgroundMap.h>
#include <ReZerere/graphics/ColorUtilities.h>

#include <QPainter>

namespace vellumark {

namespace {

void drawLines(QPainter& painter, const TextFrame& frame, const TextFrame::Positioning& position)
{
    for (const TextFrame::PlacedLine& placed : frame.lines) {
        const Rect& bounds = placed.line.bounds;
        const Point origin = frame.origin(placed);
        const Point p = position(bounds.offsetBy(origin.x, origin.y));
        painter.save();
        painter.setClipRect(Rect(p, bounds.size).toQRectF(), Qt::IntersectClip);
        // The positioning yields the box's top-left corner, but a line is drawn from its baseline
        // start, so the box's own offset is taken off: with p.y 100 and minY -12 the baseline
        // lands at 112.
        placed.line.ctline.draw(painter, { p.x - bounds.minX(), p.y - bounds.minY() });
        painter.restore();
    }
}

void setTextColor(QPainter& painter, const Color& color)
{
    const QColor qColor = color.toQColor();
    painter.setPen(qColor);
    painter.setBrush(qColor);
}

} // namespace

void TextFrame::draw(QPainter& painter, const std::optional<Color>& color, const BackgroundMap& backgroundMap,
    const Positioning& position) const
{
    painter.save();
    if (color) {
        setTextColor(painter, *color);
        drawLines(painter, *this, position);
    } else {
        // Every line is drawn again for each region; the line clips intersect the region's clip,
        // so a glyph crossing a border can change colour there.
        for (const BackgroundMap::Region& region : backgroundMap.regionsIntersecting(frame)) {
            painter.save();
            painter.setClipRect(region.rect().toQRectF(), Qt::IntersectClip);
            setTextColor(painter, contrastingBlackOrWhite(region.color, contrastBias));
            drawLines(painter, *this, position);
            painter.restore();
        }
    }
    painter.restore();
}

std::vector<ActiveRegion> TextFrame::linkRegions(const OpaqueDocumentElementID& ownedBy) const
{
    std::vector<ActiveRegion> regions;
    if (!containsAnyHyperlinks)
        return regions;
    for (const PlacedLine& placed : lines) {
        const Point at = origin(placed);
        for (const auto& [rect, url] : placed.line.linkRects())
            regions.push_back({ rect.offsetBy(at.x, at.y),
                ActiveRegionAction::externalLink(url), ownedBy });
    }
    return regions;
}

} // namespace vellumark
