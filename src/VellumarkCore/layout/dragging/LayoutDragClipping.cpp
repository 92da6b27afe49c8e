#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/LayoutEditing.h"

namespace vellumark {

DragClipping Layout::makeDragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
    std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius)
{
    // The dragged events and the anchors they snap to may lie in rows still being finished.
    finishDeferredRows();
    return LayoutEditing::eventDragging(*this).dragClipping(ids, trackPolicy, constraint, x, y, snapRadius);
}

} // namespace vellumark
