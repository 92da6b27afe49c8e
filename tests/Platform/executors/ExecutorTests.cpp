/*
 * Checks on which thread and in what order posted jobs run. The executor cases post many small
 * jobs and look at the traces they leave; the main-thread cases show that a posted job waits for
 * the event loop, while runOnMainThread() called there runs at once.
 */
#include <Platform/executors/MainThread.h>
#include <Platform/executors/SerialExecutor.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(SerialExecutor, RunsJobsOneAtATimeInPostingOrderOffTheCaller)
{
    SerialExecutor executor;
    // These have no lock: the jobs must not overlap, and waitUntilIdle() must come before they are
    // read.
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> running = 0;
    bool overlapped = false;
    for (int i = 0; i < 200; ++i)
        executor.post([&, i] {
            // Above 1 means another job has started but not finished.
            if (++running > 1)
                overlapped = true;
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            --running;
        });
    executor.waitUntilIdle();
    ASSERT_EQ(order.size(), 200u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(SerialExecutor, DestructionRunsWhatIsStillQueued)
{
    std::atomic<int> done = 0;
    {
        SerialExecutor executor;
        for (int i = 0; i < 50; ++i)
            executor.post([&] {
                // Slows the jobs so that some are still queued when the executor is destroyed.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                ++done;
            });
    }
    EXPECT_EQ(done, 50);
}

TEST(MainThread, PostedJobRunsOnTheMainLoopLater)
{
    ASSERT_TRUE(isMainThread());
    std::atomic<bool> ran = false;
    std::atomic<bool> ranOnMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(isMainThread());
        postToMainThread([&] {
            ranOnMain = isMainThread();
            ran = true;
        });
    });
    worker.join();
    EXPECT_FALSE(ran); // not before the loop runs
    QElapsedTimer timer;
    timer.start();
    // The job runs only when this thread processes events; the time limit keeps a lost job from
    // hanging the test.
    while (!ran && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, RunOnMainThreadIsImmediateThere)
{
    bool ran = false;
    runOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace vellumark
