#include "VellumarkApp/timeline/LeftPanelView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

namespace vellumark {

LeftPanelView::LeftPanelView(
    std::shared_ptr<EditingContext> editingContext, ContextMenuManager& contextMenuManager)
    : m_ec(std::move(editingContext))
    , m_contextMenuManager(contextMenuManager)
    , m_selectionOverlay(new SelectionView(m_ec))
{
    setOpaque(true);
    addSubview(m_selectionOverlay);
    leftPanelColumnLayout.recompute(m_ec->doc());
}

void LeftPanelView::updateHeaderViews(const ClosedRange<double>&)
{
}

void LeftPanelView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const QuartzDocumentRenderer renderer(std::move(layout), leftPanelColumnLayout,
        ContentToDisplay { ContentToDisplay::horizontalGridlines },
        QuartzDocumentRenderer::SectionHeaderPolicy::drawNative, nullptr, nullptr, false,
        Colors::BackgroundColorMode::automatic(), {}, &QuartzDocumentRenderer::identityAlignment,
        Preferences::shared().drawDebugMarkup());
    renderer.drawLeftPanel(r, painter);
}

} // namespace vellumark
