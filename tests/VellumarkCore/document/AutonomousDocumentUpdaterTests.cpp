#include "DocumentTestSupport.h"

#include <VellumarkCore/document/AutonomousDocumentUpdater.h>

#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

void deliverQueued()
{
    QCoreApplication::processEvents();
}

// The system as the tests make it: today is whatever `systemToday` says.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest()
    {
        live.doc.update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
            m.addOrReplace(todayEvent(QStringLiteral("E1")));
            m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2030, 5, 5); });
        });
        live.forget();
    }

    AutonomousDocumentUpdater makeUpdater()
    {
        return AutonomousDocumentUpdater(live.doc, center, [this](const TimeContext& current) {
            ++refreshes;
            TimeContext next = current;
            next.today = systemToday;
            return next;
        });
    }

    LiveDocument live;
    NotificationCenter center;
    DateValue systemToday = DateValue(2030, 5, 6);
    int refreshes = 0;
};

TEST_F(UpdaterTest, EachNotificationRefreshesOnceOnTheMainThread)
{
    AutonomousDocumentUpdater updater = makeUpdater();
    center.post(SystemDateNotifications::calendarDayChanged);
    EXPECT_EQ(refreshes, 0) << "refreshes run from the main loop, not inside the post";
    deliverQueued();
    EXPECT_EQ(refreshes, 1);
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.changes.first().origin, DocumentChange::ChangeOrigin::automatic());
    EXPECT_EQ(live.doc.events().lookup(eid(QStringLiteral("E1")))->date, DateValue(2030, 5, 6));
    EXPECT_EQ(live.doc.timeContext().today, DateValue(2030, 5, 6));

    // Both kinds together: two refreshes, the second finds nothing new.
    live.forget();
    systemToday = DateValue(2030, 5, 7);
    center.post(SystemDateNotifications::currentLocaleDidChange);
    center.post(SystemDateNotifications::calendarDayChanged);
    deliverQueued();
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(live.changes.size(), 1);
}

TEST_F(UpdaterTest, NotificationsFromAnotherThreadAreHandedToTheMainThread)
{
    AutonomousDocumentUpdater updater = makeUpdater();
    std::thread poster([this] { center.post(SystemDateNotifications::calendarDayChanged); });
    poster.join();
    deliverQueued();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(live.changes.size(), 1);
}

TEST_F(UpdaterTest, AnEndedOrReplacedUpdaterRefreshesNoMore)
{
    {
        AutonomousDocumentUpdater updater = makeUpdater();
        center.post(SystemDateNotifications::calendarDayChanged);
        // Ended with a refresh still queued: it is dropped.
    }
    deliverQueued();
    center.post(SystemDateNotifications::calendarDayChanged);
    deliverQueued();
    EXPECT_EQ(refreshes, 0);

    // A view appearing again stores a new updater in place of the old one.
    std::optional<AutonomousDocumentUpdater> held;
    held.emplace(makeUpdater());
    held = makeUpdater();
    center.post(SystemDateNotifications::currentLocaleDidChange);
    deliverQueued();
    EXPECT_EQ(refreshes, 1);
}

TEST(AutonomousDocumentUpdaterContext, KeepsFixedWeekSettingsAndTakesToday)
{
    TimeContext current = TimeContext::standard();
    current.autoFirstWeekday = false;
    current.firstWeekday = DayOfWeek::wednesday;
    current.today = DateValue(1999, 1, 1);
    const TimeContext refreshed = AutonomousDocumentUpdater::systemRefreshedContext(current);
    EXPECT_EQ(refreshed.firstWeekday, DayOfWeek::wednesday);
    EXPECT_NE(refreshed.today, DateValue(1999, 1, 1));
}

// A clock the test moves by hand.
struct FakeClock {
    QDateTime now;
};

TEST(CalendarDayChangeNotifier, ArmsForMidnightAtMostAMinuteAheadAndPostsOnlyOnANewDay)
{
    NotificationCenter center;
    int posted = 0;
    const Subscription observing = center.addObserver(
        SystemDateNotifications::calendarDayChanged, [&](const Notification&) { ++posted; });
    const QTimeZone utc = QTimeZone::utc();
    FakeClock clock { QDateTime(QDate(2030, 5, 5), QTime(23, 59, 30), utc) };
    CalendarDayChangeNotifier notifier(center, [&] { return clock.now; });
    EXPECT_EQ(notifier.armedMilliseconds(), 30'000);

    // Fired a little early: same day, nothing posted, re-armed for the rest.
    clock.now = QDateTime(QDate(2030, 5, 5), QTime(23, 59, 59, 990), utc);
    notifier.timerFired();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(notifier.armedMilliseconds(), 10);

    clock.now = QDateTime(QDate(2030, 5, 6), QTime(0, 0, 0, 2), utc);
    notifier.timerFired();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(notifier.armedMilliseconds(), CalendarDayChangeNotifier::longestWaitMilliseconds);

    // The clock is set forward by two days between checks.
    clock.now = QDateTime(QDate(2030, 5, 8), QTime(12, 0), utc);
    notifier.timerFired();
    EXPECT_EQ(posted, 2);
    notifier.timerFired();
    EXPECT_EQ(posted, 2);

    // A new time zone puts the machine on the previous day.
    clock.now = QDateTime(QDate(2030, 5, 8), QTime(12, 0), utc).toTimeZone(QTimeZone(-14 * 3600));
    notifier.timerFired();
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(clock.now.date(), QDate(2030, 5, 7));
}

TEST(CalendarDayChangeNotifier, PostsTheLocaleNotificationOnTheLocaleChangeEvent)
{
    NotificationCenter center;
    int posted = 0;
    const Subscription observing = center.addObserver(
        SystemDateNotifications::currentLocaleDidChange, [&](const Notification&) { ++posted; });
    CalendarDayChangeNotifier notifier(center);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(posted, 1);
}

} // namespace
} // namespace vellumark
