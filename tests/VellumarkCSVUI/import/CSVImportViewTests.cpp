/*
 * Exercises the CSV import interface from the column form up to the whole dialog, over a document
 * built by the editing test support. The form tests drive a view through a binding to a spec held
 * by the fixture, so a choice can be checked both in the spec and in the pickers. The preview
 * tests read a small text through a real importer and send mouse and help events straight to the
 * grid. The dialog tests click its buttons; validation and import finish later, so the event loop
 * runs until the button text or the dialog result changes.
 */
#include <VellumarkCSVUI/import/CSVImportPreviewView.h>
#include <VellumarkCSVUI/import/CSVImportSpecView.h>
#include <VellumarkCSVUI/import/CSVImportView.h>
#include <VellumarkCSVUI/support/CSVStatusLine.h>

#include <QvAppKitExtensions/declarative/Popover.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

QList<CSVImportSpecView::ColumnChoice> choicesFor(const TimelineDocument& document)
{
    // The list starts with a choice built from no column, so the importable columns begin at index
    // 1.
    QList<CSVImportSpecView::ColumnChoice> choices { CSVImportSpecView::ColumnChoice {} };
    for (const CSVColumn& column : CSVColumns::allImportableColumns(&document))
        choices.append({ column });
    return choices;
}

// Holds the spec that the form reads and writes. The binding in editor() captures this fixture, so
// a view must not outlive it; the tests keep their views as locals, which go first.
class CSVImportSpecEditor : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::contextWith({});
    CSVImportSpec spec;
    // Builds a form for count file columns. Without names the rows are numbered. The getter hands
    // out a copy of spec, so a change reaches the fixture only through the setter, and a direct
    // change to spec reaches the view only through refresh().
    std::unique_ptr<CSVImportSpecView> editor(std::int64_t count, std::optional<QStringList> names = std::nullopt)
    {
        return std::make_unique<CSVImportSpecView>(count, std::move(names), QList<CustomPropertyDef> {},
            Binding<CSVImportSpec>([this] { return spec; }, [this](CSVImportSpec s) { spec = std::move(s); }),
            choicesFor(ec->doc()));
    }
};

TEST_F(CSVImportSpecEditor, rowsAreNamedFromTheFileOrNumbered)
{
    EXPECT_TRUE(editor(0)->columnPickers().isEmpty());
    const auto numbered = editor(2);
    EXPECT_EQ(numbered->rowName(0), u"Column 1"_s);
    EXPECT_EQ(numbered->rowName(1), u"Column 2"_s);
    // A name from the file takes the place of the number, so row 0 is "When" and not "Column 1".
    EXPECT_EQ(editor(1, QStringList { u"When"_s })->rowName(0), u"When"_s);
}

TEST_F(CSVImportSpecEditor, choosingKindsExtendsAndIgnoringShortensTheColumns)
{
    const auto view = editor(3);
    // Typing row 2 of an empty spec must grow the columns to three, with entries 0 and 1 left
    // unset, because a column is found by its position in the list.
    view->setRowType(2, CSVColumn::eventTitle().id());
    ASSERT_EQ(spec.columns.size(), 3);
    EXPECT_FALSE(spec.columns[0]);
    EXPECT_EQ(view->rowType(2), CSVColumn::eventTitle().id());
    EXPECT_EQ(view->columnPickers()[2]->currentText(), CSVColumn::eventTitle().title());
    EXPECT_EQ(view->columnPickers()[0]->currentText(), u"(Ignored)"_s);

    // The title column becomes the update key; ignoring it drops the key.
    spec.incrementalUpdateKey = 2;
    // The key was written to the spec directly, past the view's own setters, so the picker shows
    // it only after a refresh.
    view->refresh();
    EXPECT_EQ(view->updateKeyPicker()->currentText(), CSVColumn::eventTitle().title());
    // Ignoring the last typed column also trims the unset ones before it: unset, unset, title
    // becomes an empty list, not three unset entries.
    view->setRowType(2, std::nullopt);
    EXPECT_TRUE(spec.columns.isEmpty());
    EXPECT_FALSE(spec.incrementalUpdateKey);
    EXPECT_EQ(view->updateKeyPicker()->currentText(), u"(none)"_s);
}

