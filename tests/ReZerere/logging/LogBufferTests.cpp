#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/logging/QvLogBuffer.h>
#include <ReZerere/time/QvMonotonicRawClock.h>

#include <Platform/defaults/QvUserDefaultsProtocol.h>
#include <Platform/defaults/UserDefaults.h>
#include <Platform/errors/Error.h>

#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(LogLine, UsesLastPieceOfFileIdentifier)
{
    EXPECT_EQ(logLine("VellumarkCore/TimeContext", 12, "|ERR] ", "M"), "[TimeContext:12|ERR] M");
    EXPECT_EQ(logLine("Plain", 3, "|LOG] ", ""), "[Plain:3|LOG] ");
    EXPECT_EQ(logLine("Module/", 7, "|SNO] ", "x"), "[:7|SNO] x");
}

TEST(QvLogBuffer, CountsImmediateRepeatsOnly)
{
    QvLogBuffer buffer(50);
    for (const char* line : { "A", "A", "B", "A" })
        buffer.add(line, false);
    const QList<QvLogBuffer::Entry> expected { { "A", 2 }, { "B", 1 }, { "A", 1 } };
    EXPECT_EQ(buffer.orderedEntries(), expected);
}

TEST(QvLogBuffer, RingKeepsNewestFiftyOldestFirst)
{
    QvLogBuffer buffer(50);
    for (int i = 1; i <= 50; ++i)
        buffer.add(QString::number(i), false);
    buffer.add("50", false); // a repeat of the newest line after wrapping
    auto entries = buffer.orderedEntries();
    ASSERT_EQ(entries.size(), 50);
    EXPECT_EQ(entries.last(), (QvLogBuffer::Entry { "50", 2 }));
    buffer.add("51", false);
    entries = buffer.orderedEntries();
    EXPECT_EQ(entries.first().message, "2");
    EXPECT_EQ(entries.last().message, "51");
}

TEST(QvLogBuffer, QuietLinesAreDroppedWhileSwitchIsOff)
{
    QvLogBuffer buffer(5);
    buffer.add("T", false);
    buffer.add("T", true);
    EXPECT_EQ(buffer.orderedEntries(), (QList<QvLogBuffer::Entry> { { "T", 1 } }));
}

const QvLogBuffer::SystemDescription fixedSystem { "App 4.2, build 7", "x86_64", "Debian GNU/Linux 12",
    "en-GB" };

TEST(QvLogBuffer, ReportOfEmptyBufferIsTheHeaderLine)
{
    QvLogBuffer buffer(50);
    EXPECT_EQ(buffer.report(fixedSystem), "App 4.2, build 7 (x86_64); Debian GNU/Linux 12; en-GB\n");
}

TEST(QvLogBuffer, ReportListsEntriesOldestFirstWithRepeatCounts)
{
    QvLogBuffer buffer(50);
    for (int i = 0; i < 3; ++i)
        buffer.add("[F:12|ERR] M", false);
    buffer.add("[F:13|LOG] N", false);
    EXPECT_EQ(buffer.report(fixedSystem).section('\n', 1),
        QString::fromUtf8("[F:12|ERR] M (\u27153)\n[F:13|LOG] N\n"));
}

TEST(QvLogBuffer, ReportAfterFiftyOneLinesListsTwoToFiftyOne)
{
    QvLogBuffer buffer(50);
    for (int i = 1; i <= 51; ++i)
        buffer.add(QString::number(i), false);
    QStringList expected;
    for (int i = 2; i <= 51; ++i)
        expected.append(QString::number(i));
    EXPECT_EQ(buffer.report(fixedSystem).section('\n', 1), expected.join('\n') + '\n');
}

TEST(QvLogBuffer, StartupTimeShownOnlyBelowTwentyMinutesAndOnlyTheFirst)
{
    const std::pair<qint64, const char*> cases[] = {
        { 1199999, "; 1199999 ms start\n" },
        { 1200000, "; en-GB\n" },
        { 0, "; 0 ms start\n" },
    };
    for (const auto& [ms, ending] : cases) {
        QvLogBuffer buffer(50);
        buffer.recordStartupMS(ms);
        buffer.recordStartupMS(5); // a later value does not replace the first
        EXPECT_TRUE(buffer.report(fixedSystem).endsWith(ending)) << ms;
    }
}

