/*
 * Checks a clock that measures elapsed time and a function that tells the age of the process.
 * Conversions are tested with fixed timespec pairs, so they need no waiting; the other timing
 * tests sleep and allow for scheduling delays. The failure test reads the shared log buffer and
 * counts entries before and after each call.
 */
#include <ReZerere/logging/QvLogBuffer.h>
#include <ReZerere/time/QvMonotonicRawClock.h>

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

constexpr qint64 maxQint64 = std::numeric_limits<qint64>::max();

struct Interval {
    timespec from;
    timespec to;
    qint64 milliseconds;
    qint64 microseconds;
};

TEST(QvMonotonicRawClock, WholeUnitsConvertSecondsAndNanosecondsSeparately)
{
    // Seconds and nanoseconds are converted apart, each cut to whole units. In the first case one
    // nanosecond passes, but the result is 1000 - 999 = 1 ms and 1000000 - 999999 = 1 µs. Results
    // too large for qint64 stop at its maximum; in the last case that affects microseconds but not
    // milliseconds.
    const Interval cases[] = {
        { { 1, 999999999 }, { 2, 0 }, 1, 1 },
        { { 0, 0 }, { 0, 999999 }, 0, 999 },
        { { 5, 500000000 }, { 7, 250000000 }, 1750, 1750000 },
        { { 0, 0 }, { 9223372036854775, 807000000 }, maxQint64, maxQint64 },
        { { 0, 0 }, { 9223372036854776, 0 }, maxQint64, maxQint64 },
        { { 0, 0 }, { 9223372036855, 0 }, 9223372036855000, maxQint64 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QvMonotonicRawClock::millisecondsBetween(c.from, c.to), c.milliseconds) << c.to.tv_sec;
        EXPECT_EQ(QvMonotonicRawClock::microsecondsBetween(c.from, c.to), c.microseconds) << c.to.tv_sec;
    }
    EXPECT_NEAR(QvMonotonicRawClock::secondsBetween({ 1, 999999999 }, { 2, 0 }), 1e-9, 1e-12);
}

TEST(QvMonotonicRawClock, ResetRestartsOnlyThatValue)
{
    QvMonotonicRawClock clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const QvMonotonicRawClock copy = clock;
    clock.reset();
    // The limit lies below the 30 ms slept, so a reset without effect would fail.
    EXPECT_LT(clock.elapsedMilliseconds(), 25);
    EXPECT_GE(copy.elapsedMilliseconds(), 30);
    EXPECT_GE(copy.elapsedMicroseconds(), 30000);
    EXPECT_GE(copy.elapsedTimeInterval(), 0.030);
}

TEST(ProcessStart, GrowsWithTheWallClock)
{
    const qint64 first = millisecondsSinceProcessStart();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 600000);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const qint64 later = millisecondsSinceProcessStart();
    // Allows 40 ms less than the time slept.
    EXPECT_GE(later - first, 80);
    EXPECT_LE(later - first, 1000);
}

TEST(ProcessStart, UnreadableStartTimeIsZeroAndOneErrorLine)
{
    const QString folder = test::makeScratchFolder("stat");
    const QString garbled = folder + "/stat";
    QFile file(garbled);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the Linux stat layout the start time is field 22, and this line ends after five. The name
    // holds a closing parenthesis of its own.
    file.write("1234 (name with) spaces) S 1 2");
    file.close();
    for (const QString& path : QStringList { folder + "/missing", garbled }) {
        const auto before = QvLogBuffer::shared().orderedEntries().size();
        EXPECT_EQ(millisecondsSinceProcessStart(path), 0);
        // Has to come before the second count, so that an entry still being processed is included.
        QvLogBuffer::shared().waitUntilIdle();
        const auto entries = QvLogBuffer::shared().orderedEntries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_TRUE(entries.last().message.contains("|ERR] reading process start time failed: "));
    }
}

} // namespace
} // namespace vellumark