TEST_F(CSVImportSpecEditor, updateKeyOffersTheFirstTitleAndLocksOnAnIdentifierColumn)
{
    const auto view = editor(3);
    view->setRowType(0, CSVColumn::eventTitle().id());
    view->setRowType(1, CSVColumn::eventTitle().id());
    const auto options = view->updateKeyOptions();
    // Two title columns give two options, not three: the entry at index 0, then file column 0. The
    // second title column is not offered as a key.
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[1].second, 0);
    EXPECT_TRUE(view->updateKeyPicker()->isEnabled());

    // An identifier column takes the key over by itself: it moves to column 2 without a choice in
    // the picker, which is disabled so that the key cannot be changed there.
    view->setRowType(2, CSVColumn::internalEventID().id());
    EXPECT_FALSE(view->updateKeyPicker()->isEnabled());
    EXPECT_EQ(spec.incrementalUpdateKey, 2);
    EXPECT_EQ(view->updateKeyPicker()->currentText(), CSVColumn::internalEventID().title());
}

TEST_F(CSVImportSpecEditor, togglesWriteTheirPolicies)
{
    const auto view = editor(1);
    view->stopAfterFirstError()->click();
    EXPECT_EQ(spec.badRowPolicy, CSVImportBadRowPolicy::abortAndRollback);
    view->singleRow()->click();
    EXPECT_EQ(spec.eventInsertionMode, ImportedEventInsertionMode::inOneRow);
    // The same toggle is clicked a second time, so the policy has to return from abortAndRollback
    // to skipAndContinue; a handler that only ever set the first value would fail here.
    view->stopAfterFirstError()->click();
    EXPECT_EQ(spec.badRowPolicy, CSVImportBadRowPolicy::skipAndContinue);
    view->firstRowContainsColumnTitles()->click();
    EXPECT_TRUE(spec.firstRowContainsColumnTitles);
}

TEST(CSVImportPreviewTitles, namesOrNumbersOrNothing)
{
    // The arguments are the names, the column count and the limit. Without names, the smaller of
    // count and limit decides how many numbered titles are made.
    EXPECT_EQ(CSVImportPreviewView::columnTitles(std::nullopt, 3, 50),
        (QStringList { u"Column 1"_s, u"Column 2"_s, u"Column 3"_s }));
    EXPECT_TRUE(CSVImportPreviewView::columnTitles(std::nullopt, 0, 50).isEmpty());
    // Given names are not padded: one name for three columns stays one title.
    EXPECT_EQ(CSVImportPreviewView::columnTitles(QStringList { u"A"_s }, 3, 50), QStringList { u"A"_s });
    // The limit holds for numbered titles as well, so a million columns yield two strings.
    EXPECT_EQ(CSVImportPreviewView::columnTitles(std::nullopt, 1'000'000, 2),
        (QStringList { u"Column 1"_s, u"Column 2"_s }));
    EXPECT_EQ(CSVImportPreviewView::columnTitles(QStringList { u"A"_s, u"B"_s, u"C"_s }, 3, 2),
        (QStringList { u"A"_s, u"B"_s }));
}

// A file far wider than a sheet can show: the form and the preview show
// their first columns and say how many the file has; a file within the
// bounds shows every column and no note.
TEST(CSVImportWideFile, theSheetShowsTheFirstColumnsAndSaysHowManyThereAre)
{
    const QLocale before;
    // The notes are expected to say "1,234", and that comma depends on the default locale. The
    // default belongs to the whole process, so the earlier one is kept in before.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::shared_ptr<EditingContext> ec = test::contextWith({});
    QString row;
    // Day numbers run from 01 to 28 and start over: i = 27 gives 2020-01-28 and i = 28 gives
    // 2020-01-01, so each field is a real date. The first field has no comma before it, which
    // makes exactly 1234 fields.
    for (int i = 0; i < 1234; ++i)
        row += (i ? u","_s : QString()) + u"2020-01-"_s + QString::number(1 + i % 28).rightJustified(2, u'0');
    CSVImporter wide(row + u'\n' + row + u'\n', LocaleChoice::use(u"en_US"_s), ec);
    ASSERT_EQ(wide.columnCount(), 1234);
    CSVImportView view(wide);
    // The form and the preview have separate bounds, 100 columns here and 50 below. Two rows of 50
    // columns make the 100 preview cells.
    EXPECT_EQ(view.specView()->columnPickers().size(), 100);
    EXPECT_EQ(view.specView()->columnsNote(), u"Only the first 100 of 1,234 columns are shown."_s);
    EXPECT_EQ(view.previewView()->cells().size(), 2 * 50);
    EXPECT_EQ(view.previewView()->titles().size(), 50);
    EXPECT_EQ(view.previewColumnsNote()->text(), u"Only the first 50 of 1,234 columns are shown."_s);
    EXPECT_FALSE(view.previewColumnsNote()->isHidden());

    CSVImporter narrow(u"Title,Date\nA,2020-01-01\n"_s, LocaleChoice::use(u"en_US"_s), ec);
    CSVImportView fits(narrow);
    EXPECT_EQ(fits.specView()->columnPickers().size(), 2);
    EXPECT_TRUE(fits.specView()->columnsNote().isEmpty());
    EXPECT_TRUE(fits.previewColumnsNote()->isHidden());
    QLocale::setDefault(before);
}

