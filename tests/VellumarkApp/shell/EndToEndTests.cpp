/*
 * Drives one document through the application in a single pass, using the same window commands a
 * user would trigger and checking the state after each. The stages depend on each other: the title
 * left by Redo is what gets saved, the password set next goes into the second save, and the
 * reopening at the end reads both back from the same path. Saving, closing and opening are each
 * followed by a wait on their condition, so later checks see the finished result. ASSERT guards
 * what later lines dereference or rely on, while EXPECT lets the run continue.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/password/PasswordSheets.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// `vellumark a.vellumark`: edit, save, set a password, save, close, reopen
// with the password, and find the edit and the password there.
TEST(EndToEnd, EditSaveProtectSaveReopen)
{
    const QString folder = makeScratchFolder(QStringLiteral("e2e"));
    const QString path = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Landing") }));
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    // The document has to be in the controller's list before first() is called on it, since
    // first() on an empty list is invalid.
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window && window->isVisible());

    // The edit the timeline would make, then Undo and Redo from the Edit menu.
    document->ec().doc().update(QStringLiteral("Rename Event"), [](TimelineDocument::Mutation& m) {
        // E1 is the event titled "Launch", so the first title goes from "Launch" to "Lift-off",
        // back on Undo, and forward again on Redo.
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [](Event& event) { event.title = RichText::fromMultilineString(QStringLiteral("Lift-off")); });
    });
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(window->performCommand(QStringLiteral("undo:")));
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Launch"));
    ASSERT_TRUE(window->performCommand(QStringLiteral("redo:")));
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Lift-off"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_FALSE(window->isWindowModified());

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_setDocumentPassword:")));
    auto* sheet = window->findChild<SetPasswordVC*>();
    ASSERT_TRUE(sheet);
    sheet->passwordEntry1->setText(QStringLiteral("moon"));
    sheet->passwordEntry2->setText(QStringLiteral("moon"));
    sheet->hintEntry->setText(QStringLiteral("where we went"));
    sheet->okButton->click();
    ASSERT_TRUE(document->encryption());
    // Setting a password counts as a change by itself, although no event was touched since the
    // last save.
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_FALSE(document->isDocumentEdited());

    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // This test holds its own shared reference, so closing the window alone can't destroy the
    // document. Drop it before checking that the encryption cache is empty.
    document.reset();
    EXPECT_EQ(DocumentEncryptionCache::shared().count(), 0u);

    // "sun" is wrong and "moon" is right, so opening asks twice, and only the second ask is
    // checked for the incorrect flag.
    prompts->passwords = { QStringLiteral("sun"), QStringLiteral("moon") };
    std::shared_ptr<TimelineNSDocument> reopened;
    controller.openDocument(path, true,
        [&](std::shared_ptr<TimelineNSDocument> opened, bool, const auto&) { reopened = std::move(opened); });
    ASSERT_TRUE(runUntil([&] { return reopened != nullptr; }));
    EXPECT_EQ(eventTitles(reopened->ec().doc()),
        (QStringList { QStringLiteral("Lift-off"), QStringLiteral("Landing") }));
    ASSERT_TRUE(reopened->encryption());
    EXPECT_EQ(reopened->encryption()->parameters().passwordHint, QStringLiteral("where we went"));
    // The size must be confirmed first, because entries 0 and 1 are indexed below.
    ASSERT_EQ(prompts->passwordAsks.size(), 2);
    EXPECT_EQ(prompts->passwordAsks[0].hint, QStringLiteral("where we went"));
    EXPECT_TRUE(prompts->passwordAsks[1].incorrect);
    EXPECT_TRUE(reopened->window()->isVisible());
}

} // namespace
