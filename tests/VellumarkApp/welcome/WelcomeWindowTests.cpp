/*
 * Drives the welcome window, its sidebar and its menus as a user would, by clicks and triggered
 * actions, then checks widgets, preferences and open documents. The tests build on one fixture,
 * because the preferences, the template library and the welcome window are shared by the whole
 * process and would carry over from one test to the next. Smaller tests create a view or sidebar
 * on its own, while the start-up and end-to-end tests boot the application and follow a document
 * from there. Opening documents and swapping windows finish later in the event loop, so such
 * results are awaited with runUntil before they are checked.
 */
#include "VellumarkApp/welcome/WelcomeTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/document/ExampleDocuments.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/templates/DocumentTemplatesVC.h>
#include <VellumarkApp/templates/DocumentTemplatesWindowController.h>
#include <VellumarkApp/welcome/WelcomeSidebarController.h>
#include <VellumarkApp/welcome/WelcomeViewController.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/Identifiers.h>

#include <ReZerere/bundle/QvBundleInfo.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Mode = WelcomeViewController::Mode;
using Thing = PreviewCollectionItem::ThingToPreview;

// Brings the shared state back to a known start: no user templates, the shipped default and the
// welcome window wanted at start-up. Tests that need something else change it in their own body,
// after SetUp has run.
class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done here as well as in TearDown, so a test does not depend on what ran before it. A
        // leftover template would lengthen the list, and a leftover default would put the bold
        // title on another item.
        resetTemplates();
        Preferences::instance().setShowWelcomeAtStartup(true);
    }
    void TearDown() override
    {
        // The pointer is tested because several tests work on a view of their own and never bring
        // up the shared window.
        if (WelcomeWindowController* welcome = WelcomeWindowController::existing())
            welcome->close();
        if (DocumentTemplatesWindowController* templates = DocumentTemplatesWindowController::current())
            templates->close();
        // Follows the closing of both windows, so neither is still open on the templates while
        // they are deleted.
        resetTemplates();
    }
};

// --- the bottom buttons

struct ButtonsCase {
    const char* name;
    Mode mode;
    // True selects the first item, false clears the selection.
    bool selected;
    QString primary;
    bool primaryEnabled;
    bool secondaryVisible;
    // Compared only when secondaryVisible is true, so the recents cases leave it empty.
    QString secondary;
    bool secondaryEnabled;
};
// GoogleTest finds this overload by argument-dependent lookup and prints a case by its name
// instead of dumping its bytes.
void PrintTo(const ButtonsCase& c, std::ostream* os)
{
    *os << c.name;
}

class WelcomeButtons : public WelcomeTest, public ::testing::WithParamInterface<ButtonsCase> { };

