#include "Platform/notifications/NotificationCenter.h"

namespace vellumark {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: posts from other threads may outlive static destruction.
    static NotificationCenter* const center = new NotificationCenter();
    return *center;
}

void NotificationCenter::post(const QString& name, std::any object) const
{
    m_posts.send(Notification { name, std::move(object) });
}

Subscription NotificationCenter::addObserver(const QString& name, Observer observer) const
{
    return m_posts.subscribe([name, observer = std::move(observer)](const Notification& notification) {
        if (notification.name == name)
            observer(notification);
    });
}

} // namespace vellumark
