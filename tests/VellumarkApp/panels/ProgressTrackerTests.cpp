/*
 * Follows operations from the moment they are tracked to their end and checks the rows of the
 * progress panel, whether it is visible and where its bars stand. An operation reports to its
 * tracker, possibly from another thread, and the change reaches the widgets through the event
 * loop, so the tests report first and then wait. Delays run on a clock that the tests move by
 * hand, which makes them exact and costs no real time.
 */
#include <VellumarkApp/panels/ProgressTracker.h>

#include "support/EventLoop.h"

#include <QProgressBar>
#include <QThread>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Delayed steps wait here until the test lets time pass.
struct ManualClock {
    struct Step {
        std::chrono::milliseconds due;
        std::function<void()> run;
    };
    std::chrono::milliseconds now { 0 };
    std::vector<Step> pending;

    DelayedStepScheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> step) {
            // Stored as a point in time, the present plus the delay, so later advances only need
            // to compare it with `now`. The function holds `this`, so the clock must outlive
            // whatever uses it.
            pending.push_back({ now + delay, std::move(step) });
        };
    }
    // Takes the due steps out before running any, because a step may schedule another and so
    // change `pending`. A step added that way waits for the next advance. One due exactly now does
    // run: with a due time of 200 it stays at 150 and runs at 200.
    void advance(std::chrono::milliseconds by)
    {
        now += by;
        std::vector<Step> due;
        std::erase_if(pending, [&](Step& step) {
            if (step.due > now)
                return false;
            due.push_back(std::move(step));
            return true;
        });
        for (Step& step : due)
            step.run();
    }
};

// A determinate operation whose state the test sets.
class Operation final : public ProgressTrackable {
public:
    std::shared_ptr<ProgressTracker> progressTracker() const override { return m_tracker.lock(); }
    void setProgressTracker(const std::shared_ptr<ProgressTracker>& tracker) override { m_tracker = tracker; }
    double progressAtStart() const override { return 0; }
    std::optional<double> progressAtEnd() const override { return 10; }
    double progressCurrently() const override { return current; }
    bool progressHasEnded() const override { return ended; }
    void report()
    {
        // The operation does not keep its tracker alive; once the tracker is gone, a report does
        // nothing.
        if (auto tracker = progressTracker())
            tracker->progressUpdated(*this);
    }

    // Atomic because a test sets the value on a worker thread while the tracker may read it on the
    // main thread.
    std::atomic<double> current { 0 };
    std::atomic<bool> ended { false };

private:
    std::weak_ptr<ProgressTracker> m_tracker;
};

class ProgressTrackerTest : public ::testing::Test {
protected:
    // Empty both before a panel has been made and when the panel has no rows left.
    QStringList titles() const
    {
        QStringList result;
        if (tracker.vc())
            for (ProgressTrackerView* row : tracker.vc()->rows())
                result.append(row->title());
        return result;
    }
    bool panelVisible() const { return tracker.window() && tracker.window()->isVisible(); }

    // Declared before the tracker, which takes its scheduler from it and is destroyed first.
    ManualClock clock;
    CommonProgressTracker tracker { clock.scheduler() };
};

TEST_F(ProgressTrackerTest, AnOperationThatHasEndedShowsNothingAndMakesNoPanel)
{
    tracker.track(std::make_shared<ProgressTrackableAlreadyDone>(), QStringLiteral("Done"));
    EXPECT_EQ(tracker.window(), nullptr);
}