// The preview of a file with a long field and a date that cannot be read:
// titles over the cells, the long field cut to the cell width, the unreadable
// date underlined, and a click on it opening its error until a second click.
class CSVImportPreviewCells : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::contextWith({});
    // Members are built in the order they are declared: importer takes ec and view takes importer,
    // so these three must stay in this order. Row numbers in the tests leave out the title line:
    // Launch is row 0, Oops is row 1 and the row of 300 letters is row 2.
    CSVImporter importer { u"Title,Date\nLaunch,2020-03-01\nOops,not a date\n"_s + QString(300, u'x')
            + u",2020-03-02\n"_s,
        LocaleChoice::use(u"en_US"_s), ec };
    CSVImportPreviewView view { importer };

    // Finds a cell by its position in the file, whatever the order of cells(). A missing cell
    // fails the test but still returns a default one, so the caller runs on.
    CSVImportPreviewView::Cell cell(int row, int column) const
    {
        for (const CSVImportPreviewView::Cell& cell : view.cells())
            if (cell.row == row && cell.column == column)
                return cell;
        ADD_FAILURE() << "no cell at " << row << ", " << column;
        return {};
    }
    // Gives the place in cells(), the number errorShown() is compared with, or -1 if there is no
    // such cell.
    qsizetype indexOf(int row, int column) const
    {
        const QList<CSVImportPreviewView::Cell> cells = view.cells();
        for (qsizetype i = 0; i < cells.size(); ++i)
            if (cells[i].row == row && cells[i].column == column)
                return i;
        return -1;
    }
    // Presses the left button at the centre of a rectangle given in grid coordinates. No release
    // follows, so the grid has to act on the press. sendEvent() delivers before it returns, and
    // the caller can check the outcome at once.
    void click(const QRect& rect)
    {
        const QPointF at = QRectF(rect).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, view.grid()->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.grid(), &press);
    }
    // Looks among the grid's descendants and passes over hidden popovers, since a closed one may
    // still exist as an object. Null means that none is on screen.
    Popover* shownPopover() const
    {
        for (Popover* popover : view.grid()->findChildren<Popover*>())
            if (popover->isVisible())
                return popover;
        return nullptr;
    }
};

TEST_F(CSVImportPreviewCells, titlesAndCellsAreLaidOutInColumnsWithLongFieldsCut)
{
    EXPECT_EQ(view.titles(), (QStringList { u"Title"_s, u"Date"_s }));
    // Three data rows of two columns; the titles are not counted as cells.
    ASSERT_EQ(view.cells().size(), 6);
    const CSVImportPreviewView::Cell wide = cell(2, 0);
    // A cell keeps the whole field in content, while text holds what is drawn, cut and ended with
    // an ellipsis.
    EXPECT_EQ(wide.content, QString(300, u'x'));
    EXPECT_TRUE(wide.text.endsWith(u"\u2026"_s));
    EXPECT_LE(wide.rect.width(), CSVImportPreviewView::maximumCellWidth);
    EXPECT_EQ(cell(0, 0).text, u"Launch"_s);
    // Each column starts at one edge; each row lies below the one before.
    for (int row = 1; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            EXPECT_EQ(cell(row, column).rect.left(), cell(0, column).rect.left()) << row << ", " << column;
            EXPECT_GT(cell(row, column).rect.top(), cell(row - 1, column).rect.bottom()) << row << ", " << column;
        }
    // The second column has to start beyond the widest cell of the first, even when compared with
    // a short row.
    EXPECT_GT(cell(0, 1).rect.left(), wide.rect.right());
    EXPECT_TRUE(QRect(QPoint(), view.grid()->minimumSize()).contains(wide.rect));
}

