/*
 * Checks the one-line description of a property type, the picker that switches a property between
 * text and number, and the fields for a number's digits and bounds. The values live in State
 * objects and the widgets work on them through bindings, so a test types or clicks in a widget and
 * reads the State, or sets the State and reads the widget. Crossing bounds are repaired only when
 * an edit ends, by Return or by focus moving on, so several tests check the State both before and
 * after that point.
 */
#include "VellumarkCoreUI/dialogs/DialogsSupport.h"

#include <VellumarkCoreUI/dialogs/CustomPropertyTypePicker.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

struct DescriptionCase {
    std::string name;
    CustomPropertyType type;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DescriptionCase; otherwise a failing case would not print under its name.
void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypeDescription : public ::testing::TestWithParam<DescriptionCase> { };

TEST_P(TypeDescription, NamesKindDigitsAndBounds)
{
    EXPECT_EQ(displayDescription(GetParam().type), GetParam().expected);
}

// Zero digits read as “(whole)” and other counts are spelled out. A single bound follows a comma,
// while two bounds become “between” without one.
INSTANTIATE_TEST_SUITE_P(Table, TypeDescription,
    ::testing::Values(DescriptionCase { "text", CustomPropertyType::string(), QStringLiteral("Text") },
        DescriptionCase { "whole", CustomPropertyType::number(0), QStringLiteral("Number (whole)") },
        DescriptionCase { "digits_and_minimum", CustomPropertyType::number(2, 0.0),
            QStringLiteral("Number, 2 fractional digits, minimum 0.0") },
        DescriptionCase { "maximum_only", CustomPropertyType::number(0, std::nullopt, 12.5),
            QStringLiteral("Number (whole), maximum 12.5") },
        DescriptionCase { "between", CustomPropertyType::number(0, 1.0, 10.0),
            QStringLiteral("Number (whole) between 1.0 and 10.0") }),
    PrintedName {});

class TypePicker : public ::testing::Test {
protected:
    // Acts as a user's pick. QComboBox emits activated() only for user interaction, not for
    // setCurrentIndex(), so the signal is emitted by hand.
    void choose(const QString& title)
    {
        QComboBox* menu = picker.menu();
        const int index = menu->findText(title);
        menu->setCurrentIndex(index);
        Q_EMIT menu->activated(index);
    }

