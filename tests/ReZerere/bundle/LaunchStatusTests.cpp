/*
 * Runs a first-launch detector against a fake defaults store and a made-up bundle, checking both
 * the returned status and what is left in the store. The store carries the state from one launch
 * to the next under two keys: the last confirmed version text and a first-launch date in seconds
 * since 1970. The launch moment is passed in as an argument, so expected dates are exact.
 */
#include <ReZerere/bundle/QvFirstTimeLaunchDetector.h>

#include <Platform/defaults/QvUserDefaultsProtocol.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

const QString versionKey = "com.marrowby.lastConfirmedLaunchVersion";
const QString firstKey = "com.marrowby.firstLaunchOfThisVersion";

// Without a timestamp the key is left out altogether, which is how a bundle with no build stamp is
// modelled. A given stamp goes in as decimal text, not as a number.
QvBundleInfo running(const QString& version, std::optional<qint64> timestamp = std::nullopt)
{
    QVariantMap info { { "CFBundleShortVersionString", version } };
    if (timestamp)
        info.insert("QvTimestamp", QString::number(*timestamp));
    return QvBundleInfo("org.example.app", info);
}

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

using LaunchType = AppLaunchStatus::LaunchType;

TEST(QvFirstTimeLaunchDetector, FirstStartIsRecordedAndLaterStartsKeepItsDate)
{
    QvFakeUserDefaults store;
    const QvBundleInfo bundle = running("4.2", 1600000000);
    QvFirstTimeLaunchDetector detector(store, bundle);
    EXPECT_EQ(detector.confirmAppLaunchSuccessful(at(1700000000)),
        (AppLaunchStatus { LaunchType::noKnownPriorLaunch(), at(1700000000) }));
    EXPECT_EQ(store.stringForKey(versionKey), "4.2");
    EXPECT_EQ(store.doubleForKey(firstKey), 1700000000.0);
    // The second call finds what the first one wrote. It comes 500 seconds later, yet the status
    // and the store both keep 1700000000.
    EXPECT_EQ(detector.confirmAppLaunchSuccessful(at(1700000500)),
        (AppLaunchStatus { LaunchType::notFirstTime(), at(1700000000) }));
    EXPECT_EQ(store.doubleForKey(firstKey), 1700000000.0);
}

TEST(QvFirstTimeLaunchDetector, AnyOtherVersionTextIsAKnownUpgrade)
{
    // One stored version is lower than the running 4.2 and one is higher. Both give knownUpgrade,
    // so the versions are compared for difference and not for order.
    for (const char* stored : { "4.1", "4.3" }) {
        QvFakeUserDefaults store({ { versionKey, stored }, { firstKey, 1500000000.0 } });
        const QvBundleInfo bundle = running("4.2");
        const auto status
            = QvFirstTimeLaunchDetector(store, bundle).confirmAppLaunchSuccessful(at(1700000000));
        EXPECT_EQ(status, (AppLaunchStatus { LaunchType::knownUpgrade(stored), at(1700000000) }));
        EXPECT_EQ(store.stringForKey(versionKey), "4.2");
        EXPECT_EQ(store.doubleForKey(firstKey), 1700000000.0);
    }
}

TEST(QvFirstTimeLaunchDetector, SameVersionFallsBackToTheBuildDateForImplausibleRecords)
{
    // One day ahead of the real clock, so the record lies in the future whenever the test is run;
    // a fixed number would one day be past.
    const qint64 future = QDateTime::currentSecsSinceEpoch() + 86400;
    struct Case {
        QVariantMap stored;
        std::optional<qint64> buildStamp;
        QDateTime expected;
    };
    const Case cases[] = {
        // recorded date in the future: the build date, record left alone
        { { { versionKey, "4.2" }, { firstKey, double(future) } }, 1600000000, at(1600000000) },
        // no recorded date and no build stamp: 1970
        { { { versionKey, "4.2" } }, std::nullopt, at(0) },
        // built after the recorded date: the build date
        { { { versionKey, "4.2" }, { firstKey, 1500000000.0 } }, 1600000000, at(1600000000) },
    };
    for (const Case& c : cases) {
        QvFakeUserDefaults store(c.stored);
        const QvBundleInfo bundle = running("4.2", c.buildStamp);
        const auto status
            = QvFirstTimeLaunchDetector(store, bundle).confirmAppLaunchSuccessful(at(1700000000));
        EXPECT_EQ(status.launchType, LaunchType::notFirstTime());
        EXPECT_EQ(status.firstLaunchOfThisVersion, c.expected);
        EXPECT_EQ(store.values, c.stored); // nothing written
    }
}

} // namespace
} // namespace vellumark
