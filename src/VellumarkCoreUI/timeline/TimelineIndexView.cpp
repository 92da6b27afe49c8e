#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <QvAppKitExtensions/views/VisibleRect.h>

#include <algorithm>

namespace vellumark {

TimelineIndexView::TimelineIndexView(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
{
    // The renderer covers every point it is asked to draw.
    setOpaque(true);
}

void TimelineIndexView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // Link regions of the index are not used: a map for this one drawing.
    QuartzDocumentRenderer renderer = QuartzDocumentRenderer::forCanvasView(std::move(layout),
        ContentToDisplay { ContentToDisplay::allIndexContent }, Preferences::shared().drawDebugMarkup());
    const Rect visible = visibleRect(*this);
    m_drawnLeadingEdge.reset();
    if (!visible.isEmpty()) {
        renderer.timeIndexLeadingEdge = visible.minX();
        m_drawnLeadingEdge = visible.minX();
    }
    renderer.drawTimeIndex(r, painter);
}

void TimelineIndexView::moveEvent(QMoveEvent* event)
{
    CocoaView::moveEvent(event);
    // A scroll may move the pixels drawn so far: the labels placed against
    // the old edge and those the new edge cuts are drawn again.
    if (!m_drawnLeadingEdge)
        return;
    const Rect visible = visibleRect(*this);
    if (visible.isEmpty() || visible.minX() == *m_drawnLeadingEdge)
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    double widest = 0;
    for (const TimeLayout::PositionedLabel& label : layout->time().labels())
        widest = std::max(widest, label.textLine.bounds.maxX());
    const double from = std::min(visible.minX(), *m_drawnLeadingEdge);
    const double to = std::max(visible.minX(), *m_drawnLeadingEdge) + widest + 6.0;
    setNeedsDisplayInRect(Rect(from, bounds().minY(), to - from, bounds().height()));
}

} // namespace vellumark
