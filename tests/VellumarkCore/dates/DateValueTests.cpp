#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/ParseISODate.h>
#include <VellumarkCore/elements/InputError.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct ParseCase {
    const char* text;
    std::optional<DateValue> lenient;
    std::optional<DateValue> strict;
};

const ParseCase parseCases[] = {
    { "2024-02-29", DateValue(2024, 2, 29), DateValue(2024, 2, 29) },
    { "-0044-03-15", DateValue(-44, 3, 15), DateValue(-44, 3, 15) },
    { "+12345-1-2", DateValue(12345, 1, 2), DateValue(12345, 1, 2) },
    { "1990", DateValue(1990, 1, 1), std::nullopt },
    { "1990-07", DateValue(1990, 7, 1), std::nullopt },
    { "2020-05-06T10:30Z", DateValue(2020, 5, 6), std::nullopt },
    { "2020-03-04T10:20:30Z", DateValue(2020, 3, 4), std::nullopt },
    { "2020-03-04T10", DateValue(2020, 3, 4), std::nullopt },
    { "2020-05-06T", std::nullopt, std::nullopt },
    { "2020-05-06T10:", std::nullopt, std::nullopt },
    { "2020-05-06Z", std::nullopt, std::nullopt },
    { "2020-05-06T10Z1", std::nullopt, std::nullopt },
    { "1582-10-10", DateValue(1582, 10, 20), DateValue(1582, 10, 20) },
    { "1582-10", DateValue(1582, 10, 1), std::nullopt },
    { "1582-10-4", DateValue(1582, 10, 4), DateValue(1582, 10, 4) },
    { "16777216-01-01", std::nullopt, std::nullopt },
    { "16777215-12-31", DateValue::maximum, DateValue::maximum },
    { "-2147483648-01-01", DateValue(DateValue::minimumYear, 1, 1), DateValue(DateValue::minimumYear, 1, 1) },
    { "-2147483649-01-01", std::nullopt, std::nullopt },
    { "99999999999999999999-01-01", std::nullopt, std::nullopt },
    { "2021-02-30", DateValue(2021, 2, 30), DateValue(2021, 2, 30) },
    { "2021-13-01", std::nullopt, std::nullopt },
    { "2021-01-32", std::nullopt, std::nullopt },
    { "2020-00-15", DateValue(2020, 1, 15), DateValue(2020, 1, 15) },
    { "2020-003-007", DateValue(2020, 3, 7), DateValue(2020, 3, 7) },
    { "-", DateValue(0, 1, 1), std::nullopt },
    { "+", DateValue(0, 1, 1), std::nullopt },
    { "", std::nullopt, std::nullopt },
    { "2020-", std::nullopt, std::nullopt },
    { "2020-1-", std::nullopt, std::nullopt },
    { " 2020-01-01", std::nullopt, std::nullopt },
    { "2020-01-01 ", std::nullopt, std::nullopt },
    { "2020-01-01\r\n", std::nullopt, std::nullopt },
    { "2020-01-01t10", std::nullopt, std::nullopt },
    { "next tuesday", std::nullopt, std::nullopt },
};

TEST(ParseISODate, ReadsTheShapesOfTheStoredDayText)
{
    test::inEachTimeZone([] {
        for (const ParseCase& c : parseCases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(parseISODate(QString::fromUtf8(c.text), false), c.lenient);
            EXPECT_EQ(parseISODate(QString::fromUtf8(c.text), true), c.strict);
        }
    });
}

TEST(ParseISODate, RefusesDigitsOfOtherScriptsAndCombiningMarks)
{
    EXPECT_EQ(parseISODate(u"２０２０-01-01", false), std::nullopt); // fullwidth digits
    EXPECT_EQ(parseISODate(u"2020-01-01\u0301", false), std::nullopt);
    EXPECT_EQ(parseISODate(u"٢٠٢٠", false), std::nullopt);
}

TEST(DateValue, DebugDescriptionIsTheStoredDayText)
{
    const std::pair<DateValue, const char*> cases[] = {
        { DateValue(-44, 3, 15), "-0044-03-15" },
        { DateValue(0, 1, 1), "0000-01-01" },
        { DateValue(-1, 1, 1), "-0001-01-01" },
        { DateValue(12345, 6, 7), "12345-06-07" },
        { DateValue(7, 8, 9), "0007-08-09" },
        { DateValue::maximum, "16777215-12-31" },
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(date.debugDescription(), QString::fromUtf8(text));
        EXPECT_EQ(parseISODate(date.debugDescription(), true), date) << text;
    }
}

TEST(DateValue, ConstructorsSkipTheGregorianGapAndCountEraYears)
{
    EXPECT_EQ(DateValue(1582, 10, 5), DateValue(1582, 10, 15));
    EXPECT_EQ(DateValue(1582, 10, 14), DateValue(1582, 10, 24));
    EXPECT_EQ(DateValue(1582, 10, 4).day(), 4);
    EXPECT_EQ(DateValue::bceYear(44, 3, 15), DateValue(-43, 3, 15));
    EXPECT_EQ(DateValue::bceYear(1), DateValue(0, 1, 1));
    EXPECT_EQ(DateValue(2020), DateValue(2020, 1, 1));
    EXPECT_EQ(DateValue(), DateValue::placeholder);
    EXPECT_EQ(DateValue::placeholder, DateValue(1999, 12, 31));
}

TEST(DateValue, OrdersByYearThenMonthThenDaySigned)
{
    EXPECT_LT(DateValue(0, 12, 31), DateValue(1, 1, 1));
    EXPECT_LT(DateValue(-1, 12, 31), DateValue(0, 1, 1));
    EXPECT_LT(DateValue(2020, 1, 31), DateValue(2020, 2, 1));
    EXPECT_LT(DateValue(DateValue::minimumYear, 12, 31), DateValue(-4712, 1, 1));
    EXPECT_NE(DateValue(2020, 1, 2), DateValue(2020, 2, 1));
}

TEST(DateValue, HashesDistinguishFieldsAcrossTheSignBoundary)
{
    const std::set<std::size_t> hashes { qHash(DateValue(-1, 12, 31)), qHash(DateValue(0, 1, 1)),
        qHash(DateValue(1, 1, 1)), qHash(DateValue(2020, 1, 2)), qHash(DateValue(2020, 2, 1)) };
    EXPECT_EQ(hashes.size(), 5u);
    EXPECT_EQ(qHash(DateValue(2020, 1, 2)), qHash(DateValue(2020, 1, 2)));
}

TEST(DateValue, FromISOTextThrowsInvalidDateOverTheWholeText)
{
    EXPECT_EQ(DateValue::fromISOText(QStringLiteral("1990")), DateValue(1990, 1, 1));
    const QString text = QStringLiteral("next tuesday");
    try {
        DateValue::fromISOText(text);
        FAIL() << "no error thrown";
    } catch (const InputError& error) {
        EXPECT_EQ(error, InputError(InputError::ErrorType::invalidDate(text), InputError::Range { 0, 12 }));
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Unrecognized date format"));
    }
}

} // namespace
} // namespace vellumark
