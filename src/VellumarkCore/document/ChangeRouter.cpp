#include <VellumarkCore/document/ChangeRouter.h>

#include <ReZerere/logging/Log.h>

#include <QUuid>

namespace vellumark {

ChangeRouter::ChangeRouter()
    : ChangeRouter(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

ChangeRouter::ChangeRouter(QString name)
    : m_name(std::move(name))
{
}

Publisher<Unit> ChangeRouter::objectWillChangePublisher() const
{
    return guarded(m_objectWillChange);
}

Publisher<std::any> ChangeRouter::changePublisher() const
{
    return guarded(m_changes);
}

void ChangeRouter::sendObjectWillChange() const
{
    m_objectWillChange.send();
}

void ChangeRouter::post(std::any change)
{
    if (m_suppressionCount > 0)
        return;
    const bool idle = m_changeQueue.empty();
    m_changeQueue.push_back(std::move(change));
    // Otherwise a delivery further up this call stack reaches the change.
    if (idle)
        drainChanges();
}

void ChangeRouter::drainChanges()
{
    while (!m_changeQueue.empty()) {
        // The head stays queued while it is delivered, so a handler that
        // posts appends behind it instead of starting a second delivery.
        // Delivered where it stands, not copied: appending to a deque keeps
        // its elements in place.
        const std::any& head = m_changeQueue.front();
        try {
            m_changes.send(head);
        } catch (...) {
            // Receivers are guarded; this only keeps the queue moving.
            logSNO(QStringLiteral("change delivery was interrupted"));
        }
        m_changeQueue.pop_front();
    }
}

void ChangeRouter::deliverGuarded(const std::function<void()>& receive)
{
    try {
        receive();
    } catch (const std::exception& error) {
        logError(QStringLiteral("a change subscriber failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        logError(QStringLiteral("a change subscriber failed"));
    }
}

} // namespace vellumark
