/*
 * Finds what lies under a window point in the timeline, which header view and popover anchor
 * belong to a selected item, and which mouse cursor fits the cursor state. A hit is sought layer
 * by layer, and the first match wins: time index, left panel, images, headers across the top,
 * events, then collapsed sections. Each layer has its own coordinates, so the window point is
 * converted anew for each. Images, events and sections come from the current layout, without which
 * the body is plain background.
 */
#include "VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/hittest/EventHitTester.h>
#include <VellumarkCore/layout/hittest/ImageHitTester.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>

#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <QCursor>
#include <QPixmap>

#include <algorithm>

// Outside any namespace, as the resource system requires.
static void initCursorResources()
{
    Q_INIT_RESOURCE(VellumarkAppResources);
}

namespace vellumark {

namespace {

// The metrics with which the mouse hits events and images.
constexpr HitTestMetrics mouseHitTestMetrics { 5.0, 5.0, 2.0, 0.0 };
// Measured in the index view's units, which grow with the magnification: at 2x the zone reaches 10
// points to either side on screen.
constexpr double columnEdgeTolerance = 5.0;
constexpr double smallestAnchorSide = 5.0;

// The part of the view's bounds that its superviews do not clip away.
Rect visibleRectOf(const CocoaView* view)
{
    Rect r = view->bounds();
    // Each ancestor's bounds are brought into the view's own coordinates before the cut, so the
    // result can be compared with points converted to that view.
    for (const CocoaView* ancestor = view->superview(); ancestor; ancestor = ancestor->superview())
        r = r.intersection(view->convertFrom(ancestor->bounds(), ancestor));
    return r;
}

} // namespace

MouseHit TimelineView::mouseHit(Point pointInWindow) const
{
    const Point p = convertFrom(pointInWindow, nullptr);
    if (!bounds().contains(p))
        return MouseHit::None {};

    if (effectiveTimeIndexHeight() > 0 && !m_indexView->isHidden()) {
        const Point ip = m_indexView->convertFrom(pointInWindow, nullptr);
        const Rect R = visibleRectOf(m_indexView).intersection(m_indexView->convertFrom(bounds(), this));
        // The lower edge is test enough: the point is already known to be inside the timeline, and
        // the index runs along its top. The corner above the left panel passes too, with an x
        // below R.minX().
        if (ip.y <= R.maxY()) {
            const int n = m_leftSectionHeadersView->leftPanelColumnLayout.columnCount();
            if (n == 0 || m_leftSectionHeadersScrollView->isHidden())
                return MouseHit::TimeIndexBackground {};
            // The edge between the panel and the body belongs to the last column.
            if (std::abs(ip.x - R.minX()) < columnEdgeTolerance)
                return MouseHit::HeaderColumnResizeZone { n - 1 };
            // With R.minX() at 300, an x of 297 or 304 has already gone to the resize zone; 290
            // ends here, and 310 goes on to the index.
            if (ip.x < R.minX())
                return MouseHit::LeftPanelBackground {};
            return MouseHit::TimeIndexBackground {};
        }
    }

    if (!m_leftSectionHeadersScrollView->isHidden()) {
        const Point lp = m_leftSectionHeadersView->convertFrom(pointInWindow, nullptr);
        // The panel keeps every point in its visible part, so nothing in the body is tried for it.
        if (visibleRectOf(m_leftSectionHeadersView).contains(lp))
            return m_leftSectionHeadersView->mouseHit(lp).value_or(MouseHit::LeftPanelBackground {});
    }

    const Point bp = m_bodyView->convertFrom(pointInWindow, nullptr);
    if (!visibleRectOf(m_bodyView).contains(bp))
        return MouseHit::None {};

    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return MouseHit::DocumentBodyBackground {};
    const Selection selection = m_ec->sel();

    const ImageHitTester images { mouseHitTestMetrics, layout->positionedImages,
        m_ec->doc().embeddedObjects() };
    // Images are tried before headers and events, so an image lying over either takes the hit.
    if (std::optional<ImageHitTester::Hit> hit = images.hit(bp, selection, false)) {
        if (const auto* handle = std::get_if<ImageHitTester::HandleHit>(&*hit))
            return MouseHit::EmbeddedObjectResizeHandle { handle->id, handle->handle };
        const auto& body = std::get<ImageHitTester::BodyHit>(*hit);
        return MouseHit::EmbeddedObject { body.id, body.centeredAt };
    }

    if (std::optional<MouseHit> hit
        = m_aboveSectionHeadersView->mouseHit(m_aboveSectionHeadersView->convertFrom(pointInWindow, nullptr)))
        return *hit;

    const EventHitTester events { mouseHitTestMetrics, layout->positionedEvents };
    if (std::optional<EventHitTester::Hit> hit = events.hit(bp, selection, false)) {
        if (const auto* zone = std::get_if<EventHitTester::ResizeZoneHit>(&*hit))
            return MouseHit::EventResizeZone { zone->eventID, zone->edge };
        const auto& event = std::get<EventHitTester::EventHit>(*hit);
        // A region counts only once an event has been hit; the lookup itself goes by the point
        // alone, not by the event.
        if (std::optional<ActiveRegion> region = m_bodyView->activeRegionMap()->region(bp))
            return MouseHit::EventActiveRegion { event.eventID, *region };
        return MouseHit::Event { event.eventID };
    }

    // Only y is looked at, so a collapsed section answers as its header across the whole width of
    // the body. In an expanded one the point is background.
    if (std::optional<PositionedSection> section = layout->innermostSectionAtY(bp.y);
        section && section->section.state == Section::State::collapsed)
        return MouseHit::SectionHeader { section->section.id };
    return MouseHit::DocumentBodyBackground {};
}

SectionHeaderView* TimelineView::sectionHeaderView(const DocumentElementID<Section>& id) const
{
    SectionHeaderView* pinned = m_aboveSectionHeadersView->pinnedHeader();
    // A hidden pinned header is passed over even if it holds the right section; the headers across
    // the top come next, then those in the left panel.
    if (!pinned->isHidden() && pinned->section.id == id)
        return pinned;
    if (SectionHeaderView* view = m_aboveSectionHeadersView->sectionHeaderViews().value(id))
        return view;
    return m_leftSectionHeadersView->sectionHeaderViews().value(id);
}

// Gives the visible part of the item in this view's coordinates, at least 5 wide and 5 high. There
// is no anchor without a layout, for an item the layout or the header views do not have, or for
// other kinds of item.
std::optional<Rect> TimelineView::popoverAnchorRect(const Selection::SelectedItem& item) const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return std::nullopt;
    Rect target;
    Rect visible;
    if (std::optional<Selection::EventID> id = item.eventID()) {
        const std::optional<PositionedEvent> event = layout->positionedEvent(*id);
        if (!event)
            return std::nullopt;
        target = convertFrom(event->timeBounds, m_bodyView);
        visible = convertFrom(visibleBodyRect(), m_bodyView);
    } else if (std::optional<Selection::SectionID> sectionID = item.sectionID()) {
        SectionHeaderView* header = sectionHeaderView(*sectionID);
        if (!header)
            return std::nullopt;
        target = convertFrom(header->bounds(), header);
        // Headers may sit in the left panel, outside the visible body, so they are held to the
        // whole view instead.
        visible = bounds();
    } else if (std::optional<Selection::EmbeddedObjectID> imageID = item.embeddedObjectID()) {
        const auto it = std::find_if(layout->positionedImages.cbegin(), layout->positionedImages.cend(),
            [&](const PositionedImage& image) { return image.embed.id == *imageID; });
        if (it == layout->positionedImages.cend())
            return std::nullopt;
        target = convertFrom(it->rect, m_bodyView);
        visible = convertFrom(visibleBodyRect(), m_bodyView);
    } else {
        return std::nullopt;
    }
    // Clamping both edges squeezes an item that is out of view onto the nearest edge: with 0 to
    // 800 visible, a target from 900 to 950 gives 800 for both x0 and x1, and so a width of 0.
    double x0 = std::clamp(target.minX(), visible.minX(), visible.maxX());
    const double x1 = std::clamp(target.maxX(), visible.minX(), visible.maxX());
    double y0 = std::clamp(target.minY(), visible.minY(), visible.maxY());
    const double y1 = std::clamp(target.maxY(), visible.minY(), visible.maxY());
    double width = x1 - x0;
    double height = y1 - y0;
    if (height < smallestAnchorSide) {
        height = smallestAnchorSide;
        // Past the middle the anchor grows back towards it, so it stays in view: with 0 to 600
        // visible, a y0 of 600 becomes 595, while a y0 of 0 stays and the anchor grows downwards.
        if (visible.midY() < y0)
            y0 -= smallestAnchorSide;
    }
    if (width < smallestAnchorSide) {
        width = smallestAnchorSide;
        if (visible.midX() < x0)
            x0 -= smallestAnchorSide;
    }
    return Rect(x0, y0, width, height);
}

