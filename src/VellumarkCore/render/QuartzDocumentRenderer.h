#pragma once

#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/render/ContentToDisplay.h>
#include <VellumarkCore/theme/Colors.h>

#include <ReZerere/graphics/BackgroundMap.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace vellumark {

class ActiveRegionMap;
class DrawingContext;
class Layout;
struct PositionedImage;
struct Selection;
struct GridlineStyle;

// Draws a laid-out document into any QPainter: the timeline body, the left
// panel of section headers, the corner beside the time index and the time
// index band. Made for one drawing pass and dropped; it never changes the
// layout or the document. Its only side effects besides drawing are the link
// regions it records and the PDF links it may write.
//
// Everything is drawn in layout coordinates (x along the time axis, y growing
// downward from the top of the body, the time index at negative y): the
// caller's painter transformation maps them onto the target.
struct QuartzDocumentRenderer {
    enum class SectionHeaderPolicy {
        // No header bands: the body is the whole drawn rect.
        omit,
        // Header columns start at the rect's left edge, bands above sections span the rect.
        drawInRect,
        // Header columns start at x = 0, bands above sections span from the content origin.
        drawNative,
    };

    using AlignRect = std::function<Rect(const Rect&)>;

    std::shared_ptr<const Layout> layout;
    std::optional<QSet<DocumentElementID<Event>>> selectedEvents;
    LeftPanelColumnLayout leftPanelColumnLayout;
    std::shared_ptr<ActiveRegionMap> activeRegionMap;
    ContentToDisplay contentToDisplay;
    bool addPDFLinks = false;
    QSet<DocumentElementID<Event>> eventsWithSuppressedTitles;
    bool drawDebugMarkup = false;
    AlignRect alignRect;
    Colors colors;
    Color docbg;
    Color idxbg;
    SectionHeaderPolicy sectionHeaderPolicy = SectionHeaderPolicy::omit;
    // Where the time index is cut off on the left (a view's visible edge, a
    // page's or an image's): a label that would cross it is drawn whole
    // right of it while its cell leaves room, else left out.
    std::optional<double> timeIndexLeadingEdge;

    // The selection only orders events; the column layout defaults to the
    // document's own; an absent region map disables link regions and PDF links.
    QuartzDocumentRenderer(std::shared_ptr<const Layout> layout,
        const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout, ContentToDisplay including,
        SectionHeaderPolicy sectionHeaderPolicy, const Selection* selection,
        std::shared_ptr<ActiveRegionMap> activeRegionMap, bool addPDFLinks,
        Colors::BackgroundColorMode backgroundColorMode,
        QSet<DocumentElementID<Event>> eventsWithSuppressedTitles, AlignRect aligningRectsWith,
        bool drawDebugMarkup);

    // The identity, for printing and export.
    static Rect identityAlignment(const Rect& rect) { return rect; }

    // One drawing of a canvas view's content: no selection, links kept only
    // for this drawing, the automatic background, no alignment.
    static QuartzDocumentRenderer forCanvasView(
        std::shared_ptr<const Layout> layout, ContentToDisplay including, bool drawDebugMarkup);

    void drawBody(const Rect& rect, QPainter& painter) const;
    void drawLeftPanel(const Rect& rect, QPainter& painter) const;
    void drawUpperLeftCorner(const Rect& rect, QPainter& painter) const;
    void drawTimeIndex(const Rect& rect, QPainter& painter) const;

    // The events that meet the body rect widened by half a span height, in
    // drawing order: spans before points, unselected before selected, then
    // from left to right.
    QList<PositionedEvent> visibleEventsInDrawingOrder(const Rect& body) const;
    // The body rect of a drawn rect: what the header columns leave of it.
    Rect bodyRect(const Rect& rect) const;

    // Shared with the time index.
    void drawTimeGridlines(
        DrawingContext& context, const BackgroundMap& map, const Rect& rect, double phaseOffset) const;
    void drawHorizontalDividers(
        double xOffset, bool fullWidth, DrawingContext& context, const Color& color, const Rect& rect) const;

private:
    void drawArea(DrawingContext& context, const Rect& rect, bool shadeOutsideTimeBounds) const;
    void drawImageLines(DrawingContext& context, const PositionedImage& image) const;
    void drawImageBitmap(DrawingContext& context, const PositionedImage& image) const;
    void drawSectionHeaders(DrawingContext& context, const Rect& rect) const;
    void drawEvents(DrawingContext& context, const Rect& body, const BackgroundMap& map) const;
    // Each line clipped to its box, and to the region when there is one.
    void drawTitleLines(
        DrawingContext& context, const TextFrame& frame, const std::optional<Rect>& region) const;
    void recordLinkRegions(DrawingContext& context, const PositionedEvent& event) const;
    void drawDebug(DrawingContext& context, const Rect& rect, const QList<PositionedEvent>& events) const;
    BackgroundMap backgroundMap(const Rect& area, const std::optional<Rect>& base, bool timeIndex,
        bool sections, bool highlights, bool outside) const;
};

} // namespace vellumark
