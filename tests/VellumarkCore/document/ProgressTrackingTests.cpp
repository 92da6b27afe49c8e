/*
 * Checks how progress tasks report that they have ended, both for a task that starts out running
 * with no known end and for one that is finished from the start. The tracker used here asks the
 * task for its state during the callback, which reveals whether the state was set before the
 * tracker was told. A task does not keep its tracker alive, so the tests hold a shared pointer for
 * as long as it should be told.
 */
#include <VellumarkCore/document/ProgressTracking.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

class CountingTracker final : public ProgressTracker {
public:
    void progressUpdated(ProgressTrackable& trackable) override
    {
        ++updates;
        // Read during the callback, since a look after done() returns could not tell which of the
        // two steps came first.
        endedWhenTold = trackable.progressHasEnded();
    }
    int updates = 0;
    bool endedWhenTold = false;
};

TEST(ProgressTrackableIndeterminateTask, StartsRunningAndIndeterminate)
{
    const ProgressTrackableIndeterminateTask task;
    EXPECT_EQ(task.progressTracker(), nullptr);
    EXPECT_EQ(task.progressAtStart(), 0);
    EXPECT_EQ(task.progressAtEnd(), std::nullopt);
    EXPECT_EQ(task.progressCurrently(), 0);
    EXPECT_FALSE(task.progressHasEnded());
}

TEST(ProgressTrackableIndeterminateTask, DoneEndsTheTaskBeforeTellingTheTrackerEachTime)
{
    ProgressTrackableIndeterminateTask task;
    const auto tracker = std::make_shared<CountingTracker>();
    task.setProgressTracker(tracker);
    task.done();
    EXPECT_TRUE(task.progressHasEnded());
    EXPECT_EQ(tracker->updates, 1);
    EXPECT_TRUE(tracker->endedWhenTold);
    task.done();
    EXPECT_EQ(tracker->updates, 2);
    EXPECT_TRUE(task.progressHasEnded());
}

TEST(ProgressTrackableIndeterminateTask, ATrackerThatWentAwayIsNotTold)
{
    ProgressTrackableIndeterminateTask task;
    {
        const auto tracker = std::make_shared<CountingTracker>();
        task.setProgressTracker(tracker);
    }
    // The block held the last strong reference, so the task must now see no tracker, and done()
    // must still end it.
    EXPECT_EQ(task.progressTracker(), nullptr);
    task.done();
    EXPECT_TRUE(task.progressHasEnded());
}

TEST(ProgressTrackableIndeterminateTask, EndStateIsReadSafelyWhileAnotherThreadEndsIt)
{
    ProgressTrackableIndeterminateTask task;
    const auto tracker = std::make_shared<CountingTracker>();
    task.setProgressTracker(tracker);
    std::atomic<bool> sawEnd = false;
    std::thread reader([&] {
        // Spins until the other thread's change becomes visible; if it never did, the join below
        // would hang.
        while (!task.progressHasEnded()) { }
        sawEnd = true;
    });
    std::thread worker([&] { task.done(); });
    worker.join();
    reader.join();
    EXPECT_TRUE(sawEnd);
    // The plain counter can be read here because the worker that raised it has been joined.
    EXPECT_EQ(tracker->updates, 1);
}

TEST(ProgressTrackableAlreadyDone, IsFinishedFromTheStart)
{
    ProgressTrackableAlreadyDone done;
    EXPECT_TRUE(done.progressHasEnded());
    EXPECT_EQ(done.progressCurrently(), 1);
    EXPECT_EQ(done.progressAtEnd(), 1);
    const auto tracker = std::make_shared<CountingTracker>();
    done.setProgressTracker(tracker);
    EXPECT_EQ(done.progressTracker(), tracker);
}

} // namespace
} // namespace vellumark
