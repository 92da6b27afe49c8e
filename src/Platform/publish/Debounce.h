#pragma once

#include <Platform/publish/LatestValueRelay.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vellumark {

namespace detail {
// Type-erased core of debouncing: calls deliver() on the main thread once the
// interval has passed without another call to poke(). poke() may be called
// on any thread. Destroying it cancels delivery; off the main thread the
// destructor first waits for a delivery in progress.
class DebounceTimer {
public:
    DebounceTimer(std::chrono::milliseconds interval, std::function<void()> deliver);
    ~DebounceTimer();
    DebounceTimer(const DebounceTimer&) = delete;
    DebounceTimer& operator=(const DebounceTimer&) = delete;
    void poke();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
} // namespace detail

// Passes on only the last of a burst of values, once `interval` has passed
// without a newer one, on the main thread's event loop (values may be sent
// from any thread). A value still pending when the subscription ends is
// dropped; completion is passed on at once.
template <class T> Publisher<T> debounce(const Publisher<T>& upstream, std::chrono::milliseconds interval)
{
    return detail::relayLatestValue<detail::DebounceTimer>(upstream, interval);
}

} // namespace vellumark
