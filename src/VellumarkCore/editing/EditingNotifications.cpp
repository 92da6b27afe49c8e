/*
 * Holds the notification name as a function-local static, so callers share one string.
 */
#include "VellumarkCore/editing/EditingNotifications.h"

namespace vellumark {

const QString& EditingNotifications::zoomedNotificationName()
{
    static const QString name = QStringLiteral("app.vellumark.zoomed");
    return name;
}

} // namespace vellumark
