#pragma once

#include <Platform/publish/Publisher.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace vellumark::detail {

// What debounce and throttleLatest share: the latest value from upstream is
// kept (from any thread) and handed on whenever `Timer` delivers; the timer
// alone decides when. A value still pending when the subscription ends is
// dropped; completion is passed on at once.
template <class Timer, class T>
Publisher<T> relayLatestValue(const Publisher<T>& upstream, std::chrono::milliseconds interval)
{
    return Publisher<T>([upstream, interval](typename Publisher<T>::Receiver receive,
                            typename Publisher<T>::Completion complete) {
        struct Pending {
            std::mutex mutex;
            std::optional<T> value;
        };
        auto pending = std::make_shared<Pending>();
        auto timer = std::make_shared<Timer>(interval, [pending, receive] {
            std::optional<T> value;
            {
                std::lock_guard lock(pending->mutex);
                value.swap(pending->value);
            }
            if (value)
                receive(*value);
        });
        std::weak_ptr<Timer> weakTimer = timer;
        auto inner = std::make_shared<Subscription>(upstream.subscribe(
            [pending, weakTimer](const T& value) {
                {
                    std::lock_guard lock(pending->mutex);
                    pending->value = value;
                }
                if (auto t = weakTimer.lock())
                    t->poke();
            },
            std::move(complete)));
        return Subscription([inner, timer]() mutable {
            inner->cancel();
            timer.reset();
        });
    });
}

} // namespace vellumark::detail
