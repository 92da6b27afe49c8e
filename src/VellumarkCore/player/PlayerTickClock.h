#pragma once

#include <ReZerere/time/QvMonotonicRawClock.h>

#include <memory>

namespace vellumark {

// The stopwatch between two ticks of the player controller's timer.
class PlayerTickClock {
public:
    virtual ~PlayerTickClock() = default;
    // Seconds since the last reading; never negative.
    virtual double elapsedSeconds() const = 0;
    virtual void restart() = 0;

    // Over the raw monotonic clock, read now.
    static std::shared_ptr<PlayerTickClock> monotonicRaw();
};

} // namespace vellumark
