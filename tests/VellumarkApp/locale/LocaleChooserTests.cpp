/*
 * Opens the locale chooser on a given choice, operates its radio buttons, tables and push buttons,
 * and checks the choice held in its model and what its callback receives. A picked row changes the
 * model at once, while the example line follows in the next turn of the event loop. The callback
 * gets the choice when the sheet is accepted and nothing when it is cancelled. Rows are looked up
 * by language or region code, so no test depends on how the model sorts them.
 */
#include <VellumarkApp/locale/LocaleChooserVC.h>

#include "support/EventLoop.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Model = LocaleChooserViewModel;

// Samples that name the locale, so the example line shows which one is in force.
Model::SampleText namingSample(const Locale& locale)
{
    // Short date, long date and weekday, in that order: fr_CA gives "fr_CA", "long fr_CA" and
    // "Mon".
    return { locale.identifier(), QStringLiteral("long ") + locale.identifier(), QStringLiteral("Mon") };
}

// The selection is a list of cells, and the first cell is enough to tell the row. The result is -1
// when nothing is selected.
int selectedRow(const QTableWidget* table)
{
    const QList<QTableWidgetItem*> items = table->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

// The table lists the languages in the model's order, so an index into the model is also a row
// number. An unknown id gives -1.
int rowOfLanguage(const Model& model, const QString& id)
{
    for (qsizetype i = 0; i < model.languages().size(); ++i)
        if (model.languages()[i].id == id)
            return int(i);
    return -1;
}

// The same lookup for the region table, by region code.
int rowOfRegion(const Model& model, const QString& code)
{
    for (qsizetype i = 0; i < model.regions().size(); ++i)
        if (model.regions()[i].regionCode == code)
            return int(i);
    return -1;
}

struct Chooser {
    explicit Chooser(const LocaleChoice& choice)
        : vc(
            QStringLiteral("To format dates in this document:"), choice,
            [this](const LocaleChoice& chosen) { calls.append(chosen); }, &namingSample)
    {
        vc.show();
        vc.activateWindow();
        processEventsUntil([&] { return vc.isVisible(); });
    }
    // The sheet's callback appends to this list, so it is declared before the sheet: it is built
    // first and destroyed last.
    QList<LocaleChoice> calls;
    LocaleChooserVC vc;
};

TEST(LocaleChooser, WithTheSystemChoiceTheTablesAreDisabledOnTheSystemRows)
{
    Chooser chooser(LocaleChoice::useSystemSettings());
    LocaleChooserVC& vc = chooser.vc;
    EXPECT_TRUE(vc.radioSystem()->isChecked());
    EXPECT_FALSE(vc.radioSpecific()->isChecked());
    EXPECT_FALSE(vc.languageTableView()->isEnabled());
    EXPECT_FALSE(vc.regionTableView()->isEnabled());
    // Even with the system choice a row is selected in each table, the one for the model's current
    // language or region.
    EXPECT_EQ(
        selectedRow(vc.languageTableView()), rowOfLanguage(vc.localeData(), vc.localeData().language().id));
    EXPECT_EQ(
        selectedRow(vc.regionTableView()), rowOfRegion(vc.localeData(), vc.localeData().region().regionCode));
    EXPECT_EQ(vc.languageTableView()->rowCount(), vc.localeData().languages().size());

    // A row picked while the system choice is on changes nothing.
    const LocaleChoice before = vc.localeData().localeChoice();
    // A disabled table still accepts a selection made from code, so this does reach the sheet. The
    // event loop then runs once so that a late reaction would show up as well.
    vc.regionTableView()->selectRow(rowOfRegion(vc.localeData(), QStringLiteral("JP")));
    QCoreApplication::processEvents();
    EXPECT_EQ(vc.localeData().localeChoice(), before);
}

TEST(LocaleChooser, TheSpecificChoiceEnablesTheTablesAndPickingARowComposesTheLocale)
{
    Chooser chooser(LocaleChoice::use(QStringLiteral("fr_CA")));
    LocaleChooserVC& vc = chooser.vc;
    EXPECT_TRUE(vc.radioSpecific()->isChecked());
    EXPECT_TRUE(vc.languageTableView()->isEnabled());
    EXPECT_EQ(selectedRow(vc.languageTableView()), rowOfLanguage(vc.localeData(), QStringLiteral("fr")));
    EXPECT_EQ(selectedRow(vc.regionTableView()), rowOfRegion(vc.localeData(), QStringLiteral("CA")));

    // Only the region is replaced: fr_CA with BE picked becomes fr_BE, the language staying as it
    // was.
    vc.regionTableView()->selectRow(rowOfRegion(vc.localeData(), QStringLiteral("BE")));
    EXPECT_EQ(vc.localeData().localeChoice(), LocaleChoice::use(QStringLiteral("fr_BE")));
    // Found by its object name, so the test does not depend on the button's text.
    QTest::mouseClick(vc.findChild<QPushButton*>(QStringLiteral("set")), Qt::LeftButton);
    ASSERT_EQ(chooser.calls.size(), 1);
    EXPECT_EQ(chooser.calls.first(), LocaleChoice::use(QStringLiteral("fr_BE")));
    EXPECT_FALSE(vc.isVisible());
}

TEST(LocaleChooser, SwitchingModesKeepsTheLastSpecificLocale)
{
    Chooser chooser(LocaleChoice::use(QStringLiteral("de_AT")));
    LocaleChooserVC& vc = chooser.vc;
    QTest::mouseClick(vc.radioSystem(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(vc.localeData().localeChoice(), LocaleChoice::useSystemSettings());
    EXPECT_FALSE(vc.languageTableView()->isEnabled());

    // The model now holds the system choice, so de_AT can only come back if it was kept aside
    // during the switch.
    QTest::mouseClick(vc.radioSpecific(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(vc.localeData().localeChoice(), LocaleChoice::use(QStringLiteral("de_AT")));
    EXPECT_TRUE(vc.languageTableView()->isEnabled());
    // Turning the specific choice on also moves the focus into the language table.
    EXPECT_EQ(vc.focusWidget(), vc.languageTableView());
    EXPECT_EQ(selectedRow(vc.regionTableView()), rowOfRegion(vc.localeData(), QStringLiteral("AT")));
}

TEST(LocaleChooser, SetWithTheSystemChoiceHandsItOverAndCancelNeverCalls)
{
    Chooser set(LocaleChoice::use(QStringLiteral("de_AT")));
    QTest::mouseClick(set.vc.radioSystem(), Qt::LeftButton);
    set.vc.onOk();
    EXPECT_EQ(set.calls, QList<LocaleChoice> { LocaleChoice::useSystemSettings() });

    Chooser cancelled(LocaleChoice::useSystemSettings());
    QTest::mouseClick(cancelled.vc.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    // Sent after the cancel button has already closed the sheet; a second way of cancelling must
    // not call back either.
    QTest::keyClick(&cancelled.vc, Qt::Key_Escape);
    EXPECT_TRUE(cancelled.calls.isEmpty());
    EXPECT_FALSE(cancelled.vc.isVisible());
}

TEST(LocaleChooser, TheExampleLineFollowsAChangeInTheNextTurnOfTheEventLoop)
{
    Chooser chooser(LocaleChoice::use(QStringLiteral("fr_CA")));
    LocaleChooserVC& vc = chooser.vc;
    EXPECT_EQ(vc.exampleTextField()->text(),
        QStringLiteral("Short: <b>fr_CA</b>; long: <b>long fr_CA</b>; weekday: <b>Mon</b>"));
    vc.regionTableView()->selectRow(rowOfRegion(vc.localeData(), QStringLiteral("FR")));
    // Checked before the event loop runs, so the line still names fr_CA although the row has
    // changed. A single round of event processing then has to bring fr_FR.
    EXPECT_TRUE(vc.exampleTextField()->text().contains(QStringLiteral("fr_CA")));
    QCoreApplication::processEvents();
    EXPECT_EQ(vc.exampleTextField()->text(),
        QStringLiteral("Short: <b>fr_FR</b>; long: <b>long fr_FR</b>; weekday: <b>Mon</b>"));
}

} // namespace
