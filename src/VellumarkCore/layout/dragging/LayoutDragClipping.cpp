#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/LayoutEditing.h"

namespace vellumark {

DragClipping Layout::makeDragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
    std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius)
{
    return LayoutEditing::eventDragging(*this).dragClipping(ids, trackPolicy, constraint, x, y, snapRadius);
}

} // namespace vellumark
