/*
 * Implements the tick stopwatch over the raw monotonic clock, so that changes to the system's wall
 * time do not distort the interval between ticks.
 */
#include "VellumarkCore/player/PlayerTickClock.h"

namespace vellumark {

namespace {

class MonotonicRawTickClock final : public PlayerTickClock {
public:
    double elapsedSeconds() const override { return m_clock.elapsedTimeInterval(); }
    void restart() override { m_clock.reset(); }

private:
    QvMonotonicRawClock m_clock;
};

} // namespace

std::shared_ptr<PlayerTickClock> PlayerTickClock::monotonicRaw()
{
    return std::make_shared<MonotonicRawTickClock>();
}

} // namespace vellumark
