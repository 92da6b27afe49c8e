/*
 * Exports and prints documents opened in real windows and inspects the resulting files, the PDFs
 * with the poppler command-line tools. One test takes a document through PNG export, PDF export,
 * printing, saving and reopening; the other prints a tall document and looks at where its page
 * breaks fall. Both write their input into a scratch folder first, and both are skipped when the
 * poppler tool they look for is not installed. The PDF checks match the text that pdfinfo and
 * pdftotext print, so they depend on the wording of those reports.
 */
#include "VellumarkApp/AppTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/print/PNGExportVC.h>
#include <VellumarkApp/print/PrintOperation.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>

#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QMap>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Blocks for up to 60 seconds. A tool that cannot be started or does not finish in time gives an
// empty string, so the caller's check for some text fails. Only standard output is returned; the
// exit code and the error output are not looked at.
QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A titled document of overlapping spans, one of them titled with a link.
std::unique_ptr<TimelineDocument> fieldNotes()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_title, QStringLiteral("Field Notes") } });
        for (int i = 0; i < 20; ++i) {
            // Event i runs from day 1 + i of January to day 1 + i of May, so E19 covers 20 January
            // to 20 May and all twenty spans overlap from 20 January to 1 May.
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)), std::nullopt,
                DateValue(2020, 1, 1 + i), DateValue(2020, 5, 1 + i));
            event.title = RichText::fromMultilineString(QStringLiteral("Survey %1").arg(i));
            // The link comes after the title is assigned, since the assignment replaces the whole
            // rich text. Only E0 has one, and both PDFs are searched for it.
            if (i == 0)
                event.title.setLink(QUrl(QStringLiteral("https://example.com/survey")));
            m.addOrReplace(event);
        }
    });
}

// Runs the print operation into a PDF file; the number of pages printed.
std::optional<int> printToPDF(PrintOperation& operation, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The result is empty when the operation gives no page count, and the callers assert on that
    // before they open the file.
    return operation.run(printer);
}

// Returns null when the window refuses the command or no sheet turns up among its children. The
// search takes a sheet it finds anywhere below the window, so an earlier one must be gone before
// the next is opened. The save path chooser is replaced with one that answers the given path; the
// lambda holds its own copy, as it is called after this function has returned.
PNGExportVC* openExportSheet(TimelineNSWindowController& window, const QString& path)
{
    if (!window.performCommand(QStringLiteral("qv_startPNGExport:")))
        return nullptr;
    auto* sheet = window.findChild<PNGExportVC*>();
    if (sheet)
        sheet->presenters.chooseSavePath
            = [path](QWidget*, PNGExportVC::ExportFormat, const QString&) { return path; };
    return sheet;
}

