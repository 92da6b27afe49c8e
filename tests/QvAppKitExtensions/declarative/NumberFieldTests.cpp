/*
 * Drives number fields through simulated keys and clicks and checks what reaches the bound state.
 * A State owns the number, the field gets a binding to it, and the tests read both the state and
 * the line edit's text to see that they agree. Return commits typed text, stepping changes the
 * stored number directly, and a change made to the state from outside flows back into the text.
 * The nullable variant adds a state without a number, with its own placeholder and starting value.
 */
#include <QvAppKitExtensions/declarative/SteppableNumberField.h>

#include <support/CaseNames.h>
#include <support/EventLoop.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

FloatingPointFormat plain()
{
    return FloatingPointFormat { [](double v) { return QString::number(v); },
        [](const QString& text) -> std::optional<double> {
            bool ok = false;
            const double v = text.toDouble(&ok);
            return ok ? std::optional<double>(v) : std::nullopt;
        } };
}

void typeAndSubmit(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Deletes the selection explicitly, because with an empty text keyClicks sends no key and the
    // old content would be submitted again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

struct CommitCase {
    const char* name;
    double min;
    double max;
    const char* typed;
    // Expected both in the state and, formatted by QString::number, in the line edit.
    double stored;
};
void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberFieldCommit : public ::testing::TestWithParam<CommitCase> { };

TEST_P(NumberFieldCommit, ReturnStoresTheTypedNumberClampedIntoTheBounds)
{
    const CommitCase& c = GetParam();
    // Starts inside 0 to 10 and differs from the stored result of each case, so a commit that does
    // nothing fails the test.
    State<double> value(5);
    SteppableNumberField field("Width", plain(), value.binding(), c.min, c.max, 1);
    field.show();
    typeAndSubmit(field.lineEdit(), c.typed);
    EXPECT_EQ(value.get(), c.stored);
    EXPECT_EQ(field.lineEdit()->text(), QString::number(c.stored));
}

// With reversed bounds the maximum has the last word: 5 is raised to the minimum 10, then lowered
// to the maximum 0. Applying the bounds the other way round would store 10.
INSTANTIATE_TEST_SUITE_P(SteppableNumberField, NumberFieldCommit,
    ::testing::Values(CommitCase { "below_min", 0, 10, "-4", 0 },
        CommitCase { "above_max", 0, 10, "12.5", 10 }, CommitCase { "within", 0, 10, "7.25", 7.25 },
        CommitCase { "min_above_max_stores_max", 10, 0, "5", 0 }),
    test::PrintedName {});

TEST(SteppableNumberField, LeavingTheFieldWithoutReturnCommitsNothing)
{
    State<double> value(5);
    QWidget host;
    auto* field = new SteppableNumberField("Width", plain(), value.binding(), 0, 10, 1, true, &host);
    // A sibling under the same host gives the focus somewhere to go without a Return key.
    auto* other = new QLineEdit(&host);
    host.show();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), "9");
    other->setFocus();
    EXPECT_EQ(value.get(), 5);
}

TEST(SteppableNumberField, SteppingCapsAtTheBoundsAndEndsTypingWithoutCommitting)
{
    // One step of 2 would reach 11, so the first click already meets the cap of 10.
    State<double> value(9);
    SteppableNumberField field("Width", plain(), value.binding(), 0, 10, 2);
    field.show();
    field.lineEdit()->setFocus();
    QTest::keyClicks(field.lineEdit(), "3");
    QTest::mouseClick(field.incrementButton(), Qt::LeftButton);
    EXPECT_EQ(value.get(), 10);
    // The typed 3 is gone from the text, which shows the stored number again.
    EXPECT_EQ(field.lineEdit()->text(), "10");
    field.increment();
    EXPECT_EQ(value.get(), 10);
    // Setting the state directly bypasses the field's bounds. The step then gives -5 + 2 = -3,
    // which stays below the minimum of 0 instead of being pulled up to it.
    value.set(-5);
    field.increment(); // only capped at the maximum
    EXPECT_EQ(value.get(), -3);
}

TEST(SteppableNumberField, AnOutsideChangeReplacesWhatIsBeingTyped)
{
    State<double> value(1);
    SteppableNumberField field("Width", plain(), value.binding(), 0, 10, 1);
    field.show();
    field.lineEdit()->setFocus();
    QTest::keyClicks(field.lineEdit(), "7");
    // The state wins over an unfinished edit: the typed 7 is dropped even though the field still
    // has the focus.
    value.set(4);
    EXPECT_EQ(field.lineEdit()->text(), "4");
}

TEST(SteppableNumberField, ReadOnlyFieldIsDisabledAndHasNoStepper)
{
    State<double> value(1);
    // The last argument turns editing off. Here that disables the line edit as well, unlike the
    // nullable field, which keeps accepting text.
    SteppableNumberField field("Width", plain(), value.binding(), 0, 10, 1, false);
    EXPECT_FALSE(field.lineEdit()->isEnabled());
    EXPECT_EQ(field.incrementButton(), nullptr);
}

struct StartCase {
    const char* name;
    double min;
    double max;
    // Zero moved to the nearest bound, without the step added: 5 for 5 to 10, -2 for -10 to -2,
    // and 0 when the range contains it.
    double start;
};
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}
class NullableStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(NullableStart, SteppingFromNoValueStoresZeroBroughtIntoTheBounds)
{
    const StartCase& c = GetParam();
    for (bool up : { true, false }) {
        // A fresh state for each direction, since the first step leaves a number behind and the
        // second would no longer start from no value.
        State<std::optional<double>> value;
        SteppableNullableNumberField field("Size", plain(), value.binding(), c.min, c.max, 1);
        up ? field.increment() : field.decrement();
        EXPECT_EQ(value.get(), c.start) << (up ? "increment" : "decrement");
    }
}

// The names are handed to GoogleTest unchanged, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SteppableNullableNumberField, NullableStart,
    ::testing::Values(StartCase { "positive_bounds", 5, 10, 5 }, StartCase { "negative_bounds", -10, -2, -2 },
        StartCase { "bounds_around_zero", -1, 1, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SteppableNullableNumberField, ShowsNoneUntilFocusedAndAnEmptySubmitStoresNoValue)
{
    State<std::optional<double>> value(3.0);
    QWidget host;
    auto* field = new SteppableNullableNumberField("Size", plain(), value.binding(), 0, 10, 1, true, &host);
    host.show();
    value.set(std::nullopt);
    EXPECT_EQ(field->lineEdit()->placeholderText(), "(none)");
    field->lineEdit()->setFocus();
    // Waits on the event loop, as the placeholder need not be cleared by the time setFocus
    // returns.
    EXPECT_TRUE(test::processEventsUntil([&] { return field->lineEdit()->placeholderText().isEmpty(); }));
    // Puts a number back first, so that the empty submit has something to remove.
    value.set(6.0);
    typeAndSubmit(field->lineEdit(), "");
    EXPECT_EQ(value.get(), std::nullopt);
}

TEST(SteppableNullableNumberField, ReadOnlyStillAcceptsTypingButHasNoStepper)
{
    State<std::optional<double>> value(2.0);
    SteppableNullableNumberField field("Size", plain(), value.binding(), 0, 10, 1, false);
    field.show();
    EXPECT_TRUE(field.lineEdit()->isEnabled());
    EXPECT_EQ(field.incrementButton(), nullptr);
    typeAndSubmit(field.lineEdit(), "4");
    EXPECT_EQ(value.get(), 4.0);
}

} // namespace
