/*
 * Places, draws and resizes the section headers left of the timeline. The widths in
 * leftPanelColumnLayout are shared by placement, hit testing and column drags. updateHeaderViews
 * assigns views to the sections near the visible range. During a drag, resizeColumn changes the
 * widths and only shifts the shown views sideways, while the document keeps its own widths. The
 * drag ends with commitColumnWidths, which writes the new widths as an edit, or with
 * revertColumnWidths, which reads the document's widths back.
 */
#include "VellumarkApp/timeline/LeftPanelView.h"

#include "VellumarkApp/timeline/TimelineContextMenuDelegate.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>
#include <VellumarkCore/theme/Colors.h>

#include <QContextMenuEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vellumark {

namespace {

// The splitter strip at the panel's right edge below the document content.
class LeftPanelHeaderSplitter final : public CocoaView {
public:
    LeftPanelHeaderSplitter()
    {
        // Keeps the strip from taking mouse events meant for the panel under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QObject::tr("Left-side header splitter"));
    }

protected:
    void draw(QPainter& painter, const Rect&) override
    {
        const Rect b = bounds();
        QPen pen(palette().color(QPalette::Mid));
        // A cosmetic pen keeps the line equally thin at every magnification.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(QPointF(b.midX(), b.minY()), QPointF(b.midX(), b.maxY()));
    }
};

} // namespace

LeftPanelView::LeftPanelView(
    std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager)
    : m_ec(std::move(editingContext))
    , m_contextMenuManager(contextMenuManager)
    , m_changePort(QStringLiteral("left panel view"), m_ec->doc().changeRouter())
    , m_selectionOverlay(new SelectionView(m_ec))
    , m_headerViews(m_ec)
{
    addSubview(m_selectionOverlay);
    leftPanelColumnLayout.recompute(m_ec->doc());
    // The handler captures a guarded pointer, so a change delivered after the panel is destroyed
    // does nothing.
    QPointer<LeftPanelView> self(this);
    m_changePort.handle<DocumentChange>([self](const DocumentChange& change) {
        if (self)
            self->documentDidChange(change);
    });
}

LeftPanelView::~LeftPanelView()
{
}

QList<CocoaView*> LeftPanelView::headerViewList() const
{
    return m_headerViews.shownViews();
}

void LeftPanelView::updateHeaderViews(const ClosedRange<double>& yRange)
{
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const int n = leftPanelColumnLayout.columnCount();
    // The margin widens the range at both ends, so a visible range of 1000 to 1600 asks for
    // sections from 500 to 2100.
    const QList<PositionedSection> sections
        = layout->sectionsInYRange({ yRange.lowerBound - headerMargin, yRange.upperBound + headerMargin });
    const DocumentTheme& theme = m_ec->doc().theme();

    m_headerViews.begin();
    for (const PositionedSection& ps : sections) {
        const PositionedSection::OnLeft* onLeft = ps.headerOnLeft();
        // Leaves out sections without a header on the left and headers whose columns reach past
        // the current ones. With two columns an upper bound of 2 passes and 3 does not.
        if (!onLeft || onLeft->inColumns.upperBound > n)
            continue;
        SectionHeaderView* view = m_headerViews.take(ps.section.id, *this, m_selectionOverlay);
        // Must be asked before the view receives its new section, since a recycled view may still
        // show another title. The answer decides whether the title is set again below.
        const bool titleUnchanged = view->showsTitleOf(ps.section.title);
        view->section = ps.section;
        view->mobility = ps.isBeingPositioned ? SectionHeaderMobility::destinationOfMove
                                              : SectionHeaderMobility::inPlace;
        view->position = ps.headerPos;
        view->sectionStyle = theme.sectionStyle(ps.section.id);
        const PositionedSectionHeaderColumn extent = leftPanelColumnLayout.xExtent(onLeft->inColumns);
        view->setFrame(
            Rect(extent.left, onLeft->fromY, extent.right - extent.left, onLeft->toY - onLeft->fromY));
        view->updateStyle();
        if (!titleUnchanged)
            view->updateTitle();
    }
    m_headerViews.end();

    updateBottomRightDivider();
    m_selectionOverlay->setFrame(bounds());
    // The overlay fills the panel's bounds but measures itself in the panel's frame units. With
    // bounds 100 wide and a frame 200 wide, one layout unit equals two overlay units.
    m_selectionOverlay->setBoundsSize(frame().size);
    // Comes after the recycler's pass has ended, so the overlay works from the views shown now.
    m_selectionOverlay->update(headerViewList());
    setNeedsDisplay();
}

std::optional<MouseHit> LeftPanelView::mouseHit(Point at) const
{
    if (std::optional<int> column = leftPanelColumnLayout.dividerIndex(at.x))
        return MouseHit::HeaderColumnResizeZone { *column };
    for (SectionHeaderView* view : m_headerViews.shown()) {
        // Each header tests the point in its own coordinates, and the first one that contains it
        // gives the answer.
        const Point p = view->convertFrom(at, this);
        if (view->bounds().contains(p))
            return view->mouseHit(p);
    }
    return std::nullopt;
}

