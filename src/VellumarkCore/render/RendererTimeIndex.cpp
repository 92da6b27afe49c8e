/*
 * Draws the time index: backgrounds first, then labels, header borders and collapsed heading rows,
 * and the vertical gridlines last. Backgrounds fill the caller's whole rect, while the rest keeps
 * to the part on the time axis. One background map serves the fills, the label colours and the
 * gridlines, so a label that crosses a highlight changes colour at its edge.
 */
#include "VellumarkCore/render/QuartzDocumentRenderer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/render/IndexLabelPlacement.h>

#include <ReZerere/graphics/ColorUtilities.h>

namespace vellumark {

namespace {

// The background the labels contrast with, from the colour mode and the
// header style (the rule of the index background, evaluated afresh).
Color labelBackground(const Colors& colors, const DocumentStyle& style)
{
    // A fixed background wins outright. Otherwise the header's own colour counts, and the
    // document's background stands in when the header has none. The mode's colour is the last
    // resort when the chosen one is not a specific colour.
    const Colors::BackgroundColorMode& mode = colors.backgroundColorMode;
    if (mode.kind == Colors::BackgroundColorMode::Kind::fixedBackground)
        return mode.color;
    const std::optional<ColorChoice>& header = style.timelineHeader.backgroundColor;
    if (!header)
        return style.backgroundColor.specificColor().value_or(mode.color);
    return header->specificColor().value_or(mode.color);
}

} // namespace

void QuartzDocumentRenderer::drawTimeIndex(const Rect& callerRect, QPainter& painter) const
{
    DrawingContext context(painter);
    context.save();
    const TimeLayout& time = layout->time();
    const DocumentStyle& style = layout->document().theme().documentStyle;
    const bool documentBackground = contentToDisplay.contains(ContentToDisplay::documentBackground);
    const BackgroundMap map = backgroundMap(callerRect, std::nullopt, documentBackground, false,
        contentToDisplay.contains(ContentToDisplay::timeHighlights), true);
    for (const BackgroundMap::Region& region : map.coloredRegions(!documentBackground))
        context.fillRect(alignRect(region.rect()), region.color);

    // Only the part on the time axis carries labels, borders and gridlines.
    Rect rect = callerRect;
    const HalfOpenRange<double>& axis = time.absoluteXRange();
    // With an axis from 0 to 1000, a rect from -50 to 300 becomes 0 to 300. A rect wholly off the
    // axis gets width 0 through std::max instead of a negative one, and the emptiness test below
    // then ends the drawing.
    if (rect.minX() < axis.lowerBound)
        rect
            = Rect(axis.lowerBound, rect.minY(), std::max(0.0, rect.maxX() - axis.lowerBound), rect.height());
    if (axis.upperBound < rect.maxX())
        rect = Rect(rect.minX(), rect.minY(), std::max(0.0, axis.upperBound - rect.minX()), rect.height());
    if (rect.isEmpty()) {
        // The early exit has to undo the save at the top, as the painter belongs to the caller.
        context.restore();
        return;
    }

    const bool unclipped = contentToDisplay.contains(ContentToDisplay::unclippedDateLabels);
    const bool clipped = contentToDisplay.contains(ContentToDisplay::clippedDateLabels);
    if (unclipped || clipped) {
        const std::optional<Color>& explicitColor = style.timelineHeader.textColor.specificColor();
        const Color labelColor
            = explicitColor.value_or(contrastingBlackOrWhite(labelBackground(colors, style), contrastBias));
        context.setFillColor(labelColor);
        context.setStrokeColor(labelColor);
        context.setLineDash({}, 0);
        context.setLineWidth(0.5);
        const double s = time.timeScalePoints();
        for (const TimeLayout::PositionedLabel& label : time.labels()) {
            // No placement means that the label is not shown at this scale and leading edge.
            const std::optional<IndexLabelPlacement> placed = placeIndexLabel(label, s, timeIndexLeadingEdge);
            if (!placed)
                continue;
            const Rect& bounds = label.textLine.bounds;
            const Rect& l = placed->rect;
            const double cw = placed->width;
            const bool inside = rect.contains(l);
            // The two flags divide the labels between them: one admits those wholly inside the
            // rect, the other those cut by its edge. With both set, a label is drawn in either
            // case.
            if (!((unclipped && inside) || (clipped && !inside && rect.intersects(l))))
                continue;
            // Clips to the placed width, which can differ from the text's own, so a long label is
            // cut there. The save and restore keep that clip from reaching the next label.
            const auto drawLine = [&] {
                const Rect a = alignRect(l);
                const Point position { a.minX() - bounds.minX(), a.minY() - bounds.minY() };
                context.save();
                context.clipTo(Rect(a.minX(), a.minY(), cw, bounds.height()));
                context.drawTextLine(label.textLine.ctline, position);
                context.restore();
            };
            if (explicitColor) {
                context.setFillColor(*explicitColor);
                drawLine();
            } else {
                // The label is drawn once per region under it, each time clipped to that region
                // and in black or white to suit it. The clip in drawLine narrows this one further.
                for (const BackgroundMap::Region& region : map.regionsIntersecting(l)) {
                    const Color color = contrastingBlackOrWhite(region.color, contrastBias);
                    context.save();
                    context.clipTo(region.rect());
                    context.setFillColor(color);
                    context.setStrokeColor(color);
                    drawLine();
                    context.restore();
                }
            }
            if (drawDebugMarkup)
                context.strokeRect(l);
        }

        const QList<TimeLayout::HorizontalBorder>& borders = time.horizontalBorders();
        // Borders and collapsed rows belong to the header, which lies at negative y, so a rect
        // that starts at 0 or below has none. They are drawn only when labels are displayed too.
        if (rect.minY() < 0 && !borders.isEmpty()
            && contentToDisplay.contains(ContentToDisplay::horizontalGridlines)) {
            GridlineStyle borderStyle = style.timelineHeader.horizontalBorderStyle;
            if (borderStyle.kind == GridlineStyle::Kind::none)
                borderStyle = GridlineStyle::solid(2);
            const Color gray = contrastingMidGray(idxbg, contrastBias);
            context.setLineStyle(borderStyle, 0, gray);
            // The slack by which a border may lie outside the rect and still be stroked: a width
            // of 2 gives 0.25.
            const double h = double(borderStyle.width) / 8;
            for (const TimeLayout::HorizontalBorder& border : borders) {
                if (rect.minY() <= border.y + h && border.y - h <= rect.maxY())
                    context.strokeSegment({ rect.minX(), border.y }, { rect.maxX(), border.y });
            }
            for (const CollapsedTimeIndexRow& row : time.collapsedHeadingRows()) {
                const double top = row.bottomY - row.height;
                if (top >= rect.maxY() || rect.minY() >= row.bottomY)
                    continue;
                // Only down to the row's bottom: the full height from a raised top would cover the next row.
                const double y = std::max(top, rect.minY());
                context.fillRect(Rect(rect.minX(), y, rect.width(), row.bottomY - y), gray);
            }
        }
    }

    // Uses the trimmed rect, so gridlines stop at the ends of the axis, and runs whether or not
    // labels are displayed.
    if (contentToDisplay.contains(ContentToDisplay::verticalGridlines))
        drawTimeGridlines(context, map, rect, 0.0);
    context.restore();
}

} // namespace vellumark
