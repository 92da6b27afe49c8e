/*
 * Checks a text field bound to a year in a State: text that reads as a year goes to the state, and
 * changes of the state come back as formatted text. Unreadable text stays on screen without
 * touching the year until Return or loss of focus restores it.
 */
#include "VellumarkCoreUI/dialogs/DialogsSupport.h"

#include <VellumarkCoreUI/dialogs/YearNumberTextField.h>

#include <ReZerere/localization/Locale.h>
#include <ReZerere/reactive/State.h>

#include "support/QStringPrinting.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

class YearField : public ::testing::Test {
protected:
    YearFormatter yf { Locale::withIdentifier(QStringLiteral("en_US")), 1, true,
        YearFormatter::EraNotation::localizedBCEOrCE };
    State<qint64> year { 2024 };
    // Built from year and yf, so it has to be declared after them; members are constructed in
    // order of declaration.
    YearNumberTextField field { QStringLiteral("Minimum"), year.binding(), yf };
};

TEST_F(YearField, ShownWithTheFormattersTextOfTheYear)
{
    field.show();
    EXPECT_EQ(field.text(), yf.string(2024, false));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Minimum"));
}

// The state counts a year 0 where the eras have none, so 0 is shown as 1 BCE and that text reads
// back as 0.
TEST_F(YearField, YearZeroIsOneBeforeTheCommonEraBothWays)
{
    year.set(0);
    field.show();
    EXPECT_EQ(field.text(), yf.string(1, true));
    year.set(5);
    field.setText(yf.string(1, true));
    EXPECT_EQ(year.get(), 0);
}

// Each keystroke already makes a year, and the field must not reformat the text under the cursor.
TEST_F(YearField, TypingThatExtendsAYearUpdatesItAndKeepsTheText)
{
    field.show();
    field.clear();
    QList<qint64> seen;
    for (const char* digit : { "1", "9", "0", "0" }) {
        QTest::keyClicks(&field, QString::fromLatin1(digit));
        seen.append(year.get());
    }
    EXPECT_EQ(seen, (QList<qint64> { 1, 19, 190, 1900 }));
    EXPECT_EQ(field.text(), QStringLiteral("1900"));
}

TEST_F(YearField, TextThatIsNoYearLeavesTheYearUntilFocusLeaves)
{
    field.show();
    // A plain 0 is refused too, since no era has a year zero.
    for (const QString& typed : { QStringLiteral("abc"), QStringLiteral("0"), QString() }) {
        field.setText(typed);
        EXPECT_EQ(year.get(), 2024) << typed.toStdString();
        EXPECT_EQ(field.text(), typed);
    }
    sendFocus(&field, QEvent::FocusOut);
    EXPECT_EQ(field.text(), yf.string(2024, false));
    field.setText(QStringLiteral("x"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), yf.string(2024, false));
}

TEST_F(YearField, AnOutsideChangeRewritesTheTextAlsoWhenDisabled)
{
    field.show();
    field.setEnabled(false);
    year.set(-999999);
    EXPECT_EQ(field.text(), yf.string(1000000, true));
}

} // namespace
