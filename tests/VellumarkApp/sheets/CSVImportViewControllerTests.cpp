/*
 * Drives the CSV import sheet with small CSV texts written in the tests and checks what the user
 * would see against what the importer holds. A test builds a sheet over an importer and a shared
 * document, changes the spec or a control, and lets the event loop run, because the sheet
 * refreshes itself later and jobs finish later. It then reads the widgets' models, the spec or the
 * document's events. The parameterized part runs one validation per sample text and also checks
 * how the status line is painted, down to glyphs and pixel colour.
 */
#include <VellumarkApp/sheets/CSVImportViewController.h>

#include <VellumarkCSVUI/support/CSVFileFolder.h>
#include <VellumarkCSVUI/support/CSVStatusLine.h>

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/defaults/UserDefaults.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// The tests compare by the name, which the sheet shows as a column title, while the identifier
// ties the definition to the one in the document: P2 below must be the same P2 the fixture puts
// there.
CustomPropertyDef property(const char* id, const char* name)
{
    CustomPropertyDef def;
    def.id = DocumentElementID<CustomPropertyDef>(QString::fromUtf8(id));
    def.name = QString::fromUtf8(name);
    def.type = CustomPropertyType::number(1);
    return def;
}

// googletest builds a new fixture for each test, so events imported by one test are not in the
// document of the next.
class CSVSheet : public ::testing::Test {
protected:
    // The document starts with two custom properties and no events. The two properties account for
    // the 2 in the count of column options, and the lack of events lets tests compare the final
    // event count directly.
    std::shared_ptr<EditingContext> ec = EditingContext::building(true, [] {
        return QList<TimelineDocumentBuilderElement> { TimelineDocumentBuilderElement {
                                                           property("P1", "Size") },
            TimelineDocumentBuilderElement { property("P2", "Cost") } };
    });

