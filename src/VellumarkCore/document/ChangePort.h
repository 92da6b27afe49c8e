#pragma once

#include <VellumarkCore/document/ChangeRouter.h>

#include <Platform/publish/Subscription.h>

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace vellumark {

// One party's connection to a document's ChangeRouter: it posts, suppresses
// and subscribes through it. A port keeps its router alive; its
// subscriptions end when the port is destroyed. A port without a router (a
// working copy's, or a detached one) accepts every call and does nothing.
class ChangePort {
public:
    ChangePort(QString name, std::shared_ptr<ChangeRouter> router);
    ChangePort(const ChangePort&) = delete;
    ChangePort& operator=(const ChangePort&) = delete;
    ChangePort(ChangePort&&) = default;
    ChangePort& operator=(ChangePort&&) = default;

    // A port named "<detached>" with no router.
    static ChangePort detached();

    const QString& name() const { return m_name; }
    const std::shared_ptr<ChangeRouter>& router() const { return m_router; }
    bool isAttached() const { return m_router != nullptr; }

    // Sends the object-will-change signal at once, also while posts are
    // suppressed.
    void notifyObjectWillChange() const;

    // Queues the change for delivery to every subscriber of its type; dropped
    // while the router suppresses posts. Never fails.
    template <class T> void post(T change) const
    {
        if (m_router)
            m_router->post(std::any(std::move(change)));
    }

    // Runs the body with every post on this router dropped; the suppression
    // ends however the body leaves.
    template <class Body> void withChangesSuppressed(Body&& body) const
    {
        if (!m_router) {
            std::forward<Body>(body)();
            return;
        }
        ++m_router->m_suppressionCount;
        struct Restore {
            ChangeRouter& router;
            ~Restore() { --router.m_suppressionCount; }
        } restore { *m_router };
        std::forward<Body>(body)();
    }

    // Calls the handler with every change of type T posted from now on,
    // until the port goes away.
    template <class T, class Handler> void handle(Handler&& handler)
    {
        if (!m_router)
            return;
        m_subs.push_back(m_router->publisher<T>().subscribe(std::forward<Handler>(handler)));
    }

private:
    QString m_name;
    std::shared_ptr<ChangeRouter> m_router;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
