#include <ReZerere/localization/LocalizedStringPrototype.h>
#include <ReZerere/localization/LocalizedStringProvider.h>
#include <ReZerere/logging/QvLogBuffer.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include "support/LogProbe.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(LocalizedStringPrototype, InterpolationWritesValuesIntoTheTextAndKeepsThem)
{
    const auto prototype = LocalizedStringPrototype::interpolating("There are ", 3, " of them");
    EXPECT_EQ(prototype.stringValue, QStringLiteral("There are 3 of them"));
    ASSERT_EQ(prototype.positionalArgs.size(), 1);
    EXPECT_EQ(prototype.positionalArgs[0], FormattableArgument(qint64(3)));

    const QString name = QStringLiteral("Q3");
    const auto quoted = LocalizedStringPrototype::interpolating("The name “", name, "” is already in use");
    EXPECT_EQ(quoted.stringValue, QStringLiteral("The name “Q3” is already in use"));
    EXPECT_EQ(quoted.positionalArgs, QList<FormattableArgument>({ name }));
}

TEST(LocalizedStringPrototype, BuilderAppendsInOrder)
{
    LocalizedStringPrototype::StringInterpolation builder;
    builder.appendLiteral(u"Duplicate or conflicting columns ");
    builder.appendInterpolation(1);
    builder.appendLiteral(u" and ");
    builder.appendInterpolation(5u);
    const LocalizedStringPrototype prototype(builder);
    EXPECT_EQ(prototype.stringValue, QStringLiteral("Duplicate or conflicting columns 1 and 5"));
    EXPECT_EQ(prototype.positionalArgs, QList<FormattableArgument>({ qint64(1), quint64(5) }));
}

TEST(LocalizedStringPrototype, PlainLiteralHasNoArguments)
{
    const LocalizedStringPrototype prototype("An event title is required");
    EXPECT_EQ(prototype.stringValue, QStringLiteral("An event title is required"));
    EXPECT_TRUE(prototype.positionalArgs.isEmpty());
}

TEST(PlainDescription, NumbersAsTheirDefaultText)
{
    const struct {
        FormattableArgument value;
        const char* text;
    } cases[] = {
        { 2.0, "2.0" },
        { 0.25, "0.25" },
        { -1.5, "-1.5" },
        { 0.1, "0.1" },
        { 1e20, "1e+20" },
        { qint64(-42), "-42" },
        { quint64(18446744073709551615ull), "18446744073709551615" },
        { QStringLiteral("as is"), "as is" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainDescription(c.value), QString::fromUtf8(c.text)) << c.text;
}

// A provider whose bundle is a scratch folder holding the fixture table under
// the localization that the user's preferred locale picks first.
struct SampleProvider : LocalizedStringProvider<SampleProvider> {
    static inline QString bundleFolder;
    static std::optional<QString> stringTableName() { return QStringLiteral("TestStrings"); }
    static StringsBundle bundle() { return StringsBundle(bundleFolder); }
};

struct DocumentPropertiesModule : LocalizedStringProvider<DocumentPropertiesModule> { };

class LocalizedStringProviderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString folder = test::makeScratchFolder(QStringLiteral("bundle"));
        const QString localization = localizationFallbacks(Locale::qv_getUserPreferred()).first();
        QDir(folder).mkpath(localization);
        // The macro of this test target, not testDataPath(): the shared test
        // library is built without the data folder's location.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/localization/TestStrings.json"),
            folder + QLatin1Char('/') + localization + QStringLiteral("/TestStrings.json")));
        SampleProvider::bundleFolder = folder;
    }
};

TEST_F(LocalizedStringProviderTest, MissingEntryGivesTheEnglishTextUnformatted)
{
    EXPECT_EQ(SampleProvider::T(QStringLiteral("absent"), "100%% English"), QStringLiteral("100%% English"));
    const auto prototype = LocalizedStringPrototype::interpolating("Only ", 3, " left");
    EXPECT_EQ(SampleProvider::T(QStringLiteral("absent"), prototype), QStringLiteral("Only 3 left"));
}

TEST_F(LocalizedStringProviderTest, EntryIsFilledWithThePositionalValues)
{
    const auto prototype = LocalizedStringPrototype::interpolating("There are ", 3, " things in the box");
    EXPECT_EQ(SampleProvider::T(QStringLiteral("count"), prototype), QStringLiteral("3 Dinge in der Kiste"));
    EXPECT_EQ(SampleProvider().translate(QStringLiteral("count"), prototype),
        QStringLiteral("3 Dinge in der Kiste"));

    const auto two
        = LocalizedStringPrototype::interpolating(QStringLiteral("a"), " before ", QStringLiteral("b"));
    EXPECT_EQ(SampleProvider::T(QStringLiteral("reordered"), two), QStringLiteral("b vor a"));
}

TEST_F(LocalizedStringProviderTest, EntryWithoutValuesIsStillFormatted)
{
    EXPECT_EQ(SampleProvider::T(QStringLiteral("percent"), "Quite sure"), QStringLiteral("100% sicher"));
    EXPECT_EQ(SampleProvider::T(QStringLiteral("plain"), "Translated"), QStringLiteral("Übersetzt"));
}

TEST_F(LocalizedStringProviderTest, EntryEqualToTheFullKeyCountsAsMissing)
{
    EXPECT_EQ(SampleProvider::T(QStringLiteral("echo"), "English echo"), QStringLiteral("English echo"));
}

TEST_F(LocalizedStringProviderTest, EntryThatDoesNotFitItsValuesFallsBackToEnglishAndIsLogged)
{
    const auto prototype = LocalizedStringPrototype::interpolating(7, " does not fit");
    EXPECT_EQ(SampleProvider::T(QStringLiteral("mismatch"), prototype), QStringLiteral("7 does not fit"));
    const auto entries = test::loggedEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.last().message.contains(QStringLiteral("SampleProvider.mismatch")))
        << entries.last().message.toStdString();
    EXPECT_TRUE(entries.last().message.contains(QStringLiteral("|ERR] ")));
}

TEST_F(LocalizedStringProviderTest, NonTextEntriesAreIgnored)
{
    EXPECT_EQ(SampleProvider::T(QStringLiteral("nested"), "Twelve"), QStringLiteral("Twelve"));
}

TEST(LocalizedStringProvider, DefaultKeyPrefixIsTheTypesOwnName)
{
    EXPECT_EQ(DocumentPropertiesModule::keyPrefix(), QStringLiteral("DocumentPropertiesModule"));
    EXPECT_EQ(SampleProvider::keyPrefix(), QStringLiteral("SampleProvider"));
    EXPECT_EQ(DocumentPropertiesModule::bundle(), StringsBundle::main());
    EXPECT_EQ(DocumentPropertiesModule::stringTableName(), std::nullopt);
}

TEST(LocalizedStringProvider, MainBundleWithoutTablesGivesEnglish)
{
    EXPECT_EQ(DocumentPropertiesModule::T(QStringLiteral("title"), "Document"), QStringLiteral("Document"));
}

TEST(LocalizationFallbacks, MostSpecificFirst)
{
    EXPECT_EQ(localizationFallbacks(Locale::posix()),
        QStringList({ QStringLiteral("en_US_POSIX"), QStringLiteral("en_US"), QStringLiteral("en") }));
    EXPECT_EQ(localizationFallbacks(Locale::withIdentifier(QStringLiteral("zh_Hans_CN"))),
        QStringList({ QStringLiteral("zh_Hans_CN"), QStringLiteral("zh_Hans"), QStringLiteral("zh") }));
}

} // namespace
} // namespace vellumark
