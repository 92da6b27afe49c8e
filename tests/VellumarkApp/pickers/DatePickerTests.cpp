/*
 * Checks how a date picker turns a chosen date into what its owner receives, first through
 * valueChosen and then through the calendar in its popover. The owner sets a role and a consumer;
 * with the end-of-span role the consumer gets the day after the chosen one. A separate test pins
 * the mapping between QDate and DateValue. The popover tests share a fixture whose picker sits in
 * an exposed window and collects the values in a list.
 */
#include <VellumarkApp/pickers/DisclosableDatePicker.h>

#include <VellumarkCore/preferences/Preferences.h>

#include "support/QStringPrinting.h"

#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

DateFormula day(int year, int month, int dayOfMonth)
{
    return DateFormula::fromDateValue(DateValue(year, month, dayOfMonth));
}

struct ShiftCase {
    const char* name;
    DateValueRole role;
    // True installs a ValuesOrFormulas consumer, false a ValuesOnly one, whose values are wrapped
    // back into formulas so that both kinds compare alike.
    bool formulas;
    DateFormula picked;
    DateFormula handedOver;
};

class DatePickerHandOver : public ::testing::TestWithParam<ShiftCase> { };

TEST_P(DatePickerHandOver, EndsOfSpansGetTheDayAfter)
{
    const ShiftCase& c = GetParam();
    DisclosableDatePicker picker(TimeContext::standard(), [] { return DateFormula::today(); });
    picker.role = c.role;
    QList<DateFormula> received;
    if (c.formulas)
        picker.consumer
            = DisclosableDatePicker::ValuesOrFormulas { [&](const DateFormula& f) { received.append(f); } };
    else
        picker.consumer = DisclosableDatePicker::ValuesOnly { [&](DateValue value) {
            received.append(DateFormula::fromDateValue(value));
        } };
    picker.valueChosen(c.picked);
    // Stops the test before received[0] would read an empty list.
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0] == c.handedOver);
}

// 28 February 2024 moves to the 29th because 2024 is a leap year. In a formula the shift is added
// to the existing amount: today plus 2 days becomes today plus 3. The names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DatePickerHandOver,
    ::testing::Values(
        ShiftCase { "leap_day", DateValueRole::endOfSpan, false, day(2024, 2, 28), day(2024, 2, 29) },
        ShiftCase { "new_year", DateValueRole::endOfSpan, false, day(2023, 12, 31), day(2024, 1, 1) },
        ShiftCase {
            "start_unchanged", DateValueRole::startOfSpan, false, day(2023, 12, 31), day(2023, 12, 31) },
        ShiftCase {
            "point_unchanged", DateValueRole::pointInTime, true, day(2023, 12, 31), day(2023, 12, 31) },
        ShiftCase { "formula_day", DateValueRole::endOfSpan, true, day(2024, 2, 28), day(2024, 2, 29) },
        ShiftCase { "today_plus_one", DateValueRole::endOfSpan, true, DateFormula::today(),
            DateFormula::adding(1, TimeUnit::day, DateFormula::today()) },
        ShiftCase { "today_plus_two_becomes_three", DateValueRole::endOfSpan, true,
            DateFormula::adding(2, TimeUnit::day, DateFormula::today()),
            DateFormula::adding(3, TimeUnit::day, DateFormula::today()) },
        ShiftCase { "point_formula_unchanged", DateValueRole::pointInTime, true, DateFormula::today(),
            DateFormula::today() }),
    [](const auto& info) { return std::string(info.param.name); });

// Today as a formula is not a fixed day, so a consumer that takes only values is not called at
// all.
TEST(DatePicker, AValuesOnlyOwnerGetsNoFormula)
{
    DisclosableDatePicker picker(TimeContext::standard(), [] { return DateFormula::today(); });
    int received = 0;
    picker.consumer = DisclosableDatePicker::ValuesOnly { [&](DateValue) { ++received; } };
    picker.valueChosen(DateFormula::today());
    EXPECT_EQ(received, 0);
}

