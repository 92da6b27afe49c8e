/*
 * Paints the document's body area in a fixed order, each step covering the ones before it.
 * drawArea cuts off the strip that the left header columns cover, builds one BackgroundMap for the
 * remaining body, and hands that map to the fills, the vertical gridlines and the events, so that
 * lines and titles contrast with what lies under them. Image lines come before the events and
 * image bitmaps after them. Section headers and their column dividers come last, over the edge of
 * the body. The layout supplies positions already computed; the code here selects, colours and
 * strokes them.
 */
#include "VellumarkCore/render/QuartzDocumentRenderer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/layout/text/TypesetLine.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/render/SectionTitleDocument.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace vellumark {

namespace {

// Shows a bitmap stored in an EXIF orientation upright, in y-down space about
// its centre: the turn or mirror that undoes the stored one.
QTransform uprightTransform(ImageOrientation orientation)
{
    // QTransform takes m11, m12, m21, m22, so x' = m11·x + m21·y and y' = m12·x + m22·y. For left
    // that gives x' = y and y' = -x: the point (1, 0) on the right edge goes to (0, -1), the top
    // edge in y-down space, which is a quarter turn counter-clockwise.
    switch (orientation) {
    case ImageOrientation::up:
        return {};
    case ImageOrientation::upMirrored:
        return QTransform(-1, 0, 0, 1, 0, 0);
    case ImageOrientation::down:
        return QTransform(-1, 0, 0, -1, 0, 0);
    case ImageOrientation::downMirrored:
        return QTransform(1, 0, 0, -1, 0, 0);
    case ImageOrientation::left: // stored turned a quarter clockwise: turn it back
        return QTransform(0, -1, 1, 0, 0, 0);
    case ImageOrientation::right:
        return QTransform(0, 1, -1, 0, 0, 0);
    case ImageOrientation::leftMirrored: // transposed
        return QTransform(0, 1, 1, 0, 0, 0);
    case ImageOrientation::rightMirrored: // transversed
        return QTransform(0, -1, -1, 0, 0, 0);
    }
    // A value that matches no case is drawn as stored.
    return {};
}

} // namespace

// Returns the part of rect that the left header columns leave free. With columns 120 wide and a
// rect from x = 50 to 450 that starts left of the content origin, columns drawn at 0 cover 70
// points, so the body runs from 120 to 450. Under drawInRect the columns start at the rect's own
// left edge, cover the full 120, and the body runs from 170 to 450.
Rect QuartzDocumentRenderer::bodyRect(const Rect& rect) const
{
    if (sectionHeaderPolicy == SectionHeaderPolicy::omit)
        return rect;
    const double columns = leftPanelColumnLayout.totalWidth();
    const double headerX = sectionHeaderPolicy == SectionHeaderPolicy::drawInRect ? rect.minX() : 0.0;
    if (columns > 0 && rect.minX() < layout->contentOriginX()) {
        const double covered = headerX + columns - rect.minX();
        if (rect.width() > covered)
            return Rect(rect.minX() + covered, rect.minY(), rect.width() - covered, rect.height());
        // The columns cover the whole rect. drawArea then skips gridlines, events and images but
        // still draws the headers.
        return Rect::null();
    }
    return rect;
}