// `vellumark field-notes.vellumark`: export PNG and PDF through the sheet, print
// to a PDF file with the time index on every page, save, reopen.
TEST(PrintExportEndToEnd, ExportPrintSaveReopen)
{
    // pdfinfo is looked up as the sign that the package is there; pdftotext, used further down,
    // comes with it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString folder = makeScratchFolder(QStringLiteral("print-e2e"));
    const QString path
        = writeDocument(QDir(folder).filePath(QStringLiteral("field-notes.vellumark")), *fieldNotes());
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    // The document arrives while events are being processed, so the list has to be waited for
    // before its first entry is taken.
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window);

    // PNG through the sheet.
    const QString png = QDir(folder).filePath(QStringLiteral("field-notes.png"));
    PNGExportVC* sheet = openExportSheet(*window, png);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->documentName, QStringLiteral("field-notes"));
    sheet->pixelWidthField->setText(QStringLiteral("1200"));
    sheet->handleControlChange(sheet->pixelWidthField);
    // The generator may settle on a width other than the 1200 asked for, so the value is read back
    // and the saved image is compared with that.
    const int width = sheet->pngGen.pixelWidth();
    EXPECT_GT(width, 1000);
    sheet->saveToFile();
    const QImage image(png);
    EXPECT_EQ(image.width(), width);
    // A finished sheet deletes itself.
    ASSERT_TRUE(runUntil([&] {
        // Qt holds DeferredDelete events back when no event loop is running, so they are sent
        // explicitly here. The sheet has to be gone before the next openExportSheet, whose search
        // could otherwise return this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChild<PNGExportVC*>() == nullptr;
    }));

    // PDF through the sheet.
    const QString pdf = QDir(folder).filePath(QStringLiteral("field-notes.pdf"));
    sheet = openExportSheet(*window, pdf);
    ASSERT_TRUE(sheet);
    // The second entry of the picker selects PDF. The handler is then called directly, as for the
    // pixel width above.
    sheet->exportFormatPicker->setCurrentIndex(1);
    sheet->handleControlChange(sheet->exportFormatPicker);
    sheet->saveToFile();
    const QString exported = poppler(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(exported.contains(QRegularExpression(QStringLiteral("Title:\\s+Field Notes\n"))))
        << exported.toStdString();
    // The export puts everything on a single page, whereas the print below is split over several.
    EXPECT_TRUE(exported.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))))
        << exported.toStdString();
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), { QStringLiteral("-url"), pdf })
                    .contains(QStringLiteral("https://example.com/survey")));

    // Print to a PDF file: A4, the index on every page.
    const std::unique_ptr<PrintOperation> operation = document->printOperation();
    ASSERT_TRUE(operation);
    // Both settings have to be in place before the operation runs, as the page layout checked
    // below follows from them.
    operation->printInfo.setValue(PrintInfo::timeIndexOnEachPageKey, true);
    operation->printInfo.setValue(PrintInfo::pageFittingKey, PageFittingInstructions { 2, 2 });
    const QString printed = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    const std::optional<int> pages = printToPDF(*operation, printed);
    ASSERT_TRUE(pages);
    // Fitted into at most two pages across and two down.
    const Pagination& pagination = *operation->view.pagination;
    EXPECT_LE(pagination.cols, 2);
    EXPECT_LE(pagination.rows, 2);
    // Each cell of the grid is one printed page, so two columns by two rows would give 4. The
    // check after this one wants at least 2, so that more than one page is really involved.
    EXPECT_EQ(*pages, pagination.rows * pagination.cols);
    EXPECT_GE(*pages, 2);
    // Hands the finished operation back to the document. The time index setting made on
    // operation->printInfo is looked for in the reopened file at the end of the test.
    document->didPrint(true, *operation);
    const QString info = poppler(QStringLiteral("pdfinfo"), { printed });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(*pages))))
        << info.toStdString();
    // The optional fractions let pdfinfo report the A4 size either as whole points or with
    // decimals.
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))))
        << info.toStdString();
    // The print job is titled after the file, while the exported PDF above carries the title from
    // the document's metadata.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+field-notes\n"))))
        << info.toStdString();
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), { QStringLiteral("-url"), printed })
                    .contains(QStringLiteral("https://example.com/survey")));
    // The dash makes pdftotext write to standard output, which is what poppler() returns.
    const QString text = poppler(QStringLiteral("pdftotext"), { printed, QStringLiteral("-") });
    // For looking at the output: VELLUMARK_KEEP_OUTPUT=folder keeps the three files.
    if (const QString keep = qEnvironmentVariable("VELLUMARK_KEEP_OUTPUT"); !keep.isEmpty()) {
        for (const QString& file : { png, pdf, printed })
            QFile::copy(file, QDir(keep).filePath(QFileInfo(file).fileName()));
    }
    // E19 is the last event added, so finding its title shows that fitting did not cut off the end
    // of the document.
    EXPECT_TRUE(text.contains(QStringLiteral("Survey 19")));

    // The choices made for the print travel with the saved file.
    document->updateChangeCount(TimelineNSDocument::ChangeKind::done);
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Saving goes on after the command has returned. The window is closed only once it is done, so
    // that the file is complete when it is opened again.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // The controller's list is already empty; this drops the test's own reference too, so that it
    // does not keep the old document alive while the file is read again.
    document.reset();
    std::shared_ptr<TimelineNSDocument> reopened;
    // The callback stores through a reference to a local variable, so the wait below must see it
    // called before the test goes on.
    controller.openDocument(path, true,
        [&](std::shared_ptr<TimelineNSDocument> opened, bool, const auto&) { reopened = std::move(opened); });
    ASSERT_TRUE(runUntil([&] { return reopened != nullptr; }));
    EXPECT_TRUE(reopened->printInfo().timeIndexOnEachPage());
    EXPECT_FALSE(reopened->printInfo().pageFitting().asksForFitting())
        << "fitting is not kept with the document";
}

// Rows of events printed over several pages tall: a page break never cuts
// an event, so every title is printed whole on exactly one page.
TEST(PrintPageBreaks, EveryTitleIsPrintedWholeOnOnePage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString folder = makeScratchFolder(QStringLiteral("print-breaks"));
    constexpr int count = 90;
    const auto built = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        // One day: one row each.
        for (int i = 0; i < count; ++i) {
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)), std::nullopt,
                DateValue(2020, 1, 1), DateValue(2020, 1, 1));
            event.title = RichText::fromString(QStringLiteral("Release party %1").arg(i));
            m.addOrReplace(event);
        }
    });
    const QString path = writeDocument(QDir(folder).filePath(QStringLiteral("parties.vellumark")), *built);
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    const std::unique_ptr<PrintOperation> operation = document->printOperation();
    ASSERT_TRUE(operation);
    const QString printed = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    const std::optional<int> pages = printToPDF(*operation, printed);
    ASSERT_TRUE(pages);
    // With a single row of pages there would be no break to test, so the test stops here in that
    // case.
    ASSERT_GE(operation->view.pagination->rows, 2);
    QMap<QString, int> printedOn;
    for (int page = 1; page <= *pages; ++page) {
        // The same number for -f and -l limits the text to one page, so a title split by a page
        // break cannot be joined up again by the extraction.
        const QString text = poppler(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), printed,
                QStringLiteral("-") });
        // The digits are matched greedily: Release party 12 counts for 12 and not also for 1.
        const QRegularExpression title(QStringLiteral("Release party \\d+"));
        for (const QRegularExpressionMatch& match : title.globalMatch(text))
            ++printedOn[match.captured()];
    }
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("Release party %1").arg(i);
        // value() gives 0 for a title that was never found, so a lost title fails here just like
        // one that is printed on two pages.
        EXPECT_EQ(printedOn.value(title), 1) << title.toStdString();
    }
}

} // namespace
} // namespace vellumark::test