// Puts the view in one mode with or without a selection and compares both buttons with the case.
TEST_P(WelcomeButtons, FollowTheModeAndTheSelection)
{
    const ButtonsCase& c = GetParam();
    TimelineDocumentController controller;
    // The view is not handed the controller, yet its recents come from this list. One path is
    // enough to give recents mode an item 0 to select.
    controller.recentDocumentURLsCache = QStringList { QStringLiteral("/r/a.vellumark") };
    WelcomeViewController view;
    view.chooseMode(c.mode);
    // The cases with a selection use index 0, so the mode must list at least one item.
    ASSERT_FALSE(view.items().isEmpty());
    // Set explicitly in both kinds of case, so the result does not depend on what choosing the
    // mode leaves selected.
    view.setSelectedIndex(c.selected ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(view.primaryActionButton()->text(), c.primary);
    EXPECT_EQ(view.primaryActionButton()->isEnabled(), c.primaryEnabled);
    // The view itself is never shown, so isVisible() would be false for its buttons whatever the
    // mode. isVisibleTo() asks whether the button would show once the view does.
    EXPECT_EQ(view.secondaryActionButton()->isVisibleTo(&view), c.secondaryVisible);
    if (c.secondaryVisible) {
        EXPECT_EQ(view.secondaryActionButton()->text(), c.secondary);
        EXPECT_EQ(view.secondaryActionButton()->isEnabled(), c.secondaryEnabled);
    }
}

// "More Examples…" stays enabled without a selection because it opens the gallery and needs no
// item. "Open", "Create" and "Make Default" act on the selected item and are off without one.
INSTANTIATE_TEST_SUITE_P(Cases, WelcomeButtons,
    ::testing::Values(ButtonsCase { "recents_none", Mode::recents, false, "Open", false, false, {}, false },
        ButtonsCase { "recents_one", Mode::recents, true, "Open", true, false, {}, false },
        ButtonsCase { "examples_none", Mode::examples, false, "Open", false, true, "More Examples…", true },
        ButtonsCase { "examples_one", Mode::examples, true, "Open", true, true, "More Examples…", true },
        ButtonsCase {
            "templates_none", Mode::templates, false, "Create", false, true, "Make Default", false },
        ButtonsCase { "templates_one", Mode::templates, true, "Create", true, true, "Make Default", true }),
    PrintedName {});

// The message for an empty list belongs to recents mode alone, and repeated paths collapse into
// one item.
TEST_F(WelcomeTest, RecentsWithoutDocumentsSayNoneAndListARepeatedFileOnce)
{
    TimelineDocumentController controller;
    controller.recentDocumentURLsCache = QStringList {};
    WelcomeViewController view;
    view.reloadRecents(false);
    EXPECT_TRUE(view.items().isEmpty());
    EXPECT_TRUE(view.noRecentsMessage()->isVisibleTo(&view));
    // The list of recents is still empty here, so it is the change of mode that hides the message.
    view.chooseMode(Mode::examples);
    EXPECT_FALSE(view.noRecentsMessage()->isVisibleTo(&view));
    EXPECT_EQ(view.items().size(), ExampleDocuments::shared().examples().size());

    // The paths a, b, a must come out as a, b: the first occurrence keeps its place and the later
    // one is dropped.
    controller.recentDocumentURLsCache = QStringList { QStringLiteral("/r/a.vellumark"),
        QStringLiteral("/r/b.vellumark"), QStringLiteral("/r/a.vellumark") };
    view.chooseMode(Mode::recents);
    EXPECT_EQ(view.items(),
        (QList<Thing> {
            Thing::regularDocument("/r/a.vellumark"), Thing::regularDocument("/r/b.vellumark") }));
    EXPECT_FALSE(view.noRecentsMessage()->isVisibleTo(&view));
}

TEST_F(WelcomeTest, MakeDefaultMovesTheBoldTitleAndTheNote)
{
    // Added before the chooser is shown, so that the template is there when the window lists its
    // items.
    addUserTemplate(QStringLiteral("Trip"));
    WelcomeWindowController& welcome = WelcomeWindowController::shared();
    welcome.showTemplateChooser();
    WelcomeViewController& view = *welcome.mainVC();
    ASSERT_EQ(view.mode(), Mode::templates);
    // The position is looked up, since it depends on how the library orders its templates. A
    // missing template gives -1, which the next check stops before it is used as an index.
    const qsizetype trip = view.items().indexOf(Thing::documentTemplate(DocumentTemplate::user("Trip")));
    ASSERT_GE(trip, 0);
    // The shipped template is the default after SetUp, and it is expected as the first item.
    EXPECT_TRUE(view.itemViews()[0]->titleIsBold());

    view.setSelectedIndex(int(trip));
    view.secondaryActionButton()->click();
    EXPECT_EQ(Preferences::instance().defaultDocumentTemplate(), QStringLiteral("Trip"));
    // The preference is already changed when the click returns, but the item titles follow later
    // and have to be awaited.
    ASSERT_TRUE(runUntil([&] { return view.itemViews()[trip]->titleIsBold(); }));
    EXPECT_EQ(view.itemViews()[trip]->note(), QStringLiteral("Default for new documents"));
    // The mark moves and is not duplicated: the former default loses both its bold title and its
    // note.
    EXPECT_FALSE(view.itemViews()[0]->titleIsBold());
    EXPECT_FALSE(view.itemViews()[0]->noteVisible());
}

TEST_F(WelcomeTest, ADoubleClickOpensTheItemUnderItOnly)
{
    TimelineDocumentController controller;
    WelcomeWindowController& welcome = WelcomeWindowController::shared();
    welcome.showTemplateChooser();
    WelcomeViewController& view = *welcome.mainVC();
    ASSERT_FALSE(view.itemViews().isEmpty());

    // A point left of and above the view hits no item, so it must neither open nor select
    // anything.
    view.doubleClicked(QPoint(-5, -5));
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_FALSE(view.selectedIndex());

    // The geometry gives a point inside the first item, which is selected at once while its
    // document opens later.
    view.doubleClicked(view.itemViews()[0]->geometry().center());
    EXPECT_EQ(view.selectedIndex(), 0);
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    // A template opens as a new untitled document.
    EXPECT_FALSE(controller.documents().first()->fileURL());
    // The document window, once shown, closes the welcome window.
    ASSERT_TRUE(runUntil([&] { return !welcome.isVisible(); }));
}

TEST_F(WelcomeTest, ShowingAgainReturnsToRecents)
{
    WelcomeWindowController& welcome = WelcomeWindowController::shared();
    // Leaves the window in templates mode, so that the return to recents after closing is a real
    // change.
    welcome.showTemplateChooser();
    EXPECT_EQ(welcome.mainVC()->mode(), Mode::templates);
    // The mode actions stand in a fixed order, with recents at 0 and templates at 2. The
    // end-to-end test counts on the same order when it uses the numeric value of Mode as an index.
    EXPECT_TRUE(welcome.mainVC()->modeChooser()->actions().at(2)->isChecked());
    welcome.close();
    welcome.showWindow();
    EXPECT_EQ(welcome.mainVC()->mode(), Mode::recents);
    EXPECT_TRUE(welcome.mainVC()->modeChooser()->actions().at(0)->isChecked());
    // Hiding emptied the preview cache.
    welcome.close();
    EXPECT_TRUE(welcome.mainVC()->previewGenerationContext().cache->isEmpty());
}

TEST_F(WelcomeTest, MoreExamplesOpensTheGalleryOrSaysThatNoBrowserStarted)
{
    for (const bool browserStarts : { true, false }) {
        SCOPED_TRACE(browserStarts ? "browser starts" : "no browser");
        // Made anew in each pass, so that the alerts counted below come from this pass alone.
        ScriptedPromptsScope prompts;
        QList<QUrl> opened;
        // The opener replaces the start of a real browser. Its return value tells the view whether
        // one started, and false must lead to the alert.
        WelcomeViewController::setURLOpener([&](const QUrl& url) {
            opened.append(url);
            return browserStarts;
        });
        WelcomeViewController view;
        view.chooseMode(Mode::examples);
        view.secondaryActionButton()->click();
        // The opener is static and outlives the view, while its lambda holds references to opened
        // and browserStarts, which end with this pass. It has to be cleared before they do.
        WelcomeViewController::setURLOpener({});
        // Comparing the whole list checks the address and also that one click opened it exactly
        // once, in both passes.
        EXPECT_EQ(opened, QList<QUrl> { Identifiers::timelineGalleryURL() });
        if (browserStarts) {
            EXPECT_TRUE(prompts->alerts.isEmpty());
            continue;
        }
        ASSERT_EQ(prompts->alerts.size(), 1);
        EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("No web browser could be started."));
        EXPECT_TRUE(
            prompts->alerts[0].informativeText.contains(Identifiers::timelineGalleryURL().toString()));
    }
}