TEST(QvLogBuffer, QuietLineDoesNotRaiseCountOfEqualNewestWhileSwitchIsOff)
{
    QvLogBuffer buffer(50);
    buffer.add("T", false);
    buffer.add("T", true);
    EXPECT_EQ(buffer.orderedEntries(), (QList<QvLogBuffer::Entry> { { "T", 1 } }));
    buffer.toggleLogElapsedTimes();
    buffer.add("T", true);
    buffer.add("U", true);
    EXPECT_EQ(buffer.orderedEntries(), (QList<QvLogBuffer::Entry> { { "T", 2 }, { "U", 1 } }));
}

TEST(QvLogBuffer, SwitchIsReadWhenMadeAndRememberedAtEachToggle)
{
    QvFakeUserDefaults defaults;
    {
        QvLogBuffer buffer(50, &defaults);
        EXPECT_FALSE(buffer.logElapsedTimes());
        buffer.toggleLogElapsedTimes();
        EXPECT_EQ(defaults.objectForKey("QvLogElapsedTimes"), QVariant(true));
    }
    QvLogBuffer next(50, &defaults);
    EXPECT_TRUE(next.logElapsedTimes());
    next.toggleLogElapsedTimes();
    next.toggleLogElapsedTimes();
    EXPECT_EQ(defaults.objectForKey("QvLogElapsedTimes"), QVariant(true));
}

// Making the settings store can take long: a log call never waits for it,
// and lines logged before the switch is known keep their order.
TEST(QvLogBuffer, LinesDoNotWaitForTheStoreAndKeepTheirOrder)
{
    for (const bool switchOn : { false, true }) {
        QvFakeUserDefaults defaults(QVariantMap { { "QvLogElapsedTimes", switchOn } });
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::atomic<bool> waitedInVain = false;
        QvLogBuffer buffer(50, [&]() -> QvUserDefaultsProtocol* {
            waitedInVain = opened.wait_for(std::chrono::seconds(5)) == std::future_status::timeout;
            return &defaults;
        });
        buffer.queue("A", false);
        buffer.queue("T", true);
        buffer.queue("B", false);
        gate.set_value();
        QList<QvLogBuffer::Entry> expected { { "A", 1 } };
        if (switchOn)
            expected.append({ "T", 1 });
        expected.append({ "B", 1 });
        EXPECT_EQ(buffer.orderedEntries(), expected) << switchOn;
        EXPECT_FALSE(waitedInVain) << switchOn;
        EXPECT_EQ(buffer.logElapsedTimes(), switchOn);
        buffer.queue("C", true);
        EXPECT_EQ(buffer.orderedEntries().size(), expected.size() + (switchOn ? 1 : 0)) << switchOn;
    }
}

TEST(QvLogBuffer, HeaderDescribesTheRealSystem)
{
    const auto system = QvLogBuffer::SystemDescription::current();
    EXPECT_EQ(system.architecture, QSysInfo::currentCpuArchitecture());
    EXPECT_EQ(system.system, QSysInfo::prettyProductName());
    EXPECT_FALSE(system.language.isEmpty());
    EXPECT_EQ(system.application,
        QvBundleInfo::forMainBundle().name + " " + QvBundleInfo::forMainBundle().fullVersionString);
}

// The shared buffer's newest entry once every queued line is filed.
QString newestSharedLine()
{
    QvLogBuffer::shared().waitUntilIdle();
    const auto entries = QvLogBuffer::shared().orderedEntries();
    return entries.isEmpty() ? QString() : entries.last().message;
}

