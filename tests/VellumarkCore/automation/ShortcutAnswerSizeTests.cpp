/*
 * Checks the byte sizes counted for texts and whole answers, the budget that refuses spending past
 * its limit, and the strict conversion of date components to a day. The text and date checks run
 * over tables of named cases, while the others build their input in place. Text sizes must match
 * exactly; answer sizes are only held to bounds, which leaves room for some overhead around the
 * texts.
 */
#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/time/DateValueConversions.h>

#include <Platform/automation/AutomationBus.h>

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <climits>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

struct UTF8Case {
    const char* name;
    QString text;
    // Counts UTF-8 bytes, not the UTF-16 units that QString::size() gives.
    qint64 bytes;
};

class ShortcutUTF8Size : public ::testing::TestWithParam<UTF8Case> { };

TEST_P(ShortcutUTF8Size, IsTheEncodedLength)
{
    EXPECT_EQ(shortcutUTF8Size(GetParam().text), GetParam().bytes);
    // Holds the function to Qt's own encoder too, so a wrong number in the table cannot pass
    // unnoticed.
    EXPECT_EQ(shortcutUTF8Size(GetParam().text), GetParam().text.toUtf8().size());
}

// "café" is three single bytes and one pair, 5 in all; the euro sign takes 3 and the digit 1. The
// last text is two UTF-16 units but one sequence of 4 bytes, so the halves must not be counted
// separately.
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutUTF8Size,
    ::testing::Values(UTF8Case { "Empty", QString(), 0 }, UTF8Case { "Ascii", QStringLiteral("Plan"), 4 },
        UTF8Case { "TwoBytes", QStringLiteral("caf\u00e9"), 5 }, UTF8Case { "ThreeBytes", QStringLiteral("\u20ac1"), 4 },
        UTF8Case { "SurrogatePair", QString::fromUcs4(U"\U0001F600"), 4 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutAnswerSize, CountsEveryTextOfNestedAnswersAndEventLists)
{
    const QString title(1000, u'x');
    const QVariantMap answer { { QStringLiteral("propertyValue"), QVariantList { title, title, title } } };
    // Three texts of 1000 bytes set the lower bound; the key and other overhead must stay below
    // 300.
    EXPECT_GE(shortcutAnswerSize(answer), 3000);
    EXPECT_LT(shortcutAnswerSize(answer), 3300);

    registerAutomationBusTypes();
    AutomationEventStructList events(10, AutomationEventStruct { QStringLiteral("#E1"), title, {}, 0, {}, {}, {} });
    // The ten events share one title, yet it counts ten times.
    EXPECT_GE(shortcutAnswerSize(QVariant::fromValue(events)), 10000);
    EXPECT_GE(shortcutAnswerSize(QVariant(QByteArray(5000, 'x'))), 5000);
}

TEST(ShortcutAnswerBudget, StopsOncePastTheLimit)
{
    ShortcutAnswerBudget budget(100);
    EXPECT_TRUE(budget.spend(60));
    // 60 and 40 reach the limit of 100 exactly, which is still allowed; one more is refused.
    EXPECT_TRUE(budget.spend(40));
    EXPECT_FALSE(budget.spend(1));
}

struct ComponentsCase {
    const char* name;
    DateComponents components;
    std::optional<DateValue> day;
};

class CalendarDateComponents : public ::testing::TestWithParam<ComponentsCase> { };

TEST_P(CalendarDateComponents, MakeADayOnlyAsTheyAre)
{
    EXPECT_EQ(dateValueFromCalendarDate(GetParam().components), GetParam().day);
}

// A missing month or day counts as 1, but values out of range are refused, not carried over: 30
// February does not become 1 March. Year 44 of era 0 is -43, because year 1 of that era is year 0.
// The int limits would overflow in careless arithmetic.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarDateComponents,
    ::testing::Values(ComponentsCase { "LeapDay", { .year = 2024, .month = 2, .day = 29 }, DateValue(2024, 2, 29) },
        ComponentsCase { "YearAlone", { .year = 1900 }, DateValue(1900, 1, 1) },
        ComponentsCase { "BeforeTheCommonEra", { .era = 0, .year = 44, .month = 3, .day = 15 }, DateValue(-43, 3, 15) },
        ComponentsCase { "ThirtiethOfFebruary", { .year = 2024, .month = 2, .day = 30 }, std::nullopt },
        ComponentsCase { "NoLeapDay", { .year = 2023, .month = 2, .day = 29 }, std::nullopt },
        ComponentsCase { "MonthThirteen", { .year = 2024, .month = 13, .day = 45 }, std::nullopt },
        ComponentsCase { "MonthZero", { .year = 2024, .month = 0, .day = 1 }, std::nullopt },
        ComponentsCase { "LowestIntMonth", { .year = 2024, .month = INT_MIN, .day = 1 }, std::nullopt },
        ComponentsCase { "LowestIntDay", { .year = 2024, .month = 1, .day = INT_MIN }, std::nullopt },
        ComponentsCase { "HighestIntYear", { .year = INT_MAX, .month = 1, .day = 1 }, std::nullopt },
        ComponentsCase { "YearPastTheCalendar", { .year = 999999999, .month = 12, .day = 31 }, std::nullopt },
        ComponentsCase { "EraTwo", { .era = 2, .year = 2024 }, std::nullopt },
        ComponentsCase { "EraYearZero", { .era = 1, .year = 0 }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
