/*
 * Tests the CSV export sheet from its static helpers up to a finished export. Tables of cases
 * check column reordering and status wording without building a sheet. The fixture then opens real
 * sheets over small documents and follows edits from the controls into the exporter's
 * specification, the preview, the pasteboard or a file. The sheet refreshes and exports by way of
 * the event loop, so tests call settle() or wait for a condition before they read such results. A
 * counter in the restorable state's callback shows that a copy remembers the settings while
 * editing columns does not.
 */
#include <VellumarkApp/sheets/CSVExportViewController.h>

#include <VellumarkCSVUI/support/CSVFileFolder.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/files/UTTypes.h>

#include <Platform/defaults/UserDefaults.h>

#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// Builds a document of numbered events: the event at index i has the id E followed by i and the
// title T followed by i, so the first exported row starts with T0.
std::shared_ptr<EditingContext> contextWithPoints(int count)
{
    QList<TimelineDocumentBuilderElement> elements;
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "E" + QByteArray::number(i);
        // The numbers run through 1 to 12 and 1 to 28, which fit a month and a day of any month
        // whatever the count; i = 30 gives 7 and 3.
        elements.append({ test::pointEvent(
            id.constData(), 1 + i % 12, 1 + i % 28, RichText::fromString(u"T"_s + QString::number(i))) });
    }
    return test::contextWith(elements);
}

// Without a title row the output has one line for each event, which is what the newline counts in
// the preview tests rely on.
CSVExportSpec titlesAndStarts()
{
    CSVExportSpec spec;
    spec.encoding = CSVExportSpec::Encoding::utf8;
    spec.firstRowContainsColumnTitles = false;
    spec.columns = { CSVColumn::eventTitle(), CSVColumn::eventDate(CSVColumn::DateMode::startDate) };
    return spec;
}

QStringList columnIDs(const QList<CSVExportColumn>& columns)
{
    QStringList ids;
    for (const CSVExportColumn& column : columns)
        ids.append(column.id());
    return ids;
}

// The sheet refreshes on a later pass of the event loop.
void settle()
{
    // The condition never holds, so the call spends its whole time limit handling events. It is a
    // pause and not a check; where a result can be observed, the tests wait for that instead.
    test::processEventsUntil([] { return false; }, 20);
}

struct ReorderCase {
    const char* name;
    QList<int> dragged;
    // A gap counted in the list before the move: 0 is above the first row, and the number of rows,
    // here 5, is below the last.
    int dropAbove;
    QStringList expected;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const ReorderCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExportReorder : public ::testing::TestWithParam<ReorderCase> { };

TEST_P(CSVExportReorder, putsTheDraggedRowsIntoTheGapAsOneRun)
{
    const ReorderCase& c = GetParam();
    QList<CSVExportColumn> columns;
    for (const char* title : { "A", "B", "C", "D", "E" })
        columns.append(CSVColumn::staticString(QString::fromUtf8(title), QString(), QString()));
    QStringList titles;
    for (const CSVExportColumn& column :
        CSVExportViewController::reorderedColumns(columns, c.dragged, c.dropAbove))
        titles.append(column.title());
    EXPECT_EQ(titles, c.expected);
}

// The gap has to be corrected for dragged rows that lie above it. Moving rows 0 and 1 to gap 4
// leaves C, D, E; the gap becomes 4 - 2 = 2, and A, B go in before E.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExportReorder,
    ::testing::Values(ReorderCase { "firstAboveFourth", { 0 }, 3, { "B", "C", "A", "D", "E" } },
        ReorderCase { "lastAboveSecond", { 4 }, 1, { "A", "E", "B", "C", "D" } },
        ReorderCase { "twoAboveLast", { 0, 1 }, 4, { "C", "D", "A", "B", "E" } },
        ReorderCase { "toTheEnd", { 1 }, 5, { "A", "C", "D", "E", "B" } },
        ReorderCase { "intoItsOwnGap", { 2 }, 2, { "A", "B", "C", "D", "E" } }),
    [](const ::testing::TestParamInfo<ReorderCase>& info) { return std::string(info.param.name); });

TEST(CSVExportDrop, acceptsOnlyMovesBetweenRowsOfItsOwnTable)
{
    // The arguments say in turn whether the drag comes from this table, whether it would land on a
    // row, and whether it carries row indexes. Each refusal below changes just one of them.
    EXPECT_TRUE(CSVExportViewController::validateDrop(true, false, true));
    EXPECT_FALSE(CSVExportViewController::validateDrop(true, true, true)) << "onto a row";
    EXPECT_FALSE(CSVExportViewController::validateDrop(false, false, true)) << "from elsewhere";
    EXPECT_FALSE(CSVExportViewController::validateDrop(true, false, false)) << "without row indexes";
}