namespace {

// The diagonal resize cursors come from the application's assets, with the
// hot spot in their middle; Qt's own shapes stand in if they cannot be read.
QCursor diagonalResizeCursor(bool nwse)
{
    // The resources must be registered before the pixmap is read from them; doing so again for
    // each cursor is harmless.
    initCursorResources();
    const QPixmap pixmap(
        nwse ? QStringLiteral(":/cursors/resize-nwse.png") : QStringLiteral(":/cursors/resize-nesw.png"));
    if (pixmap.isNull())
        return QCursor(nwse ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    return QCursor(pixmap, 12, 12);
}

} // namespace

// Must be called again after cursorState changes, since the cursor is set only here from the
// state. A state added without a case would leave the previous cursor standing.
void TimelineView::resetCursorRects()
{
    switch (cursorState) {
    case CursorState::normal:
    case CursorState::rangeHighlight:
        // Unsetting, rather than setting an arrow, lets the parent widget's cursor show through.
        unsetCursor();
        return;
    case CursorState::addObject:
        setCursor(Qt::CrossCursor);
        return;
    case CursorState::resizeLeftRight:
        setCursor(Qt::SizeHorCursor);
        return;
    case CursorState::resizeNWSE:
        setCursor(diagonalResizeCursor(true));
        return;
    case CursorState::resizeNESW:
        setCursor(diagonalResizeCursor(false));
        return;
    case CursorState::overExternalHyperlink:
        setCursor(Qt::PointingHandCursor);
        return;
    case CursorState::openPanningHand:
        setCursor(Qt::OpenHandCursor);
        return;
    case CursorState::closedPanningHand:
        setCursor(Qt::ClosedHandCursor);
        return;
    }
}

} // namespace vellumark
