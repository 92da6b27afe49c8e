/*
 * Runs the CSV export sheet from the menu command to its results: text on a pasteboard, a file on
 * disk, or a message when writing fails. One test carries a column order and separator through
 * copying, saving and reopening the document. The other marks a folder immutable to force a
 * refusal that holds for the superuser too. The sheet, its file panel and its status text appear
 * later in the event loop, so each is awaited before use.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/commands/SelectorTarget.h>
#include <VellumarkApp/sheets/CSVExportViewController.h>

#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/files/UTTypes.h>

#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Triggers the menu command and waits for the sheet to appear as a child of the window. The result
// is null when the command is missing or the wait runs out, so callers check it.
CSVExportViewController* openExportSheet(TimelineNSWindowController& window)
{
    QAction* item = menuItem(window.menuBar(), QStringLiteral("Export CSV\u2026"));
    // ASSERT_TRUE cannot be used in a function that returns a value, hence EXPECT_TRUE and the
    // explicit return.
    EXPECT_TRUE(item);
    if (!item)
        return nullptr;
    item->trigger();
    CSVExportViewController* sheet = nullptr;
    runUntil([&] { return (sheet = window.findChild<CSVExportViewController*>()) != nullptr; });
    return sheet;
}

// Reduces the columns to their identifiers, so that two column orders can be compared as plain
// string lists.
QStringList columnIDs(const QList<CSVExportColumn>& columns)
{
    QStringList ids;
    for (const CSVExportColumn& column : columns)
        ids.append(column.id());
    return ids;
}

TEST(CSVExportEndToEnd, SelectedEventsCopiedSavedAndTheSettingsRemembered)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(controller,
        *documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }),
        QStringLiteral("csv-export"));
    ASSERT_TRUE(document);
    TimelineNSWindowController& window = *document->window();
    window.show();
    Selection selection;
    // E1 and E3 are Alpha and Gamma. Leaving out the middle event shows that the export follows
    // the selection and not a range.
    selection.selectContentsOf(
        QList<Selection::SelectedItem> { Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))),
            Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E3"))) });
    document->ec().setSel(selection);

    // File ▸ Export CSV…: the selected events, tab-separated, every column; one column dragged.
    CSVExportViewController* sheet = openExportSheet(window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->radioSelectedEvents()->isEnabled());
    sheet->radioSelectedEvents()->click();
    sheet->fieldSeparator()->setCurrentIndex(1);
    // Setting the index from code does not make QComboBox emit activated(), which is reserved for
    // a choice by the user, so it is emitted by hand. Index 1 is the tab.
    Q_EMIT sheet->fieldSeparator()->activated(1);
    sheet->applyPresetComplete();
    QStringList expectedColumns = columnIDs(sheet->exporter().spec().columns);
    ASSERT_GE(expectedColumns.size(), 3);
    // The drop position counts the gaps before the dragged row is taken out. Dropping row 0 at gap
    // 3 turns A B C D into B C A D, so the column ends at index 2, as in the move below.
    ASSERT_TRUE(sheet->acceptDrop({ 0 }, 3));
    expectedColumns.move(0, 2);
    EXPECT_EQ(columnIDs(sheet->exporter().spec().columns), expectedColumns);

    // Copy: plain text and tab-separated text, two event rows under the titles.
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    sheet->copyToPasteboard(pasteboard);
    ASSERT_TRUE(runUntil([&] { return sheet->statusMessage()->text() == QStringLiteral("Copied"); }));
    ASSERT_TRUE(runUntil([&] { return !pasteboard.items().isEmpty(); }));
    const PasteboardItem copied = pasteboard.items().first();
    EXPECT_EQ(copied.types(), (QStringList { UTTypes::idUTF8PlainText(), UTTypes::idTSV() }));
    const QString text = copied.string(UTTypes::idTSV()).value_or(QString());
    // Two line breaks separate three lines: the titles, Alpha and Gamma. There is none after the
    // last line.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Alpha\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("\"Beta\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Gamma\"")));
    pasteboard.releaseGlobally();

    // Save… to a file: the same bytes, and the sheet closes.
    const QString csvPath
        = QDir(makeScratchFolder(QStringLiteral("csv-export-out"))).filePath(QStringLiteral("out.tsv"));
    // A QPointer turns null when the sheet is deleted, so the wait below can accept a sheet that
    // is either gone or hidden without touching a dangling pointer.
    QPointer<CSVExportViewController> watch(sheet);
    sheet->chooseFileAndSave();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runUntil([&] { return (panel = sheet->findChild<QFileDialog*>()) != nullptr; }));
    panel->selectFile(csvPath);
    // QFileDialog::accept() is protected, so it is invoked by name through the meta-object. The
    // direct connection runs it at once.
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    ASSERT_TRUE(runUntil([&] { return !watch || !watch->isVisible(); }));
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);

    // Saved, closed and opened again: the sheet opens with the remembered columns and separator.
    const QString path = *document->fileURL();
    ASSERT_TRUE(window.performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window.performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Drops the test's own reference, so that the closed document is not kept alive here while its
    // file is opened again.
    document.reset();
    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    reopened->window()->show();
    CSVExportViewController* again = openExportSheet(*reopened->window());
    ASSERT_TRUE(again);
    EXPECT_EQ(columnIDs(again->exporter().spec().columns), expectedColumns);
    EXPECT_EQ(again->exporter().spec().fieldSeparator, QStringLiteral("\t"));
    EXPECT_EQ(again->fieldSeparator()->currentIndex(), 1);
    // The earlier choice of selected events does not come back: the reopened sheet starts with all
    // events.
    EXPECT_TRUE(again->radioAllEvents()->isChecked());
    again->doCancel();
}

// A folder no one may write into, the superuser too (an immutable folder):
// false when the file system refuses to mark it so.
bool makeUnwritable(const QString& folder, bool unwritable)
{
    // The flags are read and set through an open descriptor. O_DIRECTORY makes the call fail for
    // anything but a folder.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // The current flags are read first and only the immutable bit is changed, so the folder's
    // other flags survive both calls.
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = unwritable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Linux lets only a privileged process change this flag, so the call can also fail on a
        // file system that supports it.
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

// Saved into a folder that cannot be written, the sheet stays open and names
// the file with the system's reason.
TEST(CSVExportEndToEnd, ASaveThatCannotBeWrittenNamesTheFile)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("csv-refused"));
    ASSERT_TRUE(document);
    TimelineNSWindowController& window = *document->window();
    window.show();
    const QString folder = makeScratchFolder(QStringLiteral("csv-export-refused"));
    // Without the flag the save would not be refused, so the test is skipped instead of failing.
    if (!makeUnwritable(folder, true))
        GTEST_SKIP() << "this file system does not let a folder be made immutable";
    // The destructor also runs when a failed ASSERT returns early. A folder left immutable could
    // not be removed or written to afterwards.
    struct Writable {
        QString folder;
        ~Writable() { makeUnwritable(folder, false); }
    } writableAgain { folder };

    CSVExportViewController* sheet = openExportSheet(window);
    ASSERT_TRUE(sheet);
    sheet->chooseFileAndSave();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runUntil([&] { return (panel = sheet->findChild<QFileDialog*>()) != nullptr; }));
    panel->selectFile(QDir(folder).filePath(QStringLiteral("events.csv")));
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    // The warning sign marks a failure, so waiting for it skips any earlier status text.
    ASSERT_TRUE(
        runUntil([&] { return sheet->statusMessage()->text().startsWith(QStringLiteral("\u26A0")); }));
    // Linux reports EPERM, "Operation not permitted", for an immutable folder. Missing permission
    // bits would give "Permission denied" instead.
    EXPECT_EQ(sheet->statusMessage()->text(),
        QStringLiteral(
            "\u26A0\uFE0F The file \u201Cevents.csv\u201D could not be saved. Operation not permitted"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("events.csv"))));
    // Copying is no save: its failure would name no file.
    EXPECT_EQ(CSVExportViewController::statusText(CSVExportStatus::failed(QStringLiteral("Disk full")),
                  CSVExportViewController::StatusMode::copy, QStringLiteral("events.csv")),
        QStringLiteral("\u26A0\uFE0F Disk full"));
    sheet->doCancel();
}

} // namespace
