#include "VellumarkApp/window/TimelineNSViewController.h"

namespace vellumark {

void TimelineNSViewController::dismissPoppedOverVCs()
{
    const QList<QPointer<QWidget>> shown = std::exchange(poppedOverVCs, {});
    for (const QPointer<QWidget>& vc : shown) {
        if (vc)
            vc->close();
    }
}

} // namespace vellumark
