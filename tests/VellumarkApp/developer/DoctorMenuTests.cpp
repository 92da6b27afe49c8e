/*
 * Tests the Doctor menu: when it appears in menu bars, what its commands change, and the texts it
 * writes to the log. The fixture stacks stored defaults, preferences, a menu bar and the menu,
 * attaches the bar and then starts observing the setting, so changing a preference is enough to
 * add or remove the menu. Commands are checked through the preferences they flip or through the
 * newest log entries. The text functions are static and are mostly compared in a table without the
 * fixture.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/developer/DoctorMenu.h>
#include <VellumarkApp/window/SelectionLogText.h>

#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>

#include "support/EventLoop.h"
#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

QString lastLogged()
{
    const auto entries = loggedEntries();
    // An empty log gives an empty string, so a check on the text fails instead of reading past the
    // list.
    return entries.isEmpty() ? QString() : entries.last().message;
}

QStringList menuTitles(const QMenuBar& bar)
{
    // The titles keep the order of the bar, so comparing lists also checks where the menu stands
    // and that it is there once.
    QStringList titles;
    for (const QAction* action : bar.actions())
        titles.append(action->text());
    return titles;
}

QAction* itemTitled(QMenu* menu, const QString& title)
{
    // Searches depth first and compares an item's own title before entering its submenu. "Glass"
    // therefore finds the item that opens the submenu, not one inside it. The result is null if no
    // title matches.
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
        if (action->menu())
            if (QAction* found = itemTitled(action->menu(), title))
                return found;
    }
    return nullptr;
}

class DoctorMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are stored in a scratch folder, so the tests do not touch those of the
        // person running them.
        file = QDir(makeScratchFolder(QStringLiteral("doctor"))).filePath(QStringLiteral("defaults.json"));
        defaults = std::make_unique<UserDefaults>(file);
        preferences = std::make_unique<Preferences>(*defaults);
        bar.addMenu(QStringLiteral("File"));
        bar.addMenu(QStringLiteral("Help"));
        doctor = std::make_unique<DoctorMenu>(*preferences);
        doctor->attachMenuBar(&bar, nullptr);
        doctor->observePreference();
    }

    QString file;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Preferences> preferences;
    QMenuBar bar;
    // Members are destroyed in reverse order, so the menu goes before the bar and the preferences
    // it works with, and the preferences go before the defaults beneath them.
    std::unique_ptr<DoctorMenu> doctor;
};

TEST_F(DoctorMenuTest, TheSettingAddsOneItemAtTheEndAndRemovingItTurnsDebuggingOff)
{
    EXPECT_EQ(menuTitles(bar), (QStringList { "File", "Help" }));
    preferences->setDoctorMenu(true);
    EXPECT_EQ(menuTitles(bar), (QStringList { "File", "Help", "Doctor" }));
    // Both are switched on first, so that turning the menu off has something to reset.
    preferences->setEnableDebugItems(true);
    preferences->setDrawDebugMarkup(true);
    preferences->setDoctorMenu(false);
    EXPECT_EQ(menuTitles(bar), (QStringList { "File", "Help" }));
    EXPECT_FALSE(preferences->enableDebugItems());
    EXPECT_FALSE(preferences->drawDebugMarkup());
    // Coming back must add the menu once, with nothing left over from its first appearance.
    preferences->setDoctorMenu(true);
    EXPECT_EQ(menuTitles(bar), (QStringList { "File", "Help", "Doctor" }));
}

TEST_F(DoctorMenuTest, AWindowAttachedLaterGetsTheMenuToo)
{
    preferences->setDoctorMenu(true);
    QMenuBar later;
    // The setting is already on and does not change again, so attaching the bar must add the menu
    // by itself.
    doctor->attachMenuBar(&later, nullptr);
    EXPECT_EQ(menuTitles(later), QStringList { "Doctor" });
}

TEST_F(DoctorMenuTest, GoAwayRemovesTheMenuUntilTheNextLaunch)
{
    preferences->setDoctorMenu(true);
    itemTitled(doctor->menu(), QStringLiteral("Go Away"))->trigger();
    EXPECT_EQ(menuTitles(bar), (QStringList { "File", "Help" }));
    // The stored setting stays on: the item hides the menu for this run without changing the
    // user's choice.
    EXPECT_TRUE(preferences->doctorMenu());
    // The next launch: a new menu over the same stored settings.
    doctor.reset();
    // The preferences object is new but reads the same defaults, which is what a restart amounts
    // to here. The old menu was destroyed first, so it cannot take part.
    Preferences relaunched(*defaults);
    QMenuBar fresh;
    DoctorMenu again(relaunched);
    again.attachMenuBar(&fresh, nullptr);
    again.observePreference();
    EXPECT_EQ(menuTitles(fresh), QStringList { "Doctor" });
}

TEST_F(DoctorMenuTest, TheGlassItemsShowCheckmarksThatFollowTheirSettings)
{
    preferences->setDoctorMenu(true);
    QAction* clear = itemTitled(doctor->menu(), QStringLiteral("Clear Glass"));
    QAction* under = itemTitled(doctor->menu(), QStringLiteral("Content under Bars"));
    ASSERT_TRUE(clear && under);
    QMenu* glass = itemTitled(doctor->menu(), QStringLiteral("Glass"))->menu();
    clear->trigger();
    EXPECT_TRUE(preferences->glassClearStrip());
    // Emitted by hand in place of opening the submenu, so the checkmarks are read as they would be
    // on opening.
    Q_EMIT glass->aboutToShow();
    EXPECT_TRUE(clear->isChecked());
    EXPECT_FALSE(under->isChecked());
    // The settings are changed here without using the items, so the marks have to follow the
    // stored values and not the last click.
    preferences->setGlassClearStrip(false);
    preferences->setGlassContentUnderBars(true);
    Q_EMIT glass->aboutToShow();
    EXPECT_FALSE(clear->isChecked());
    EXPECT_TRUE(under->isChecked());
}

TEST_F(DoctorMenuTest, TheViewHierarchyTapSwallowsOnlyTheNextClickAndLogsTheTree)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Probe"));
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Press"), &window);
    auto* hidden = new QPushButton(QStringLiteral("Hidden"), &window);
    layout->addWidget(button);
    layout->addWidget(hidden);
    window.show();
    // Hidden after the window is shown, so the button stays in the tree and must still be listed
    // in the log.
    hidden->hide();
    ASSERT_TRUE(processEventsUntil([&] { return window.isVisible(); }));
    QSignalSpy clicked(button, &QPushButton::clicked);

    doctor->armViewHierarchyTap();
    ASSERT_TRUE(doctor->tapIsArmed());
    QTest::mouseClick(button, Qt::LeftButton);
    // The armed tap takes the click before the button sees it and disarms itself, so the second
    // click below gets through.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(doctor->tapIsArmed());
    const QString logged = lastLogged();
    EXPECT_TRUE(logged.contains(QStringLiteral("clicked at {"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("QWidget: Probe [#"))) << logged.toStdString();
    // The window contains the click, the button too; the hidden one does not.
    EXPECT_TRUE(logged.contains(QStringLiteral("└● QWidget f:"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral(" ├● QPushButton f:"))) << logged.toStdString();
    // A filled circle marks a shown view that contains the click, an empty one a view that does
    // not. The corner in place of the branch marks the last child.
    EXPECT_TRUE(logged.contains(QStringLiteral(" └○ QPushButton f:"))) << logged.toStdString();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DoctorMenuTexts, TheViewTreeMarksHiddenViewsUnderTheClickAndExpandsOnlyShownOnes)
{
    QWidget window;
    window.resize(200, 100);
    auto* cover = new QWidget(&window);
    // As large as the window, so the click at (10, 10) would hit this view if it were not hidden.
    cover->setGeometry(0, 0, 200, 100);
    auto* inner = new QWidget(cover);
    inner->setGeometry(0, 0, 50, 50);
    window.show();
    cover->hide();
    const QString text = DoctorMenu::clickedWindowText(&window, QPointF(10, 10));
    // The crossed circle marks a view that contains the click but is hidden. Both rectangles are
    // written as {{x, y}, {width, height}}.
    EXPECT_TRUE(text.contains(QStringLiteral("\n └∅ QWidget f:{{0, 0}, {200, 100}} b:{{0, 0}, {200, 100}}")))
        << text.toStdString();
    // A line for the inner view would add a fourth line break; children of a hidden view are left
    // out.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3) << text.toStdString();
    EXPECT_EQ(DoctorMenu::clickedWindowText(nullptr, {}), QStringLiteral("[no window]"));
}

struct TextCase {
    const char* name;
    // Computed while the cases are being built, before the test body runs, so the functions that
    // make it cannot rely on the fixture.
    QString text;
    QString expected;
};

class DoctorMenuText : public ::testing::TestWithParam<TextCase> { };

TEST_P(DoctorMenuText, IsFormattedForTheLog)
{
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

Selection mixedSelection()
{
    // One item of each of three kinds, so the text shows the three prefixes ev, se and eo, which
    // follow one another without a separator.
    Selection selection;
    selection.selectedItems = { Selection::SelectedItem::event(Selection::EventID(QStringLiteral("E2"))),
        Selection::SelectedItem::section(Selection::SectionID(QStringLiteral("S1"))),
        Selection::SelectedItem::embeddedObject(Selection::EmbeddedObjectID(QStringLiteral("O9"))) };
    return selection;
}

// The saved state is given with b-key first but listed in key order, after a line with the number
// of entries. A quotation mark inside a document path is written with a backslash. The cases
// without entries fix what remains: a heading, a count of 0 or a pair of brackets.
INSTANTIATE_TEST_SUITE_P(Cases, DoctorMenuText,
    ::testing::Values(TextCase { "responderChain",
                          DoctorMenu::responderChainText(QStringLiteral("Plan"), 42,
                              { QStringLiteral("TimelineBodyNSView"), QStringLiteral("TargetResponder") }),
                          QStringLiteral("[Plan #42]\n -> TimelineBodyNSView\n -> TargetResponder") },
        TextCase { "responderChainAlone", DoctorMenu::responderChainText(QStringLiteral("Plan"), 7, {}),
            QStringLiteral("[Plan #7]") },
        TextCase { "selection", selectionLogText(mixedSelection()),
            QStringLiteral("selection: ev:E2se:S1eo:O9") },
        TextCase { "emptySelection", selectionLogText(Selection()), QStringLiteral("selection: ") },
        TextCase { "savedState",
            DoctorMenu::savedStateListing({ { QStringLiteral("b-key"), QStringLiteral("/tmp/b.vellumark") },
                { QStringLiteral("a-key"), QStringLiteral("/tmp/a.vellumark") } }),
            QStringLiteral("2 entries\na-key -> /tmp/a.vellumark\nb-key -> /tmp/b.vellumark\n") },
        TextCase { "noSavedState", DoctorMenu::savedStateListing({}), QStringLiteral("0 entries\n") },
        TextCase { "openDocuments",
            DoctorMenu::openDocumentsText(
                { QStringLiteral("/a/x.vellumark"), QStringLiteral("/b/say \"hi\"") }),
            QStringLiteral(R"(Open Documents: ["/a/x.vellumark", "/b/say \"hi\""])") },
        TextCase {
            "noOpenDocuments", DoctorMenu::openDocumentsText({}), QStringLiteral("Open Documents: []") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoctorMenuTexts, AllIDsAreSortedAsStringsInThreeEntries)
{
    // Eleven events are needed to tell the orders apart: as strings, E10 and E11 come before E2,
    // while up to E9 both orders agree.
    const auto document = documentWithEvents({ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" });
    const QStringList entries = DoctorMenu::allIDsEntries(*document);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], QStringLiteral("events: E1 E10 E11 E2 E3 E4 E5 E6 E7 E8 E9"));
    // A kind without objects keeps its entry, so the list has three entries for any of these
    // documents.
    EXPECT_EQ(entries[1], QStringLiteral("sections: "));
    EXPECT_EQ(entries[2], QStringLiteral("eos: "));
}

TEST_F(DoctorMenuTest, AllIDsWithNoDocumentLogsNothing)
{
    // The log keeps only its newest lines: what was added is read at its end.
    doctor->setFirstDocumentSource([] { return nullptr; });
    const QList<QvLogBuffer::Entry> before = loggedEntries();
    doctor->dumpAllIDs();
    // The whole list is compared, so even one added line would fail.
    EXPECT_EQ(loggedEntries(), before);
    const auto document = documentWithEvents({ "a" });
    // Hands out a plain pointer; the test owns the document and keeps it alive during the dump.
    doctor->setFirstDocumentSource([&] { return document.get(); });
    doctor->dumpAllIDs();
    const QList<QvLogBuffer::Entry> after = loggedEntries();
    // Guards the three reads below, which count back from the end of the list.
    ASSERT_GE(after.size(), 3);
    EXPECT_TRUE(after[after.size() - 3].message.endsWith(QStringLiteral("events: E1")));
    EXPECT_TRUE(after[after.size() - 2].message.endsWith(QStringLiteral("sections: ")));
    EXPECT_TRUE(after[after.size() - 1].message.endsWith(QStringLiteral("eos: ")));
}

TEST_F(DoctorMenuTest, CommandsThatFlipSettingsAndLog)
{
    doctor->toggleDebugInspectorItems();
    EXPECT_TRUE(preferences->enableDebugItems());
    EXPECT_TRUE(lastLogged().endsWith(QStringLiteral("debug inspector items: true")));
    doctor->toggleRendererDebugging();
    EXPECT_TRUE(preferences->drawDebugMarkup());
    doctor->togglePixelAlignment();
    // Pixel alignment starts switched on, unlike the two settings above, so one toggle turns it
    // off.
    EXPECT_FALSE(preferences->pixelAlignment());
    // Read through the class and not through this menu, so the value is checked before the command
    // to show that the command changed it.
    EXPECT_FALSE(DoctorMenu::unknownKeystrokeLoggingEnabled());
    doctor->enableUnknownKeystrokeLogging();
    EXPECT_TRUE(DoctorMenu::unknownKeystrokeLoggingEnabled());
    doctor->iCloudCheckup();
    // The line may be logged after the command has returned, so the event loop runs until it
    // appears.
    EXPECT_TRUE(processEventsUntil(
        [] { return timesLogged(QStringLiteral("iCloud container URL not available")) > 0; }));
}

TEST_F(DoctorMenuTest, OpenApplicationSupportOpensTheAppDataFolder)
{
    QList<QUrl> opened;
    // Records the address instead of opening it, so no file manager starts during the test.
    doctor->setURLOpener([&](const QUrl& url) { opened.append(url); });
    doctor->openAppSupport();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    // A folder that does not exist yet could not be opened, so it must be there by the time the
    // address is handed over.
    EXPECT_TRUE(QDir(opened.first().toLocalFile()).exists());
}

} // namespace
