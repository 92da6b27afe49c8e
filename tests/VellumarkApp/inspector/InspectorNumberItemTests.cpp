/*
 * Drives the inspector's number field mostly by keyboard and checks which of three results an
 * entry has: a committed number, a refusal explained in a popover, or nothing at all. In the tests
 * built on the NumberView fixture, make() has to come first, since it creates the view and
 * installs the handler that appends each commit to a list. A test then sets a value, types through
 * enter() and compares the list, the field and the popover's text. The remaining tests build a
 * view without a window, for refusals and for the stepper's position.
 */
#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using NumberValue = SelectionAttributeValue<std::optional<double>>;

// A window with a number view over 0 to 100; commits are recorded.
class NumberView : public ::testing::Test {
protected:
    // Call it once per test: it gives the window its layout, and a widget takes only one. The
    // layout also makes the window the owner of the view. The default range is 0 to 100 with a
    // step of 1.
    void make(bool allowNull, std::optional<double> sentinel = std::nullopt,
        std::optional<double> replacement = std::nullopt, NumberItemParams<double> params = { 0, 100, 1, 1 })
    {
        auto* layout = new QVBoxLayout(&window);
        view = new InspectorNumberItemVC(allowNull, params, sentinel, replacement);
        layout->addWidget(view);
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<std::optional<double>>& vc) {
            // The outer optional is dereferenced unchecked, which relies on a commit having one
            // common value. What is stored is itself optional, so an entry of nullopt means that
            // "no number" was committed, not that nothing was.
            commits.append(*vc.value().value());
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::processEventsUntil([&] { return window.isActiveWindow(); }));
    }
    // Backspace empties the field before the typing. With an empty text the typing step sends no
    // keys, so without the Backspace the old number would stay and the field would count as
    // untouched.
    void enter(const QString& text)
    {
        view->field()->setFocus();
        view->field()->selectAll();
        QTest::keyClick(view->field(), Qt::Key_Backspace);
        QTest::keyClicks(view->field(), text);
        QTest::keyClick(view->field(), Qt::Key_Return);
    }
    // Gives an empty string both when there is no popover and when there is one that is hidden, so
    // a test can compare with QString() to say that no message is showing.
    QString popoverText()
    {
        QFrame* popover = ErrorPopoverManager::shared().popover(&window);
        if (!popover || !popover->isVisible())
            return {};
        const auto labels = popover->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }

    QWidget window;
    InspectorNumberItemVC* view = nullptr;
    QList<std::optional<double>> commits;
};

// A refused 150 puts the bound 100 in the field but does not commit it. The refusals do not stick:
// 42.5, entered afterwards, is committed as usual and is the only entry in the list.
TEST_F(NumberView, OutOfRangeShowsTheBoundAndCommitsNothing)
{
    make(false);
    view->setValue(NumberValue::commonValue(20.0));
    enter(QStringLiteral("150"));
    EXPECT_EQ(view->field()->text(), QStringLiteral("100"));
    EXPECT_EQ(popoverText(), QStringLiteral("Maximum value: 100.0"));
    EXPECT_TRUE(commits.isEmpty());
    enter(QStringLiteral("-5"));
    EXPECT_EQ(popoverText(), QStringLiteral("Minimum value: 0.0"));
    EXPECT_TRUE(commits.isEmpty());
    enter(QStringLiteral("42.5"));
    EXPECT_EQ(commits, (QList<std::optional<double>> { 42.5 }));
}

// The parameter is whether the item may be null, as a blank field means something different in
// each case.
class UntypedNumberField : public NumberView, public ::testing::WithParamInterface<bool> { };

// A field not typed in holds the value it shows: Return, or the focus
// leaving, commits nothing; over several values a nullable item would
// otherwise clear them all, and another would refuse the empty text.
TEST_P(UntypedNumberField, IsNeverCommitted)
{
    make(GetParam());
    // A child of the same window, outside its layout, that serves only as a place for the focus to
    // go.
    QLineEdit elsewhere(&window);
    elsewhere.show();
    for (const NumberValue& shown : { NumberValue::commonValue(20.0), NumberValue::multipleValues() }) {
        view->setValue(shown);
        view->field()->setFocus();
        QTest::keyClick(view->field(), Qt::Key_Return);
        elsewhere.setFocus();
        // True means that nothing held the edit back, and the focus having moved shows the same.
        EXPECT_TRUE(view->commitPendingEdits());
        EXPECT_TRUE(elsewhere.hasFocus());
    }
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(popoverText(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Inspector, UntypedNumberField, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "nullable" : "plain");
    });

// At 100 the Up key cannot go higher but still commits 100; Down then commits 99. The typed 7 is
// never committed, so Escape brings back 99, the last committed value, and not the 100 set at the
// start.
TEST_F(NumberView, ArrowsStepWithinTheRangeEscapeRestores)
{
    make(false);
    view->setValue(NumberValue::commonValue(100.0));
    view->field()->setFocus();
    QTest::keyClick(view->field(), Qt::Key_Up);
    QTest::keyClick(view->field(), Qt::Key_Down);
    EXPECT_EQ(commits, (QList<std::optional<double>> { 100.0, 99.0 }));
    QTest::keyClicks(view->field(), QStringLiteral("7"));
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_EQ(view->field()->text(), QStringLiteral("99"));
}

// The list holds one entry that is nullopt: clearing the field is a commit of its own here.
TEST_F(NumberView, BlankCommitsNoNumberOnlyWhenNullable)
{
    make(true);
    view->setValue(NumberValue::commonValue(3.0));
    enter(QString());
    EXPECT_EQ(commits, (QList<std::optional<double>> { std::nullopt }));
    EXPECT_TRUE(view->field()->text().isEmpty());
}

