#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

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
    const QuartzDocumentRenderer renderer = QuartzDocumentRenderer::forCanvasView(std::move(layout),
        ContentToDisplay { ContentToDisplay::allIndexContent }, Preferences::shared().drawDebugMarkup());
    renderer.drawTimeIndex(r, painter);
}

} // namespace vellumark