TEST_F(CSVImportPreviewCells, onlyTheFailedCellIsUnderlined)
{
    EXPECT_EQ(cell(1, 1).parsingStatus.kind, CSVImporter::PreviewParsingStatus::Kind::failed);
    // At its minimum size the grid has room for the cells, so their rectangles can be looked up in
    // the grabbed image.
    view.grid()->resize(view.grid()->minimumSize());
    const QImage image = view.grid()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Searches the lowest four pixel rows of a cell for a reddish pixel; bottom() and right() are
    // inclusive in QRect, hence the <= tests. Black text (0, 0, 0) fails on red and a white ground
    // (255, 255, 255) fails on green, so neither counts as an underline.
    auto underlined = [&](const QRect& rect) {
        for (int y = rect.bottom() - 3; y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 180 && pixel.green() < 140 && pixel.blue() < 170)
                    return true;
            }
        return false;
    };
    // Checks every cell, so a stray underline fails the test just as a missing one does.
    for (const CSVImportPreviewView::Cell& each : view.cells())
        EXPECT_EQ(underlined(each.rect), each.row == 1 && each.column == 1) << each.row << ", " << each.column;
}

TEST_F(CSVImportPreviewCells, aClickOnAFailedCellTogglesItsErrorAndOnOthersDoesNothing)
{
    view.show();
    // One click goes to a date that was read, the other to the title beside the unreadable date: a
    // failure belongs to its cell, not to its row.
    click(cell(0, 1).rect);
    click(cell(1, 0).rect);
    EXPECT_FALSE(view.errorShown());
    EXPECT_FALSE(shownPopover());

    const CSVImportPreviewView::Cell failed = cell(1, 1);
    click(failed.rect);
    EXPECT_EQ(view.errorShown(), indexOf(1, 1));
    Popover* popover = shownPopover();
    ASSERT_TRUE(popover);
    auto* message = qobject_cast<QLabel*>(popover->content());
    ASSERT_TRUE(message);
    EXPECT_FALSE(failed.parsingStatus.message.isEmpty());
    EXPECT_EQ(message->text(), failed.parsingStatus.message);

    click(failed.rect);
    EXPECT_FALSE(view.errorShown());
    EXPECT_FALSE(shownPopover());
}

TEST_F(CSVImportPreviewCells, aCutFieldShowsItsWholeTextOnHoverAndTheGridIsNamed)
{
    view.show();
    // Sends the help event Qt itself sends once the pointer has rested, so the test need not wait
    // for the tooltip delay.
    auto hover = [&](const QRect& rect) {
        QHelpEvent help(QEvent::ToolTip, rect.center(), view.grid()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(view.grid(), &help);
    };
    hover(cell(2, 0).rect);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString(300, u'x'));
    // A field shown whole has no tip: the open one goes.
    hover(cell(0, 0).rect);
    // QToolTip hides after a short delay, not at once, so the event loop has to run until it is
    // gone.
    EXPECT_TRUE(test::processEventsUntil([] { return !QToolTip::isVisible(); }));
    EXPECT_FALSE(view.grid()->accessibleName().isEmpty());
}

TEST(CSVImportDialog, validatesThenImportsAndClosesAfterTheImport)
{
    std::shared_ptr<EditingContext> ec = test::contextWith({});
    ec->setIsEditing(true);
    auto importer = std::make_unique<CSVImporter>(
        u"Title,Date\nLaunch,2020-03-01\nOops,not a date\n"_s, LocaleChoice::use(u"en_US"_s), ec);
    CSVImportDialogiOS dialog(std::move(importer));
    CSVImportView* view = dialog.findChild<CSVImportView*>();
    ASSERT_TRUE(view);
    // One rule is visible before validation and two after it, when the status line has text.
    EXPECT_EQ(view->visibleRuleCount(), 1);
    EXPECT_EQ(dialog.primaryButton()->text(), u"Validate"_s);

    dialog.primaryButton()->click();
    // Validation ends while the event loop runs; the change of the button from "Validate" to
    // "Import" is the sign to go on. The second click would otherwise come too early.
    ASSERT_TRUE(test::processEventsUntil([&] { return dialog.primaryButton()->text() == u"Import"_s; }));
    EXPECT_EQ(view->visibleRuleCount(), 2);
    EXPECT_FALSE(view->statusLine()->text().isEmpty());
    EXPECT_TRUE(view->specView()->isEnabled());
    EXPECT_FALSE(view->previewView()->cells().isEmpty());

    dialog.primaryButton()->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return dialog.result() == QDialog::Accepted; }));
    // The row with the unreadable date does not stop the import: the dialog is accepted and the
    // good row is in the document.
    EXPECT_TRUE(ec->doc().eventNamed(u"Launch"_s));
}

TEST(CSVImportDialog, cancelWithoutARunCloses)
{
    std::shared_ptr<EditingContext> ec = test::contextWith({});
    CSVImportDialogiOS dialog(
        std::make_unique<CSVImporter>(u"Title\nA\n"_s, LocaleChoice::use(u"en_US"_s), ec));
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
