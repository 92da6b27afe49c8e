/*
 * Drives the time bounds dialog through its toggles, year fields and buttons, and checks the
 * TimeBounds it hands back. A test opens a Dialog over given bounds, changes the entries and
 * clicks Update or Cancel; the callback counts its calls and keeps the last result. The fields
 * hold inclusive years while YearRange excludes its upper end, so a maximum of 2000 comes back as
 * 2001. A table of year pairs then fixes which message shows when more than one check fails.
 */
#include "VellumarkCoreUI/dialogs/DialogsSupport.h"

#include <VellumarkCoreUI/dialogs/TimeBoundsView.h>
#include <VellumarkCoreUI/dialogs/YearNumberTextField.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

using Mode = TimeBounds::PrecisionMode;

// The dialog over a time context with the given bounds, and what it hands back.
struct Dialog {
    // The callback keeps this, so a Dialog has to stay where it was constructed; after a move,
    // calls and results would be written to the old address.
    explicit Dialog(TimeBounds bounds)
    {
        TimeContext context = TimeContext::standard();
        context.bounds = bounds;
        view = std::make_unique<TimeBoundsView>(context, [this](const std::optional<TimeBounds>& result) {
            ++calls;
            // The parameter hides the member of the same name, hence this->.
            this->result = result;
        });
        // The message label's isVisible() is true only when its ancestors are shown as well, so
        // the view is shown before a test looks at it.
        view->show();
    }
    std::unique_ptr<TimeBoundsView> view;
    // Cancel hands back an empty optional, which looks the same as a callback that never ran; the
    // count tells the two apart.
    int calls = 0;
    std::optional<TimeBounds> result;
};

// Year 0 is 1 BCE, so a year y before the common era reads as 1 - y: -999999 becomes 1000000 with
// the era flag set. The upper bound 100001 is excluded, which leaves 100000 as the last year
// shown.
TEST(TimeBoundsDialog, TheFullRangeOpensWithBothTogglesOff)
{
    Dialog dialog { TimeBounds() };
    EXPECT_FALSE(dialog.view->extendedToggle()->isChecked());
    EXPECT_FALSE(dialog.view->yearsOnlyToggle()->isChecked());
    EXPECT_FALSE(dialog.view->minimumField()->isEnabled());
    EXPECT_EQ(dialog.view->minimumField()->text(), dialog.view->yf().string(1000000, true));
    EXPECT_EQ(dialog.view->maximumField()->text(), dialog.view->yf().string(100000, false));
    dialog.view->updateButton()->click();
    ASSERT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.result, TimeBounds(YearRange { -999999, 100001 }, Mode::maximumDatePreciseZone()));
}

// Any range narrower than the full one has to switch the toggle on. If it opened switched off,
// Update would hand back the full range and lose 1900 to 2000.
TEST(TimeBoundsDialog, AReducedRangeOpensExtendedSoThatUpdateKeepsIt)
{
    // Other tests in this process open reduced ranges too, so the count is taken before the dialog
    // is built and only the difference is checked.
    const int logged = timesLogged(QStringLiteral("reduced year range in current document"));
    Dialog dialog { TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()) };
    EXPECT_EQ(timesLogged(QStringLiteral("reduced year range in current document")), logged + 1);
    EXPECT_TRUE(dialog.view->extendedToggle()->isChecked());
    EXPECT_TRUE(dialog.view->minimumField()->isEnabled());
    EXPECT_EQ(dialog.view->ymin().get(), 1900);
    EXPECT_EQ(dialog.view->ymax().get(), 2000);
    dialog.view->updateButton()->click();
    EXPECT_EQ(dialog.result, TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()));
}

TEST(TimeBoundsDialog, TurningExtendedOffResetsTheFullRange)
{
    Dialog dialog { TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()) };
    // The dialog opened with the toggle on because its range is reduced, so this click switches it
    // off.
    dialog.view->extendedToggle()->click();
    EXPECT_EQ(dialog.view->ymin().get(), -999999);
    EXPECT_EQ(dialog.view->ymax().get(), 100000);
    // The field's text has to follow the reset as well, not just the bound value.
    EXPECT_EQ(dialog.view->minimumField()->text(), dialog.view->yf().string(1000000, true));
    dialog.view->updateButton()->click();
    EXPECT_EQ(dialog.result, TimeBounds(YearRange { -999999, 100001 }, Mode::maximumDatePreciseZone()));
}

// Equal years are a valid range of one year: 1500 to 1500 inclusive comes back as 1500 to 1501
// exclusive.
TEST(TimeBoundsDialog, YearsTypedWithTheToggleOnMakeTheRange)
{
    Dialog dialog { TimeBounds() };
    dialog.view->extendedToggle()->click();
    dialog.view->minimumField()->setText(QStringLiteral("1500"));
    dialog.view->maximumField()->setText(QStringLiteral("1500"));
    dialog.view->updateButton()->click();
    EXPECT_EQ(dialog.result, TimeBounds(YearRange { 1500, 1501 }, Mode::maximumDatePreciseZone()));
}