struct StatusCase {
    const char* name;
    CSVExportStatus status;
    CSVExportViewController::StatusMode mode;
    // No value means that there is nothing to show yet, which differs from an empty text.
    std::optional<QString> text;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExportStatusText : public ::testing::TestWithParam<StatusCase> { };

TEST_P(CSVExportStatusText, saysWhatTheExportIsDoing)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(CSVExportViewController::statusText(c.status, c.mode), c.text);
}

using Mode = CSVExportViewController::StatusMode;
// The percentage is not rounded, so 1 of 3 rows shows all the digits of the double, while 1 of 2
// still shows one decimal. An export of 0 rows must give 0.0 and not the result of dividing by
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExportStatusText,
    ::testing::Values(StatusCase { "preparing", CSVExportStatus::preparing(), Mode::copy, std::nullopt },
        StatusCase {
            "half", CSVExportStatus::exporting(1, 2), Mode::save, u"Exporting (50.0%): 1 of 2 rows"_s },
        StatusCase { "third", CSVExportStatus::exporting(1, 3), Mode::save,
            u"Exporting (33.333333333333336%): 1 of 3 rows"_s },
        StatusCase {
            "noEvents", CSVExportStatus::exporting(0, 0), Mode::copy, u"Exporting (0.0%): 0 of 0 rows"_s },
        StatusCase { "copied", CSVExportStatus::finished(3), Mode::copy, u"Copied"_s },
        StatusCase {
            "failed", CSVExportStatus::failed(u"Disk full"_s), Mode::save, u"\u26A0\uFE0F Disk full"_s }),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

class CSVExportSheet : public ::testing::Test {
protected:
    // The sheet takes its settings from the state when it is built, so a test calls restoreSpec()
    // first. The pause lets the first refresh happen before the sheet is handed over.
    std::unique_ptr<CSVExportViewController> sheetFor(const std::shared_ptr<EditingContext>& ec)
    {
        auto sheet = std::make_unique<CSVExportViewController>(*ec, state);
        settle();
        return sheet;
    }
    // Declared before the state whose callback increments it, so the counter is ready first and is
    // destroyed last.
    int invalidations = 0;
    CSVExportRestorableState state { [this] { ++invalidations; } };
};

TEST_F(CSVExportSheet, opensOnAllEventsWithTheRememberedSettings)
{
    CSVExportSpec remembered = titlesAndStarts();
    // This part of the remembered settings must not survive: with nothing selected, the sheet has
    // to fall back to the current filter.
    remembered.eventsToExport = EventsToExport::currentSelection();
    remembered.fieldSeparator = u";"_s;
    state.restoreSpec(remembered);
    const auto sheet = sheetFor(contextWithPoints(2));
    EXPECT_TRUE(sheet->radioAllEvents()->isChecked());
    EXPECT_FALSE(sheet->radioSelectedEvents()->isEnabled()) << "nothing is selected";
    EXPECT_EQ(sheet->exporter().spec().eventsToExport, EventsToExport::currentFilter());
    // A separator the pop-up lacks shows its first item; the specification keeps it.
    EXPECT_EQ(sheet->fieldSeparator()->currentIndex(), 0);
    EXPECT_EQ(sheet->exporter().spec().fieldSeparator, u";"_s);
    // Two events make two lines, and lines are joined by newlines with none at the end, so one is
    // expected.
    EXPECT_EQ(sheet->outputPreviewTextView()->toPlainText().count(u'\n'), 1);
    // Neither restoring the settings nor opening the sheet counts as a change to remember.
    EXPECT_EQ(invalidations, 0);
}