    // Declared before the picker, which is bound to it and so has to be destroyed first.
    State<CustomPropertyType> type { CustomPropertyType::number(2, 0.0, 100.0) };
    CustomPropertyTypePicker picker { type.binding() };
};

TEST_F(TypePicker, ANumberShowsItsSettingsBehindTheGear)
{
    picker.show();
    EXPECT_EQ(picker.menu()->currentText(), QStringLiteral("Number"));
    EXPECT_TRUE(picker.gearButton()->isVisible());
    picker.gearButton()->click();
    // The settings may not exist right after the click, so events are processed until they do.
    ASSERT_TRUE(processEventsUntil([&] { return picker.numberSettings() != nullptr; }));
    NumericPropertyTypeSettings* settings = picker.numberSettings();
    EXPECT_EQ(settings->fracDigField()->text(), QStringLiteral("2"));
    // The fields show a whole bound without decimals, unlike the description, which writes 0.0.
    EXPECT_EQ(settings->minField()->text(), QStringLiteral("0"));
    EXPECT_EQ(settings->maxField()->text(), QStringLiteral("100"));
    // Editing there changes the row's type.
    settings->fracDigField()->setText(QString());
    // The field was emptied first, so the digit stands alone instead of joining the 2 already
    // there.
    QTest::keyClicks(settings->fracDigField(), QStringLiteral("3"));
    EXPECT_EQ(type.get(), CustomPropertyType::number(3, 0.0, 100.0));
}

TEST_F(TypePicker, TextAndBackKeepsTheNumberSettings)
{
    picker.show();
    choose(QStringLiteral("Text"));
    EXPECT_EQ(type.get(), CustomPropertyType::string());
    EXPECT_FALSE(picker.gearButton()->isVisible());
    choose(QStringLiteral("Number"));
    // The text type carries no digits or bounds, so the picker itself has to remember them across
    // the switch.
    EXPECT_EQ(type.get(), CustomPropertyType::number(2, 0.0, 100.0));
}

TEST(TypePickerForText, ChoosingNumberMakesAWholeNumberWithoutBounds)
{
    State<CustomPropertyType> type { CustomPropertyType::string() };
    CustomPropertyTypePicker picker { type.binding() };
    picker.show();
    EXPECT_FALSE(picker.gearButton()->isVisible());
    const int index = picker.menu()->findText(QStringLiteral("Number"));
    picker.menu()->setCurrentIndex(index);
    Q_EMIT picker.menu()->activated(index);
    // The property started as text, so there are no earlier number settings to bring back.
    EXPECT_EQ(type.get(), CustomPropertyType::number(0));
    // A change from outside reaches the menu.
    type.set(CustomPropertyType::string());
    EXPECT_EQ(picker.menu()->currentText(), QStringLiteral("Text"));
}

// Both bounds start at 10, so any higher minimum or lower maximum crosses the other one.
class BoundRepair : public ::testing::Test {
protected:
    void SetUp() override { settings.show(); }
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The three states come before the settings widget because its bindings refer to them.
    State<std::int64_t> fracDig { 0 };
    State<std::optional<double>> numMin { 10.0 };
    State<std::optional<double>> numMax { 10.0 };
    NumericPropertyTypeSettings settings { fracDig.binding(), numMin.binding(), numMax.binding() };
};

TEST_F(BoundRepair, AMinimumAboveTheMaximumRaisesItOnReturn)
{
    type(settings.minField(), QStringLiteral("50"));
    // Typing alone leaves the maximum at 10, even though the minimum typed is already above it.
    EXPECT_EQ(numMax.get(), 10.0);
    QTest::keyClick(settings.minField(), Qt::Key_Return);
    EXPECT_EQ(numMin.get(), 50.0);
    // The bound just edited wins and the other follows: 50 stays and 10 is raised to it.
    EXPECT_EQ(numMax.get(), 50.0);
}

TEST_F(BoundRepair, AMaximumBelowTheMinimumLowersItWhenFocusMoves)
{
    // Marks the maximum as the field being edited; the same event sent to the minimum field later
    // ends that edit.
    sendFocus(settings.maxField(), QEvent::FocusIn);
    type(settings.maxField(), QStringLiteral("5"));
    // Still 10 although 5 has been typed, because focus has not moved yet.
    EXPECT_EQ(numMin.get(), 10.0);
    sendFocus(settings.minField(), QEvent::FocusIn);
    EXPECT_EQ(numMin.get(), 5.0);
    EXPECT_EQ(numMax.get(), 5.0);
}

TEST_F(BoundRepair, AClearedBoundIsNoBoundAndNeedsNoRepair)
{
    settings.minField()->selectAll();
    QTest::keyClick(settings.minField(), Qt::Key_Delete);
    QTest::keyClick(settings.minField(), Qt::Key_Return);
    // An emptied field means no bound rather than zero. There is nothing left to compare, so
    // Return leaves the maximum alone.
    EXPECT_EQ(numMin.get(), std::nullopt);
    EXPECT_EQ(numMax.get(), 10.0);
    EXPECT_EQ(settings.minField()->placeholderText(), QStringLiteral("min"));
}

struct BoundTextCase {
    std::string name;
    double bound;
    QString shown;
};

void PrintTo(const BoundTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoundText : public ::testing::TestWithParam<BoundTextCase> { };

// A bound shows whole in plain digits with the locale's separators, and the
// shown text reads back as the same bound.
TEST_P(BoundText, ShowsPlainDigitsAndReadsBack)
{
    State<std::int64_t> fracDig { 0 };
    State<std::optional<double>> numMin { GetParam().bound };
    State<std::optional<double>> numMax { std::nullopt };
    NumericPropertyTypeSettings settings { fracDig.binding(), numMin.binding(), numMax.binding() };
    settings.show();
    EXPECT_EQ(settings.minField()->text(), GetParam().shown);
    // Whole, not cut by the field's edge.
    EXPECT_LE(settings.minField()->fontMetrics().horizontalAdvance(GetParam().shown),
        settings.minField()->width() - 8);

    // Clears the bound so that the final check can pass only through the typed text, and empties
    // the field for typing.
    numMin.set(std::nullopt);
    settings.minField()->setFocus();
    // The separators are typed as well: “100,000” has to be read back as 100000.0.
    QTest::keyClicks(settings.minField(), GetParam().shown);
    QTest::keyClick(settings.minField(), Qt::Key_Return);
    EXPECT_EQ(numMin.get(), GetParam().bound);
}

// The expected texts group with commas and use a decimal point, so they hold only under a locale
// that does the same.
INSTANTIATE_TEST_SUITE_P(Table, BoundText,
    ::testing::Values(BoundTextCase { "hundred_thousand", 100000.0, QStringLiteral("100,000") },
        BoundTextCase { "million", 1000000.0, QStringLiteral("1,000,000") },
        BoundTextCase { "negative", -2500.0, QStringLiteral("-2,500") },
        BoundTextCase { "fraction", 0.125, QStringLiteral("0.125") }),
    PrintedName {});

// Large bounds in the one-line description stay in plain digits.
TEST(TypeDescriptionOfLargeBounds, KeepsPlainDigits)
{
    // Unlike the fields, the description uses no group separators: 1000000.0 here, 1,000,000
    // there.
    EXPECT_EQ(displayDescription(CustomPropertyType::number(0, 0.0, 1000000.0)),
        QStringLiteral("Number (whole) between 0.0 and 1000000.0"));
}

} // namespace
