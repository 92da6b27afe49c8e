#include <VellumarkCore/locale/LocaleChoice.h>

#include <QSet>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(LocaleChoice, SpecificLocale)
{
    const LocaleChoice choice = LocaleChoice::use(QStringLiteral("en_GB"));
    EXPECT_EQ(choice.locale(), Locale::withIdentifier(QStringLiteral("en_GB")));
    EXPECT_EQ(choice.identifier(), QStringLiteral("en_GB"));
    EXPECT_EQ(choice.specificID(), std::optional(QStringLiteral("en_GB")));
}

TEST(LocaleChoice, PosixIdentifierNamesThePosixLocale)
{
    const LocaleChoice choice = LocaleChoice::use(LocaleChoice::POSIX.toString());
    EXPECT_EQ(choice.locale(), Locale::posix());
    EXPECT_EQ(choice.identifier(), QStringLiteral("POSIX"));
}

TEST(LocaleChoice, SystemSettingsFollowThePreferredLocale)
{
    const LocaleChoice choice = LocaleChoice::useSystemSettings();
    EXPECT_EQ(choice.locale(), Locale::qv_getUserPreferred());
    EXPECT_EQ(choice.identifier(), Locale::qv_getUserPreferred().identifier());
    EXPECT_EQ(choice.specificID(), std::nullopt);
}

TEST(LocaleChoice, Titles)
{
    EXPECT_EQ(LocaleChoice::useSystemSettings().title(), QStringLiteral("System"));
    // An identifier the locale data cannot name is its own title.
    EXPECT_EQ(LocaleChoice::use(QStringLiteral("qq_QQ")).title(), QStringLiteral("qq_QQ"));
    EXPECT_FALSE(LocaleChoice::use(QStringLiteral("de_CH")).title().isEmpty());
    EXPECT_NE(LocaleChoice::use(QStringLiteral("de_CH")).title(), QStringLiteral("de_CH"));
}

TEST(LocaleChoice, EqualityAndHashing)
{
    EXPECT_EQ(LocaleChoice::use(QStringLiteral("fr_FR")), LocaleChoice::use(QStringLiteral("fr_FR")));
    EXPECT_NE(LocaleChoice::use(QStringLiteral("fr_FR")), LocaleChoice::use(QStringLiteral("fr_CA")));
    EXPECT_NE(LocaleChoice::use(QString()), LocaleChoice::useSystemSettings());
    EXPECT_EQ(LocaleChoice::useSystemSettings(), LocaleChoice::useSystemSettings());
    const QSet<LocaleChoice> set { LocaleChoice::use(QStringLiteral("fr_FR")),
        LocaleChoice::use(QStringLiteral("fr_FR")), LocaleChoice::useSystemSettings(),
        LocaleChoice::use(QString()) };
    EXPECT_EQ(set.size(), 3);
}

} // namespace
} // namespace vellumark
