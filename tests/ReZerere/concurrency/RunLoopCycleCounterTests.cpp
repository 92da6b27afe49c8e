#include <ReZerere/concurrency/RunLoopCycleCounter.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Runs an event loop for the given time with a timer that keeps it busy.
void runBusyLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer ticker;
    ticker.start(5);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Counts {
    std::int64_t outer;
    std::int64_t nested;
};

// Counts of the counter while the thread's own loop runs, then while a nested
// loop (as a menu or a modal dialog runs) runs on top of it.
Counts countsInOuterAndNestedLoops(RunLoopMode mode)
{
    RunLoopCycleCounter counter(QThread::currentThread(), mode);
    Counts counts {};
    QEventLoop outer;
    QTimer ticker;
    ticker.start(5);
    QTimer::singleShot(0, [&] {
        // Inside the outer loop: let it run a while first.
        QTimer::singleShot(150, [&] {
            const std::int64_t beforeNested = counter.cycleCount();
            counts.outer = beforeNested;
            runBusyLoop(150);
            counts.nested = counter.cycleCount() - beforeNested;
            outer.quit();
        });
    });
    outer.exec();
    return counts;
}

TEST(RunLoopCycleCounter, DefaultModeCountsTheThreadsOwnLoopOnly)
{
    const Counts counts = countsInOuterAndNestedLoops(RunLoopMode::defaultMode);
    EXPECT_GT(counts.outer, 5);
    EXPECT_EQ(counts.nested, 0);
}

TEST(RunLoopCycleCounter, ModalModeCountsNestedLoopsOnly)
{
    const Counts counts = countsInOuterAndNestedLoops(RunLoopMode::modalMode);
    EXPECT_EQ(counts.outer, 0);
    EXPECT_GT(counts.nested, 5);
}

TEST(RunLoopCycleCounter, CommonModesCountEveryPass)
{
    const Counts counts = countsInOuterAndNestedLoops(RunLoopMode::commonModes);
    EXPECT_GT(counts.outer, 5);
    EXPECT_GT(counts.nested, 5);
}

TEST(RunLoopCycleCounter, StartsAtZeroAndStopsWhenDestroyed)
{
    auto counter = std::make_unique<RunLoopCycleCounter>(QThread::currentThread(), RunLoopMode::commonModes);
    EXPECT_EQ(counter->cycleCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_GT(counter->cycleCount(), 0);
    counter.reset();
    runBusyLoop(30); // the handler of a destroyed counter must not run
}

TEST(RunLoopCycleCounter, ThreadWithoutEventLoopCountsNothing)
{
    QThread idle; // never started: no event dispatcher yet
    RunLoopCycleCounter counter(&idle, RunLoopMode::defaultMode);
    runBusyLoop(20);
    EXPECT_EQ(counter.cycleCount(), 0);
}

} // namespace
} // namespace vellumark