TEST_F(WelcomeTest, ExampleMenuItemsCarryTheirIdentifierAndMoreExamplesComesLast)
{
    // The identifiers 4 and 9 are neither consecutive nor equal to the positions 0 and 1, so a tag
    // taken from the position would fail. The two names also differ, which shows that the object
    // name is built from the longer one.
    const ExampleDocuments examples(
        { { 4, QStringLiteral("Moon"), QStringLiteral("Moon Landing"), QString() },
            { 9, QStringLiteral("Rome"), QStringLiteral("Ancient Rome"), QString() } });
    QWidget owner;
    QMenu* menu = makeExamplesMenu(examples, std::make_shared<CommandDispatcher>(), &owner);
    const QList<QAction*> items = menu->actions();
    // Two examples, a separator and "More Examples…" make four.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("example:Moon Landing"));
    EXPECT_EQ(ActionBinding::tag(items[0]), 4);
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("example:Ancient Rome"));
    EXPECT_EQ(ActionBinding::tag(items[1]), 9);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("More Examples…"));
    // Without the prefix, a search for example items by name does not pick up this command.
    EXPECT_FALSE(items[3]->objectName().startsWith(QStringLiteral("example:")));
    // Found by its identifier, as UI automation looks items up.
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("example:Ancient Rome")), items[1]);
}

