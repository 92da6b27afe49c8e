/*
 * Drives the print accessory's controls and reads back the PrintInfo they edit. The fixture ties
 * one PrintInfo to one accessory; clicks and keystrokes go in through the widgets, and the checks
 * look at the state of the controls, at the values in the PrintInfo and at the localized summary
 * items. Typed text takes effect only after a delay, so tests that type wait for
 * localizedSummaryItemsChanged before they check. The parameterized scaling test calls the text
 * handler itself and needs no wait.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/print/PrintAccessoryVC.h>

#include <VellumarkCore/render/PrintInfo.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// The accessory gets the address of info, so info is declared first: members are destroyed in
// reverse order, and the pointer stays valid as long as the accessory lives.
struct AccessoryFixture : ::testing::Test {
    PrintInfo info;
    PrintAccessoryVC accessory;

    void SetUp() override { accessory.setRepresentedObject(&info); }

    // Selects the old content first so that the keys replace it: typing 3 into a field showing 1
    // gives 3, not 13. Empty text needs the Backspace, because keyClicks with an empty string
    // sends no key at all.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // The debounced handler runs half a second after the last keystroke.
    bool waitForSummary(int changes, QSignalSpy& spy)
    {
        // The count runs from the creation of the spy, not from the last wait, so the second edit
        // of a test has to wait for 2.
        return runUntil([&] { return spy.count() >= changes; });
    }

    QString summary(const QString& name) const
    {
        for (const auto& [itemName, description] : accessory.localizedSummaryItems()) {
            if (itemName == name)
                return description;
        }
        // An absent item gives a text that differs from the expected ones, so the comparison fails
        // and shows why.
        return QStringLiteral("(missing)");
    }
};

TEST_F(AccessoryFixture, WithoutFittingThePanelOpensInScalingMode)
{
    EXPECT_TRUE(accessory.scalingCheckbox->isChecked());
    EXPECT_FALSE(accessory.fittingCheckbox->isChecked());
    EXPECT_EQ(accessory.scalingField->text(), QStringLiteral("100"));
    EXPECT_TRUE(accessory.fitWidthField->text().isEmpty());
    EXPECT_FALSE(accessory.fitWidthField->isEnabled());
    EXPECT_FALSE(accessory.fitHeightField->isEnabled());
    EXPECT_FALSE(accessory.fittingCanAdjustTimeScaleCheckbox->isEnabled());
    EXPECT_FALSE(accessory.fittingCanAdjustTimeScaleCheckbox->isChecked());
    EXPECT_EQ(accessory.localizedSummaryItems().size(), 8);
    EXPECT_EQ(summary(QStringLiteral("Fit to Width in Pages")), QStringLiteral("Any"));
}

// The summary is for the caller to show; the tab itself lists no settings
// under its controls.
TEST_F(AccessoryFixture, TheTabShowsNoDumpOfTheSettings)
{
    for (const QLabel* label : accessory.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Print Background"))) << label->text().toStdString();
}

TEST_F(AccessoryFixture, SwitchingModesRestoresWhatTheOtherModeHad)
{
    // This write bypasses the controls, so loadControls has to bring the 0.8 into them before the
    // mode is switched.
    info.scalingFactor = 0.8;
    accessory.loadControls();
    accessory.fittingCheckbox->click();
    EXPECT_EQ(accessory.fitWidthField->text(), QStringLiteral("1"));
    EXPECT_EQ(accessory.fitHeightField->text(), QStringLiteral("1"));
    // Fitting puts the factor back to 1.0; the accessory has to remember the 0.8 itself, as the
    // return to scaling further down expects it again.
    EXPECT_EQ(info.scalingFactor, 1.0);
    EXPECT_EQ(info.pageFitting(), (PageFittingInstructions { 1, 1 }));
    EXPECT_TRUE(accessory.fittingCanAdjustTimeScaleCheckbox->isEnabled());
    EXPECT_FALSE(accessory.fittingCanAdjustTimeScaleCheckbox->isChecked());

    QSignalSpy spy(&accessory, &PrintAccessoryVC::localizedSummaryItemsChanged);
    type(accessory.fitWidthField, QStringLiteral("3"));
    ASSERT_TRUE(waitForSummary(1, spy));
    accessory.scalingCheckbox->click();
    EXPECT_DOUBLE_EQ(info.scalingFactor, 0.8);
    EXPECT_FALSE(info.pageFitting().asksForFitting());
    EXPECT_EQ(accessory.scalingField->text(), QStringLiteral("80"));
    accessory.fittingCheckbox->click();
    EXPECT_EQ(info.pageFitting(), (PageFittingInstructions { 3, 1 }));
    EXPECT_EQ(accessory.fitWidthField->text(), QStringLiteral("3"));
}

TEST_F(AccessoryFixture, ClearingAPageCountDisablesTheTimeScaleOptionAndRefillingRestoresIt)
{
    accessory.fittingCheckbox->click();
    accessory.fittingCanAdjustTimeScaleCheckbox->click();
    ASSERT_TRUE(info.autoTimeScaling());
    QSignalSpy spy(&accessory, &PrintAccessoryVC::localizedSummaryItemsChanged);
    // Only the width of 1 is left after this. The time scale option needs both counts, so it is
    // switched off along with its setting, yet the earlier choice comes back once the height is 2.
    type(accessory.fitHeightField, QString());
    ASSERT_TRUE(waitForSummary(1, spy));
    EXPECT_EQ(info.pageFitting(), (PageFittingInstructions { 1, std::nullopt }));
    EXPECT_FALSE(accessory.fittingCanAdjustTimeScaleCheckbox->isEnabled());
    EXPECT_FALSE(accessory.fittingCanAdjustTimeScaleCheckbox->isChecked());
    EXPECT_FALSE(info.autoTimeScaling());
    EXPECT_EQ(summary(QStringLiteral("Fit to Height in Pages")), QStringLiteral("Any"));

    type(accessory.fitHeightField, QStringLiteral("2"));
    ASSERT_TRUE(waitForSummary(2, spy));
    EXPECT_TRUE(accessory.fittingCanAdjustTimeScaleCheckbox->isEnabled());
    EXPECT_TRUE(accessory.fittingCanAdjustTimeScaleCheckbox->isChecked());
    EXPECT_TRUE(info.autoTimeScaling());
}

TEST_F(AccessoryFixture, ACountTypedJustBeforeAnotherIsKept)
{
    accessory.fittingCheckbox->click();
    QSignalSpy spy(&accessory, &PrintAccessoryVC::localizedSummaryItemsChanged);
    type(accessory.fitWidthField, QStringLiteral("4"));
    type(accessory.fitHeightField, QStringLiteral("5"));
    // The second field is typed into before the first one's delay is over. Two changes are
    // expected, one for each field; if the later edit replaced the pending one, the width would
    // still be 1.
    ASSERT_TRUE(waitForSummary(2, spy));
    EXPECT_EQ(info.pageFitting(), (PageFittingInstructions { 4, 5 }));
}

struct ScaleCase {
    const char* name;
    const char* text;
    double expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name
// instead of dumping its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScalingFieldTest : public ::testing::TestWithParam<ScaleCase> { };

TEST_P(ScalingFieldTest, ThePercentageBecomesTheScalingFactor)
{
    PrintInfo info;
    PrintAccessoryVC accessory;
    accessory.setRepresentedObject(&info);
    accessory.scalingField->setText(QString::fromLatin1(GetParam().text));
    accessory.controlTextChanged(accessory.scalingField);
    EXPECT_DOUBLE_EQ(info.scalingFactor, GetParam().expected);
}

// 50 is divided by 100 and gives 0.5. Zero, a negative number and text that is no number all end
// at a factor of 1.0.
INSTANTIATE_TEST_SUITE_P(Texts, ScalingFieldTest,
    ::testing::Values(ScaleCase { "fifty", "50", 0.5 }, ScaleCase { "zero", "0", 1.0 },
        ScaleCase { "negative", "-20", 1.0 }, ScaleCase { "not_a_number", "lots", 1.0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessoryFixture, OptionsWriteTheirKeysAndTheSummary)
{
    accessory.pageMarginsCheckbox->click();
    EXPECT_EQ(info.topMargin, 0);
    EXPECT_EQ(info.leftMargin, 0);
    EXPECT_EQ(summary(QStringLiteral("Include Page Margins")), QStringLiteral("No"));
    // The second click has to bring the margins back from 0, not just tick the box.
    accessory.pageMarginsCheckbox->click();
    EXPECT_EQ(info.bottomMargin, 72);
    accessory.enableBackgroundCheckbox->click();
    accessory.enableTimeIndexOnEachPageCheckbox->click();
    EXPECT_FALSE(info.printBackground());
    EXPECT_TRUE(info.timeIndexOnEachPage());
    EXPECT_EQ(summary(QStringLiteral("Print Background")), QStringLiteral("No"));
    EXPECT_EQ(summary(QStringLiteral("Repeat Timeline Date Header")), QStringLiteral("Yes"));
}

TEST(PrintAccessory, WithoutSettingsTheSummaryIsEmpty)
{
    PrintAccessoryVC accessory;
    // No PrintInfo was set before this call, so loading has to cope with having nothing to show.
    accessory.loadControls();
    EXPECT_TRUE(accessory.localizedSummaryItems().isEmpty());
}

} // namespace
} // namespace vellumark::test
