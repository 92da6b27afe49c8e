#include "VellumarkApp/welcome/WelcomeTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/document/DocumentTemplateLibrary.h>
#include <VellumarkApp/templates/DocumentTemplatesVC.h>
#include <VellumarkApp/templates/DocumentTemplatesWindowController.h>
#include <VellumarkApp/welcome/WelcomeViewController.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/storage/BlobStorage.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Thing = PreviewCollectionItem::ThingToPreview;

// A copy of the shipped Space Race example opened in a window, with the
// templates browser shown after Save as Template, as the program does.
class SaveAsTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTemplates();
        TimelineNSDocument::setTemplateSavedHandler([](const DocumentTemplate& saved) {
            DocumentTemplatesWindowController::showAfterSavingTemplate(saved);
        });
    }
    void TearDown() override
    {
        TimelineNSDocument::setTemplateSavedHandler(nullptr);
        if (DocumentTemplatesWindowController* templates = DocumentTemplatesWindowController::current())
            templates->close();
        if (WelcomeWindowController* welcome = WelcomeWindowController::existing())
            welcome->close();
        resetTemplates();
    }

    std::shared_ptr<TimelineNSDocument> openSpaceRace()
    {
        const QString copy
            = QDir(makeScratchFolder(QStringLiteral("space-race"))).filePath("Space Race.vellumark");
        if (!QFile::copy(testDataPath(QStringLiteral(
                             "../../src/VellumarkApp/share/vellumark/BundledExamples/Space Race.vellumark")),
                copy))
            return nullptr;
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return openInWindow(controller, copy);
    }
    static void trigger(const TimelineNSDocument& document, const QString& title)
    {
        QAction* item = menuItem(document.window()->menuBar(), title);
        ASSERT_TRUE(item) << title.toStdString();
        item->trigger();
    }
    static QStringList userTemplates()
    {
        return DocumentTemplateLibrary::shared().userTemplateStorage().itemNames();
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
};

// What a person sees of a window's view: the day in the middle of the body,
// the vertical scroll, the magnification and the time scale.
struct KeptView {
    DateValue centre;
    double verticalScroll = 0;
    double magnification = 1;
    double timeScale = 0;
};

KeptView keptView(const TimelineNSDocument& document)
{
    const TimelineView& view = *document.window()->timelineView();
    const TimeLayout& time = document.ec().layout().time();
    RestorableState state;
    view.restorableState(state);
    return { time.dateForX(view.centreOfVisibleBodyX(), TimeUnit::day, DateValueRole::pointInTime),
        state.value(VerticalScrollRestorableStateKey {}).value_or(-1), view.magnification(),
        time.timeScalePoints() };
}

