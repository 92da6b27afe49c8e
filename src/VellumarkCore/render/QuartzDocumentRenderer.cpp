/*
 * Sets up a renderer for one drawing pass and supplies its entry points, background maps, link
 * recording and debug markup. The constructor fixes the layout, colours and content choices, which
 * the const drawing methods then only read. drawBody and drawLeftPanel wrap the painter in a
 * DrawingContext and hand over to drawArea, differing only in whether the area outside the time
 * bounds is shaded. The region map is the one thing written while drawing: recordLinkRegions fills
 * it and drawDebug outlines what it holds.
 */
#include "VellumarkCore/render/QuartzDocumentRenderer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/background/LayoutBackgroundMap.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/DrawingContext.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QFont>
#include <QPainter>

#include <cmath>

namespace vellumark {

// The layout must not be null, as the initializers read its document. They also depend on the
// member order: layout comes before the column layout and colors, and colors before the two
// backgrounds taken from it. An empty alignment function is replaced by the identity, so alignRect
// can be called without a check.
QuartzDocumentRenderer::QuartzDocumentRenderer(std::shared_ptr<const Layout> layout_,
    const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout_, ContentToDisplay including,
    SectionHeaderPolicy sectionHeaderPolicy_, const Selection* selection,
    std::shared_ptr<ActiveRegionMap> activeRegionMap_, bool addPDFLinks_,
    Colors::BackgroundColorMode backgroundColorMode,
    QSet<DocumentElementID<Event>> eventsWithSuppressedTitles_, AlignRect aligningRectsWith,
    bool drawDebugMarkup_)
    : layout(std::move(layout_))
    , leftPanelColumnLayout(leftPanelColumnLayout_.value_or(LeftPanelColumnLayout(layout->document())))
    , activeRegionMap(std::move(activeRegionMap_))
    , contentToDisplay(including)
    , addPDFLinks(addPDFLinks_)
    , eventsWithSuppressedTitles(std::move(eventsWithSuppressedTitles_))
    , drawDebugMarkup(drawDebugMarkup_)
    , alignRect(aligningRectsWith ? std::move(aligningRectsWith) : AlignRect(&identityAlignment))
    , colors(layout->document().theme(), backgroundColorMode)
    , docbg(colors.backgroundColor())
    , idxbg(colors.timelineHeaderBackgroundColor())
    , sectionHeaderPolicy(sectionHeaderPolicy_)
{
    // Only event ids are kept. A selection of other items alone leaves an empty set, while no
    // selection leaves selectedEvents absent.
    if (selection && selection->hasSelectedItems()) {
        QSet<DocumentElementID<Event>> events;
        for (const Selection::SelectedItem& item : selection->selectedItems) {
            if (const auto* id = std::get_if<DocumentElementID<Event>>(&item.id))
                events.insert(*id);
        }
        selectedEvents = std::move(events);
    }
}

QuartzDocumentRenderer QuartzDocumentRenderer::forCanvasView(
    std::shared_ptr<const Layout> layout, ContentToDisplay including, bool drawDebugMarkup)
{
    // The fresh region map lets recordLinkRegions collect regions, and drawDebug outline them,
    // without touching those of another drawing.
    return QuartzDocumentRenderer(std::move(layout), std::nullopt, including, SectionHeaderPolicy::omit,
        nullptr, std::make_shared<ActiveRegionMap>(), false, Colors::BackgroundColorMode::automatic(), {},
        &identityAlignment, drawDebugMarkup);
}

BackgroundMap QuartzDocumentRenderer::backgroundMap(const Rect& area, const std::optional<Rect>& base,
    bool timeIndex, bool sections, bool highlights, bool outside) const
{
    // A null area has nothing to collect from the layout, so the map is just the document
    // background over the base, or over an empty rect without one.
    if (area.isNull())
        return BackgroundMap(docbg, base.value_or(Rect()));
    const LayoutBackgroundSource source { layout->document(), layout->time(), layout->highlights(),
        layout->positionedSections, layout->positionedEvents };
    return layoutBackgroundMap(
        source, area, base, docbg, LayoutBackgroundParts { timeIndex, sections, highlights, false, outside });
}

void QuartzDocumentRenderer::drawBody(const Rect& rect, QPainter& painter) const
{
    DrawingContext context(painter);
    drawArea(context, rect, true);
}

void QuartzDocumentRenderer::drawLeftPanel(const Rect& rect, QPainter& painter) const
{
    DrawingContext context(painter);
    drawArea(context, rect, false);
}

// The fill depends on the documentBackground layer, but the border lines are drawn whatever the
// content set holds.
void QuartzDocumentRenderer::drawUpperLeftCorner(const Rect& rect, QPainter& painter) const
{
    DrawingContext context(painter);
    if (contentToDisplay.contains(ContentToDisplay::documentBackground))
        context.fillRect(rect, idxbg);
    GridlineStyle style = layout->document().theme().documentStyle.timelineHeader.horizontalBorderStyle;
    // A theme without a horizontal border still gets a solid line of width 2 in the corner.
    if (style.kind == GridlineStyle::Kind::none)
        style = GridlineStyle::solid(2);
    context.setLineStyle(style, 0, contrastingMidGray(idxbg, contrastBias));
    const double h = style.lineWidth() * 0.5;
    for (const TimeLayout::HorizontalBorder& border : layout->time().horizontalBorders()) {
        if (border.which == TimeIndexHorizontalLineStyle::middle)
            continue;
        // Half the line width is allowed for, so a line centred just outside the rect is still
        // drawn where its stroke reaches in. With width 2 and a rect ending at y = 0, a border at
        // 0.5 covers -0.5 to 1.5 and is stroked.
        if (rect.minY() <= border.y + h && border.y - h <= rect.maxY())
            context.strokeSegment({ rect.minX(), border.y }, { rect.maxX(), border.y });
    }
}

void QuartzDocumentRenderer::recordLinkRegions(DrawingContext& context, const PositionedEvent& event) const
{
    // Without a region map this returns before the PDF links too, so addPDFLinks has no effect on
    // its own.
    if (!activeRegionMap || !event.textFrame)
        return;
    const OpaqueDocumentElementID owner(event.positionableEvent.id);
    const std::vector<ActiveRegion> regions = event.textFrame->linkRegions(owner);
    // Called even when the event has no links, with an empty list under the same owner, so the map
    // is told about that as well.
    activeRegionMap->replaceRegions(owner, regions);
    if (addPDFLinks) {
        for (const ActiveRegion& region : regions)
            context.addLink(region.frame, region.action.url);
    }
}

void QuartzDocumentRenderer::drawDebug(
    DrawingContext& context, const Rect& rect, const QList<PositionedEvent>& events) const
{
    // Sets dash, width and colours itself rather than relying on what earlier drawing left in the
    // context.
    context.setLineDash({}, 0);
    context.setLineWidth(1);
    context.setFillColor(Color::sRGB(1, 1, 0.2, 0.5));
    context.setStrokeColor(Color::sRGB(1, 0, 1, 0.9));
    for (const PositionedEvent& event : events) {
        context.fillRect(event.intersectionBounds());
        if (event.textFrame)
            context.strokeRect(event.textFrame->frame);
    }
    context.setStrokeColor(Color::sRGB(1, 0, 0, 0.9));
    context.strokeRect(layout->contentRect());
    if (activeRegionMap) {
        context.setStrokeColor(Color::sRGB(0, 0, 0, 0.9));
        context.setLineDash({ 2, 2 }, 0);
        for (const ActiveRegion& region : activeRegionMap->regions)
            context.strokeRect(region.frame);
    }
    const Color gray = Color::sRGBGray(0.3);
    context.setStrokeColor(gray);
    context.setFillColor(gray);
    context.setLineDash({}, 0);
    context.setLineWidth(0.5);
    QFont font;
    font.setPixelSize(8);
    font.setWeight(QFont::Light);
    context.painter().setFont(font);
    // Gives the first multiple of 100 at or after a value, as an index. For x from 150 to 420 the
    // loop runs over 2, 3 and 4, marking 200, 300 and 400. The upper end is excluded, so a mark at
    // exactly 400 belongs to the rect that starts there, not to the one that ends there.
    const auto first = [](double v) { return static_cast<long long>(std::ceil(v / 100)); };
    for (long long i = first(rect.minX()); i < first(rect.maxX()); ++i) {
        for (long long j = first(rect.minY()); j < first(rect.maxY()); ++j) {
            const double x = 100.0 * double(i);
            const double y = 100.0 * double(j);
            context.strokeSegment({ x - 5, y }, { x + 5, y });
            context.strokeSegment({ x, y - 5 }, { x, y + 5 });
            // drawText takes its colour from the painter's pen, so the pen is set after the cross
            // has been stroked.
            context.painter().setPen(gray.toQColor());
            context.painter().drawText(QPointF(x + 2, y + 10),
                QStringLiteral("(%1,%2)").arg(QString::number(100 * i), QString::number(100 * j)));
        }
    }
}

} // namespace vellumark
