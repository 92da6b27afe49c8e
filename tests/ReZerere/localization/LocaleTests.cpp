#include <ReZerere/localization/DateYMD.h>
#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/QvLocaleGetter.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(Locale, CanonicalisesIdentifiers)
{
    const struct {
        const char* given;
        const char* identifier;
    } cases[] = {
        { "en_US_POSIX", "en_US_POSIX" },
        { "POSIX", "en_US_POSIX" },
        { "fr-CA", "fr_CA" },
        { "de_CH", "de_CH" },
        { "zh-Hans-CN", "zh_Hans_CN" },
        { "sr_Latn_RS", "sr_Latn_RS" },
        { "en", "en" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Locale::withIdentifier(QString::fromUtf8(c.given)).identifier(), QString::fromUtf8(c.identifier))
            << c.given;
}

TEST(Locale, PosixIsFixedAndEqualToItsIdentifier)
{
    EXPECT_EQ(Locale::posix().identifier(), QStringLiteral("en_US_POSIX"));
    EXPECT_EQ(Locale::posix(), Locale::withIdentifier(QStringLiteral("en_US_POSIX")));
    EXPECT_EQ(Locale::posix(), Locale());
    EXPECT_NE(Locale::posix(), Locale::withIdentifier(QStringLiteral("en_US")));
    EXPECT_EQ(&Locale::posix(), &Locale::posix());
}

TEST(Locale, EnglishQuotationMarks)
{
    for (const char* id : { "en_US", "en_US_POSIX" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        EXPECT_EQ(locale.quotationBeginDelimiter(), QStringLiteral("\u201C")) << id;
        EXPECT_EQ(locale.quotationEndDelimiter(), QStringLiteral("\u201D")) << id;
    }
}

// Stands for the system's settings in the getter tests.
struct FakeSystem {
    QStringList languages;
    Locale current = Locale::withIdentifier(QStringLiteral("de_DE"));
};

std::unique_ptr<QvLocaleGetter> getterFor(const std::shared_ptr<FakeSystem>& system)
{
    return std::make_unique<QvLocaleGetter>(
        [system] { return system->languages; }, [system] { return system->current; });
}

TEST(QvLocaleGetter, FirstPreferredLanguageWinsOverTheRegion)
{
    auto system = std::make_shared<FakeSystem>();
    system->languages = { QStringLiteral("fr-CA"), QStringLiteral("en-US") };
    const auto getter = getterFor(system);
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("fr_CA"));
}

TEST(QvLocaleGetter, EmptyLanguageListFallsBackToTheSystemLocale)
{
    auto system = std::make_shared<FakeSystem>();
    const auto getter = getterFor(system);
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("de_DE"));
}

TEST(QvLocaleGetter, ChangesTakeEffectOnlyAfterTheNotification)
{
    auto system = std::make_shared<FakeSystem>();
    system->languages = { QStringLiteral("fr-CA"), QStringLiteral("en-US") };
    const auto getter = getterFor(system);

    system->languages = { QStringLiteral("en-GB"), QStringLiteral("fr-CA") };
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("fr_CA"));
    getter->localeChanged();
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("en_GB"));

    system->languages.clear();
    getter->localeChanged();
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("de_DE"));
}

TEST(QvLocaleGetter, RefreshesOnTheApplicationsLocaleChangeEvent)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    auto system = std::make_shared<FakeSystem>();
    system->languages = { QStringLiteral("fr-CA") };
    const auto getter = getterFor(system);
    system->languages = { QStringLiteral("ja-JP") };
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(getter->currentLocale().identifier(), QStringLiteral("ja_JP"));
}

TEST(QvLocaleGetter, ReadableFromOtherThreadsWhileRefreshing)
{
    auto system = std::make_shared<FakeSystem>();
    system->languages = { QStringLiteral("fr-CA") };
    const auto getter = getterFor(system);
    std::atomic<bool> sawOther { false };
    QThread* reader = QThread::create([&] {
        for (int i = 0; i < 2000; ++i) {
            const QString id = getter->currentLocale().identifier();
            if (id != QLatin1String("fr_CA") && id != QLatin1String("de_DE"))
                sawOther = true;
        }
    });
    reader->start();
    for (int i = 0; i < 200; ++i) {
        system->languages = i % 2 ? QStringList { QStringLiteral("fr-CA") } : QStringList {};
        getter->localeChanged();
    }
    reader->wait();
    delete reader;
    EXPECT_FALSE(sawOther);
}

TEST(QvLocaleGetter, SharedInstanceAnswersTheSameLocaleTwice)
{
    EXPECT_EQ(Locale::qv_getUserPreferred(), Locale::qv_getUserPreferred());
    EXPECT_FALSE(Locale::qv_getUserPreferred().identifier().isEmpty());
}

TEST(SystemPreferredLanguages, CLocaleCountsAsPosix)
{
    const QStringList languages = systemPreferredLanguages();
    for (const QString& language : languages) {
        EXPECT_NE(language, QStringLiteral("C"));
        EXPECT_FALSE(language.startsWith(QStringLiteral("C.")));
    }
}

TEST(DateYMD, StartOfTheDayInTheLocalTimeZone)
{
    const QDateTime date = ymd(2024, 2, 29);
    EXPECT_EQ(date.date(), QDate(2024, 2, 29));
    EXPECT_EQ(date.time(), QTime(0, 0));
}

} // namespace
} // namespace vellumark