// A person's own template opens where its window was: zoomed in twice,
// scrolled to the 1960s and down, at the window's magnification; not
// fitted to every event.
TEST_F(SaveAsTemplate, KeepsTheWindowsViewForTheDocumentsMadeFromIt)
{
    const std::shared_ptr<TimelineNSDocument> race = openSpaceRace();
    ASSERT_TRUE(race);
    TimelineView& view = *race->window()->timelineView();
    for (int step = 0; step < 2; ++step) {
        trigger(*race, QStringLiteral("Zoom In"));
        ASSERT_TRUE(runUntil([&] { return !race->window()->docViewController()->animatedTimeScaleChange(); }));
    }
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));
    // Each step is laid out before the next, as a person's are.
    view.setMagnification(1.5, false);
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));
    race->window()->docViewController()->scroll(
        { ScrollRequest::DateToCenter { DateValue(1966, 5, 10) }, std::nullopt, false, false });
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));
    view.scrollTo(view.targetPosition().x, view.targetPosition().y + 120, false);
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));
    const KeptView before = keptView(*race);
    ASSERT_GT(before.verticalScroll, 60);
    ASSERT_GT(before.timeScale, 31.9) << "zoomed in from the example's scale";
    ASSERT_LE(std::abs(race->ec().doc().timeContext().fractionalUnitsBetween(
                  TimeUnit::day, DateValue(1966, 5, 10), before.centre)),
        1.0)
        << before.centre.debugDescription().toStdString();

    trigger(*race, QStringLiteral("Save as Template\u2026"));
    ASSERT_EQ(userTemplates(), QStringList { QStringLiteral("Untitled Template.vellumarkt") });
    EXPECT_TRUE(prompts->alerts.isEmpty()) << "a timeline without a password is not asked";
    // The browser shows the new template with its name being edited: typed over.
    QLineEdit* name = nullptr;
    ASSERT_TRUE(runUntil([&] {
        DocumentTemplatesWindowController* templates = DocumentTemplatesWindowController::current();
        name = templates ? templates->browser()->collectionView()->findChild<QLineEdit*>() : nullptr;
        return name && name->isVisible();
    }));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("MyRace"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(
        runUntil([&] { return userTemplates() == QStringList { QStringLiteral("MyRace.vellumarkt") }; }));

    // File ▸ New from Template… ▸ MyRace (the application's command, without
    // an application object here).
    WelcomeWindowController::shared().showTemplateChooser();
    WelcomeViewController& chooser = *WelcomeWindowController::shared().mainVC();
    qsizetype mine = -1;
    ASSERT_TRUE(runUntil([&] {
        mine = chooser.items().indexOf(Thing::documentTemplate(DocumentTemplate::user("MyRace")));
        return mine >= 0 && chooser.itemViews().size() == chooser.items().size();
    }));
    chooser.doubleClicked(chooser.itemViews()[mine]->geometry().center());
    std::shared_ptr<TimelineNSDocument> made;
    ASSERT_TRUE(runUntil([&] {
        for (const std::shared_ptr<TimelineNSDocument>& each : controller.documents())
            if (each != race && each->window()
                && each->window()->timelineView()->layoutStatus().kind
                    == TimelineView::LayoutStatus::Kind::fullyOperational)
                made = each;
        return made != nullptr;
    }));
    ASSERT_TRUE(runUntil([&] { return !made->window()->timelineView()->needsLayout(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(made->fileURL()) << "a template opens as a new untitled document";

    const KeptView after = keptView(*made);
    EXPECT_DOUBLE_EQ(after.timeScale, before.timeScale);
    EXPECT_DOUBLE_EQ(after.magnification, 1.5);
    EXPECT_LE(std::abs(made->ec().doc().timeContext().fractionalUnitsBetween(
                  TimeUnit::day, before.centre, after.centre)),
        1.0)
        << "centre " << after.centre.debugDescription().toStdString();
    EXPECT_DOUBLE_EQ(after.verticalScroll, before.verticalScroll);
}

// Templates are never encrypted: a timeline with a password is written into
// one only once the person has said so.
TEST_F(SaveAsTemplate, OfATimelineWithAPasswordAsksFirst)
{
    // Only what is written counts here: no browser after the save.
    TimelineNSDocument::setTemplateSavedHandler(nullptr);
    const std::shared_ptr<TimelineNSDocument> race = openSpaceRace();
    ASSERT_TRUE(race);
    race->setPasswordCalibration(
        [](qsizetype, qsizetype, int) { return DCAEncryption::minimumIterationCount; });
    race->setPassword(QStringLiteral("orbit"), QString());

    prompts->alertAnswers = { 1 };
    trigger(*race, QStringLiteral("Save as Template\u2026"));
    ASSERT_EQ(prompts->alerts.size(), 1);
    const AlertRequest& asked = prompts->alerts.first();
    EXPECT_EQ(asked.message,
        QStringLiteral("\u201CSpace Race\u201D has a password, but its template is saved without one."));
    EXPECT_EQ(asked.informativeText,
        QStringLiteral(
            "Templates are not encrypted: anyone who can open the template can read this timeline."));
    EXPECT_EQ(asked.buttons, (QStringList { QStringLiteral("Save as Template"), QStringLiteral("Cancel") }));
    EXPECT_TRUE(userTemplates().isEmpty()) << "cancelled: nothing written";

    prompts->alertAnswers = { 0 };
    trigger(*race, QStringLiteral("Save as Template\u2026"));
    EXPECT_EQ(prompts->alerts.size(), 2);
    ASSERT_EQ(userTemplates(), QStringList { QStringLiteral("Untitled Template.vellumarkt") });
    const LoadedDocumentContents loaded
        = DocumentTemplateLibrary::shared().loadTemplateDocument(DocumentTemplate::user("Untitled Template"));
    EXPECT_EQ(loaded.document->events().count(), race->ec().doc().events().count());
}

// How the templates window goes away after the new template's name was typed.
struct ClosingCase {
    const char* name;
    bool pressReturnFirst; // the edit ended before the window went
    bool quit; // the program quits instead of the window closing
};
void PrintTo(const ClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveAsTemplateThenClose : public SaveAsTemplate, public ::testing::WithParamInterface<ClosingCase> { };

// The name typed into the new template's card is kept however the window
// goes: closed with Ctrl+W or by quitting, while the name is still being
// edited or after Return.
TEST_P(SaveAsTemplateThenClose, KeepsTheTypedName)
{
    const ClosingCase& c = GetParam();
    const std::shared_ptr<TimelineNSDocument> race = openSpaceRace();
    ASSERT_TRUE(race);
    trigger(*race, QStringLiteral("Save as Template\u2026"));
    ASSERT_EQ(userTemplates(), QStringList { QStringLiteral("Untitled Template.vellumarkt") });
    QPointer<DocumentTemplatesWindowController> templates = DocumentTemplatesWindowController::current();
    ASSERT_TRUE(templates);
    QLineEdit* name = nullptr;
    ASSERT_TRUE(runUntil([&] {
        name = templates->browser()->collectionView()->findChild<QLineEdit*>();
        return name && name->isVisible() && name->hasFocus();
    }));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("MyRace"));
    if (c.pressReturnFirst) {
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(
            runUntil([&] { return userTemplates() == QStringList { QStringLiteral("MyRace.vellumarkt") }; }));
    }

    if (c.quit) {
        // Quitting deletes the window as the event loop ends, still open.
        templates->deleteLater();
    } else {
        // File ▸ Close (Ctrl+W) of the window's menu bar.
        QAction* close = menuItem(templates->findChild<QMenuBar*>(), QStringLiteral("Close"));
        ASSERT_TRUE(close);
        ASSERT_EQ(close->shortcut(), QKeySequence(QKeySequence::Close));
        close->trigger();
        ASSERT_FALSE(templates->isVisible());
        // The window is kept until the program ends.
        templates->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(templates);
    EXPECT_EQ(userTemplates(), QStringList { QStringLiteral("MyRace.vellumarkt") });
    EXPECT_NO_THROW(DocumentTemplateLibrary::shared().loadTemplateDocument(
        DocumentTemplate::user(QStringLiteral("MyRace"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsTemplateThenClose,
    ::testing::Values(ClosingCase { "closed_while_editing", false, false },
        ClosingCase { "quit_while_editing", false, true }, ClosingCase { "closed_after_return", true, false },
        ClosingCase { "quit_after_return", true, true }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