// Changes only x and width and keeps the vertical placement from the last updateHeaderViews, so a
// drag step needs no new query of the layout.
void LeftPanelView::placeHeadersHorizontally()
{
    for (SectionHeaderView* view : std::as_const(m_headerViews.shown())) {
        const auto* onLeft = std::get_if<PositionedSection::OnLeft>(&view->position);
        if (!onLeft)
            continue;
        const PositionedSectionHeaderColumn extent = leftPanelColumnLayout.xExtent(onLeft->inColumns);
        Rect f = view->frame();
        f.origin.x = extent.left;
        f.size.width = extent.right - extent.left;
        view->setFrame(f);
    }
    updateBottomRightDivider();
    m_selectionOverlay->update(headerViewList());
}

void LeftPanelView::resizeColumn(int column, double x)
{
    // Edges fall on device pixels of the panel as shown.
    const double scale = magnification() * devicePixelRatioF();
    leftPanelColumnLayout.resizeColumn(column, x, [scale](int, double proposed, double least) {
        // Without a positive scale there is no pixel grid to align to, and the division below
        // would fail, so the proposed value is used as it is.
        if (!(scale > 0))
            return proposed;
        // At scale 2 a proposed 100.3 becomes 100.5. If the least value is 100.6, rounding has
        // gone below it, so the least is rounded up instead and gives 101.
        const double aligned = std::round(proposed * scale) / scale;
        return aligned >= least ? aligned : std::ceil(least * scale) / scale;
    });
    placeHeadersHorizontally();
}

void LeftPanelView::revertColumnWidths()
{
    leftPanelColumnLayout.recompute(m_ec->doc());
    placeHeadersHorizontally();
}

void LeftPanelView::commitColumnWidths()
{
    // Compared with the widths the document shows (stored, else default), so
    // that a drag back to where it started makes no edit.
    if (leftPanelColumnLayout.columnWidths == LeftPanelColumnLayout(m_ec->doc()).columnWidths)
        return;
    // If the owner or its context is gone, nothing is stored and the panel keeps the dragged
    // widths.
    const std::shared_ptr<HeaderColumnEditingDelegate> delegate = columnEditingDelegate.lock();
    if (!delegate)
        return;
    const std::shared_ptr<EditingContext> ec = delegate->columnEditingContext();
    if (!ec)
        return;
    SectionManagementActions actions(ec, delegate->columnEditingHost());
    actions.resizeSectionHeaders(leftPanelColumnLayout.columnWidths);
}

void LeftPanelView::updateBottomRightDivider()
{
    const double w = leftPanelColumnLayout.totalWidth();
    if (w <= 0) {
        delete m_bottomRightDivider;
        // Cleared so that a later call with a positive width creates a new strip.
        m_bottomRightDivider = nullptr;
        return;
    }
    if (!m_bottomRightDivider) {
        m_bottomRightDivider = new LeftPanelHeaderSplitter;
        addSubview(m_bottomRightDivider);
    }
    double contentBottom = 0;
    if (std::shared_ptr<Layout> layout = m_ec->wholeLayout())
        contentBottom = layout->contentRect().maxY();
    // The strip takes up the last gap of the total width. With content ending at 300 and the panel
    // at 500 it is 200 high; content that reaches past the panel gives a height of 0, not a
    // negative one.
    m_bottomRightDivider->setFrame(Rect(w - LeftPanelColumnLayout::gap, contentBottom,
        LeftPanelColumnLayout::gap, std::max(0.0, bounds().maxY() - contentBottom)));
}

void LeftPanelView::documentDidChange(const DocumentChange& change)
{
    // A change that lacks either theme has nothing to compare and causes no repaint here.
    if (!change.newTheme || !change.oldTheme)
        return;
    // GridlineStyle compares by its stored form.
    if (change.newTheme->documentStyle.sectionDividerGridStyles
        != change.oldTheme->documentStyle.sectionDividerGridStyles)
        setNeedsDisplay();
}

void LeftPanelView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const Colors colors(m_ec->doc().theme(), Colors::BackgroundColorMode::automatic());
    painter.fillRect(r.toQRectF(), colors.backgroundColor().toQColor());
    // The header views show the titles; the renderer draws the rest.
    const QuartzDocumentRenderer renderer = QuartzDocumentRenderer::forCanvasView(std::move(layout),
        ContentToDisplay { ContentToDisplay::horizontalGridlines }, Preferences::shared().drawDebugMarkup());
    // The layout has been moved into the renderer by now, so code added below must not use the
    // local pointer.
    renderer.drawLeftPanel(r, painter);
}

void LeftPanelView::contextMenuEvent(QContextMenuEvent* event)
{
    // With fewer than two items selected, the click is passed on first so that it can affect the
    // selection the menu is built from. A larger selection is left alone, and the menu applies to
    // all of it.
    if (m_ec->sel().selectedItems.size() < 2)
        TimelineContextMenuDelegate::forwardAsClick(this, *event);
    const Point p = Point::from(boundsToWidget().inverted().map(QPointF(event->pos())));
    // The panel's right edge stands for the left edge of the document content.
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    const Rect content = layout ? layout->contentRect() : Rect();
    // With the panel ending at x 200 and the content starting at 0, a click at 150 becomes -50,
    // which is 50 units left of the content.
    const Point atContent { content.minX() - (bounds().maxX() - p.x), p.y };
    if (QMenu* menu = m_contextMenuManager.menuForSelection(*m_ec, atContent))
        m_contextMenuManager.popUpMenu(menu, this, event->globalPos());
}

} // namespace vellumark