    // The locale is fixed to en_US so that dates such as 1/2/2020 and the English status texts do
    // not depend on the machine. The importer gets the fixture's own context, so what it imports
    // can be read back through ec.
    std::unique_ptr<CSVImportViewController> sheetFor(const QString& text)
    {
        auto sheet = std::make_unique<CSVImportViewController>(
            std::make_unique<CSVImporter>(text, LocaleChoice::use(QStringLiteral("en_US")), ec));
        return sheet;
    }
    // Call this after changing the spec and before reading a widget; otherwise the old menu or
    // selection is still there.
    static void settle(CSVImportViewController& sheet)
    {
        // The refresh runs on a later pass of the event loop.
        bool done = false;
        // Posted to the sheet's own queue, this call runs behind the calls already posted there,
        // so once done is set, the refresh that was pending has had its turn. The second wait has
        // a condition that never holds, so it simply runs to its limit of 20 and picks up work the
        // refresh posted in turn.
        QMetaObject::invokeMethod(
            &sheet, [&] { done = true; }, Qt::QueuedConnection);
        test::processEventsUntil([&] { return done; });
        test::processEventsUntil([&] { return false; }, 20);
    }
    // Reads the menu in its displayed order, including the leading "(none)", so the comparisons
    // also fix the order of the keys.
    static QStringList updateKeyItems(const CSVImportViewController& sheet)
    {
        QStringList items;
        for (int i = 0; i < sheet.updateKeyPicker()->count(); ++i)
            items.append(sheet.updateKeyPicker()->itemText(i));
        return items;
    }
    // The table is turned on its side: each row stands for one column of the file, with its name
    // in cell 0 and its kind in cell 1.
    static QStringList columnNames(const CSVImportViewController& sheet)
    {
        QStringList names;
        QAbstractItemModel* model = sheet.columnsTableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    // The status is checked for null before use, as there may be none yet. The comma expression
    // settles the sheet and yields true, so buttons are up to date when a test reads them. If the
    // wait fails, && skips the settling and the result is false, which stops the caller's
    // ASSERT_TRUE.
    static bool finished(CSVImportViewController& sheet)
    {
        return test::processEventsUntil([&] {
            return !sheet.importer().isRunning() && sheet.importer().importStatus()
                && sheet.importer().importStatus()->isFinished();
        }) && (settle(sheet), true);
    }
};

TEST_F(CSVSheet, columnsWithoutTitlesAreNumbered)
{
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01,x\nParty,2021-02-01,y"));
    // Neither row reads as titles, so the names are made from the position, counted from 1.
    // Section 2 of the preview header is therefore "Column 3".
    EXPECT_EQ(sheet->availableColumns(), (QStringList { "Column 1", "Column 2", "Column 3" }));
    EXPECT_EQ(columnNames(*sheet), sheet->availableColumns());
    EXPECT_EQ(sheet->filePreviewTableView()->model()->headerData(2, Qt::Horizontal).toString(), "Column 3");
    // The third column has no kind.
    EXPECT_EQ(sheet->columnsTableView()->model()->index(2, 1).data().toString(), "(Ignored)");
    // The options: nothing, then every importable column of the document.
    EXPECT_EQ(sheet->columnOptions().size(), 1 + 19 + 2 + 1);
    // The first option is empty and means that the column is ignored. Other tests rely on this
    // when they pass option 0.
    EXPECT_FALSE(sheet->columnOptions().first());
}

TEST_F(CSVSheet, choosingIgnoredRemovesTheKindAndTrailingEntries)
{
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01\nParty,2021-02-01"));
    // Both columns get a kind from the content alone. The sizes below are counted from this
    // starting point.
    ASSERT_EQ(sheet->importer().spec().columns.size(), 2);
    // Option 0 takes the kind from column 1. An ignored column at the end needs no entry, so the
    // list shrinks from 2 to 1 instead of keeping an empty one.
    sheet->columnTypeChanged(1, 0);
    EXPECT_EQ(sheet->importer().spec().columns.size(), 1);
    sheet->columnTypeChanged(4, 1); // title at 4: grows with ignored columns
    EXPECT_EQ(sheet->importer().spec().columns.size(), 5);
    sheet->columnTypeChanged(1, 99); // out of range: ignored
    EXPECT_EQ(sheet->importer().spec().columns.size(), 5);
}

TEST_F(CSVSheet, updateKeyMenuOffersTheFirstOfEachKeyColumn)
{
    const auto sheet = sheetFor(QStringLiteral("a,b,c,d\n"));
    // The spec is set directly, so the result does not hang on what the importer guesses from a
    // single row. Title occurs twice but is offered once, Cost is offered as a custom property,
    // and the start date is not offered, which leaves three entries with "(none)".
    sheet->importer().modifySpec([](CSVImportSpec& spec) {
        spec.columns = { CSVColumn::eventTitle(), CSVColumn::eventTitle(),
            CSVColumn::eventCustomProperty(property("P2", "Cost")),
            CSVColumn::eventDate(CSVColumn::DateMode::startDate) };
    });
    settle(*sheet);
    EXPECT_EQ(updateKeyItems(*sheet), (QStringList { "(none)", "Title", "Cost" }));
    EXPECT_TRUE(sheet->updateKeyPicker()->isEnabled());

    // Column 3 changes from start date to identifier. An identifier column is added to the menu,
    // becomes the key by itself and locks the picker.
    sheet->importer().modifySpec(
        [](CSVImportSpec& spec) { spec.setColumn(CSVColumn::internalEventID(), 3); });
    settle(*sheet);
    EXPECT_EQ(updateKeyItems(*sheet).last(), "Vellumark ID");
    EXPECT_EQ(sheet->updateKeyPicker()->currentText(), "Vellumark ID");
    EXPECT_FALSE(sheet->updateKeyPicker()->isEnabled());
}

TEST_F(CSVSheet, choosingAnUpdateKeyWritesTheSpec)
{
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01\nParty,2021-02-01"));
    // The picker is set from code and configurationChanged is then called by hand, so the test
    // covers the handler and not the signals that lead to it.
    sheet->updateKeyPicker()->setCurrentIndex(sheet->updateKeyPicker()->findText("Title"));
    sheet->configurationChanged();
    // The spec stores the position of the column in the file, not that of the menu entry: Title is
    // column 0 here, though "(none)" comes before it in the menu.
    EXPECT_EQ(sheet->importer().spec().incrementalUpdateKey, 0);
    // One call to configurationChanged must carry over both boxes, each to its own field of the
    // spec.
    sheet->singleRowOptionCheck()->setChecked(true);
    sheet->stopAfterFirstErrorOptionCheck()->setChecked(true);
    sheet->configurationChanged();
    EXPECT_EQ(sheet->importer().spec().eventInsertionMode, ImportedEventInsertionMode::inOneRow);
    EXPECT_EQ(sheet->importer().spec().badRowPolicy, CSVImportBadRowPolicy::abortAndRollback);
}

TEST_F(CSVSheet, unknownSeparatorSelectsTheFirst)
{
    const auto sheet = sheetFor(QStringLiteral("Launch;2021-01-01"));
    // The semicolon goes in behind the picker's back. Having no entry for it, the picker shows
    // entry 0 instead of an empty selection.
    sheet->importer().modifySpec([](CSVImportSpec& spec) { spec.fieldSeparator = QStringLiteral(";"); });
    settle(*sheet);
    EXPECT_EQ(sheet->fieldSeparator()->currentIndex(), 0);
}

// What the buttons and options do in each state of a run.
TEST_F(CSVSheet, enablingFollowsTheRun)
{
    // The third row has a date that cannot be read, so a run gives two events and one skipped row,
    // and the details button has something to show.
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01\nParty,2021-02-01\nOops,never"));
    EXPECT_EQ(sheet->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(sheet->startImportButton()->isEnabled());

    // The job goes on after this call returns. The checks that follow must come before the event
    // loop runs again, or they would see the finished state.
    sheet->performValidation();
    EXPECT_EQ(sheet->cancelButton()->text(), "Stop");
    EXPECT_FALSE(sheet->dialogEnabled());
    EXPECT_FALSE(sheet->fieldSeparator()->isEnabled());
    ASSERT_TRUE(finished(*sheet));
    EXPECT_EQ(sheet->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(sheet->dialogEnabled());
    EXPECT_TRUE(sheet->startImportButton()->isEnabled());
    EXPECT_EQ(sheet->validationResult()->text(), QStringLiteral("\u26A0\uFE0F 2 events found, 1 skipped"));
    EXPECT_FALSE(sheet->moreDetailsButton()->isHidden());

    // Cancel while running stops the job and keeps the sheet.
    sheet->performValidation();
    sheet->cancel();
    // The button text and the enabled state follow the stop on a later pass, so they are read
    // after settling.
    settle(*sheet);
    EXPECT_FALSE(sheet->importer().isRunning());
    EXPECT_EQ(sheet->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(sheet->dialogEnabled());
    EXPECT_EQ(sheet->result(), 0);

    // An import ends differently from a validation: the button says "Close" and the controls stay
    // off, so the same file cannot be run again from this sheet.
    sheet->performImport();
    ASSERT_TRUE(finished(*sheet));
    EXPECT_EQ(sheet->cancelButton()->text(), "Close");
    EXPECT_FALSE(sheet->dialogEnabled());
    EXPECT_FALSE(sheet->startValidationButton()->isEnabled());
    // Two validations came before the import. A count of 2 shows that they added nothing and that
    // the bad row was left out.
    EXPECT_EQ(ec->doc().events().size(), 2);
}

// A file exported from a document with a property this one lacks: the
// unknown title is an ignored column shown by its name, the final line
// break adds no preview row, and the details give each error its lines.
TEST_F(CSVSheet, aFileFromAnotherDocumentReadsAsATitledFile)
{
    // The first data row ends in April before it starts in May, which makes it the error. The
    // second has an empty end date, which is accepted.
    const auto sheet = sheetFor(QStringLiteral("Title,Priority,Date,End Date\r\n"
                                               "Backwards,High,2021-05-01,2021-04-01\r\n"
                                               "Fine,Low,2021-01-01,\r\n"));
    EXPECT_EQ(columnNames(*sheet), (QStringList { "Title", "Priority", "Date", "End Date" }));
    EXPECT_EQ(sheet->columnsTableView()->model()->index(1, 1).data().toString(), "(Ignored)");
    EXPECT_EQ(sheet->columnsTableView()->model()->index(3, 1).data().toString(), "End Date");
    EXPECT_EQ(sheet->filePreviewTableView()->model()->rowCount(), 2);

    sheet->performValidation();
    ASSERT_TRUE(finished(*sheet));
    EXPECT_EQ(sheet->validationResult()->text(), QStringLiteral("\u26A0\uFE0F 1 event found, 1 skipped"));
    sheet->show(); // the report then opens over the sheet and returns at once
    sheet->showMoreDetails();
    // The report is looked up among the sheet's descendants, so it must be created under the sheet
    // for this to find it.
    auto* report = sheet->findChild<QTextEdit*>(QStringLiteral("reportText"));
    ASSERT_NE(report, nullptr);
    // Rows are numbered as in the file, with the title line as row 1, so the first data row is row
    // 2. Only the start is compared, which leaves the rest of the report free to change.
    EXPECT_TRUE(report->toPlainText().startsWith(
        QStringLiteral("Summary:\nSuccessful rows: 1\nUnsuccessful rows: 1\n\nErrors:\n"
                       "Start and end dates are out of order\n(row 2)")))
        << report->toPlainText().toStdString();
}

TEST_F(CSVSheet, theFileChooserOpensInTheFolderLastUsed)
{
    QTemporaryDir earlier;
    // A file path goes in and its folder is kept. The file itself is never created.
    CSVFileFolder::remember(earlier.filePath(QStringLiteral("earlier.csv")));
    QWidget window;
    bool presented = false;
    CSVImportViewController::chooseFileAndBeginImport(
        &window, ec, [&](std::unique_ptr<CSVImporter>) { presented = true; });
    // The panel can be found here because the call returns while it is open, and the result
    // arrives later through the callback.
    auto* panel = window.findChild<QFileDialog*>(QStringLiteral("csvImportOpenPanel"));
    ASSERT_NE(panel, nullptr);
    // Temporary folders may be reached through symbolic links, so both sides are resolved before
    // comparing.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(earlier.path()).canonicalPath());

    QTemporaryDir chosen;
    QFile file(chosen.filePath(QStringLiteral("events.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Launch,2021-01-01\n");
    file.close();
    panel->selectFile(file.fileName());
    // QFileDialog makes accept protected while QDialog has it public, hence the cast. The function
    // is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept(); // what the Save or Open button does
    EXPECT_TRUE(presented);
    EXPECT_EQ(QDir(CSVFileFolder::last()).canonicalPath(), QDir(chosen.path()).canonicalPath());
    // The remembered folder is a setting shared by the whole process and would otherwise carry
    // over into later tests.
    UserDefaults::standard().removeObject(CSVFileFolder::key);
}

TEST_F(CSVSheet, cancelWithoutAJobCloses)
{
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01"));
    // The sheet has to be visible first, or the final check would pass without cancel doing
    // anything.
    sheet->show();
    sheet->cancel();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(CSVSheet, headerClickSelectsTheColumnRow)
{
    const auto sheet = sheetFor(QStringLiteral("Launch,2021-01-01\nParty,2021-02-01"));
    sheet->previewColumnClicked(1);
    ASSERT_EQ(sheet->columnsTableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(sheet->columnsTableView()->selectionModel()->selectedRows().first().row(), 1);
    // The weights are compared with each other, since the plain weight depends on the platform's
    // font.
    const QFont bold = sheet->filePreviewTableView()->model()->index(0, 1).data(Qt::FontRole).value<QFont>();
    const QFont plain = sheet->filePreviewTableView()->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
    EXPECT_GT(bold.weight(), plain.weight());
    // The file has two columns, so 7 is out of range and the selection stays on row 1.
    sheet->previewColumnClicked(7);
    EXPECT_EQ(sheet->columnsTableView()->selectionModel()->selectedRows().first().row(), 1);
}

// Identifiers in a file name events that were there before the import:
// into a document without them, every row is an event of its own, even
// where its identifier is one the import has just given an earlier row.
TEST_F(CSVSheet, identifiersOfAnotherDocumentAddEveryRow)
{
    // The identifiers are out of order on purpose. If new events are numbered from E1, First
    // becomes E1, and the second row, which names E1, must still not overwrite it.
    const auto sheet = sheetFor(QStringLiteral("Title,Date,Tags,Vellumark ID\n"
                                               "First,1/1/2020,t1,E3\n"
                                               "Second,1/2/2020,t2,E1\n"
                                               "Third,1/3/2020,t3,E2\n"
                                               "Fourth,1/4/2020,t4,E10\n"
                                               "Fifth,1/5/2020,t5,E6\n"));
    // The identifier column is the key, and the choice stays locked to it.
    EXPECT_EQ(sheet->updateKeyPicker()->currentText(), "Vellumark ID");
    EXPECT_FALSE(sheet->updateKeyPicker()->isEnabled());

    sheet->performValidation();
    ASSERT_TRUE(finished(*sheet));
    EXPECT_EQ(sheet->importer().importStatus()->statusText(), QStringLiteral("\u2705 5 events found"));
    sheet->performImport();
    ASSERT_TRUE(finished(*sheet));
    EXPECT_EQ(sheet->importer().importStatus()->statusText(), QStringLiteral("\u2705 5 events imported"));

    // Keyed by title, a merged row would show up as a missing title or as tags from the wrong row.
    // The tags are sorted so that their stored order does not matter.
    QMap<QString, QStringList> tagsByTitle;
    for (const Event& event : ec->doc().events()) {
        QStringList tags(event.tags.cbegin(), event.tags.cend());
        tags.sort();
        tagsByTitle.insert(event.title.string(), tags);
    }
    EXPECT_EQ(tagsByTitle,
        (QMap<QString, QStringList> { { "First", { "t1" } }, { "Second", { "t2" } }, { "Third", { "t3" } },
            { "Fourth", { "t4" } }, { "Fifth", { "t5" } } }));
}

// The glyphs a label's text is drawn with that its fonts lack (drawn as
// boxes).
int missingGlyphs(const QLabel& label)
{
    // The text is laid out with the label's own font, since glyph runs exist only after a layout.
    // One line is enough, as the glyphs are counted and not placed.
    QTextLayout layout(label.text(), label.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    // Font fallback can split a text into several runs, so all of them are added up. Glyph index 0
    // is the one a font uses for a character it does not have.
    for (const QGlyphRun& run : layout.glyphRuns())
        missing += int(std::count(run.glyphIndexes().cbegin(), run.glyphIndexes().cend(), 0u));
    return missing;
}

// One sample run and what the sheet must show after it. The file member is the CSV text itself,
// not a path, and words is the status without its leading emoji.
struct StatusCase {
    const char* name;
    QString file;
    bool stopAtFirstError;
    CSVStatusLine::Symbol symbol;
    QString words;
    // The symbol's colour, told by its strongest channels.
    bool (*colored)(const QColor&);
    bool detailsShown;
};

// Red alone fails on green, white fails on blue and the success green fails on red. A colour such
// as (255, 170, 0) passes.
bool amber(const QColor& c)
{
    return c.red() > 200 && c.green() > 120 && c.blue() < 80;
}

// googletest finds this by argument lookup and uses it to print the parameter; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVSheetStatus : public CSVSheet, public ::testing::WithParamInterface<StatusCase> { };

// The status begins with an emoji our fonts lack: it is drawn as a symbol
// in front of words that every glyph of the font can show.
TEST_P(CSVSheetStatus, showsItsSymbolAndWordsWithoutMissingGlyphs)
{
    const StatusCase& c = GetParam();
    const auto sheet = sheetFor(c.file);
    if (c.stopAtFirstError)
        sheet->stopAfterFirstErrorOptionCheck()->click();
    // The symbol counts as visible only if the windows around it are shown.
    sheet->show();
    sheet->performValidation();
    ASSERT_TRUE(finished(*sheet));
    const CSVStatusLine& line = *sheet->validationResult();
    // The line keeps the importer's full text, emoji included, while its label holds only the
    // words.
    EXPECT_EQ(line.text(), sheet->importer().importStatus()->statusText());
    EXPECT_EQ(line.symbol(), c.symbol);
    EXPECT_EQ(line.label()->text(), c.words);
    EXPECT_EQ(missingGlyphs(*line.label()), 0);

    auto* symbol = line.findChild<QWidget*>(QStringLiteral("statusSymbol"));
    ASSERT_NE(symbol, nullptr);
    ASSERT_TRUE(symbol->isVisible());
    const QImage drawn = symbol->grab().toImage();
    // Takes a point in the middle near the bottom edge: for a 16 by 16 image that is pixel (8,
    // 14). The colour tests need the symbol's own colour there, so a change to its shape may call
    // for another point.
    const QColor sample = drawn.pixelColor(drawn.width() / 2, drawn.height() * 7 / 8);
    EXPECT_TRUE(c.colored(sample)) << sample.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(!sheet->moreDetailsButton()->isHidden(), c.detailsShown);
}

// In the last sample the quote opens in row 2 and closes in row 6, so the difference is 4 lines.
// All five lines form one title, followed by the date 1/5/2020, which makes one event and no
// skipped row; the warning comes from the quote alone.
INSTANTIATE_TEST_SUITE_P(CSVSheet, CSVSheetStatus,
    ::testing::Values(
        StatusCase { "completed_run", QStringLiteral("Launch,2021-01-01\nParty,2021-02-01\n"), false,
            CSVStatusLine::Symbol::success, QStringLiteral("2 events found"),
            [](const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }, false },
        // Rows skipped, or nothing read at all: no check mark beside them.
        StatusCase { "a_row_skipped", QStringLiteral("Launch,2021-01-01\nParty,never\n"), false,
            CSVStatusLine::Symbol::warning, QStringLiteral("1 event found, 1 skipped"), amber, true },
        StatusCase { "no_row_read", QStringLiteral("Title,Date\nParty,never\n"), false,
            CSVStatusLine::Symbol::warning, QStringLiteral("0 events found, 1 skipped"), amber, true },
        // A quote opened by mistake that closes four lines later: the row is
        // read as written, even when the run stops at the first bad row, and
        // the row where the quote begins is named.
        StatusCase { "quote_closing_rows_later",
            QStringLiteral("Title,Date\n\"Launch,1/1/2020\nReview,1/2/2020\nParty,1/3/2020\nDemo,1/4/"
                           "2020\nWrap\",1/5/2020\n"),
            true, CSVStatusLine::Symbol::warning,
            QStringLiteral("1 event found. The quoted field that begins in row 2 closes only 4 lines later, "
                           "taking in lines that read as rows of their own"),
            amber, true }),
    test::PrintedName());
} // namespace VELLUMARK_FILE_SCOPE
