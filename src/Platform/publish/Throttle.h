#pragma once

#include <Platform/publish/LatestValueRelay.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vellumark {

namespace detail {
// Type-erased core of throttling: after poke(), calls deliver() on the main
// thread once, no sooner than `interval` after the previous delivery; pokes
// made meanwhile share that delivery. poke() may be called on any thread.
// Destroying it cancels what is pending; off the main thread the destructor
// first waits for a delivery in progress.
class ThrottleTimer {
public:
    ThrottleTimer(std::chrono::milliseconds interval, std::function<void()> deliver);
    ~ThrottleTimer();
    ThrottleTimer(const ThrottleTimer&) = delete;
    ThrottleTimer& operator=(const ThrottleTimer&) = delete;
    void poke();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
} // namespace detail

// Passes on the latest value at most once per `interval`, on the main
// thread's event loop (values may be sent from any thread). Unlike a
// debounce a steady stream still gets through, and the last value of a
// burst is always delivered. A value still pending when the subscription
// ends is dropped; completion is passed on at once.
template <class T>
Publisher<T> throttleLatest(const Publisher<T>& upstream, std::chrono::milliseconds interval)
{
    return detail::relayLatestValue<detail::ThrottleTimer>(upstream, interval);
}

} // namespace vellumark
