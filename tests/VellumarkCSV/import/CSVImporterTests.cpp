/*
 * Drives the importer that stands between a CSV text and the open document. Preview and column
 * names can be read right after construction, while an import started with startImport() finishes
 * through the event loop, so tests wait with finish() before they look at the result. They then
 * compare the status, the number of events in the shared context and the log of edits. A real
 * import must show up as a single edit, and a dry run, a failure or a conflict with the user's own
 * edit must add none.
 */
#include <VellumarkCSV/importer/CSVImporter.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Kind = CSVImporter::PreviewParsingStatus::Kind;
using State = CSVImportStatus::State;

class Importer : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();
    // Declared after ec because it is built from it; members are destroyed in reverse order, so
    // the log also goes first.
    std::unique_ptr<test::IntentLog> intents = std::make_unique<test::IntentLog>(*ec);

    // Shares ec with the importer, so what an import commits can be seen through the test's own
    // ec->doc().
    std::unique_ptr<CSVImporter> importer(const QString& text)
    {
        return std::make_unique<CSVImporter>(text, LocaleChoice::use(u"en_US"_s), ec);
    }
    // The optional status is tested before it is dereferenced. Callers assert the result, because
    // their next lines use importStatus() without checking it.
    static bool finish(CSVImporter& importer)
    {
        return test::processEventsUntil([&] {
            return !importer.isRunning() && importer.importStatus() && importer.importStatus()->isFinished();
        });
    }
};

TEST_F(Importer, titleRowGivesColumnNamesAndAtMostAHundredPreviewRows)
{
    QString text = u"Title,Date\n"_s;
    // More rows than the preview takes: 150 rows of data give 100 preview rows. The title row is
    // not one of them, so the first preview row is "Event 0".
    for (int i = 0; i < 150; ++i)
        text += u"Event %1,2021-01-01\n"_s.arg(i);
    const auto imp = importer(text);
    EXPECT_TRUE(imp->spec().firstRowContainsColumnTitles);
    EXPECT_EQ(imp->columnNames(), (QStringList { u"Title"_s, u"Date"_s }));
    EXPECT_EQ(imp->columnCount(), 2);
    ASSERT_EQ(imp->previewGrid().size(), 100);
    EXPECT_EQ(imp->previewGrid().first(), (QStringList { u"Event 0"_s, u"2021-01-01"_s }));
    EXPECT_EQ(imp->previewParsingStatus().size(), 100);
}

TEST_F(Importer, unknownTitlesAreIgnoredColumnsShownByName)
{
    // "Priority" names no known column, so column(1) is null, yet the title from the file is still
    // shown above it.
    const auto imp = importer(u"Title,Priority,Date\r\nParty,High,2021-01-01\r\n"_s);
    EXPECT_EQ(imp->columnNames(), (QStringList { u"Title"_s, u"Priority"_s, u"Date"_s }));
    EXPECT_EQ(imp->spec().column(1), nullptr);
    // The line break that ends the file adds no row to the preview.
    EXPECT_EQ(imp->previewGrid(), (QList<QStringList> { { u"Party"_s, u"High"_s, u"2021-01-01"_s } }));
    EXPECT_EQ(imp->previewParsingStatus().size(), 1);
}

TEST_F(Importer, previewShowsTheFirstLineAndParsesIt)
{
    const auto imp = importer(u"\"  Launch\nday\",2021-03-01,x\nParty,not a date,y"_s);
    // The columns are set by hand so that the result does not hang on detection. The third field
    // has no column, which makes its status irrelevant and not successful or failed.
    imp->modifySpec([](CSVImportSpec& spec) {
        spec.columns = { CSVColumn::eventTitle(), CSVColumn::eventDate(CSVColumn::DateMode::startDate) };
    });
    const QList<QStringList> grid = imp->previewGrid();
    ASSERT_EQ(grid.size(), 2);
    // The grid trims the title and cuts it at its first line break; the field in the file is still
    // "  Launch" followed by "day".
    EXPECT_EQ(grid[0][0], u"Launch"_s);
    const auto statuses = imp->previewParsingStatus();
    EXPECT_EQ(statuses[0][0].kind, Kind::successful);
    EXPECT_EQ(statuses[0][1].kind, Kind::successful);
    EXPECT_EQ(statuses[0][2].kind, Kind::irrelevant);
    EXPECT_EQ(statuses[1][1].kind, Kind::failed);
    EXPECT_FALSE(statuses[1][1].message.isEmpty());
}

