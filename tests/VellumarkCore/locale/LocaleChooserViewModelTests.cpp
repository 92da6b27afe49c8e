#include <VellumarkCore/locale/LocaleChooserViewModel.h>
#include <VellumarkCore/locale/LocaleNames.h>
#include <VellumarkCore/time/TimeContext.h>

#include "VellumarkCore/dates/InEachTimeZone.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Model = LocaleChooserViewModel;

const Locale english = Locale::withIdentifier(QStringLiteral("en_US"));

// Counts what the model publishes.
struct Published {
    int choices = 0;
    int languages = 0;
    int regions = 0;
    int samples = 0;

    explicit Published(Model& model)
    {
        QObject::connect(&model, &Model::localeChoiceChanged, [this] { ++choices; });
        QObject::connect(&model, &Model::languageChanged, [this] { ++languages; });
        QObject::connect(&model, &Model::regionChanged, [this] { ++regions; });
        QObject::connect(&model, &Model::sampleTextChanged, [this] { ++samples; });
    }
    int total() const { return choices + languages + regions + samples; }
};

qsizetype indexOfLanguage(const Model& model, const QString& id)
{
    for (qsizetype i = 0; i < model.languages().size(); ++i) {
        if (model.languages()[i].id == id)
            return i;
    }
    return -1;
}

qsizetype indexOfRegion(const Model& model, const QString& code)
{
    for (qsizetype i = 0; i < model.regions().size(); ++i) {
        if (model.regions()[i].regionCode == code)
            return i;
    }
    return -1;
}

TEST(LocaleChooserViewModel, ListsLeaveOutPosixAntarcticaAndRepeatedNames)
{
    const Model model(LocaleChoice::use(QStringLiteral("en_US")), english);
    ASSERT_FALSE(model.languages().isEmpty());
    ASSERT_FALSE(model.regions().isEmpty());
    QSet<QString> titles;
    for (const auto& language : model.languages()) {
        EXPECT_NE(language.variantCode, std::optional(QStringLiteral("POSIX"))) << language.id.toStdString();
        EXPECT_FALSE(language.id.contains(QLatin1Char('_')) && !language.scriptCode && !language.variantCode)
            << "a region in " << language.id.toStdString();
        EXPECT_FALSE(titles.contains(language.title)) << language.title.toStdString();
        titles.insert(language.title);
    }
    EXPECT_EQ(indexOfRegion(model, QStringLiteral("AQ")), -1);
    EXPECT_GE(indexOfRegion(model, QStringLiteral("CH")), 0);

    // Sorted by title, case ignored.
    const auto order = localizedStandardOrder(Locale::current());
    for (qsizetype i = 1; i < model.languages().size(); ++i)
        EXPECT_FALSE(order(model.languages()[i].title, model.languages()[i - 1].title));
    for (qsizetype i = 1; i < model.regions().size(); ++i)
        EXPECT_FALSE(order(model.regions()[i].title, model.regions()[i - 1].title));
}

TEST(LocaleChooserViewModel, EnglishNames)
{
    const Model model(LocaleChoice::use(QStringLiteral("de_CH")), english);
    EXPECT_EQ(model.language(),
        (Model::Language { QStringLiteral("de"), QStringLiteral("de"), std::nullopt, std::nullopt,
            QStringLiteral("German") }));
    EXPECT_EQ(model.region(), (Model::Region { QStringLiteral("CH"), QStringLiteral("Switzerland") }));
    EXPECT_EQ(model.selectedLocaleID(), QStringLiteral("de_CH"));
}

TEST(LocaleChooserViewModel, MatchesScriptAndVariantFirst)
{
    const Model model(LocaleChoice::use(QStringLiteral("sr_Latn_RS")), english);
    EXPECT_EQ(model.language().langCode, QStringLiteral("sr"));
    EXPECT_EQ(model.language().scriptCode, std::optional(QStringLiteral("Latn")));
    EXPECT_EQ(model.region().regionCode, QStringLiteral("RS"));
    EXPECT_EQ(model.selectedLocaleID(), QStringLiteral("sr_Latn_RS"));

    // A script the list does not offer falls back to the first entry of the language.
    const auto fallback = model.languageMatching(
        { QStringLiteral("sr"), QStringLiteral("Zzzz"), std::nullopt, std::nullopt });
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->langCode, QStringLiteral("sr"));
    EXPECT_EQ(*fallback, model.languages()[indexOfLanguage(model, fallback->id)]);
    for (qsizetype i = 0; i < indexOfLanguage(model, fallback->id); ++i)
        EXPECT_NE(model.languages()[i].langCode, QStringLiteral("sr"));

    EXPECT_EQ(model.languageMatching({}), std::nullopt);
    EXPECT_EQ(model.regionMatching({}), std::nullopt);
    EXPECT_EQ(model.regionMatching({ std::nullopt, std::nullopt, std::nullopt, QStringLiteral("QQ") }),
        std::nullopt);
}