TEST_F(CSVExportSheet, previewShowsFiftyRowsWithTheNoteAndTabsAsArrows)
{
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(60));
    // The sheet itself is not shown, so isVisible() would be false; isVisibleTo() asks whether the
    // label would appear along with it.
    EXPECT_TRUE(sheet->outputPreviewStatus()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->outputPreviewStatus()->text(), u"(first 50 rows)"_s);
    // Of the 60 events only 50 reach the preview, and 50 lines are joined by 49 newlines.
    EXPECT_EQ(sheet->outputPreviewTextView()->toPlainText().count(u'\n'), 49);

    sheet->fieldSeparator()->setCurrentIndex(1);
    // Called by hand, because QComboBox emits activated() for a user's choice and not for an index
    // set in code.
    sheet->fieldSeparatorDidChange();
    settle();
    EXPECT_EQ(sheet->exporter().spec().fieldSeparator, u"\t"_s);
    const QString preview = sheet->outputPreviewTextView()->toPlainText();
    // In the preview a tab appears as an arrow between two thin spaces. This is for display only:
    // the specification checked above holds a real tab.
    EXPECT_TRUE(preview.startsWith(u"\"T0\"\u2009\u21E5\u2009\""_s)) << preview.left(20).toStdString();
    EXPECT_FALSE(preview.contains(u'\t'));
}

TEST_F(CSVExportSheet, addRemoveAndPresetsEditTheColumns)
{
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(1));
    QTableView* table = sheet->columnsTableView();

    // Nothing selected: an Empty column at the end, selected.
    EXPECT_FALSE(sheet->removeColumnButton()->isEnabled());
    sheet->addColumn();
    EXPECT_EQ(columnIDs(sheet->exporter().spec().columns),
        (QStringList { CSVColumn::eventTitle().id(),
            CSVColumn::eventDate(CSVColumn::DateMode::startDate).id(), CSVColumn::emptyColumn().id() }));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    // The two restored columns are rows 0 and 1, so the appended one is row 2.
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), 2);
    EXPECT_TRUE(sheet->removeColumnButton()->isEnabled());
    EXPECT_EQ(table->model()->index(2, 0).data().toString(), u"2"_s);

    // Row 1 selected: inserted there.
    table->selectRow(1);
    // The order is now title, Empty, start date, Empty. The new column takes index 1 and pushes
    // the start date down to 2.
    sheet->addColumn();
    EXPECT_EQ(sheet->exporter().spec().columns[1].id(), CSVColumn::emptyColumn().id());
    EXPECT_EQ(sheet->exporter().spec().columns.size(), 4);

    // Rows 1 and 3 removed together.
    table->clearSelection();
    // The Select flag adds to the selection and Rows widens it to the whole row, so the two calls
    // together select rows 1 and 3.
    table->selectionModel()->select(
        table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(
        table->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Both rows refer to the list before the removal. Taking out row 1 alone would move the old
    // row 3 to index 2, so the indexes must not be applied one after another from the top.
    sheet->removeSelectedColumns();
    EXPECT_EQ(columnIDs(sheet->exporter().spec().columns),
        (QStringList {
            CSVColumn::eventTitle().id(), CSVColumn::eventDate(CSVColumn::DateMode::startDate).id() }));
    // The selected rows are gone and no other row takes over the selection, so there is nothing
    // left to remove.
    EXPECT_FALSE(sheet->removeColumnButton()->isEnabled());

    // A row's pop-up retypes it; presets replace the list.
    sheet->columnTypeChanged(0, int(sheet->allAvailableColumns().size()) - 1);
    EXPECT_EQ(sheet->exporter().spec().columns[0].id(), sheet->allAvailableColumns().last().id());
    // Two rows are left, so row 7 does not exist, and in the next call the type index 10000 lies
    // beyond the available columns.
    sheet->columnTypeChanged(7, 0);
    sheet->columnTypeChanged(0, 10000);
    EXPECT_EQ(sheet->exporter().spec().columns.size(), 2) << "out-of-range actions change nothing";
    sheet->applyPresetComplete();
    const qsizetype complete = sheet->exporter().spec().columns.size();
    sheet->applyPresetMinimal();
    EXPECT_LT(sheet->exporter().spec().columns.size(), complete);
    EXPECT_EQ(table->model()->rowCount(), sheet->exporter().spec().columns.size());
    EXPECT_EQ(invalidations, 0) << "editing alone remembers nothing";
}

TEST_F(CSVExportSheet, copyRemembersTheSettingsAndSaysCopied)
{
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(2));
    sheet->fieldSeparator()->setCurrentIndex(1);
    sheet->fieldSeparatorDidChange();
    // A pasteboard of its own keeps the test away from the general one, and it is released at the
    // end.
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    sheet->copyToPasteboard(pasteboard);
    // The status text and the pasteboard contents are awaited separately, so the test does not
    // depend on which of them is ready first.
    ASSERT_TRUE(test::processEventsUntil([&] { return sheet->statusMessage()->text() == u"Copied"_s; }));
    ASSERT_TRUE(test::processEventsUntil([&] { return !pasteboard.items().isEmpty(); }));
    // The second type follows the separator chosen above: with a tab the rows are offered as TSV
    // beside the plain text.
    EXPECT_EQ(
        pasteboard.items().first().types(), (QStringList { UTTypes::idUTF8PlainText(), UTTypes::idTSV() }));
    EXPECT_EQ(state.spec().fieldSeparator, u"\t"_s);
    EXPECT_EQ(invalidations, 1);
    // QDialog's result stays 0 until the dialog is accepted, so 0 means that the sheet has not
    // ended with success.
    EXPECT_EQ(sheet->result(), 0) << "a copy leaves the sheet open";
    pasteboard.releaseGlobally();
}

