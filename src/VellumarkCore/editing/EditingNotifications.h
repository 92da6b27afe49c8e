#pragma once

#include <QString>

namespace vellumark {

struct EditingNotifications {
    // Posted without an object after the timeline view's magnification changed.
    static const QString& zoomedNotificationName();
};

} // namespace vellumark