// Goes through both directions, since the toggle has to read the mode on opening as well as write
// it on Update. The year range stays as it was in both.
TEST(TimeBoundsDialog, YearsOnlyModeChoosesThePrecision)
{
    Dialog on { TimeBounds() };
    on.view->yearsOnlyToggle()->click();
    on.view->updateButton()->click();
    EXPECT_EQ(on.result, TimeBounds(YearRange { -999999, 100001 }, Mode::noDatePreciseZone()));

    Dialog off { TimeBounds(YearRange { -999999, 100001 }, Mode::noDatePreciseZone()) };
    EXPECT_TRUE(off.view->yearsOnlyToggle()->isChecked());
    off.view->yearsOnlyToggle()->click();
    off.view->updateButton()->click();
    EXPECT_EQ(off.result, TimeBounds(YearRange { -999999, 100001 }, Mode::maximumDatePreciseZone()));
}

TEST(TimeBoundsDialog, CancelHandsNothingAlsoWhileUpdateIsDisabled)
{
    Dialog dialog { TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()) };
    dialog.view->maximumField()->setText(QStringLiteral("1800"));
    // Shows that 1800 was taken over as the maximum, so Update is disabled by the comparison with
    // the minimum 1900 and not by text that failed to parse.
    ASSERT_EQ(dialog.view->ymax().get(), 1800);
    EXPECT_FALSE(dialog.view->updateButton()->isEnabled());
    // Return does nothing while the entries are wrong.
    dialog.view->accept();
    EXPECT_EQ(dialog.calls, 0);
    dialog.view->cancelButton()->click();
    // Cancel does call back, once, with no value; a second click must not call again.
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_FALSE(dialog.result);
    dialog.view->cancelButton()->click();
    EXPECT_EQ(dialog.calls, 1);
}

// One row of the table: the inclusive years to enter and how the message begins. An empty
// expectedStart stands for a valid pair with no message.
struct MessageCase {
    std::string name;
    qint64 ymin;
    qint64 ymax;
    QString expectedStart;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeBoundsMessages : public ::testing::TestWithParam<MessageCase> { };

TEST_P(TimeBoundsMessages, TheFirstFailingCheckSpeaks)
{
    const MessageCase& c = GetParam();
    Dialog dialog { TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()) };
    // The years pass through the view's own formatter so that zero and negative ones are written
    // in a form the field can read back. The two assertions below confirm the round trip before
    // any message is judged.
    dialog.view->minimumField()->setText(YearNumberTextField::formattedYear(dialog.view->yf(), c.ymin));
    dialog.view->maximumField()->setText(YearNumberTextField::formattedYear(dialog.view->yf(), c.ymax));
    ASSERT_EQ(dialog.view->ymin().get(), c.ymin);
    ASSERT_EQ(dialog.view->ymax().get(), c.ymax);
    const std::optional<QString> message = dialog.view->error().get();
    // Button and message have to agree for each row: Update is enabled exactly when there is no
    // error.
    EXPECT_EQ(dialog.view->updateButton()->isEnabled(), !message.has_value());
    if (c.expectedStart.isEmpty()) {
        EXPECT_FALSE(message);
        EXPECT_FALSE(dialog.view->messageLabel()->isVisible());
        return;
    }
    ASSERT_TRUE(message);
    // Only the beginning is compared, because the messages about limits go on with the year
    // itself.
    EXPECT_TRUE(message->startsWith(c.expectedStart)) << message->toStdString();
    EXPECT_TRUE(dialog.view->messageLabel()->isVisible());
    EXPECT_EQ(dialog.view->messageLabel()->text(), *message);
}

const QString before = QStringLiteral("Vellumark doesn’t support years before ");
const QString after = QStringLiteral("Vellumark doesn’t support years after ");
const QString order = QStringLiteral("Make sure the minimum year is before the maximum year");

// The outermost valid years are -999999 and 100000, so the failing rows miss them by one. The pair
// -1000000 and 100001 is in order but breaks both limits, and the lower limit speaks. Swapped, it
// breaks the order too, and then the order message comes first.
INSTANTIATE_TEST_SUITE_P(Table, TimeBoundsMessages,
    ::testing::Values(MessageCase { "valid", 1000, 2000, QString() },
        MessageCase { "equal_years", 2000, 2000, QString() },
        MessageCase { "maximum_below_minimum", 2000, 1000, order },
        MessageCase { "minimum_too_early", -1000000, 5, before },
        MessageCase { "maximum_too_late", 5, 100001, after },
        MessageCase { "before_wins_over_after", -1000000, 100001, before },
        MessageCase { "order_wins_over_both", 100001, -1000000, order }),
    PrintedName {});

// The message names the last year allowed, not the one entered: -1000000 is refused with the text
// for -999999, which is 1000000 with its era. The whole message is compared here, where the table
// checks only its start.
TEST(TimeBoundsDialog, TheLimitsAreNamedWithEras)
{
    Dialog dialog { TimeBounds(YearRange { 1900, 2001 }, Mode::maximumDatePreciseZone()) };
    dialog.view->minimumField()->setText(YearNumberTextField::formattedYear(dialog.view->yf(), -1000000));
    EXPECT_EQ(dialog.view->error().get(), before + dialog.view->yf().string(1000000, true));
}

} // namespace