void QuartzDocumentRenderer::drawArea(
    DrawingContext& context, const Rect& rect, bool shadeOutsideTimeBounds) const
{
    context.save();
    const Rect body = bodyRect(rect);

    // The map is built whichever content flags are set, because gridlines and event titles take
    // their contrast from its regions even when the document background is not displayed.
    const bool documentBackground = contentToDisplay.contains(ContentToDisplay::documentBackground);
    const BackgroundMap map = backgroundMap(body, rect, documentBackground,
        contentToDisplay.contains(ContentToDisplay::sectionBackgrounds),
        contentToDisplay.contains(ContentToDisplay::timeHighlights), shadeOutsideTimeBounds);
    for (const BackgroundMap::Region& region : map.coloredRegions(!documentBackground))
        context.fillRect(alignRect(region.rect()), region.color);

    const bool hasBody = !body.isEmpty();
    if (contentToDisplay.contains(ContentToDisplay::verticalGridlines) && hasBody)
        drawTimeGridlines(context, map, rect, 0.0);
    // The full-width pass starts at the body's left edge and also draws the dividers that have no
    // section depth; the pass after the headers leaves those out.
    if (contentToDisplay.contains(ContentToDisplay::horizontalGridlines) && hasBody)
        drawHorizontalDividers(0.0, true, context, docbg, body);

    // Found once and used twice: the lines go under the events and the bitmaps over them, so the
    // two loops cannot be merged.
    const QList<PositionedImage> images
        = hasBody ? imagesInRect(layout->positionedImages, body) : QList<PositionedImage>();
    if (contentToDisplay.contains(ContentToDisplay::attachedImageDecor)) {
        for (const PositionedImage& image : images)
            drawImageLines(context, image);
    }
    if (contentToDisplay.contains(ContentToDisplay::events) && hasBody)
        drawEvents(context, body, map);
    if (contentToDisplay.contains(ContentToDisplay::attachedImages)) {
        for (const PositionedImage& image : images)
            drawImageBitmap(context, image);
    }

    // Headers follow the body because their fills are opaque to whatever was painted before in the
    // same place. Their dividers must come after those fills, or the fills would cover them.
    if (sectionHeaderPolicy != SectionHeaderPolicy::omit) {
        drawSectionHeaders(context, rect);
        if (contentToDisplay.contains(ContentToDisplay::horizontalGridlines)) {
            // The same choice of left edge as in bodyRect and drawSectionHeaders. The three have
            // to agree, or the dividers and the free body area would no longer match the header
            // columns.
            const double headerX = sectionHeaderPolicy == SectionHeaderPolicy::drawInRect ? rect.minX() : 0.0;
            drawHorizontalDividers(headerX, false, context, docbg,
                Rect(headerX, rect.minY(), leftPanelColumnLayout.totalWidth(), rect.height()));
        }
    }

    if (drawDebugMarkup)
        drawDebug(context, rect, hasBody ? visibleEventsInDrawingOrder(body) : QList<PositionedEvent>());
    context.restore();
}

// Strokes each gridline piecewise, once per background region it crosses, so that its gray can
// change with the colour below it. A line that passes from a light section into a dark one is
// drawn as two segments in two colours.
void QuartzDocumentRenderer::drawTimeGridlines(
    DrawingContext& context, const BackgroundMap& map, const Rect& rect, double phaseOffset) const
{
    const TimeLayout& time = layout->time();
    const QList<QList<TimeLayout::PositionedGridline>>& rows = time.gridlines();
    if (rows.isEmpty())
        return;
    const QList<TimeIndexStyle::Row>& styles = time.config().rows;
    // Rows and styles are paired by index. Taking the smaller count keeps both lists within bounds
    // when their sizes differ.
    const qsizetype count = std::min(rows.size(), qsizetype(styles.size()));
    const double scale = time.timeScalePoints();
    for (const BackgroundMap::Region& region : map.regionsIntersecting(rect)) {
        const Rect g = region.rect();
        const Color color = contrastingMidGray(region.color, contrastBias);
        for (qsizetype r = 0; r < count; ++r) {
            const GridlineStyle& style = styles[r].gridStyle;
            // The region's top goes into the dash phase because every region strokes its own piece
            // of the line. A false result means there is nothing to stroke in this style, so the
            // whole row is passed over.
            if (!context.setLineStyle(style, phaseOffset + g.minY(), color))
                continue;
            const double width = style.lineWidth();
            for (const TimeLayout::PositionedGridline& line : rows[r]) {
                const double x = line.normalizedX * scale;
                // A line centred slightly outside the region can still reach into it, hence the
                // tolerance of two widths. For a region from 100 to 200 and a width of 1, x may
                // lie between 98 and 202. A line that begins at or below the region's bottom is
                // skipped.
                if (!(g.minX() - 2 * width < x && x < g.maxX() + 2 * width && line.topY < g.maxY()))
                    continue;
                const double y0 = std::max(line.topY, g.minY());
                // The width of 10 only gives alignRect a proper rectangle to work on; the segment
                // uses its left edge, top and bottom.
                const Rect a = alignRect(Rect(x, y0, 10, g.maxY() - y0));
                context.strokeSegment({ a.minX(), a.minY() }, { a.minX(), a.maxY() });
            }
        }
    }
}