TEST_F(WelcomeTest, SidebarVersionLabelAndStartupOption)
{
    WelcomeSidebarController sidebar({});
    const QString version = QStringLiteral("Version ") + QvBundleProperties::version();
    EXPECT_EQ(sidebar.versionInfo()->text(), version);
    // Each click switches between the plain version and the version with the build in parentheses,
    // so two clicks lead back to the first text.
    QTest::mouseClick(sidebar.versionInfo(), Qt::LeftButton);
    EXPECT_EQ(sidebar.versionInfo()->text(),
        version + QStringLiteral(" (") + QvBundleProperties::buildStr() + QStringLiteral(")"));
    QTest::mouseClick(sidebar.versionInfo(), Qt::LeftButton);
    EXPECT_EQ(sidebar.versionInfo()->text(), version);

    // Looks the action up at each use instead of keeping a pointer, so the checks still hold if
    // the menu replaces its actions.
    const auto showAtStartup = [&sidebar] {
        return sidebar.optionsPopUp()->menu()->findChild<QAction*>(QStringLiteral("showAtStartup"));
    };
    ASSERT_TRUE(showAtStartup());
    EXPECT_TRUE(showAtStartup()->isChecked());
    // SetUp turned the preference on, so this one trigger must turn it off, in the preference and
    // in the check mark alike.
    showAtStartup()->trigger();
    EXPECT_FALSE(Preferences::instance().showWelcomeAtStartup());
    EXPECT_FALSE(showAtStartup()->isChecked());
    // A change made elsewhere (the settings window) shows too.
    Preferences::instance().setShowWelcomeAtStartup(true);
    EXPECT_TRUE(showAtStartup()->isChecked());
}

// --- start-up

struct StartupCase {
    const char* name;
    bool showWelcomeAtStartup;
    bool withFile;
    bool welcomeShown;
    // Number of documents open once start-up has settled, an untitled one included.
    int documents;
};
void PrintTo(const StartupCase& c, std::ostream* os)
{
    *os << c.name;
}

class WelcomeAtStartup : public WelcomeTest, public ::testing::WithParamInterface<StartupCase> { };

// The welcome window comes up only when the preference is on and no file was passed. With the
// preference off and no file, an untitled document opens in its place.
TEST_P(WelcomeAtStartup, ShowsOnlyWithThePreferenceAndNoDocument)
{
    const StartupCase& c = GetParam();
    // Must be set before startApplication, which is where the choice between window and document
    // is made.
    Preferences::instance().setShowWelcomeAtStartup(c.showWelcomeAtStartup);
    QStringList files;
    if (c.withFile)
        files.append(
            writeDocument(QDir(makeScratchFolder()).filePath("a.vellumark"), *documentWithEvents({ "A" })));
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ files, false });
    TimelineDocumentController& controller = delegate->documentController();
    // The count alone is not enough: a case expecting 0 documents would match before a pending
    // opening had finished. Waiting for no openings in progress rules that out.
    ASSERT_TRUE(runUntil([&] {
        return controller.documents().size() == c.documents && controller.openingsInProgress() == 0;
    }));
    ASSERT_TRUE(runUntil([&] { return WelcomeWindowController::isVisibleNow() == c.welcomeShown; }));
    if (c.welcomeShown) {
        EXPECT_EQ(WelcomeWindowController::shared().mainVC()->mode(), Mode::recents);
    }
    for (const auto& document : controller.documents())
        document->window()->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, WelcomeAtStartup,
    ::testing::Values(StartupCase { "preference_on_no_file", true, false, true, 0 },
        StartupCase { "preference_off_untitled_document", false, false, false, 1 },
        StartupCase { "preference_on_with_file", true, true, false, 1 }),
    PrintedName {});

