/*
 * Saves and closes a document with a picture as an archive, as an encrypted file and as plain XML,
 * and checks what the file, the window and the user's alerts show afterwards. A rename makes the
 * document edited, then closing the window or autosave starts the save. Answers to prompts are
 * queued in prompts before the step that asks for them, and the alerts shown are read back from
 * there. The autosave preference and the encryption cache are shared by the whole process, so the
 * fixture restores the one and empties the other around each test.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/files/DocumentEncryptionCache.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Changes the title of event E1 through a named update of the document, which leaves it edited and
// gives the next save something to write.
void rename(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [&](Event& event) { event.title = RichText::fromMultilineString(title); });
    });
}

enum class Container { archive, encrypted, plain };

// One row of the table below. Without autosave, closing asks whether to save, and the test has to
// queue an answer.
struct CloseCase {
    const char* name;
    Container container;
    bool autosave;
};
// GoogleTest finds this by its name and shows the case by its label in failure messages, instead
// of as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveAndCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        autosave = Preferences::instance().autosave();
        // A password remembered from an earlier test would open an encrypted file without asking.
        DocumentEncryptionCache::shared().removeAll();
    }
    void TearDown() override
    {
        Preferences::instance().setAutosave(autosave);
        DocumentEncryptionCache::shared().removeAll();
    }
    // The user's own setting, held during the test and put back by TearDown.
    bool autosave = true;
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
};

// Adds the parameter that TEST_P needs; tests without one use the base fixture through TEST_F.
class SaveAndClose : public SaveAndCloseTest, public ::testing::WithParamInterface<CloseCase> { };

// A document holding a picture, saved in each container and closed through
// its window: saves that can hold the picture close the window; plain XML,
// which cannot, says why and closes only when the user gives the changes up,
// leaving the file as it was.
TEST_P(SaveAndClose, TheWindowClosesAndTheFileKeepsThePicture)
{
    const CloseCase& c = GetParam();
    Preferences::instance().setAutosave(c.autosave);
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *documentWithPicture(), QStringLiteral("save-and-close"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    const QByteArray before = fileBytes(path);
    TimelineNSWindowController* window = document->window();
    if (c.container == Container::encrypted) {
        // Uses the lowest iteration count allowed in place of a measured one, which keeps deriving
        // the key quick.
        document->setPasswordCalibration(
            [](qsizetype, qsizetype, int) { return DCAEncryption::minimumIterationCount; });
        document->setPassword(QStringLiteral("pw"), QString());
    }
    if (c.container == Container::plain) {
        ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
        // Said when chosen; what follows is the save's.
        ASSERT_EQ(prompts->alerts.size(), 1);
        prompts->alerts.clear();
    }
    // Comes after the choice of container, so that closing has a change to save in the new form.
    rename(*document, QStringLiteral("Renamed"));
    // With autosave on, the close saves without asking, so no answer is queued.
    if (!c.autosave)
        prompts->saveChangesAnswers = { SaveChangesAnswer::save };
    // The alert of a failed save: close without saving.
    prompts->alertAnswers = { 1 };

    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    EXPECT_FALSE(window->isVisible());

    if (c.container == Container::plain) {
        ASSERT_EQ(prompts->alerts.size(), 1);
        EXPECT_TRUE(prompts->alerts.first().message.contains(QStringLiteral("blue.png")))
            << prompts->alerts.first().message.toStdString();
        // The order of the buttons gives the queued answers their meaning: 0 is Cancel and 1
        // closes without saving.
        EXPECT_EQ(prompts->alerts.first().buttons,
            (QStringList { QStringLiteral("Cancel"), TimelineDocumentController::closeWithoutSavingButton }));
        EXPECT_EQ(fileBytes(path), before) << "the file keeps what it held";
        return;
    }
    EXPECT_TRUE(prompts->alerts.isEmpty());
    // Queued for the reopening below, where the emptied cache no longer knows the password.
    if (c.container == Container::encrypted)
        prompts->passwords = { QStringLiteral("pw") };
    // The document and the remembered password both go, so the checks that follow rest on the file
    // alone.
    document.reset();
    DocumentEncryptionCache::shared().removeAll();
    const std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(eventTitles(reopened->ec().doc()), QStringList { QStringLiteral("Renamed") });
    EXPECT_EQ(reopened->ec().doc().embeddedObjects().size(), 1);
    // The file opens as encrypted in the encrypted case and in no other.
    EXPECT_EQ(reopened->encryption().has_value(), c.container == Container::encrypted);
}

INSTANTIATE_TEST_SUITE_P(Containers, SaveAndClose,
    ::testing::Values(CloseCase { "archive_autosaved", Container::archive, true },
        CloseCase { "archive_saved_when_asked", Container::archive, false },
        CloseCase { "encrypted_autosaved", Container::encrypted, true },
        CloseCase { "plain_autosaved", Container::plain, true },
        CloseCase { "plain_saved_when_asked", Container::plain, false }),
    PrintedName {});

TEST_F(SaveAndCloseTest, CancellingTheFailedSaveKeepsTheWindowOpenAndEdited)
{
    Preferences::instance().setAutosave(true);
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *documentWithPicture(), QStringLiteral("save-and-cancel"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    rename(*document, QStringLiteral("Kept"));
    // Answers the failed save's alert with its first button, Cancel.
    prompts->alertAnswers = { 0 };
    bool finished = false;
    // Starts as true, so the false expected below can only come from the callback.
    bool closed = true;
    controller.closeDocument(document, [&](bool result) {
        closed = result;
        finished = true;
    });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->window()->isVisible());
}

// Autosave of a plain XML document with a picture, in its window: no alert;
// a quiet line at the foot of the window says once where the changes wait,
// and closed by the user it stays closed while autosave goes on.
TEST_F(SaveAndCloseTest, AutosaveThatTheFileCannotTakeSaysSoOnceAtTheFootOfTheWindow)
{
    Preferences::instance().setAutosave(true);
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *documentWithPicture(), QStringLiteral("autosave-note"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    const QString path = *document->fileURL();
    const QByteArray before = fileBytes(path);
    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    // Said when chosen; autosave then says it only at the foot of the window.
    ASSERT_EQ(prompts->alerts.size(), 1);
    prompts->alerts.clear();
    // Without a delay, autosave starts as soon as the event loop gets to it.
    document->setAutosaveDelayMilliseconds(0);
    // An edit first schedules a save and then runs it, so autosave has settled only when neither
    // is pending.
    const auto autosaved = [&] { return !document->autosaveIsScheduled() && !document->isSaving(); };

    rename(*document, QStringLiteral("Renamed"));
    ASSERT_TRUE(runUntil(autosaved));
    EXPECT_TRUE(window->note().contains(QStringLiteral("kept in the autosave location")))
        << window->note().toStdString();
    EXPECT_TRUE(window->note().contains(QStringLiteral("File ▸ Save As…")));
    auto* close = window->findChild<QToolButton*>(QStringLiteral("windowNoteClose"));
    ASSERT_TRUE(close);
    close->click();
    EXPECT_TRUE(window->note().isEmpty());

    // A second edit sets autosave off again, which would bring the note back if closing it were
    // not remembered.
    rename(*document, QStringLiteral("Renamed again"));
    ASSERT_TRUE(runUntil(autosaved));
    EXPECT_TRUE(window->note().isEmpty()) << "said once";
    EXPECT_TRUE(prompts->alerts.isEmpty());
    EXPECT_EQ(fileBytes(path), before);
    // The changes the file cannot take are kept in a draft. It holds the latest title and the
    // picture, while the file itself keeps its old bytes.
    ASSERT_TRUE(document->draftPath());
    const DocumentReadResult draft
        = readDocumentFile(*document->draftPath(), DocumentEncryptionCache::shared());
    ASSERT_TRUE(draft.loaded);
    EXPECT_EQ(eventTitles(*draft.loaded->document), QStringList { QStringLiteral("Renamed again") });
    EXPECT_EQ(draft.loaded->document->embeddedObjects().size(), 1);
    // The draft lies outside the document's own file and would otherwise be left behind after the
    // test.
    document->removeDraft();
}

} // namespace