TEST(LocaleChooserViewModel, UnknownLanguageAndMissingRegionTakeTheFirstEntries)
{
    const Model model(LocaleChoice::use(QStringLiteral("qq")), english);
    EXPECT_EQ(model.language(), model.languages().first());
    EXPECT_EQ(model.region(), model.regions().first());
    // The choice itself stays as given until the user picks something.
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(QStringLiteral("qq")));
}

TEST(LocaleChooserViewModel, SystemSettingsAndBack)
{
    Model model(LocaleChoice::useSystemSettings(), english);
    EXPECT_TRUE(model.usesSystemSettings());
    EXPECT_EQ(model.savedLocaleID(), Locale::qv_getUserPreferred().identifier());
    model.setUsesSystemSettings(false);
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(Locale::qv_getUserPreferred().identifier()));

    Model french(LocaleChoice::use(QStringLiteral("fr_FR")), english);
    EXPECT_EQ(french.savedLocaleID(), QStringLiteral("fr_FR"));
    french.setUsesSystemSettings(true);
    EXPECT_EQ(french.localeChoice(), LocaleChoice::useSystemSettings());
    EXPECT_EQ(french.savedLocaleID(), QStringLiteral("fr_FR"));
    french.setUsesSystemSettings(false);
    EXPECT_EQ(french.localeChoice(), LocaleChoice::use(QStringLiteral("fr_FR")));
    EXPECT_EQ(french.region().regionCode, QStringLiteral("FR"));
}

TEST(LocaleChooserViewModel, WritingTheSameSystemSettingPublishesNothing)
{
    Model model(LocaleChoice::useSystemSettings(), english);
    Published published(model);
    model.setUsesSystemSettings(true);
    EXPECT_EQ(published.total(), 0);

    Model specific(LocaleChoice::use(QStringLiteral("fr_FR")), english);
    Published specificPublished(specific);
    specific.setUsesSystemSettings(false);
    EXPECT_EQ(specificPublished.total(), 0);
}

TEST(LocaleChooserViewModel, SelectionsOutsideTheListsChangeNothing)
{
    Model model(LocaleChoice::use(QStringLiteral("fr_FR")), english);
    Published published(model);
    model.selectLanguage(-1);
    model.selectLanguage(model.languages().size());
    model.selectRegion(-1);
    model.selectRegion(model.regions().size());
    EXPECT_EQ(published.total(), 0);
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(QStringLiteral("fr_FR")));
}

TEST(LocaleChooserViewModel, PickingALanguageOrRegionChoosesTheirLocale)
{
    Model model(LocaleChoice::use(QStringLiteral("fr_FR")), english);
    Published published(model);
    const qsizetype german = indexOfLanguage(model, QStringLiteral("de"));
    ASSERT_GE(german, 0);
    model.selectLanguage(german);
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(QStringLiteral("de_FR")));
    EXPECT_EQ(model.language().id, QStringLiteral("de"));
    EXPECT_EQ(model.region().regionCode, QStringLiteral("FR"));
    EXPECT_EQ(model.savedLocaleID(), QStringLiteral("de_FR"));
    // The user's pick is published, then the choice, then propagation
    // publishes language, region and samples once each.
    EXPECT_EQ(published.choices, 1);
    EXPECT_EQ(published.languages, 2);
    EXPECT_EQ(published.regions, 1);
    EXPECT_EQ(published.samples, 1);

    const qsizetype austria = indexOfRegion(model, QStringLiteral("AT"));
    ASSERT_GE(austria, 0);
    model.selectRegion(austria);
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(QStringLiteral("de_AT")));

    // Choosing the system settings keeps the last specific locale.
    model.setUsesSystemSettings(true);
    EXPECT_EQ(model.savedLocaleID(), QStringLiteral("de_AT"));
    model.setUsesSystemSettings(false);
    EXPECT_EQ(model.localeChoice(), LocaleChoice::use(QStringLiteral("de_AT")));
}

