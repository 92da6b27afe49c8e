#pragma once

#include <Platform/publish/Subject.h>
#include <Platform/publish/Subscription.h>

#include <QString>

#include <any>
#include <functional>

namespace vellumark {

// One announcement: its name and the value it is about (empty when none).
struct Notification {
    QString name;
    std::any object;
};

// Named notifications with their observers. A post reaches the observers of
// its name registered at that moment, synchronously, on the posting thread;
// observers that must run on the main thread are posted there by the sender.
// Thread-safe: observers may register, cancel and post from any thread, also
// while being called.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    NotificationCenter() = default;

    // The process-wide centre; made on first use, never destroyed.
    static NotificationCenter& defaultCenter();

    void post(const QString& name, std::any object = {}) const;
    // Observes the notifications of one name until the token goes.
    Subscription addObserver(const QString& name, Observer observer) const;

private:
    Subject<Notification> m_posts;
};

} // namespace vellumark