TEST(LogFunctions, FileTaggedLinesWithTheCallersFileAndLine)
{
    struct Case {
        std::function<void()> log;
        const char* pattern;
    };
    const std::runtime_error failure("disk gone");
    const Error error("app.vellumark.error", 7, "The disk is gone.");
    const Case cases[] = {
        { [] { logError("m1"); }, R"(^\[LogBufferTests\.cpp:\d+\|ERR\] m1$)" },
        { [&] { logErrorDescribing(failure); }, R"(^\[LogBufferTests\.cpp:\d+\|ERR\] disk gone$)" },
        // An error value is described with its domain and code.
        { [&] { logErrorDescribing(error); },
            R"(^\[LogBufferTests\.cpp:\d+\|ERR\] Error Domain=app\.vellumark\.error Code=7 "The disk is gone\."$)" },
        { [&] { logSNOError(error); }, R"(^\[LogBufferTests\.cpp:\d+\|SNO\] The disk is gone\.$)" },
        { [] { logSNO("m2"); }, R"(^\[LogBufferTests\.cpp:\d+\|SNO\] m2$)" },
        { [&] { logSNOError(failure); }, R"(^\[LogBufferTests\.cpp:\d+\|SNO\] disk gone$)" },
        { [] { logMessage(""); }, R"(^\[LogBufferTests\.cpp:\d+\|LOG\] $)" },
    };
    for (const Case& c : cases) {
        c.log();
        EXPECT_TRUE(QRegularExpression(c.pattern).match(newestSharedLine()).hasMatch())
            << newestSharedLine().toStdString();
    }
}

TEST(LogFunctions, AndReturnLogsThenAnswersTheFallback)
{
    EXPECT_EQ(logErrorAndReturn([] { return 7; }, "fell back"), 7);
    EXPECT_TRUE(newestSharedLine().endsWith("|ERR] fell back"));
    EXPECT_EQ(logSNOAndReturn([] { return QString("x"); }, "Fixing up unexpected value!"), "x");
    EXPECT_TRUE(newestSharedLine().endsWith("|SNO] Fixing up unexpected value!"));
}

TEST(LogFunctions, TimingLineIsQuietBelowItsThreshold)
{
    ASSERT_FALSE(QvLogBuffer::shared().logElapsedTimes());
    logMessage("before timing");
    const QvMonotonicRawClock start;
    logTiming("slow step", start, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(newestSharedLine().endsWith("before timing"));
    logTiming("slow step", start, 0);
    EXPECT_TRUE(QRegularExpression(R"(^\[LogBufferTests\.cpp:\d+\|TMG\] slow step \[main thread\]: \d+ms$)")
                    .match(newestSharedLine())
                    .hasMatch());
    std::thread([&] { logTiming("worker step", start, 0); }).join();
    EXPECT_TRUE(QRegularExpression(R"(\|TMG\] worker step: \d+ms$)").match(newestSharedLine()).hasMatch());
}

TEST(LogFunctions, LaunchTimerPrintsEachCallButRecordsTheFirst)
{
    testing::internal::CaptureStdout();
    logLaunchTimer("startup.1");
    logLaunchTimer();
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression format(
        R"(^(startup\.1|launch timer) \(.*ReZerere/logging/LogBufferTests\.cpp:\d+\): (\d+)ms$)");
    const auto first = format.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(format.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].startsWith("launch timer ("));
    const QString report = logBufferReport().get();
    EXPECT_TRUE(report.section('\n', 0, 0).endsWith("; " + first.captured(2) + " ms start"));
}

TEST(LogFunctions, ReportComesAfterLinesQueuedBeforeIt)
{
    logMessage("just before the report");
    const QString report = logBufferReport().get();
    EXPECT_TRUE(report.endsWith("|LOG] just before the report\n"));
}

TEST(LogFunctions, ToggleTwiceRestoresTheSwitchAndTheStoredDefault)
{
    const QVariant before = UserDefaults::standard().objectForKey("QvLogElapsedTimes");
    toggleElapsedTimeLogging();
    QvLogBuffer::shared().waitUntilIdle();
    EXPECT_TRUE(QvLogBuffer::shared().logElapsedTimes());
    EXPECT_EQ(UserDefaults::standard().objectForKey("QvLogElapsedTimes"), QVariant(true));
    toggleElapsedTimeLogging();
    QvLogBuffer::shared().waitUntilIdle();
    EXPECT_FALSE(QvLogBuffer::shared().logElapsedTimes());
    EXPECT_EQ(UserDefaults::standard().boolForKey("QvLogElapsedTimes"), before.toBool());
}

} // namespace
} // namespace vellumark