TEST(LocaleChooserViewModel, SampleTextsComeFromTheMakerForTheChosenLocale)
{
    QList<Locale> asked;
    const Model::SampleTextMaker maker = [&](const Locale& locale) {
        asked.append(locale);
        return Model::SampleText { locale.identifier(), QStringLiteral("readable"),
            QStringLiteral("weekday") };
    };
    Model model(LocaleChoice::use(QStringLiteral("POSIX")), english, maker);
    EXPECT_EQ(model.sampleText().shortText, QStringLiteral("en_US_POSIX"));
    model.setLocaleChoice(LocaleChoice::use(QStringLiteral("ja_JP")));
    EXPECT_EQ(model.sampleText().shortText, QStringLiteral("ja_JP"));
    EXPECT_EQ(asked, (QList<Locale> { Locale::posix(), Locale::withIdentifier(QStringLiteral("ja_JP")) }));
}

TEST(LocaleChooserViewModel, StandardSampleTextsShowTodayInTheChosenLocale)
{
    static const char* const months[] = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December" };
    static const char* const weekdays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    // Today is the user's day in the machine's zone; printing must not move it.
    test::inEachTimeZone([] {
        for (const char* identifier : { "POSIX", "en_US" }) {
            SCOPED_TRACE(identifier);
            const Model model(LocaleChoice::use(QString::fromUtf8(identifier)), english);
            const TimeContext context = TimeContext::current();
            const DateValue today = context.today;
            EXPECT_EQ(model.sampleText().shortText,
                QStringLiteral("%1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year()));
            EXPECT_EQ(model.sampleText().readable,
                QStringLiteral("%1 %2, %3")
                    .arg(QString::fromUtf8(months[today.month() - 1]))
                    .arg(today.day())
                    .arg(today.year()));
            EXPECT_EQ(model.sampleText().weekday, QString::fromUtf8(weekdays[int(context.dayOfWeek(today))]));
        }
    });
}

TEST(LocaleComponents, SplitAndCompose)
{
    using Components = Model::LocaleComponents;
    const struct {
        const char* identifier;
        Components components;
    } cases[] = {
        { "de_CH", { QStringLiteral("de"), std::nullopt, std::nullopt, QStringLiteral("CH") } },
        { "de", { QStringLiteral("de"), std::nullopt, std::nullopt, std::nullopt } },
        { "zh_Hans_CN",
            { QStringLiteral("zh"), QStringLiteral("Hans"), std::nullopt, QStringLiteral("CN") } },
        { "en_US_POSIX",
            { QStringLiteral("en"), std::nullopt, QStringLiteral("POSIX"), QStringLiteral("US") } },
        { "ca__VALENCIA", { QStringLiteral("ca"), std::nullopt, QStringLiteral("VALENCIA"), std::nullopt } },
    };
    for (const auto& c : cases) {
        const QString identifier = QString::fromUtf8(c.identifier);
        EXPECT_EQ(Components::fromIdentifier(identifier), c.components) << c.identifier;
        EXPECT_EQ(c.components.identifier(), identifier) << c.identifier;
    }
    // A region override wins over the region subtag.
    EXPECT_EQ(Components::fromIdentifier(QStringLiteral("en_US@rg=gbzzzz")).regionCode,
        std::optional(QStringLiteral("GB")));
}

TEST(LocaleChooserViewModel, HashesFollowEquality)
{
    const Model::Language a { QStringLiteral("sr_Latn"), QStringLiteral("sr"), QStringLiteral("Latn"),
        std::nullopt, QStringLiteral("Serbian") };
    Model::Language b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    b.scriptCode.reset();
    b.variantCode = QStringLiteral("Latn");
    EXPECT_NE(a, b);
    const QSet<Model::Language> set { a, b, a };
    EXPECT_EQ(set.size(), 2);
}

} // namespace
} // namespace vellumark
