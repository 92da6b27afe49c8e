/*
 * Drives the settings window through its real buttons and checks them against the Preferences
 * object and the JSON file behind it. The fixture chains the three over one scratch file: a click
 * travels through the preferences to disk, and a change to the file or to the preferences has to
 * travel back to the buttons. Further tests follow the window's geometry while tabs change, with
 * and without reduced motion. The last test leaves the fixture and runs the whole application on
 * the shared Preferences instance, so it sets the state it needs first and puts autosave on again
 * at the end.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/settings/SettingsTabController.h>
#include <VellumarkApp/settings/SettingsWindowController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>

#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// A window over its own, initially empty, settings file.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the folder is made here. The path names a file that does not exist yet, which lets
        // a later test prove that nothing was written by checking that the file is still absent.
        file = QDir(makeScratchFolder(QStringLiteral("settings"))).filePath(QStringLiteral("defaults.json"));
        defaults = std::make_unique<UserDefaults>(file);
        preferences = std::make_unique<Preferences>(*defaults);
        window = std::make_unique<SettingsWindowController>(*preferences);
    }

    // Looks a control up by its object name. A miss is recorded as a failure with the name, but
    // the null pointer is still returned and callers use it at once, so the names must match those
    // set in the window.
    QAbstractButton* button(const QString& name) const
    {
        auto* found = window->findChild<QAbstractButton*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }

    // What the settings file holds under the key, as another program sees it.
    QVariant stored(const QString& key) const
    {
        // Pending changes have to be on disk before the read, because the value is taken from the
        // file itself and not from the defaults object.
        defaults->synchronize();
        QFile in(file);
        // An unreadable file gives an invalid QVariant, as does a missing key, so neither can be
        // mistaken for a stored "true" or "false".
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(in.readAll()).object().value(key).toVariant();
    }

    // The declaration order is also the order of construction, and members are destroyed in
    // reverse: the window goes before the preferences it was built on, and those go before the
    // defaults.
    QString file;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<SettingsWindowController> window;
};

TEST_F(SettingsWindowTest, WithEmptyDefaultsTheControlsShowTheDefaults)
{
    // Three radio pairs are split between the two lists, for example openRestoringPosition here
    // and openAtToday below, so the test also proves that exactly one button of each pair is
    // selected.
    const QStringList on { "openRestoringPosition", "dontShowDetailsOnHover", "autosave",
        "pasteAndMatchStyle", "completeTags", "showWelcomeWindow", "showTimeScroller" };
    const QStringList off { "openAtToday", "showDetailsOnHover", "pasteAndKeepStyle",
        "hideToolbarInFullScreen" };
    for (const QString& name : on)
        EXPECT_TRUE(button(name)->isChecked()) << name.toStdString();
    for (const QString& name : off)
        EXPECT_FALSE(button(name)->isChecked()) << name.toStdString();
}

TEST_F(SettingsWindowTest, AChangeWrittenToTheDefaultsFileShowsWhileTheWindowIsOpen)
{
    window->showWindow();
    ASSERT_TRUE(button(QStringLiteral("autosave"))->isChecked());
    // Another program writes the file.
    QSaveFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The values are the texts "false", not JSON booleans, which is the same form a click writes.
    out.write(R"({"autosave": "false", "showTimeScroller": "false"})");
    // QSaveFile writes to a temporary file and renames it over the target on commit, so the window
    // has to notice a file that was replaced, not one edited in place.
    ASSERT_TRUE(out.commit());
    // The change arrives through the event loop, so the test polls. Both keys come from one write,
    // yet each button is awaited on its own, which leaves the order of their refresh open.
    EXPECT_TRUE(processEventsUntil([&] { return !button(QStringLiteral("autosave"))->isChecked(); }));
    EXPECT_TRUE(processEventsUntil([&] { return !button(QStringLiteral("showTimeScroller"))->isChecked(); }));
}

TEST_F(SettingsWindowTest, AChangeMadeElsewhereShowsInBothButtonsOfTheRadioPair)
{
    // No events are processed between the setter and the checks, so both buttons must have
    // followed by the time the setter returns.
    preferences->setEventDetailsOnHover(true);
    EXPECT_TRUE(button(QStringLiteral("showDetailsOnHover"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("dontShowDetailsOnHover"))->isChecked());
    preferences->setEventDetailsOnHover(false);
    EXPECT_FALSE(button(QStringLiteral("showDetailsOnHover"))->isChecked());
    EXPECT_TRUE(button(QStringLiteral("dontShowDetailsOnHover"))->isChecked());
}

// One click and its expected effect: the tab to open, the object name of the button, its tag, and
// the key and text that must then be in the file.
struct ClickCase {
    const char* name;
    int tab;
    const char* button;
    // Tags are unique only within a tab: 100 belongs to openAtToday on tab 0 and to
    // showWelcomeWindow on tab 2.
    qint64 tag;
    // The key often differs from the button's name; hideToolbarInFullScreen, for instance, is
    // stored as autohideToolbarInFullScreen.
    const char* key;
    const char* stored;
};

class SettingsClick : public SettingsWindowTest, public ::testing::WithParamInterface<ClickCase> { };

// Each click writes its setting at once, as the text "true" or "false".
TEST_P(SettingsClick, WritesItsSettingAtOnce)
{
    const ClickCase& c = GetParam();
    window->showWindow();
    // The button's page has to be the current one, since a control on a hidden page is not there
    // for a user to click.
    window->tabView()->setCurrentIndex(c.tab);
    QAbstractButton* target = button(QString::fromLatin1(c.button));
    EXPECT_EQ(SettingsTabController::tag(target), c.tag);
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(stored(QString::fromLatin1(c.key)), QVariant(QString::fromLatin1(c.stored)));
}

// Each case starts from the defaults, so the expected text is the state after one click. Autosave
// starts ticked and stores "false"; openAtToday starts unselected and stores "true". Selecting
// pasteAndKeepStyle stores "false", because its key holds the opposite choice, pasteAsPlainText.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsClick,
    ::testing::Values(ClickCase { "openAtToday", 0, "openAtToday", 100, "centerOnTodayWhenOpening", "true" },
        ClickCase { "showDetailsOnHover", 0, "showDetailsOnHover", 101, "eventDetailsOnHover", "true" },
        ClickCase { "autosave", 0, "autosave", 102, "autosave", "false" },
        ClickCase { "pasteAndKeepStyle", 1, "pasteAndKeepStyle", -100, "pasteAsPlainText", "false" },
        ClickCase { "completeTags", 1, "completeTags", 101, "hashtagCompletion", "false" },
        ClickCase { "showWelcomeWindow", 2, "showWelcomeWindow", 100, "showWelcomeAtStartup", "false" },
        ClickCase { "showTimeScroller", 2, "showTimeScroller", 101, "showTimeScroller", "false" },
        ClickCase { "hideToolbarInFullScreen", 2, "hideToolbarInFullScreen", 102,
            "autohideToolbarInFullScreen", "true" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, TheOffButtonOfAPairWritesFalseWithoutConsultingItsState)
{
    window->showWindow();
    QAbstractButton* today = button(QStringLiteral("openAtToday"));
    QAbstractButton* restoring = button(QStringLiteral("openRestoringPosition"));
    // Moves the pair off its default first, so that the false written by the next click is a real
    // change.
    QTest::mouseClick(today, Qt::LeftButton);
    ASSERT_TRUE(preferences->centerOnTodayWhenOpening());
    QTest::mouseClick(restoring, Qt::LeftButton);
    EXPECT_FALSE(preferences->centerOnTodayWhenOpening());
    // Again on the selected button: false once more, nothing moves.
    QTest::mouseClick(restoring, Qt::LeftButton);
    EXPECT_FALSE(preferences->centerOnTodayWhenOpening());
    EXPECT_TRUE(restoring->isChecked());
    EXPECT_FALSE(today->isChecked());
}

// Calls the action handlers directly with an object that is no button at all and with a check box
// the window does not own. Both must be ignored without a write.
TEST_F(SettingsWindowTest, SendersThatAreNotBoundButtonsChangeNothing)
{
    SettingsTabController* general = window->tab(0);
    QObject plain;
    QCheckBox stray;
    // The stray box carries a tag, so having one is not enough to be accepted; 7 is none of the
    // tags in the click table.
    stray.setProperty(SettingsTabController::tagProperty, 7);
    stray.setChecked(false);
    general->checkboxAction(&plain);
    general->checkboxAction(&stray);
    general->radioAction(&stray);
    EXPECT_TRUE(preferences->autosave());
    EXPECT_FALSE(preferences->centerOnTodayWhenOpening());
    // The file has still not been created, so building the window has put nothing on disk either.
    EXPECT_FALSE(QFile::exists(file));
}

// The parameter is the reduced motion setting: true expects the height to change at once, false
// allows it to move over time.
class SettingsWindowMotion : public SettingsWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    bool reducedMotion() const { return GetParam(); }
    // Selects the tab and waits until the height has stopped moving; the
    // bottom edge moves from where it was, the top edge never.
    void select(int index)
    {
        const QRect before = window->geometry();
        window->tabView()->setCurrentIndex(index);
        // While a move is under way no event has been processed yet, so the geometry must still be
        // the old one. With reduced motion the other branch requires that no move was started at
        // all.
        if (!reducedMotion() && window->isResizing()) {
            EXPECT_EQ(window->geometry(), before) << "the height moves from where it was";
        } else {
            EXPECT_FALSE(window->isResizing());
        }
        // The top edge is compared inside the condition, so it is checked on every poll during the
        // move and not just at the end. A failed wait leaves only select(); the calling test goes
        // on.
        ASSERT_TRUE(processEventsUntil([&] {
            EXPECT_EQ(window->geometry().top(), before.top());
            return !window->isResizing();
        }));
        EXPECT_EQ(window->geometry().top(), before.top());
        EXPECT_EQ(window->geometry().width(), before.width());
    }
};

TEST_P(SettingsWindowMotion, TheTitleFollowsTheTabAndTheHeightGoesBothWaysWithTheTopEdgeFixed)
{
    // Has to come before the first tab change, which already depends on it.
    preferences->setReduceMotion(reducedMotion());
    window->showWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    const int general = window->geometry().height();

    select(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Text Editing"));
    // Text Editing has fewer rows than General.
    const int textEditing = window->geometry().height();
    EXPECT_LT(textEditing, general);

    select(0);
    EXPECT_EQ(window->geometry().height(), general) << "growing back";

    // Reaches Text Editing from a third tab this time: the final height must depend on the tab
    // alone, not on the one shown before it.
    select(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Window"));
    select(1);
    EXPECT_EQ(window->geometry().height(), textEditing);
    select(0);
    EXPECT_EQ(window->geometry().height(), general);
}

INSTANTIATE_TEST_SUITE_P(Motion, SettingsWindowMotion, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "ReducedMotion" : "Animated"); });

// A tab chosen while the height is still moving wins: the window ends at its height.
TEST_F(SettingsWindowTest, ATabChosenDuringTheMoveSetsTheFinalHeight)
{
    // Without animation the height would change at once and the isResizing() check below could not
    // hold.
    preferences->setReduceMotion(false);
    window->showWindow();
    const int general = window->geometry().height();
    window->tabView()->setCurrentIndex(1);
    ASSERT_TRUE(window->isResizing());
    // Goes back to the first tab before any event is processed. If the first move still ran to its
    // own end, the window would finish at the lower Text Editing height.
    window->tabView()->setCurrentIndex(0);
    ASSERT_TRUE(processEventsUntil([&] { return !window->isResizing(); }));
    EXPECT_EQ(window->geometry().height(), general);
}

TEST_F(SettingsWindowTest, CancelClosesTheWindowAndItStillFollowsTheSettings)
{
    window->showWindow();
    window->cancel();
    EXPECT_FALSE(window->isVisible());
    // Changed while the window is hidden; the button must show it when the same window is opened
    // again.
    preferences->setAutosave(false);
    window->showWindow();
    EXPECT_FALSE(button(QStringLiteral("autosave"))->isChecked());
}

// End to end: open a document in the application, open the settings from
// its window and untick autosave; the changed document is no longer
// autosaved, not even by a save that was already scheduled.
TEST(SettingsEndToEnd, UntickingAutosaveStopsAutosavingAChangedDocument)
{
    // The application uses the shared preferences, not a fixture's, so the starting value is set
    // explicitly.
    Preferences::instance().setAutosave(true);
    const QString folder = makeScratchFolder(QStringLiteral("autosave"));
    const QString path = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch") }));
    // Declared before the delegate, so it is still in force while the application is torn down.
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window);
    // Makes a real edit through the editing context, which is what schedules an autosave. E1 has
    // to be the event written above as "Launch", because the final check looks for that title on
    // disk.
    const auto rename = [&](const QString& title) {
        document->ec().doc().update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
            m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
                [&](Event& event) { event.title = RichText::fromMultilineString(title); });
        });
    };
    // With no delay the save is due as soon as the event loop runs, so the test must not process
    // events itself until autosave has been unticked.
    document->setAutosaveDelayMilliseconds(0);
    rename(QStringLiteral("Scheduled before"));
    ASSERT_TRUE(document->autosaveIsScheduled());

    ASSERT_TRUE(window->performCommand(QStringLiteral("showPreferences:")));
    SettingsWindowController& settings = delegate->settingsWindow();
    EXPECT_TRUE(settings.isVisible());
    QTest::mouseClick(settings.findChild<QAbstractButton*>(QStringLiteral("autosave")), Qt::LeftButton);
    ASSERT_FALSE(Preferences::instance().autosave());
    // The same window comes back on the next request.
    settings.cancel();
    ASSERT_TRUE(window->performCommand(QStringLiteral("showPreferences:")));
    EXPECT_EQ(&delegate->settingsWindow(), &settings);
    EXPECT_FALSE(settings.findChild<QAbstractButton*>(QStringLiteral("autosave"))->isChecked());

    // The save scheduled before the click must lapse. That it did so without writing shows below,
    // where the file still has its first title.
    ASSERT_TRUE(processEventsUntil([&] { return !document->autosaveIsScheduled(); }));
    rename(QStringLiteral("Changed after"));
    EXPECT_FALSE(document->autosaveIsScheduled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(document->isDocumentEdited());
    const auto onDisk = readDocumentAt(path);
    ASSERT_TRUE(onDisk);
    // Memory has been through "Scheduled before" and "Changed after"; the file must have received
    // neither.
    EXPECT_EQ(eventTitles(onDisk->ec().doc()).first(), QStringLiteral("Launch"));
    // The shared preferences outlive this test, and the document is still edited. Both are reset
    // before the delegate is destroyed.
    Preferences::instance().setAutosave(true);
    document->updateChangeCount(TimelineNSDocument::ChangeKind::cleared);
}

} // namespace