// The same blank entry is refused when the item may not be null.
TEST_F(NumberView, BlankIsAnInvalidNumberOtherwise)
{
    make(false);
    view->setValue(NumberValue::commonValue(3.0));
    enter(QString());
    EXPECT_EQ(popoverText(), QStringLiteral("Invalid number"));
    EXPECT_TRUE(commits.isEmpty());
}

// The sentinel -1 lies outside the range 0 to 100 and stands for "not customised": the box is
// unchecked and the disabled field shows the replacement 12. Checking the box commits 12, and
// unchecking it commits -1 without a range refusal.
TEST_F(NumberView, SentinelCheckboxSwitchesCustomisation)
{
    make(false, -1.0, 12.0);
    view->setValue(NumberValue::commonValue(-1.0));
    EXPECT_EQ(view->checkbox()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(view->field()->isEnabled());
    EXPECT_EQ(view->field()->text(), QStringLiteral("12"));
    view->checkbox()->click();
    EXPECT_EQ(commits, (QList<std::optional<double>> { 12.0 }));
    EXPECT_TRUE(view->field()->isEnabled());
    view->checkbox()->click();
    EXPECT_EQ(commits, (QList<std::optional<double>> { 12.0, -1.0 }));
}

TEST_F(NumberView, CommaLocaleEntryParsesTheShownText)
{
    // A default-constructed QLocale copies the current default. That default is shared by the
    // whole process, so it is put back before the final check.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    make(false);
    view->setValue(NumberValue::commonValue(12.5));
    EXPECT_EQ(view->field()->text(), QStringLiteral("12,5"));
    enter(QStringLiteral("13,5"));
    QLocale::setDefault(before);
    EXPECT_EQ(commits, (QList<std::optional<double>> { 13.5 }));
}

// Bounds are written in plain decimals, never with an exponent.
struct BoundCase {
    // Also names the test, through PrintedName.
    const char* name;
    NumberItemParams<double> params;
    // Lies outside the range at the end that the message names.
    QString typed;
    QString message;
};
void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberBound : public NumberView, public ::testing::WithParamInterface<BoundCase> { };

TEST_P(NumberBound, OutOfRangeMessageNamesTheBound)
{
    const BoundCase& c = GetParam();
    make(false, std::nullopt, std::nullopt, c.params);
    // The minimum is within the range by definition, so the typed text is the only value that can
    // be refused.
    view->setValue(NumberValue::commonValue(c.params.min));
    enter(c.typed);
    EXPECT_EQ(popoverText(), c.message);
    EXPECT_TRUE(commits.isEmpty());
}

// Whole bounds are written with ".0", as in 1000000.0, while 2.5 and 0.0001 stand as they are. The
// large and the tiny bound are the ones that a short number format would turn into an exponent.
INSTANTIATE_TEST_SUITE_P(Bounds, NumberBound,
    ::testing::Values(BoundCase { "million", { 0, 1000000, 1, 0 }, QStringLiteral("2000000"),
                          QStringLiteral("Maximum value: 1000000.0") },
        BoundCase { "ten thousandth", { 0.0001, 1, 0.1, 4 }, QStringLiteral("0"),
            QStringLiteral("Minimum value: 0.0001") },
        BoundCase { "negative", { -250000, 0, 1, 0 }, QStringLiteral("-300000"),
            QStringLiteral("Minimum value: -250000.0") },
        BoundCase {
            "fraction", { 0, 2.5, 0.5, 1 }, QStringLiteral("3"), QStringLiteral("Maximum value: 2.5") }),
    test::PrintedName {});

// A field in no window refuses the entry as usual and shows no popover.
TEST(NumberViewWithoutWindow, RefusesWithoutAPopover)
{
    InspectorNumberItemVC view(false, { 0, 100, 1, 1 }, std::nullopt, std::nullopt);
    QList<std::optional<double>> commits;
    view.onUserChange = [&](SingleEditableValueInspectorItemVC<std::optional<double>>& vc) {
        commits.append(*vc.value().value());
    };
    view.setValue(NumberValue::commonValue(20.0));
    // commitText() is called directly, with no key presses, and reports a refusal by returning
    // false, for a number beyond the range as for text that is no number.
    EXPECT_FALSE(view.commitText(QStringLiteral("150")));
    EXPECT_FALSE(view.commitText(QStringLiteral("abc")));
    EXPECT_EQ(ErrorPopoverManager::shared().popover(&view), nullptr);
    // The bound from the first refusal is still shown after the second, in place of the 20 set
    // before or the "abc".
    EXPECT_EQ(view.field()->text(), QStringLiteral("100"));
    EXPECT_TRUE(commits.isEmpty());
}

struct RestCase {
    const char* name;
    double min;
    double max;
    // Zero moved to the nearest end of the range: 5 for 5 to 10, -2 for -10 to -2, and 0 itself
    // for -3 to 3.
    double resting;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestingStepper : public ::testing::TestWithParam<RestCase> { };

// Several values give no single number to step from, so the stepper needs a position of its own
// that the range allows.
TEST_P(RestingStepper, RestsAtZeroHeldToTheRange)
{
    InspectorNumberItemVC view(false, { GetParam().min, GetParam().max, 1, 0 }, std::nullopt, std::nullopt);
    view.setValue(NumberValue::multipleValues());
    EXPECT_EQ(view.stepperValue(), GetParam().resting);
    EXPECT_EQ(view.field()->placeholderText(), QStringLiteral("multiple values"));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RestingStepper,
    ::testing::Values(RestCase { "above zero", 5, 10, 5 }, RestCase { "below zero", -10, -2, -2 },
        RestCase { "around zero", -3, 3, 0 }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