TEST_F(Importer, whichChangesClearACompletedStatus)
{
    const auto imp = importer(u"Launch,2021-03-01\nParty,2021-04-01"_s);
    imp->startImport(true);
    ASSERT_TRUE(finish(*imp));
    ASSERT_TRUE(imp->importStatus()->isCompleted());

    // Neither the insertion mode nor the key changes how the fields are read, so the result of the
    // dry run still stands.
    imp->modifySpec([](CSVImportSpec& s) { s.eventInsertionMode = ImportedEventInsertionMode::inOneRow; });
    imp->modifySpec([](CSVImportSpec& s) { s.incrementalUpdateKey = 0; });
    // No bad rows: the policy does not matter either.
    imp->modifySpec([](CSVImportSpec& s) { s.badRowPolicy = CSVImportBadRowPolicy::abortAndRollback; });
    EXPECT_TRUE(imp->importStatus().has_value());
    // The locale decides how dates are read, so the old result no longer applies and is dropped.
    imp->modifySpec([](CSVImportSpec& s) { s.locale = LocaleChoice::use(u"de_DE"_s); });
    EXPECT_FALSE(imp->importStatus().has_value());

    // The status was just cleared, so a second run is needed before the next change can be seen to
    // clear it.
    imp->startImport(true);
    ASSERT_TRUE(finish(*imp));
    imp->modifySpec([](CSVImportSpec& s) { s.fieldSeparator = u"\t"_s; });
    EXPECT_FALSE(imp->importStatus().has_value());
    // The text has no tabs, so after the change each line is a single field.
    EXPECT_EQ(imp->columnCount(), 1);
}

TEST_F(Importer, afterBadRowsThePolicyMatters)
{
    const auto imp = importer(u"Launch,2021-03-01\nParty,2021-04-01\nOops,never"_s);
    imp->startImport(true);
    ASSERT_TRUE(finish(*imp));
    ASSERT_EQ(imp->importStatus()->badRowCount, 1);
    // With a bad row on record, stopping at the first error would give another outcome than the
    // one shown, so the same change of policy now clears the status.
    imp->modifySpec([](CSVImportSpec& s) { s.badRowPolicy = CSVImportBadRowPolicy::abortAndRollback; });
    EXPECT_FALSE(imp->importStatus().has_value());
}

TEST_F(Importer, dryRunChangesNothingAndAnImportIsOneEdit)
{
    const auto imp = importer(u"Launch,2021-03-01\nParty,2021-04-01\nOops,never"_s);
    const qsizetype before = ec->doc().events().size();
    imp->startImport(true);
    ASSERT_TRUE(finish(*imp));
    EXPECT_EQ(imp->importStatus()->statusText(), u"\u26A0\uFE0F 2 events found, 1 skipped"_s);
    EXPECT_EQ(ec->doc().events().size(), before);
    EXPECT_TRUE(intents->intents.isEmpty());

    // The importer can be used again after a dry run; the real import reads the text anew and
    // keeps the two good rows.
    imp->startImport(false);
    ASSERT_TRUE(finish(*imp));
    EXPECT_EQ(imp->importStatus()->statusText(), u"\u26A0\uFE0F 2 events imported, 1 skipped"_s);
    EXPECT_EQ(ec->doc().events().size(), before + 2);
    // Two events were added but one edit was logged, so the import reaches the document in a
    // single step.
    EXPECT_EQ(intents->intents, (QStringList { u"Import CSV"_s }));
}

TEST_F(Importer, aFloodOfStatusesStillCompletesWithOneEdit)
{
    QString text;
    // 3000 rows give the job many occasions to report progress. However many reports arrive, the
    // result must be committed once and the final state must be completed.
    for (int i = 0; i < 3000; ++i)
        text += u"Event %1,2021-01-01\n"_s.arg(i);
    const auto imp = importer(text);
    imp->startImport(false);
    ASSERT_TRUE(finish(*imp));
    EXPECT_EQ(imp->importStatus()->state, State::completed);
    EXPECT_EQ(imp->importStatus()->goodRowCount, 3000);
    EXPECT_EQ(intents->intents, (QStringList { u"Import CSV"_s }));
}

