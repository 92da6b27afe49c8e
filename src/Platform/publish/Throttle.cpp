#include "Platform/publish/Throttle.h"

#include "Platform/executors/MainThread.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace vellumark::detail {

// The QTimer lives on the main thread and is touched only there; the state
// outlives the ThrottleTimer until the last posted job has run.
struct ThrottleTimer::State {
    std::chrono::milliseconds interval;
    std::function<void()> deliver;
    QPointer<QTimer> timer; // main thread only
    QElapsedTimer sinceDelivery; // main thread only; invalid before the first
    // A delivery is armed (main thread) or on its way to being armed.
    std::atomic<bool> scheduled = false;
    std::mutex delivering;
    std::atomic<bool> cancelled = false;
};

ThrottleTimer::ThrottleTimer(std::chrono::milliseconds interval, std::function<void()> deliver)
    : m_state(std::make_shared<State>())
{
    m_state->interval = interval.count() > 0 ? interval : std::chrono::milliseconds(0);
    m_state->deliver = std::move(deliver);
}

ThrottleTimer::~ThrottleTimer()
{
    if (isMainThread()) {
        m_state->cancelled = true;
    } else {
        std::lock_guard guard(m_state->delivering);
        m_state->cancelled = true;
    }
    runOnMainThread([state = m_state] {
        if (state->timer) {
            state->timer->stop();
            state->timer->deleteLater();
        }
    });
}

void ThrottleTimer::poke()
{
    // The pending value is already stored: one armed delivery takes it.
    if (m_state->scheduled.exchange(true))
        return;
    runOnMainThread([state = m_state] {
        if (state->cancelled)
            return;
        if (!state->timer) {
            state->timer = new QTimer();
            state->timer->setSingleShot(true);
            state->timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(
                state->timer, &QTimer::timeout, state->timer, [weak = std::weak_ptr<State>(state)] {
                    const auto s = weak.lock();
                    if (!s)
                        return;
                    std::lock_guard guard(s->delivering);
                    // Cleared first: a value sent during the delivery arms the next one.
                    s->scheduled = false;
                    s->sinceDelivery.start();
                    if (!s->cancelled)
                        s->deliver();
                });
        }
        qint64 wait = 0;
        if (state->sinceDelivery.isValid())
            wait = std::max<qint64>(0, state->interval.count() - state->sinceDelivery.elapsed());
        state->timer->start(int(wait));
    });
}

} // namespace vellumark::detail
