/*
 * Drives one CSV import through the real window, from the menu item and the file panel to the
 * import sheet, and follows its effect on the document through undo, redo, save and reopen. The
 * stages share one document and build on each other, so their order matters. Stages that finish
 * later are awaited with runUntil, and the event count taken at the start is what the later counts
 * are measured against.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/commands/SelectorTarget.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/sheets/CSVImportViewController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

TEST(CSVImportEndToEnd, FileMenuImportValidatesImportsAndUndoesAsOneStep)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Existing") }), QStringLiteral("csv-import"));
    ASSERT_TRUE(document);
    document->ec().setIsEditing(true);
    TimelineNSWindowController& window = *document->window();
    window.show();
    TimelineDocument& doc = document->ec().doc();
    const qsizetype before = doc.events().size();

    const QString csvPath
        = QDir(makeScratchFolder(QStringLiteral("csv-file"))).filePath(QStringLiteral("e.csv"));
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four data rows under the header. The third has no readable date and must be skipped without
    // failing the others, which gives the 3 found and 1 skipped expected below.
    file.write("Title,Date\nLaunch,2020-03-01\nReview,2020-04-01\nOops,not a date\nParty,2020-05-01\n");
    // Closing flushes the buffered rows to disk, so the importer finds them there.
    file.close();

    // File ▸ Import CSV…, then the file chosen in the panel.
    QAction* item = menuItem(window.menuBar(), QStringLiteral("Import CSV\u2026"));
    ASSERT_TRUE(item);
    item->trigger();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runUntil([&] { return (panel = window.findChild<QFileDialog*>()) != nullptr; }));
    panel->selectFile(csvPath);
    // accept is protected in QFileDialog, so it is called by name through the meta-object, and
    // directly, so that it has run when this returns.
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    CSVImportViewController* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sheet = window.findChild<CSVImportViewController*>()) != nullptr; }));

    sheet->startValidationButton()->click();
    ASSERT_TRUE(runUntil([&] {
        return sheet->validationResult()->text() == QStringLiteral("\u26A0\uFE0F 3 events found, 1 skipped");
    }));
    // Validation is a dry run: it reports counts but must not touch the document.
    EXPECT_EQ(doc.events().size(), before);
    EXPECT_TRUE(sheet->moreDetailsButton()->isVisibleTo(sheet));

    sheet->startImportButton()->click();
    // The cancel button turning into Close marks the end of the import, so the results are read
    // only after that.
    ASSERT_TRUE(runUntil([&] { return sheet->cancelButton()->text() == QStringLiteral("Close"); }));
    EXPECT_EQ(sheet->validationResult()->text(), QStringLiteral("\u26A0\uFE0F 3 events imported, 1 skipped"));
    EXPECT_EQ(doc.events().size(), before + 3);
    ASSERT_TRUE(doc.eventNamed(QStringLiteral("Party")));
    // A finished import cannot be started again from the same sheet, so the rows are not added
    // twice.
    EXPECT_FALSE(sheet->startImportButton()->isEnabled());

    // Edit ▸ Undo "Import CSV" takes every imported event away; Redo brings them back.
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Import CSV"));
    ASSERT_TRUE(window.performCommand(QStringLiteral("undo:")));
    EXPECT_EQ(doc.events().size(), before);
    ASSERT_TRUE(window.performCommand(QStringLiteral("redo:")));
    EXPECT_EQ(doc.events().size(), before + 3);

    sheet->cancelButton()->click();
    EXPECT_TRUE(runUntil([&] { return window.findChild<CSVImportViewController*>() == nullptr; }));

    // Saved and opened again, the imported events are there.
    const QString path = *document->fileURL();
    ASSERT_TRUE(window.performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window.performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Gives up this test's own reference before the document is opened again from its path. The
    // references doc and window belong to the old document and must not be used from here on.
    document.reset();
    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ec().doc().events().size(), before + 3);
    EXPECT_TRUE(reopened->ec().doc().eventNamed(QStringLiteral("Review")));
}

} // namespace
