#include "VellumarkApp/timeline/TimelineBodyNSView.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

namespace vellumark {

TimelineBodyNSView::TimelineBodyNSView(
    std::shared_ptr<EditingContext> editingContext, ContextMenuManager& contextMenuManager)
    : m_ec(std::move(editingContext))
    , m_contextMenuManager(contextMenuManager)
    , m_activeRegionMap(std::make_shared<ActiveRegionMap>())
{
    setOpaque(true);
}

TimelineBodyNSView::~TimelineBodyNSView() = default;

void TimelineBodyNSView::updateAccessibilityChildren(const Rect& visibleRect)
{
    Q_UNUSED(visibleRect);
}

void TimelineBodyNSView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const Selection selection = m_ec->sel();
    // Everything of the body but attached images, which are views of their own.
    const QuartzDocumentRenderer renderer(std::move(layout), std::nullopt,
        ContentToDisplay { ContentToDisplay::allBodyContent }.without(ContentToDisplay::attachedImages),
        QuartzDocumentRenderer::SectionHeaderPolicy::omit, &selection, m_activeRegionMap, false,
        Colors::BackgroundColorMode::automatic(), {}, &QuartzDocumentRenderer::identityAlignment,
        Preferences::shared().drawDebugMarkup());
    m_activeRegionMap->removeRegions(r);
    renderer.drawBody(r, painter);
}

} // namespace vellumark