// Returns the first command whose text equals the title exactly, including the "…" character, or
// null when there is none. Callers check for null before they trigger it.
QAction* menuItem(QMenuBar* menuBar, const QString& title)
{
    for (QAction* action : allCommandActions(menuBar))
        if (action->text() == title)
            return action;
    return nullptr;
}

// Start with no file: the welcome window; a document from "Basic Light";
// an event; File ▸ Save as Template…, named "Trip" in the browser; Make
// Default; File ▸ New holds the event.
TEST_F(WelcomeTest, EndToEndFromWelcomeToANewDocumentFromASavedTemplate)
{
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ {}, false });
    TimelineDocumentController& controller = delegate->documentController();
    // With no file and the preference left on by SetUp, start-up must lead to the welcome window
    // and no document.
    ASSERT_TRUE(runUntil([] { return WelcomeWindowController::isVisibleNow(); }));
    EXPECT_TRUE(controller.documents().isEmpty());
    WelcomeViewController& welcome = *WelcomeWindowController::shared().mainVC();

    // Templates, "Basic Light", Create.
    welcome.modeChooser()->actions().at(int(Mode::templates))->trigger();
    const qsizetype basicLight
        = welcome.items().indexOf(Thing::documentTemplate(DocumentTemplate::builtIn("Basic Light")));
    ASSERT_GE(basicLight, 0);
    // A single click only selects; the document is created by the primary button below.
    QTest::mouseClick(welcome.itemViews()[basicLight], Qt::LeftButton);
    EXPECT_EQ(welcome.selectedIndex(), int(basicLight));
    welcome.primaryActionButton()->click();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window);
    // Both conditions are awaited, because the welcome window closes as a result of the document
    // window being shown.
    ASSERT_TRUE(runUntil([&] { return window->isVisible() && !WelcomeWindowController::isVisibleNow(); }));

    // An event, then File ▸ Save as Template….
    document->ec().doc().update(QStringLiteral("Add Event"), [](TimelineDocument::Mutation& m) {
        // Start and end are the same day, 1 May 2021. The title set below is what identifies the
        // event in the last check.
        Event event = Event::make(DocumentElementID<Event>(QStringLiteral("T1")), std::nullopt,
            DateValue(2021, 5, 1), DateValue(2021, 5, 1));
        event.title = RichText::fromMultilineString(QStringLiteral("Depart"));
        m.addOrReplace(event);
    });
    QAction* saveAsTemplate = menuItem(window->menuBar(), QStringLiteral("Save as Template…"));
    ASSERT_TRUE(saveAsTemplate);
    saveAsTemplate->trigger();
    DocumentTemplatesWindowController* templates = DocumentTemplatesWindowController::current();
    ASSERT_TRUE(templates && templates->isVisible());
    DocumentTemplatesVC& browser = *templates->browser();
    QLineEdit* field = nullptr;
    // The renaming field is created some time after the browser opens, so it is looked up again
    // until it exists.
    ASSERT_TRUE(runUntil([&] {
        return (field = browser.findChild<QLineEdit*>(QStringLiteral("titleRenamingField"))) != nullptr;
    }));
    EXPECT_EQ(field->text(), QStringLiteral("Untitled Template"));
    // The template already exists under its provisional name, so typing a name below renames it.
    EXPECT_EQ(browser.selectedTemplate(), DocumentTemplate::user("Untitled Template"));

    // Type "Trip", Return.
    field->selectAll();
    // Everything was selected first, so the typed text replaces "Untitled Template" instead of
    // being added to it.
    QTest::keyClicks(field, QStringLiteral("Trip"));
    QTest::keyClick(field, Qt::Key_Return);
    // Waits for the selection to follow the rename and for the browser to finish loading, since
    // the file and the button are checked next.
    ASSERT_TRUE(runUntil([&] {
        return browser.selectedTemplate() == DocumentTemplate::user("Trip") && !browser.isLoading();
    }));
    const auto url = DocumentTemplateLibrary::shared().fileURL(DocumentTemplate::user("Trip"));
    ASSERT_TRUE(url);
    EXPECT_EQ(QFileInfo(url->toLocalFile()).fileName(), QStringLiteral("Trip.vellumarkt"));
    EXPECT_TRUE(QFileInfo::exists(url->toLocalFile()));

    // Make Default ("Set as Default"), then File ▸ New.
    ASSERT_TRUE(browser.makeDefaultButton()->isEnabled());
    browser.makeDefaultButton()->click();
    EXPECT_EQ(DocumentTemplateLibrary::shared().defaultTemplate(), DocumentTemplate::user("Trip"));
    // The selected template is now the default, so there is nothing left for the button to do.
    EXPECT_FALSE(browser.makeDefaultButton()->isEnabled());
    QAction* newDocument = menuItem(window->menuBar(), QStringLiteral("New"));
    ASSERT_TRUE(newDocument);
    newDocument->trigger();
    // The first document is still open, so the new one makes two and is the last in the list.
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 2; }));
    // Exactly one title shows two things: the template kept the event, and "Basic Light" brought
    // none of its own.
    EXPECT_EQ(
        eventTitles(controller.documents().last()->ec().doc()), QStringList { QStringLiteral("Depart") });

    templates->close();
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

