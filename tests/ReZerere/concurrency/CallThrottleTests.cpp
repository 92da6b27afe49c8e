#include <ReZerere/concurrency/CallThrottle.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace std::chrono_literals;

// Intervals are generous so that a busy machine's late wake-ups do not matter.
TEST(CallThrottle, DropsCallsWithinTheIntervalAfterCreationAndAfterARun)
{
    CallThrottle throttle(300);
    int runs = 0;
    const auto body = [&] { ++runs; };

    throttle.call(body);
    EXPECT_EQ(runs, 0); // the interval starts at creation

    std::this_thread::sleep_for(450ms);
    throttle.call(body);
    EXPECT_EQ(runs, 1);

    std::this_thread::sleep_for(100ms);
    throttle.call(body);
    EXPECT_EQ(runs, 1);

    std::this_thread::sleep_for(300ms);
    throttle.call(body);
    EXPECT_EQ(runs, 2);
}

TEST(CallThrottle, MeasuresTheIntervalFromTheEndOfARun)
{
    CallThrottle throttle(300);
    std::this_thread::sleep_for(350ms);
    int runs = 0;
    throttle.call([&] {
        ++runs;
        std::this_thread::sleep_for(400ms); // longer than the interval
    });
    throttle.call([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(CallThrottle, ZeroIntervalRunsEveryCall)
{
    CallThrottle throttle(0);
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        throttle.call([&] { ++runs; });
    EXPECT_EQ(runs, 3);
}

} // namespace
} // namespace vellumark
