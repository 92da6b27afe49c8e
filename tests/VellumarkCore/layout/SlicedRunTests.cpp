#include <VellumarkCore/layout/pass/SlicedRun.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

constexpr std::chrono::nanoseconds noSliceTime { 0 };

// A body yielding at every checkpoint goes on where it stopped, slice by
// slice; cancelling unwinds it from its checkpoint, its destructors run.
TEST(SlicedRun, GoesOnWhereItStoppedAndUnwindsWhenCancelled)
{
    std::vector<int> steps;
    int unwound = 0;
    struct Guard {
        int& count;
        ~Guard() { ++count; }
    };
    SlicedRun run([&] {
        const Guard guard { unwound };
        for (int i = 0; i < 3; ++i) {
            steps.push_back(i);
            SlicedRun::current()->checkpoint();
        }
    });
    EXPECT_EQ(SlicedRun::current(), nullptr);
    EXPECT_FALSE(run.resume(noSliceTime));
    EXPECT_EQ(steps, (std::vector<int> { 0 }));
    EXPECT_FALSE(run.resume(noSliceTime));
    EXPECT_EQ(steps, (std::vector<int> { 0, 1 }));
    run.cancel();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(unwound, 1);
    EXPECT_EQ(steps, (std::vector<int> { 0, 1 }));

    // With time to spare, one slice runs it all.
    std::vector<int> whole;
    SlicedRun quick([&] {
        for (int i = 0; i < 3; ++i) {
            whole.push_back(i);
            SlicedRun::current()->checkpoint();
        }
    });
    EXPECT_TRUE(quick.resume(std::chrono::seconds(10)));
    EXPECT_EQ(whole.size(), 3u);
}

// What the body throws comes out of the resume that ran into it.
TEST(SlicedRun, ThrowsWhatTheBodyThrew)
{
    SlicedRun run([] {
        SlicedRun::current()->checkpoint();
        throw std::runtime_error("broken");
    });
    EXPECT_FALSE(run.resume(noSliceTime));
    EXPECT_THROW(run.resume(noSliceTime), std::runtime_error);
    EXPECT_TRUE(run.finished());
    // Dropped before it ran, or unfinished: nothing runs, nothing leaks.
    bool ran = false;
    { SlicedRun never([&] { ran = true; }); }
    EXPECT_FALSE(ran);
    { SlicedRun unfinished([] { for (;;) SlicedRun::current()->checkpoint(); });
        EXPECT_FALSE(unfinished.resume(noSliceTime)); }
}

} // namespace
} // namespace vellumark::test