TEST_F(WelcomeTest, NewFromTemplateShowsTheTemplatesAndRecentsFollowTheList)
{
    // Start-up then gives an untitled document, whose menu bar is needed to choose the command
    // while the welcome window is closed.
    Preferences::instance().setShowWelcomeAtStartup(false);
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ {}, false });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    ASSERT_TRUE(runUntil([] { return !WelcomeWindowController::isVisibleNow(); }));

    // File ▸ New from Template… while the window is closed.
    QAction* item
        = menuItem(controller.documents().first()->window()->menuBar(), QStringLiteral("New from Template…"));
    ASSERT_TRUE(item);
    item->trigger();
    // Checked without waiting, because triggering the command must show the window before it
    // returns.
    ASSERT_TRUE(WelcomeWindowController::isVisibleNow());
    WelcomeViewController& view = *WelcomeWindowController::shared().mainVC();
    EXPECT_EQ(view.mode(), Mode::templates);
    EXPECT_TRUE(view.modeChooser()->actions().at(2)->isChecked());
    EXPECT_EQ(view.items().size(), DocumentTemplateLibrary::shared().allTemplates().size());
    // The sidebar's commands without a handler are off.
    auto* userGuide
        = WelcomeWindowController::shared().sidebar()->findChild<QToolButton*>(QStringLiteral("showHelp:"));
    ASSERT_TRUE(userGuide);
    EXPECT_FALSE(userGuide->isEnabled());
    EXPECT_TRUE(WelcomeWindowController::shared()
                    .sidebar()
                    ->findChild<QToolButton*>(QStringLiteral("newDocument:"))
                    ->isEnabled());

    // A document noted as recent shows at once in recents mode.
    view.chooseMode(Mode::recents);
    const QString path
        = writeDocument(QDir(makeScratchFolder()).filePath("r.vellumark"), *documentWithEvents({ "R" }));
    // The mode is not chosen again after this call, so the view has to pick up the new entry by
    // itself.
    controller.noteNewRecentDocumentURL(path);
    EXPECT_TRUE(view.items().contains(Thing::regularDocument(path)));
}

} // namespace