TEST_F(ProgressTrackerTest, RowsComeInOrderGoAsTheirOperationsEndAndThePanelHides)
{
    auto first = std::make_shared<ProgressTrackableIndeterminateTask>();
    auto second = std::make_shared<ProgressTrackableIndeterminateTask>();
    tracker.track(first, QStringLiteral("Loading a"));
    tracker.track(second, QStringLiteral("Loading b"));
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Loading a"), QStringLiteral("Loading b") }));
    EXPECT_TRUE(panelVisible());
    // The panel must appear without taking activation away from the window in use.
    EXPECT_FALSE(tracker.window()->isActiveWindow());

    first->done();
    ASSERT_TRUE(processEventsUntil([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Loading b") });
    EXPECT_TRUE(panelVisible());

    second->done();
    ASSERT_TRUE(processEventsUntil([&] { return titles().isEmpty(); }));
    EXPECT_FALSE(panelVisible());
    // The panel is hidden but kept after its last row has gone.
    EXPECT_NE(tracker.window(), nullptr);
}

TEST_F(ProgressTrackerTest, AnIndeterminateOperationShowsAnEmptyRangeUntilItEnds)
{
    auto task = std::make_shared<ProgressTrackableIndeterminateTask>();
    tracker.track(task, QStringLiteral("Loading"));
    ASSERT_EQ(tracker.vc()->rows().size(), 1);
    QProgressBar* bar = tracker.vc()->rows().first()->progressIndicator();
    // With minimum and maximum both 0, QProgressBar shows a busy indicator instead of a fraction.
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);
}

TEST_F(ProgressTrackerTest, ReportsFromAnotherThreadMoveTheBarOnTheMainThread)
{
    auto operation = std::make_shared<Operation>();
    tracker.track(operation, QStringLiteral("Working"));
    QProgressBar* bar = tracker.vc()->rows().first()->progressIndicator();
    // The bar has 10000 steps whatever range the operation uses. From 0 to 10, a current value of
    // 4 is 4/10 of that, hence the 4000 awaited below.
    EXPECT_EQ(bar->maximum() - bar->minimum(), 10000);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        operation->current = 4;
        operation->report();
    }));
    worker->start();
    // Blocks the main thread until the report has been made, so the bar moves only when the event
    // loop runs afterwards.
    worker->wait();
    ASSERT_TRUE(processEventsUntil([&] { return bar->value() == 4000; }));
    operation->ended = true;
    operation->report();
    ASSERT_TRUE(processEventsUntil([&] { return titles().isEmpty(); }));
}

TEST_F(ProgressTrackerTest, AnEndReportedBeforeTheTrackerWasSetStillRemovesTheRow)
{
    auto operation = std::make_shared<Operation>();
    tracker.track(operation, QStringLiteral("Working"));
    // Ends without telling anyone.
    operation->ended = true;
    // Nothing has told the tracker about the end, so running the event loop alone leaves the row
    // in place.
    QCoreApplication::processEvents();
    EXPECT_EQ(titles().size(), 1);
    // Lets the step that waits on the clock run; it finds the operation ended and the row goes
    // without any report.
    clock.advance(CommonProgressTracker::showDelay);
    ASSERT_TRUE(processEventsUntil([&] { return titles().isEmpty(); }));
    EXPECT_FALSE(panelVisible());
}

TEST_F(ProgressTrackerTest, ADelayedTrackShowsNoRowForAnOperationEndingWithinTheDelay)
{
    auto quick = std::make_shared<ProgressTrackableIndeterminateTask>();
    auto slow = std::make_shared<ProgressTrackableIndeterminateTask>();
    tracker.trackAfterDelay(quick, QStringLiteral("Loading quick"));
    tracker.trackAfterDelay(slow, QStringLiteral("Loading slow"));
    // The two advances add up to 200 ms. The quick operation ends at 150, before its row is due,
    // so only the slow one gets a row when the delay has run out.
    clock.advance(std::chrono::milliseconds(150));
    quick->done();
    EXPECT_EQ(tracker.window(), nullptr);
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Loading slow") });
}

TEST_F(ProgressTrackerTest, ABareBarFollowsItsOperationWhileItExists)
{
    auto bar = std::make_unique<QProgressBar>();
    bar->setRange(0, 10000);
    // The operation keeps only a weak pointer to this tracker, so the handle has to stay in scope
    // for reports to arrive.
    auto handle = std::make_shared<ProgressBarTracker>(bar.get());
    auto operation = std::make_shared<Operation>();
    operation->setProgressTracker(handle);
    operation->current = 5;
    operation->report();
    ASSERT_TRUE(processEventsUntil([&] { return bar->value() == 5000; }));
    operation->current = 6;
    operation->report();
    // The bar is deleted before the event loop has run for the last report. The turn that follows
    // must cope with an update whose bar no longer exists.
    bar.reset();
    QCoreApplication::processEvents();
}

} // namespace