TEST(DatePicker, CalendarDaysMapByYearMonthAndDay)
{
    EXPECT_EQ(dateValueForCalendarDay(QDate(2024, 2, 29)), DateValue(2024, 2, 29));
    // QDate goes from year -1 straight to 1, while DateValue counts through 0, so years before 1
    // differ by one.
    EXPECT_EQ(dateValueForCalendarDay(QDate(-1, 3, 1)), DateValue(0, 3, 1)) << "1 BC is year 0";
    EXPECT_EQ(dateValueForCalendarDay(QDate(1582, 10, 4)), DateValue(1582, 10, 4));
    // The change to the Gregorian calendar skipped 5 to 14 October 1582. Both ends of the gap are
    // tested, along with the existing days on either side.
    EXPECT_EQ(dateValueForCalendarDay(QDate(1582, 10, 5)), std::nullopt);
    EXPECT_EQ(dateValueForCalendarDay(QDate(1582, 10, 14)), std::nullopt);
    EXPECT_EQ(dateValueForCalendarDay(QDate(1582, 10, 15)), DateValue(1582, 10, 15));
    EXPECT_EQ(calendarDayForDateValue(DateValue(0, 3, 1)), QDate(-1, 3, 1));
}

class DatePickerPopover : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker.consumer
            = DisclosableDatePicker::ValuesOnly { [this](DateValue value) { received.append(value); } };
        picker.role = DateValueRole::endOfSpan;
        host.resize(200, 60);
        picker.view(&host)->move(10, 10);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 30000));
    }
    // Null while no popover content of this type exists, so tests assert it before use.
    QCalendarWidget* calendar() const
    {
        auto* content = qobject_cast<PoppedOverDatePickerViewController*>(picker.popoverContent());
        return content ? content->datePicker : nullptr;
    }

    QWidget host;
    // The callback supplies the day the calendar opens on, here 6 May 2020.
    DisclosableDatePicker picker { TimeContext::standard(),
        [] { return DateFormula::fromDateValue(DateValue(2020, 5, 6)); } };
    QList<DateValue> received;
};

TEST_F(DatePickerPopover, PickingADayHandsItOverAndCloses)
{
    picker.view()->click();
    ASSERT_TRUE(picker.isPopoverOpen());
    EXPECT_TRUE(picker.view()->isChecked());
    ASSERT_TRUE(calendar());
    EXPECT_EQ(calendar()->selectedDate(), QDate(2020, 5, 6));
    // Emitting the signal directly avoids having to find the day's cell on screen.
    Q_EMIT calendar()->clicked(QDate(2020, 5, 9));
    // The fixture's role is end of span, so clicking 9 May hands over 10 May.
    EXPECT_EQ(received, QList<DateValue> { DateValue(2020, 5, 10) });
    EXPECT_FALSE(picker.isPopoverOpen());
    EXPECT_FALSE(picker.view()->isChecked());
}

TEST_F(DatePickerPopover, ADayTheDocumentCalendarLacksIsIgnored)
{
    picker.view()->click();
    ASSERT_TRUE(calendar());
    // QDate can hold this day but DateValue has no match for it, so nothing is handed over and the
    // popover stays open.
    Q_EMIT calendar()->clicked(QDate(1582, 10, 8));
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(picker.isPopoverOpen());
}

TEST_F(DatePickerPopover, ASecondClickClosesItAndLeavesTheButtonOff)
{
    picker.view()->click();
    ASSERT_TRUE(picker.isPopoverOpen());
    picker.view()->click();
    EXPECT_FALSE(picker.isPopoverOpen());
    EXPECT_FALSE(picker.view()->isChecked());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(DatePickerPopover, TheLargerPickerIsDrawnLarger)
{
    Preferences::shared().setLargerDatePicker(false);
    picker.view()->click();
    ASSERT_TRUE(calendar());
    const qreal normal = calendar()->font().pointSizeF();
    const QSize normalSize = calendar()->sizeHint();
    // Closes the popover, so that the click after the preference change opens it anew at the
    // larger size.
    picker.view()->click();
    Preferences::shared().setLargerDatePicker(true);
    picker.view()->click();
    ASSERT_TRUE(calendar());
    EXPECT_NEAR(calendar()->font().pointSizeF(), normal * 1.3, 0.01);
    EXPECT_GT(calendar()->sizeHint().width(), normalSize.width());
    picker.view()->click();
}

} // namespace