TEST_F(Importer, aFailedImportCommitsNothing)
{
    // "Launch" is read before the bad row stops the import, but it must not reach the document
    // either.
    const auto imp = importer(u"Launch,2021-03-01\nOops,never\nParty,2021-04-01"_s);
    imp->modifySpec([](CSVImportSpec& s) { s.badRowPolicy = CSVImportBadRowPolicy::abortAndRollback; });
    imp->startImport(false);
    ASSERT_TRUE(finish(*imp));
    EXPECT_EQ(imp->importStatus()->state, State::failed);
    EXPECT_TRUE(intents->intents.isEmpty());
}

TEST_F(Importer, noTitleColumnFailsAtOnce)
{
    // Both rows hold nothing but a date, so detection finds no title column. The spec is rejected
    // inside startImport(), before anything runs, which is why there is no call to finish() here.
    const auto imp = importer(u"2021-03-01\n2021-04-01"_s);
    imp->startImport(false);
    EXPECT_FALSE(imp->isRunning());
    ASSERT_TRUE(imp->importStatus());
    EXPECT_EQ(imp->importStatus()->error->inputError->error.errorCase(),
        InputError::ErrorType::Case::importRequiresEventTitle);
}

TEST_F(Importer, anEditMadeDuringTheImportIsNotReverted)
{
    const auto imp = importer(u"Launch,2021-03-01\nParty,2021-04-01"_s);
    const qsizetype before = ec->doc().events().size();
    imp->startImport(false);
    // The user edits the document before the import's result arrives.
    ec->doc().update(u"Delete"_s, [](TimelineDocument::Mutation& m) { m.deleteEvent(test::eventID("E3")); });
    // The result arrives while the event loop runs here, after the deletion. It was computed from
    // the older document, and committing it would bring E3 back, so the import fails instead.
    ASSERT_TRUE(finish(*imp));
    EXPECT_EQ(imp->importStatus()->state, State::failed);
    EXPECT_EQ(
        imp->importStatus()->statusText(), u"\u26A0\uFE0F "_s + CSVImporter::documentChangedDescription());
    // One event fewer: the deletion stands and neither imported event was added.
    EXPECT_EQ(ec->doc().events().size(), before - 1);
    EXPECT_EQ(intents->intents, (QStringList { u"Delete"_s }));
}

TEST_F(Importer, startingAnImportCancelsTheValidation)
{
    const auto imp = importer(u"Launch,2021-03-01\nParty,2021-04-01"_s);
    imp->startImport(true);
    // Called while the dry run is still under way. The newer run takes its place, so the status
    // that finishes belongs to the real import and the log holds one edit.
    imp->startImport(false);
    ASSERT_TRUE(finish(*imp));
    EXPECT_FALSE(imp->importStatus()->dryRun);
    EXPECT_EQ(intents->intents, (QStringList { u"Import CSV"_s }));
}

TEST_F(Importer, cancelMarksTheStatusCanceled)
{
    const auto imp = importer(u"Launch,2021-03-01"_s);
    imp->startImport(true);
    // Takes effect before the event loop runs again: the importer is no longer running and its
    // status is already canceled.
    imp->cancel();
    EXPECT_FALSE(imp->isRunning());
    EXPECT_EQ(imp->importStatus()->state, State::canceled);
}

TEST_F(Importer, fileOfInvalidUTF8OpensWithReplacementCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A byte E9 followed by a comma is not valid UTF-8. It is decoded as the replacement character
    // U+FFFD, and the rest of the text is kept.
    file.write("Caf\xE9,2021-01-01\n");
    // Closing writes out what QFile has buffered; without it the importer could find the file
    // empty.
    file.close();
    const auto imp = CSVImporter::fromFile(QUrl::fromLocalFile(path), LocaleChoice::use(u"en_US"_s), ec);
    EXPECT_TRUE(imp->fileContents().startsWith(u"Caf\uFFFD"_s));
    // A file that cannot be opened is reported by an exception and not by a null importer.
    EXPECT_THROW(CSVImporter::fromFile(
                     QUrl::fromLocalFile(dir.filePath(u"none.csv"_s)), LocaleChoice::useSystemSettings(), ec),
        InputError);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
