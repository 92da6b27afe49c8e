/*
 * Drives the export sheet's parts from code and checks what they show and write: the file name,
 * the preview lines, the column editor and saving to disk. The editor works on a spec that the
 * test owns and reaches it through a binding, so edits can be read back from that variable at
 * once. Later preview refreshes and saves finish in the event loop, which is why those tests wait
 * with processEventsUntil() before checking.
 */
#include <VellumarkCSVUI/export/CSVExportItem.h>
#include <VellumarkCSVUI/export/CSVExportSpecView.h>
#include <VellumarkCSVUI/export/CSVExportView.h>

#include <VellumarkCore/editing/EditingContext.h>

#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

std::shared_ptr<EditingContext> twoEvents()
{
    return test::contextWith({ { test::pointEvent("E1", 1, 1, RichText::fromString(u"One"_s)) },
        { test::pointEvent("E2", 2, 1, RichText::fromString(u"Two"_s)) } });
}

CSVExportSpec titlesOnly()
{
    CSVExportSpec spec;
    spec.encoding = CSVExportSpec::Encoding::utf8;
    spec.columns = { CSVColumn::eventTitle() };
    return spec;
}

struct NameCase {
    const char* name;
    const char16_t* base;
    const char16_t* file;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExportItemName : public ::testing::TestWithParam<NameCase> { };

TEST_P(CSVExportItemName, addsTheCsvExtension)
{
    EXPECT_EQ(
        CSVExportItem::fileName(QString::fromUtf16(GetParam().base)), QString::fromUtf16(GetParam().file));
}

// An empty base name becomes export; otherwise the name is kept, spaces included, and .csv is
// added.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExportItemName,
    ::testing::Values(NameCase { "empty", u"", u"export.csv" },
        NameCase { "named", u"events", u"events.csv" }, NameCase { "dotted", u"Plan v2", u"Plan v2.csv" }),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(CSVExportViewPreview, showsTabsAsArrowsAndDropsBlankLines)
{
    // CR LF twice in a row and U+2028 followed by LF each leave an empty line between, so five
    // lines shrink to three.
    EXPECT_EQ(CSVExportView::previewLines(u"\"a\"\t\"b\"\r\n\r\n\"c\"\u2028\n\"d\""_s),
        (QStringList { u"\"a\"\u21E5\"b\""_s, u"\"c\""_s, u"\"d\""_s }));
    EXPECT_TRUE(CSVExportView::previewLines(QString()).isEmpty());
}

TEST(CSVExportSpecViewEditing, presetsReplaceAddAppendsAndDeletingEmpties)
{
    const std::shared_ptr<EditingContext> ec = twoEvents();
    // Declared before the view because the binding's lambdas hold a reference to it; it has to
    // outlive the view.
    CSVExportSpec spec = titlesOnly();
    CSVExportSpecView view(
        Binding<CSVExportSpec>([&] { return spec; }, [&](CSVExportSpec s) { spec = s; }), *ec);

    // The larger preset goes first, so that a smaller count after the second shows it replaced the
    // columns rather than adding to them.
    view.applyPreset(CSVColumns::ExportColumnSelection::fullExport);
    const qsizetype complete = spec.columns.size();
    view.applyPreset(CSVColumns::ExportColumnSelection::minimalExport);
    ASSERT_LT(spec.columns.size(), complete);
    for (const CSVExportColumn& column : spec.columns)
        EXPECT_TRUE(column.isInMinimalExport()) << column.id().toStdString();

    const qsizetype minimal = spec.columns.size();
    // Adding the same column twice is allowed: both copies go to the end, at positions minimal and
    // minimal + 1.
    view.addColumn(0);
    view.addColumn(0);
    ASSERT_EQ(spec.columns.size(), minimal + 2);
    EXPECT_EQ(spec.columns.last().id(), view.availableColumns().first().id());
    EXPECT_EQ(spec.columns[minimal].id(), view.availableColumns().first().id());
    EXPECT_EQ(view.columnList()->count(), spec.columns.size());

    view.columnList()->selectAll();
    view.deleteSelectedColumns();
    EXPECT_TRUE(spec.columns.isEmpty());

    view.selectedEventsSegment()->click();
    EXPECT_EQ(spec.eventsToExport, EventsToExport::currentSelection());
    view.fieldSeparator()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it itself.
    Q_EMIT view.fieldSeparator()->activated(1);
    EXPECT_EQ(spec.fieldSeparator, u"\t"_s);
    view.includeColumnTitles()->click();
    EXPECT_FALSE(spec.firstRowContainsColumnTitles);
}

TEST(CSVExportSpecViewEditing, editingKeepsTheColumnListScrolledWhereItWas)
{
    const std::shared_ptr<EditingContext> ec = twoEvents();
    CSVExportSpec spec = titlesOnly();
    CSVExportSpecView view(
        Binding<CSVExportSpec>([&] { return spec; }, [&](CSVExportSpec s) { spec = s; }), *ec);
    view.applyPreset(CSVColumns::ExportColumnSelection::fullExport);
    view.resize(400, 300);
    view.show();
    QScrollBar* scroller = view.columnList()->verticalScrollBar();
    // The scroll range is known only after layout in the event loop; with nothing to scroll, the
    // checks below would say nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return scroller->maximum() > 0; }))
        << "the list must be longer than its view";
    scroller->setValue(scroller->maximum());
    const int bottom = scroller->value();
    view.addColumn(0);
    // The extra row may lengthen the range, so the value may grow; a rebuilt list that lost its
    // place would fall back to 0.
    EXPECT_GE(scroller->value(), bottom);
    view.columnList()->setCurrentRow(view.columnList()->count() - 1);
    view.deleteSelectedColumns();
    // Only above zero, because removing a row shortens the range and may pull the position up.
    EXPECT_GT(scroller->value(), 0);
}

TEST(CSVExportViewSheet, previewFollowsTheSpecAndCancelCloses)
{
    const std::shared_ptr<EditingContext> ec = twoEvents();
    auto exporter = std::make_shared<CSVExporter>(*ec, titlesOnly());
    CSVExportView view(u""_s, exporter);
    // Before show() the preview holds only this placeholder; showing the sheet fills it at once.
    EXPECT_EQ(view.preview(), QStringList { u"PREVIEW"_s });
    view.show();
    EXPECT_EQ(view.preview(), (QStringList { u"\"Title\""_s, u"\"One\""_s, u"\"Two\""_s }));

    view.specView()->addColumn(0);
    // One column writes no separator, so a comma in the title line means the second column has
    // reached the preview.
    ASSERT_TRUE(test::processEventsUntil([&] { return view.preview().first().contains(u","_s); }));

    view.cancelButton()->click();
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_FALSE(view.isVisible());
}

// Saving to a file on a disk without room: an alert names the file and the
// system's reason, and the file keeps its old bytes; with room the same save
// replaces it.
TEST(CSVExportViewSheet, aSaveThatCannotBeWrittenIsSaidAndKeepsTheOldFile)
{
    const std::shared_ptr<EditingContext> ec = twoEvents();
    auto exporter = std::make_shared<CSVExporter>(*ec, titlesOnly());
    CSVExportView view(u""_s, exporter);
    const QString folder = test::makeScratchFolder(u"csv-full"_s);
    const QString path = QDir(folder).filePath(u"events.csv"_s);
    const QByteArray old = "old";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The alert runs its own loop: answered from a timer inside it.
    QString said;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        for (QMessageBox* box : view.findChildren<QMessageBox*>())
            if (box->isVisible()) {
                said = box->text();
                box->accept();
            }
    });
    answering.start(10);
    {
        // The limit holds until this block ends; eight bytes are too few for the title row and the
        // two titles.
        test::FileSizeLimit full(8);
        ASSERT_TRUE(full.isSet());
        view.saveTo(path);
        ASSERT_TRUE(test::processEventsUntil([&] { return !said.isEmpty() && !exporter->isExporting(); }));
    }
    EXPECT_EQ(said, u"The file “events.csv” could not be saved. "_s + test::FileSizeLimit::refusal());
    EXPECT_EQ(bytes(), old);
    // No partial or temporary file may be left beside the old one.
    EXPECT_EQ(test::filesIn(folder), QStringList { u"events.csv"_s });

    // Cleared so that the last check would see a new alert.
    said.clear();
    view.saveTo(path);
    ASSERT_TRUE(test::processEventsUntil([&] { return bytes() != old && !exporter->isExporting(); }));
    EXPECT_TRUE(bytes().contains("One"));
    EXPECT_TRUE(said.isEmpty());
}

} // namespace VELLUMARK_FILE_SCOPE