// Works in two modes. With fullWidth each divider starts at the rect's left edge and xOffset is
// unused. Without it only dividers with a section depth are drawn, each starting at the header
// column of that depth, with xOffset as the left edge of the columns.
void QuartzDocumentRenderer::drawHorizontalDividers(
    double xOffset, bool fullWidth, DrawingContext& context, const Color& color, const Rect& rect) const
{
    const DocumentStyle& style = layout->document().theme().documentStyle;
    const Color lineColor = contrastingMidGray(color, contrastBias);
    const double p = style.pointsBetweenTracks;
    // A divider with y below 1 is drawn only if dates are hidden or the timeline header has no
    // bottom border of its own, which would otherwise double it.
    const bool drawTop = style.hideAllDates
        || !style.timelineHeader.horizontalBorders.contains(TimeIndexHorizontalLineStyle::bottom);
    const bool headersAbove = style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove;
    // The range is widened by the track spacing on both sides, so dividers just outside the rect
    // are fetched too.
    for (const PositionedTrackDivider& divider :
        layout->trackDividersInYRange({ rect.minY() - p, rect.maxY() + p })) {
        if (divider.y < 1 && !drawTop)
            continue;
        if (headersAbove && divider.sectionDepth == 1)
            continue;
        // Depth counts from 1 while the style list counts from 0, so depth 1 takes the first
        // style. With two styles, depth 3 falls back to the track style, as does a divider without
        // a depth.
        const std::optional<int> depth = divider.sectionDepth;
        const GridlineStyle lineStyle
            = depth && *depth >= 1 && *depth <= style.sectionDividerGridStyles.size()
            ? style.sectionDividerGridStyles[*depth - 1]
            : style.trackGridStyle;
        double x0 = rect.minX();
        if (!fullWidth) {
            if (!depth)
                continue;
            // A divider of depth 2 starts at the left edge of column 1, which leaves column 0,
            // holding the enclosing section's header, uncrossed. Depths without a column are
            // skipped.
            const int column = *depth - 1;
            if (column < 0 || column >= leftPanelColumnLayout.columnCount())
                continue;
            x0 = std::max(xOffset + leftPanelColumnLayout.xExtent({ column, column + 1 }).left, rect.minX());
        }
        if (!context.setLineStyle(lineStyle, x0, lineColor))
            continue;
        const Rect a = alignRect(Rect(x0, divider.y, rect.maxX() - x0, 10));
        context.strokeSegment({ a.minX(), a.minY() }, { a.maxX(), a.minY() });
    }
}

// Draws the line from the anchor point to the image and the frame around the image. Both need a
// stored style and a known intersection with the border; without the intersection the frame is
// left out as well.
void QuartzDocumentRenderer::drawImageLines(DrawingContext& context, const PositionedImage& image) const
{
    const DocumentTheme& theme = layout->document().theme();
    const EmbeddedImageStyle* stored = theme.imageStyles.find(image.id());
    if (!stored || !image.anchorLineBorderIntersection)
        return;
    const EmbeddedImageStyle& style = *stored;
    if (style.anchorLineStyle.kind == GridlineStyle::Kind::none
        && style.borderLineStyle.kind == GridlineStyle::Kind::none)
        return;
    const Color color
        = style.lineColor.specificColor().value_or(contrastingBlackOrWhite(docbg, contrastBias));
    if (context.setLineStyle(style.anchorLineStyle, 0, color))
        context.strokeSegment(image.anchorPoint, *image.anchorLineBorderIntersection);
    if (context.setLineStyle(style.borderLineStyle, 0, color)) {
        // The rectangle grows by half the line width so that the stroke lies outside the picture.
        // A border of width 4 is centred 2 points out and covers 0 to 4 points beyond the edge.
        const double half = style.borderLineStyle.lineWidth() / 2;
        context.strokeRect(alignRect(image.rect).insetBy(-half, -half));
    }
}

void QuartzDocumentRenderer::drawImageBitmap(DrawingContext& context, const PositionedImage& image) const
{
    if (!image.image || image.rect.isEmpty())
        return;
    const ImageOrientation orientation = image.image->orientation();
    context.save();
    context.translate(image.rect.midX(), image.rect.midY());
    // Combining with the current transform keeps the translation and the view's own scaling;
    // replacing it would lose both. The turn is therefore made about the image's centre, which is
    // now the origin.
    context.painter().setTransform(uprightTransform(orientation), true);
    double w = image.rect.width();
    double h = image.rect.height();
    // The size is given in the bitmap's own axes, before the turn. A frame of 200 by 100 holding a
    // quarter-turned picture needs a drawing of 100 by 200, which the transform then turns to fill
    // the frame.
    if (swapsWidthAndHeight(orientation))
        std::swap(w, h);
    context.painter().setRenderHint(QPainter::SmoothPixmapTransform, true);
    context.drawImage(image.image->originalImage(), Rect(-w / 2, -h / 2, w, h));
    context.restore();
}

