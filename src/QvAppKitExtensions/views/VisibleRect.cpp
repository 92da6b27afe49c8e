#include "QvAppKitExtensions/views/VisibleRect.h"

#include "QvAppKitExtensions/views/CocoaView.h"

namespace vellumark {

Rect visibleRect(const CocoaView& view)
{
    Rect visible = view.bounds();
    for (const CocoaView* ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        visible = visible.intersection(ancestor->convertTo(ancestor->bounds(), &view));
        if (visible.isEmpty())
            return Rect();
    }
    return visible;
}

} // namespace vellumark
