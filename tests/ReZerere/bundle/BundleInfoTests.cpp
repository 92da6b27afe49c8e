#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/bundle/VersionNumber.h>

#include <QSet>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QvBundleInfo bundle(QVariantMap info)
{
    return QvBundleInfo("org.example.app", info);
}

TEST(QvBundleInfo, WithoutDictionaryEveryFieldTakesItsFallback)
{
    const QvBundleInfo info("", std::nullopt);
    EXPECT_EQ(info.name, "?");
    EXPECT_EQ(info.version, "unknown");
    EXPECT_EQ(info.buildStr, "0");
    EXPECT_EQ(info.buildNumber, 0);
    EXPECT_EQ(info.humanReadableCopyright, "");
    EXPECT_EQ(info.buildDate, QvBundleInfo::distantPast());
    EXPECT_EQ(info.prereleaseName, std::nullopt);
    EXPECT_EQ(info.versionNumber, std::nullopt);
    EXPECT_EQ(info.fullVersionString, "unknown, build 0");
}

TEST(QvBundleInfo, ValuesThatAreNotTextCountAsMissing)
{
    const auto info
        = bundle({ { "CFBundleName", 5 }, { "CFBundleShortVersionString", 4.2 }, { "CFBundleVersion", 12 } });
    EXPECT_EQ(info.name, "?");
    EXPECT_EQ(info.version, "unknown");
    EXPECT_EQ(info.buildStr, "0");
}

TEST(QvBundleInfo, FullVersionStringCarriesPrereleaseNameAndNumericBuild)
{
    struct Case {
        QVariantMap info;
        const char* full;
    };
    const Case cases[] = {
        { { { "CFBundleShortVersionString", "4.2" }, { "CFBundleVersion", "1234" } }, "4.2, build 1234" },
        { { { "CFBundleShortVersionString", "4.2" }, { "CFBundleVersion", "1234" },
              { "QvPrereleaseName", "beta 3" } },
            "4.2 beta 3, build 1234" },
        { { { "CFBundleShortVersionString", "4.2" }, { "CFBundleVersion", "1.2" } }, "4.2, build 0" },
        { { { "CFBundleShortVersionString", "4.2" }, { "CFBundleVersion", "+7" },
              { "QvPrereleaseName", "   " } },
            "4.2, build 7" },
        { { { "CFBundleShortVersionString", "4.2" }, { "CFBundleVersion", "7" },
              { "QvPrereleaseName", " rc" } },
            "4.2  rc, build 7" },
        { { { "CFBundleVersion", "3" } }, "unknown, build 3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle(c.info).fullVersionString, c.full);
}

TEST(QvBundleInfo, BuildDateOnlyFromAPastTimestampWrittenInFull)
{
    const qint64 past = 1700000000;
    const QDateTime pastDate = QDateTime::fromSecsSinceEpoch(past, Qt::UTC);
    const std::pair<QString, QDateTime> cases[] = {
        { QString::number(past), pastDate },
        { "1.7e9", QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC) },
        { QString::number(QDateTime::currentSecsSinceEpoch() + 3600), QvBundleInfo::distantPast() },
        { " " + QString::number(past), QvBundleInfo::distantPast() },
        { "yesterday", QvBundleInfo::distantPast() },
        { "nan", QvBundleInfo::distantPast() },
        { "", QvBundleInfo::distantPast() },
    };
    for (const auto& [stamp, date] : cases)
        EXPECT_EQ(bundle({ { "QvTimestamp", stamp } }).buildDate, date) << stamp.toStdString();
}

TEST(QvBundleInfo, MainBundleIsGeneratedAtBuildTime)
{
    const QvBundleInfo& main = QvBundleInfo::forMainBundle();
    EXPECT_EQ(main.id, "com.marrowby.vellumark");
    EXPECT_EQ(main.name, "Vellumark");
    ASSERT_TRUE(main.versionNumber.has_value());
    EXPECT_EQ(main.versionNumber->description(), main.version);
    EXPECT_GT(main.buildDate, QvBundleInfo::distantPast());
    EXPECT_TRUE(main.humanReadableCopyright.contains("marrowby"));
    EXPECT_EQ(QvBundleProperties::fullVersionString(), main.fullVersionString);
}

TEST(VersionNumber, ParsesOneToThreeNonNegativeWholeParts)
{
    const std::pair<const char*, std::optional<VersionNumber>> cases[] = {
        { "4.2", VersionNumber { 4, 2, 0 } },
        { "4", VersionNumber { 4, 0, 0 } },
        { "4.2.1", VersionNumber { 4, 2, 1 } },
        { "+4.2", VersionNumber { 4, 2, 0 } },
        { "-0.1", VersionNumber { 0, 1, 0 } },
        { "4.2.1.0", std::nullopt },
        { "", std::nullopt },
        { "4.", std::nullopt },
        { ".4", std::nullopt },
        { "4..2", std::nullopt },
        { "4.x", std::nullopt },
        { " 4.2", std::nullopt },
        { "-1.0", std::nullopt },
        { "9223372036854775808", std::nullopt },
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(VersionNumber::parse(QString(text)), version) << text;
}

TEST(VersionNumber, PrintsPatchOnlyWhenNotZero)
{
    EXPECT_EQ(stringified(VersionNumber { 4, 2, 0 }), "4.2");
    EXPECT_EQ(stringified(VersionNumber { 4, 2, 1 }), "4.2.1");
    EXPECT_EQ(stringified(VersionNumber { 4, 0, 0 }), "4.0");
    EXPECT_EQ(fromStringified<VersionNumber>("4.2"), fromStringified<VersionNumber>("4.2.0"));
}

TEST(VersionNumber, OrdersByMajorMinorPatch)
{
    EXPECT_GT((VersionNumber { 4, 10, 0 }), (VersionNumber { 4, 9, 5 }));
    EXPECT_GT((VersionNumber { 5, 0, 0 }), (VersionNumber { 4, 99, 99 }));
    EXPECT_EQ((VersionNumber { 4, 2, 0 }).nextMajor(), (VersionNumber { 5, 0, 0 }));
}

TEST(VersionNumber, HashesByItsThreeNumbers)
{
    QSet<VersionNumber> seen { *VersionNumber::parse(u"4.2"), VersionNumber::v(4, 2, 1),
        VersionNumber::v(2, 4) };
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen.contains(*VersionNumber::parse(u"+4.2.0")));
    EXPECT_FALSE(seen.contains(VersionNumber::v(4, 1, 2)));
}

TEST(VersionNumber, ChecksFileVersionsAndFindsAPriorVersion)
{
    EXPECT_FALSE(VersionNumber::v(4, 2).checkFileVersionString(u"4.3"));
    EXPECT_TRUE(VersionNumber::v(4, 3).checkFileVersionString(u"4.3"));
    EXPECT_TRUE(VersionNumber::v(4, 3).checkFileVersionString(u"4.2.9"));
    EXPECT_FALSE(VersionNumber::v(4, 3).checkFileVersionString(u"4.3.x"));
    const std::pair<VersionNumber, VersionNumber> priors[] = {
        { { 3, 0, 7 }, { 2, 99, 0 } },
        { { 3, 4, 7 }, { 3, 3, 0 } },
        { { 0, 0, 5 }, { 0, 0, 4 } },
        { { 0, 0, 0 }, { 0, 0, 0 } },
    };
    for (const auto& [version, prior] : priors)
        EXPECT_EQ(version.arbitraryPriorVersion(), prior);
}

} // namespace
} // namespace vellumark