TEST_F(CSVExportSheet, saveWritesTheFileAndEndsTheSheetOrShowsTheError)
{
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(2));
    // The folder does not exist, so the file cannot be created and the export must end in the
    // failed status.
    sheet->saveToFile(u"/nonexistent-dir/x/out.csv"_s);
    ASSERT_TRUE(
        test::processEventsUntil([&] { return sheet->statusMessage()->text().startsWith(u"\u26A0"_s); }));
    EXPECT_EQ(sheet->result(), 0) << "the sheet stays open";

    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    // The same sheet is used again, so a failed save must not block the next one.
    sheet->saveToFile(path);
    ASSERT_TRUE(test::processEventsUntil([&] { return sheet->result() == QDialog::Accepted; }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\"T0\","));
}

TEST_F(CSVExportSheet, editingAColumnKeepsTheListScrolledWhereItWas)
{
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(1));
    sheet->applyPresetComplete();
    // The size is kept small so that the complete preset is longer than the table. The sheet also
    // has to be shown, because the scroll bar gets its range from the layout.
    sheet->resize(760, 420);
    sheet->show();
    settle();
    QScrollBar* scroller = sheet->columnsTableView()->verticalScrollBar();
    ASSERT_GT(scroller->maximum(), 0) << "the list must be longer than its view";
    scroller->setValue(scroller->maximum());
    const int bottom = scroller->value();
    const int last = int(sheet->exporter().spec().columns.size()) - 1;

    // Retypes the last row, which is in view at the bottom. Rebuilding the list must not send the
    // scroll position back to the top.
    sheet->columnTypeChanged(last, 0);
    settle();
    EXPECT_EQ(sheet->exporter().spec().columns[last].id(), sheet->allAvailableColumns().first().id());
    EXPECT_EQ(scroller->value(), bottom);
    sheet->columnsTableView()->selectRow(last - 1);
    sheet->addColumn();
    settle();
    // The new column goes in near the bottom, and the view may move to show it. One row's height
    // upward is allowed; a jump to the top would fail.
    EXPECT_GE(scroller->value(), bottom - sheet->columnsTableView()->rowHeight(0));
}

TEST_F(CSVExportSheet, theSaveChooserOpensInTheFolderLastUsed)
{
    QTemporaryDir earlier;
    // Takes the path of a file but keeps its folder, so the file itself need not exist.
    CSVFileFolder::remember(earlier.filePath(u"earlier.csv"_s));
    state.restoreSpec(titlesAndStarts());
    const auto sheet = sheetFor(contextWithPoints(2));
    // Returns while the panel is still open, which is why the test can look the panel up by name
    // and answer it.
    sheet->chooseFileAndSave();
    auto* panel = sheet->findChild<QFileDialog*>(u"csvExportSavePanel"_s);
    ASSERT_NE(panel, nullptr);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(earlier.path()).canonicalPath());

    QTemporaryDir chosen;
    panel->selectFile(chosen.filePath(u"out.csv"_s));
    // The cast is needed because accept() is public in QDialog but protected in QFileDialog; the
    // call is virtual, so the panel's own version still runs.
    static_cast<QDialog*>(panel)->accept(); // what the Save or Open button does
    ASSERT_TRUE(test::processEventsUntil([&] { return sheet->result() == QDialog::Accepted; }));
    EXPECT_EQ(QDir(CSVFileFolder::last()).canonicalPath(), QDir(chosen.path()).canonicalPath());
    // The folder is kept in the shared standard defaults, so it is removed to keep it from later
    // tests.
    UserDefaults::standard().removeObject(CSVFileFolder::key);
}

} // namespace VELLUMARK_FILE_SCOPE