void QuartzDocumentRenderer::drawSectionHeaders(DrawingContext& context, const Rect& rect) const
{
    const DocumentTheme& theme = layout->document().theme();
    const bool inRect = sectionHeaderPolicy == SectionHeaderPolicy::drawInRect;
    const double headerX = inRect ? rect.minX() : 0.0;
    const double bandX = inRect ? rect.minX() : layout->contentOriginX();
    // Outside drawInRect the band reaches the content's right end or the rect's, whichever is
    // farther. With an origin of 100, content 500 wide and a rect ending at 800, the band is 700
    // wide.
    const double bandWidth = inRect
        ? rect.width()
        : std::max(layout->contentOriginX() + layout->contentWidth(), rect.maxX()) - layout->contentOriginX();
    // Drawn into a page, a section that goes on from above the page repeats
    // its header at the page's top, below those of the sections holding it.
    double repeatedHeadersY = rect.minY();
    for (const PositionedSection& section : layout->sectionsInYRange({ rect.minY(), rect.maxY() })) {
        Rect header;
        if (const PositionedSection::OnLeft* onLeft = section.headerOnLeft()) {
            // A header whose column range goes past the panel is skipped before xExtent is asked
            // for columns that do not exist.
            if (onLeft->inColumns.upperBound > leftPanelColumnLayout.columnCount())
                continue;
            const PositionedSectionHeaderColumn extent = leftPanelColumnLayout.xExtent(onLeft->inColumns);
            header = Rect(headerX + extent.left, onLeft->fromY, extent.right - extent.left,
                onLeft->toY - onLeft->fromY);
        } else {
            const auto& across = std::get<PositionedSection::AcrossTop>(section.headerPos);
            header = Rect(bandX, section.top, bandWidth, across.toY - section.top);
            // Relies on enclosing sections coming before the ones they hold. With the page top at
            // 1000 and headers 20 high, an outer header from above moves to 1000 and the next one
            // to 1020. The section must extend below the moved header: one that ends at 1030 fails
            // the test against 1040 and keeps its place.
            if (inRect && header.minY() < repeatedHeadersY && section.bottom > repeatedHeadersY + header.height()) {
                header = Rect(bandX, repeatedHeadersY, bandWidth, header.height());
                repeatedHeadersY = header.maxY();
            }
        }
        const SectionStyle style = theme.sectionStyle(section.section.id);
        const Color background = style.sectionHeaderBackgroundColor.cgColor();
        const Color text
            = style.baseTextColor.specificColor().value_or(contrastingBlackOrWhite(background, contrastBias));
        // Only the visible part is filled and clipped to, while the title is laid out in the full
        // header. A header cut by the rect's edge thus keeps its text in the same position.
        const Rect visible = header.intersection(rect);
        if (visible.isEmpty())
            continue;
        context.fillRect(visible, background);
        // A collapsed section with its header on the left shows the background without a title.
        if (section.hasHeaderOnLeft() && section.section.state == Section::State::collapsed)
            continue;
        QTextDocument document;
        fillSectionTitleDocument(document, section.section.title, text, addPDFLinks, header.width() - 16);
        const QSizeF used = document.documentLayout()->documentSize();
        const double x = header.minX() + 8;
        // Centres the title but never starts above the header. In a header from 100 to 120, a
        // title 12 high starts at 104; one 30 high would start at 95 and is held at 100, so its
        // first lines stay visible.
        const double y = std::max(header.midY() - used.height() / 2, header.minY());
        context.save();
        context.clipTo(visible);
        context.translate(x, y);
        QAbstractTextDocumentLayout::PaintContext paint;
        paint.palette.setColor(QPalette::Text, text.toQColor());
        document.documentLayout()->draw(&context.painter(), paint);
        context.restore();
    }
}

} // namespace vellumark
