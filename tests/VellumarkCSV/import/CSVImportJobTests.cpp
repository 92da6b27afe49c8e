/*
 * Feeds short CSV texts to an import job and checks the row counts, the error and warning logs,
 * the status texts and the events that result. The fixture's run() executes the job to its end, so
 * a test can read status() and doc() as soon as it returns. The job leaves the context's document
 * as it was and shows its events in job->doc(), which is why tests compare the size of job->doc()
 * with that of ec->doc(). Specs come from titleDateSpec() or keyedSpec(), where column indexes
 * count from zero. The tests at the end fill a CSVImportStatus by hand and need no job.
 */
#include <VellumarkCSV/job/CSVImportJob.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using M = CSVColumn::DateMode;
using State = CSVImportStatus::State;

// Title is column 0 and start date column 1, so a column that a test appends gets index 2. The
// locale is fixed so that the reading of dates and numbers does not depend on the machine's
// settings.
CSVImportSpec titleDateSpec()
{
    CSVImportSpec spec({ CSVColumn::eventTitle(), CSVColumn::eventDate(M::startDate) });
    spec.locale = LocaleChoice::use(u"en_US"_s);
    return spec;
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own context from
// csvFixtureContext().
class ImportJob : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();

    // Calls main() directly on the calling thread, so the job is done when this returns. The
    // caller owns the job; a status kept beyond it must be a copy, as in the tests that write
    // run(...)->status() into a local value.
    std::unique_ptr<CSVImportJob> run(const QString& text, const CSVImportSpec& spec, bool dryRun = false)
    {
        auto job = std::make_unique<CSVImportJob>(text, ec->doc(), spec, dryRun);
        job->main();
        return job;
    }
    // An event without a track counts as 0, and so does a document without events, so the result
    // can serve as the base for the tracks expected of new events.
    std::int64_t highestTrack() const
    {
        std::int64_t highest = 0;
        for (const Event& event : ec->doc().events())
            highest = std::max(highest, event.track.value_or(0));
        return highest;
    }
};

TEST_F(ImportJob, blankRowsAreNeitherGoodNorBad)
{
    // An empty text has no rows to count. In the second text the rows are empty, a single space,
    // and two fields of white space around a comma; a separator alone does not make a row count as
    // bad.
    for (const QString& text : { QString(), u"\n \n\t,  \n"_s }) {
        const CSVImportStatus status = run(text, titleDateSpec())->status();
        EXPECT_EQ(status.state, State::completed);
        EXPECT_EQ(status.goodRowCount, 0);
        EXPECT_EQ(status.badRowCount, 0);
    }
}

TEST_F(ImportJob, titleRowIsSkippedAndErrorsCountRowsFromIt)
{
    CSVImportSpec spec = titleDateSpec();
    // The title row is still row 0 for error positions, although it is not imported and is in
    // neither count.
    spec.firstRowContainsColumnTitles = true;
    const auto job = run(u"Title,Date\nA,not a date\nB,2021-01-01\n"_s, spec);
    const CSVImportStatus status = job->status();
    EXPECT_EQ(status.goodRowCount, 1);
    EXPECT_EQ(status.badRowCount, 1);
    ASSERT_EQ(status.errorLog.size(), 1);
    const InputError& error = *status.errorLog[0].inputError;
    // Positions are stored from zero and shown from one: the bad date has rowNumber 1 and
    // columnNumber 1, and both texts below say row 2, column 2. The summary names the column
    // first, the details name the row first.
    EXPECT_EQ(error.rowNumber, 1);
    EXPECT_EQ(error.columnNumber, 1);
    EXPECT_EQ(error.offendingText, u"not a date"_s);
    EXPECT_TRUE(CSVImportStatus::errorSummary(status.errorLog[0]).endsWith(u" (column 2, row 2)"_s));
    EXPECT_TRUE(status.details(spec).string().contains(u"(row 2, column 2)"_s));
    // Row A is dropped as a whole, title included, so B is the one event added.
    EXPECT_EQ(job->doc().events().size(), ec->doc().events().size() + 1);
    // Rows skipped: a warning, not the check mark of a file read whole.
    EXPECT_EQ(status.statusText(), u"\u26A0\uFE0F 1 event imported, 1 skipped"_s);
}

TEST_F(ImportJob, shortRowsFail)
{
    // The empty entry skips a column but keeps its place, so the date is looked for at index 2.
    // "A,x" ends at index 1 and is therefore too short. The row of spaces after it is shorter
    // still, but it is blank and does not raise the count.
    CSVImportSpec spec({ CSVColumn::eventTitle(), std::nullopt, CSVColumn::eventDate(M::startDate) });
    const CSVImportStatus status = run(u"A,x\n   \n"_s, spec)->status();
    EXPECT_EQ(status.badRowCount, 1);
    EXPECT_EQ(status.errorLog[0].inputError->error.errorCase(),
        InputError::ErrorType::Case::importRowHasTooFewColumns);
}

TEST_F(ImportJob, twentyFiveBadRowsLogTwenty)
{
    QString text;
    // Each row fails on its date. The count goes on to 25 while the log stops at 20 entries, so
    // the size of errorLog must not be used as the number of bad rows.
    for (int i = 0; i < 25; ++i)
        text += u"Bad,never\n"_s;
    const CSVImportSpec spec = titleDateSpec();
    const CSVImportStatus status = run(text, spec)->status();
    EXPECT_EQ(status.badRowCount, 25);
    EXPECT_EQ(status.errorLog.size(), 20);
    EXPECT_TRUE(status.details(spec).string().contains(u"First 20 errors:"_s));
}

TEST_F(ImportJob, stopAtTheFirstBadRow)
{
    CSVImportSpec spec = titleDateSpec();
    // A is read and counted, B fails, and C is not reached, which is why the good count stays at 1
    // in a failed import. The error that stopped the job is also held in status.error, apart from
    // the log.
    spec.badRowPolicy = CSVImportBadRowPolicy::abortAndRollback;
    const CSVImportStatus status = run(u"A,2021-01-01\nB,never\nC,2021-01-02"_s, spec)->status();
    EXPECT_EQ(status.state, State::failed);
    EXPECT_EQ(status.badRowCount, 1);
    EXPECT_EQ(status.goodRowCount, 1);
    EXPECT_EQ(status.error->inputError->offendingText, u"never"_s);
    EXPECT_TRUE(status.statusText().startsWith(u"\u26A0\uFE0F "_s));
    EXPECT_TRUE(status.details(spec).string().contains(u"(Stopped after first error)"_s));
}

TEST_F(ImportJob, detailsGiveEachErrorItsOwnLinesAndItsRow)
{
    CSVImportSpec spec = titleDateSpec();
    spec.columns.append(CSVColumn::eventDate(M::endDateInclusive));
    // Row 1 starts on 1 May and ends on 1 April. That error belongs to two columns at once, so its
    // entry names the row without a column or an offending text. Row 2 fails on one field and
    // gives both. Row 3 has an empty end date, which is allowed.
    const CSVImportStatus status
        = run(u"Backwards,2021-05-01,2021-04-01\nUnread,never,\nFine,2021-01-01,"_s, spec)->status();
    ASSERT_EQ(status.errorLog.size(), 2);
    EXPECT_EQ(status.details(spec).string(),
        u"Summary:\nSuccessful rows: 1\nUnsuccessful rows: 2\n\nErrors:\n"
        "Start and end dates are out of order\n(row 1)\n\n"_s
            + status.errorLog[1].localizedDescription() + u": never\n(row 2, column 2)\n\n"_s);
}

TEST_F(ImportJob, dryRunStoresNothing)
{
    // A dry run counts rows as a real one does but adds no event and hands out no identifiers, so
    // code that reads eventIDs must expect an empty list. The status text says "found" where a
    // real import says "imported".
    const auto job = run(u"A,2021-01-01\nB,2021-01-02"_s, titleDateSpec(), true);
    EXPECT_EQ(job->status().goodRowCount, 2);
    EXPECT_TRUE(job->status().eventIDs.isEmpty());
    EXPECT_EQ(job->doc().events().size(), ec->doc().events().size());
    EXPECT_EQ(job->status().statusText(), u"\u2705 2 events found"_s);
}

TEST_F(ImportJob, tracksOfNewEvents)
{
    // Both runs below start from the same ec->doc(), which the first run does not change, so one
    // value serves for both.
    const std::int64_t highest = highestTrack();
    // Years apart, so that sharing a track leaves nothing for the check to move.
    const QString text = u"A,1901-01-01\nB,1951-01-02\nC,2001-01-03"_s;
    // Gives the tracks in the order of the rows. An event without a track becomes -1, which fails
    // both checks below because highest is at least 0.
    const auto tracksOf = [](const CSVImportJob& job) {
        QList<std::int64_t> tracks;
        for (const auto& id : job.status().eventIDs)
            tracks.append(job.doc().events().lookup(id)->track.value_or(-1));
        return tracks;
    };
    // In the mode the spec starts with, each new event gets a row of its own below the existing
    // ones: with a highest track of 5, the three events get 6, 7 and 8.
    EXPECT_EQ(tracksOf(*run(text, titleDateSpec())),
        (QList<std::int64_t> { highest + 1, highest + 2, highest + 3 }));
    // One new row for all: the document check that ends a real run then
    // gives each point event a row of its own again, below the old events.
    CSVImportSpec oneRow = titleDateSpec();
    oneRow.eventInsertionMode = ImportedEventInsertionMode::inOneRow;
    // The temporary job is gone before the loop body runs. That is fine here because tracksOf
    // returns a list of numbers by value and not a reference into the job.
    for (std::int64_t track : tracksOf(*run(text, oneRow)))
        EXPECT_GT(track, highest);
}

// One CSV row that must update an existing event: spec names the key column, updatedID the fixture
// event it has to find, and newTitle the title it has afterwards.
struct UpdateCase {
    const char* name;
    CSVImportSpec spec;
    QString text;
    const char* updatedID;
    const char* newTitle;
};

// GoogleTest finds PrintTo through the namespace of the argument, so a failing case is printed by
// its name and not as raw bytes.
void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateByKey : public ImportJob, public ::testing::WithParamInterface<UpdateCase> { };

TEST_P(UpdateByKey, updatesTheMatchingEventInPlace)
{
    const UpdateCase& c = GetParam();
    // Copied before the run to compare the track. The row changes title and date, but the event
    // must stay in its place on the timeline.
    const Event before = *ec->doc().events().lookup(test::eventID(c.updatedID));
    const auto job = run(c.text, c.spec);
    ASSERT_EQ(job->status().goodRowCount, 1) << job->status().statusText().toStdString();
    // An unchanged number of events shows that the row was matched and not added as a new event.
    EXPECT_EQ(job->doc().events().size(), ec->doc().events().size());
    const Event after = *job->doc().events().lookup(test::eventID(c.updatedID));
    EXPECT_EQ(after.title.string(), QString::fromUtf8(c.newTitle));
    EXPECT_EQ(after.track, before.track);
    // Every case gives this same date in its text; a new case has to do so too.
    EXPECT_EQ(after.date, DateValue(2022, 2, 2));
}

// The key is the index of a column, and the extra columns begin at index 2. The columns must be in
// place before normalizeUpdateKey() runs, since it clears a key whose column cannot serve as one,
// such as a date.
CSVImportSpec keyedSpec(QList<std::optional<CSVColumn>> extra, std::int64_t key)
{
    CSVImportSpec spec = titleDateSpec();
    spec.columns.append(extra);
    spec.incrementalUpdateKey = key;
    spec.normalizeUpdateKey();
    return spec;
}

CSVColumn sizeColumn()
{
    return CSVColumn::eventCustomProperty(test::numberProperty("P1", "Size", 1, 1));
}

// The keys match without regard to case: "e2" finds E2, and the title in odd case finds E1. The
// title is then stored as the row spells it, so "lAUNCH" replaces the old spelling.
INSTANTIATE_TEST_SUITE_P(CSVImportJob, UpdateByKey,
    ::testing::Values(UpdateCase { "by_title", keyedSpec({}, 0), u"lAUNCH,2022-02-02"_s, "E1", "lAUNCH" },
        UpdateCase { "by_eid", keyedSpec({ CSVColumn::internalEventID() }, 2), u"Renamed,2022-02-02,e2"_s,
            "E2", "Renamed" },
        UpdateCase {
            "by_number", keyedSpec({ sizeColumn() }, 2), u"Sized,2022-02-02,2.04"_s, "E1", "Sized" }),
    test::PrintedName());

TEST_F(ImportJob, aRepeatedNewKeyCreatesOneEventThatTheSecondRowUpdates)
{
    // Key 0 is the title. "Fresh" matches nothing and creates an event; "fresh" then matches that
    // new event. Both rows count as good and both record an identifier, so eventIDs holds the same
    // one twice and its size is not a count of events.
    CSVImportSpec spec = keyedSpec({}, 0);
    const auto job = run(u"Fresh,2022-01-01\nfresh,2022-03-03"_s, spec);
    EXPECT_EQ(job->status().goodRowCount, 2);
    EXPECT_EQ(job->doc().events().size(), ec->doc().events().size() + 1);
    EXPECT_EQ(job->status().eventIDs[0], job->status().eventIDs[1]);
}

CSVImportSpec identifierSpec()
{
    return keyedSpec({ CSVColumn::internalEventID() }, 2);
}

// Follows the order of ids and not that of the document, so the result can be compared with the
// CSV rows. Each id must exist in doc, because the lookup is dereferenced unchecked.
QStringList titlesOf(const TimelineDocument& doc, const QList<DocumentElementID<Event>>& ids)
{
    QStringList titles;
    for (const auto& id : ids)
        titles.append(doc.events().lookup(id)->title.string());
    return titles;
}

// The fixture's next fresh identifier is E7: a row naming it, after a row
// that was given it, is still an event of its own.
TEST_F(ImportJob, identifiersMatchOnlyTheEventsThatWereThereBefore)
{
    // Unlike a title key, an identifier is not matched against events made earlier in the same
    // import. E99 and E50 are unknown to the document, so each row creates an event, and the two
    // rows with E50 give two events.
    const QString text
        = u"New,2022-01-01,E99\nOther,2022-01-02,E7\nTwin,2022-01-03,E50\nTwin too,2022-01-04,E50"_s;
    const auto job = run(text, identifierSpec());
    const CSVImportStatus status = job->status();
    EXPECT_EQ(status.statusText(), u"\u2705 4 events imported"_s);
    EXPECT_EQ(job->doc().events().size(), ec->doc().events().size() + 4);
    EXPECT_EQ(titlesOf(job->doc(), status.eventIDs),
        (QStringList { u"New"_s, u"Other"_s, u"Twin"_s, u"Twin too"_s }));
    // The dry run has to reach the same count, or its preview would promise something other than
    // what the import does.
    EXPECT_EQ(run(text, identifierSpec(), true)->status().statusText(), u"\u2705 4 events found"_s);
}

// An event takes the first row that imports into it; a later row naming
// it again is refused by row rather than merged into it.
TEST_F(ImportJob, aSecondRowForTheSameEventIsRefusedNamingBothRows)
{
    // Row 1 fails on its date and so does not claim E1. Row 2 claims it, row 3 is refused, and row
    // 4 updates E2: two good and two bad rows. The refusal spells the identifier E1 although row 3
    // writes "e1", and it counts rows from one.
    const QString text
        = u"Unread,never,E1\nFirst,2022-02-02,E1\nSecond,2022-03-03,e1\nReview,2022-04-04,E2"_s;
    for (const bool dryRun : { true, false }) {
        SCOPED_TRACE(dryRun ? "dry run" : "import");
        const auto job = run(text, identifierSpec(), dryRun);
        const CSVImportStatus status = job->status();
        EXPECT_EQ(status.goodRowCount, 2);
        EXPECT_EQ(status.badRowCount, 2);
        ASSERT_EQ(status.errorLog.size(), 2);
        EXPECT_EQ(status.errorLog[1].localizedDescription(),
            u"Row 3 names the event E1, which row 2 already updates; the row was not imported"_s);
        // A dry run records no identifiers, so there are no titles to compare.
        if (!dryRun) {
            EXPECT_EQ(job->doc().events().size(), ec->doc().events().size());
            EXPECT_EQ(titlesOf(job->doc(), status.eventIDs), (QStringList { u"First"_s, u"Review"_s }));
        }
    }
}

TEST_F(ImportJob, pointOrSpanRunsAfterTheDates)
{
    // The type column stands first, before the date it depends on. Applying the columns strictly
    // from left to right would set the span before the event had its date, so the type has to be
    // applied after the dates.
    CSVImportSpec spec(
        { CSVColumn::eventDurationType(), CSVColumn::eventTitle(), CSVColumn::eventDate(M::startDate) });
    const auto job = run(u"Span,A,2021-01-01"_s, spec);
    ASSERT_EQ(job->status().goodRowCount, 1);
    EXPECT_TRUE(job->doc().events().lookup(job->status().eventIDs[0])->isSpan());
}

TEST_F(ImportJob, cancellingBetweenRows)
{
    // Built by hand because run() would call main() at once. The cancel request is made before
    // main() starts and must still be seen there; a canceled status shows no text.
    auto job = std::make_unique<CSVImportJob>(u"A,2021-01-01"_s, ec->doc(), titleDateSpec(), false);
    job->cancel();
    job->main();
    EXPECT_EQ(job->status().state, State::canceled);
    EXPECT_EQ(job->status().statusText(), QString());
}

// Rows the reader cannot take as they stand fail with a text that names
// the row; the rows around them import.
TEST_F(ImportJob, unreadableRowsFailNamingTheirRow)
{
    // One character above the limit. The field is in a third column that the spec does not import,
    // and the row fails all the same.
    const QString tooLong = u"Long,2021-01-02,"_s + QString(CSVRowIterator::maximumFieldLength + 1, u'x');
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        { "field_too_long", u"A,2021-01-01\n"_s + tooLong + u"\nB,2021-01-03"_s,
            u"Row 2 holds a field of more than 1048576 characters, longer than an import reads; the row was "
            "not imported"_s },
        { "unclosed_quote", u"A,2021-01-01\nB,2021-01-03\n\"Broken,2021-01-02\nLater,2021-01-03\n"_s,
            u"The quoted field that begins in row 3 is never closed, so it runs to the end of the file; the "
            "row was not imported"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job = run(c.text, titleDateSpec());
        EXPECT_TRUE(job->status().isCompleted());
        // In the second case the open quote swallows the "Later" line too, so there is one error
        // and not two, and the two rows before it still count.
        EXPECT_EQ(job->status().goodRowCount, 2);
        ASSERT_EQ(job->status().errorLog.size(), 1);
        EXPECT_EQ(job->status().errorLog[0].localizedDescription(), c.message);
    }
}

// Quoted fields over several lines whose lines do not read as rows: a
// title whose second line has a comma but no date, a note of three lines
// with as many commas as the row has fields.
TEST_F(ImportJob, fieldsOverSeveralLinesImport)
{
    CSVImportSpec spec = titleDateSpec();
    spec.columns.append(CSVColumn::eventDescription());
    // A doubled quote inside a quoted field stands for one quote, so the last description begins
    // with "Quoted" in quotation marks. None of these fields raises a warning, hence the check
    // mark below.
    const auto job
        = run(u"\"Launch\nday, at last\",2021-01-01,\"Bring:\nchairs, tables, cups\r\nand, 2021-01-01\"\n"
              "Party,2021-02-02,\"\"\"Quoted\"\",\nthen more\""_s,
            spec);
    EXPECT_EQ(job->status().statusText(), u"\u2705 2 events imported"_s);
    EXPECT_EQ(titlesOf(job->doc(), job->status().eventIDs),
        (QStringList { u"Launch\nday, at last"_s, u"Party"_s }));
}

// firstDescription belongs to the first event, whichever row is at fault. warning must be the
// whole text, since it is also compared as part of the status text.
struct TakenInCase {
    const char* name;
    QString text;
    QStringList titles;
    QString firstDescription;
    QString warning;
};

void PrintTo(const TakenInCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuotedFieldTakingInRows : public ImportJob, public ::testing::WithParamInterface<TakenInCase> { };

// A quoted field whose later lines read as rows of their own: a note over
// two lines written so on purpose, and a quote opened by mistake that takes
// in the next rows. Either is imported as written, whatever the bad-row
// policy, and told by a warning that names its row.
TEST_P(QuotedFieldTakingInRows, isImportedAndWarnedOfByItsRow)
{
    const TakenInCase& c = GetParam();
    for (const CSVImportBadRowPolicy policy :
        { CSVImportBadRowPolicy::skipAndContinue, CSVImportBadRowPolicy::abortAndRollback }) {
        SCOPED_TRACE(policy == CSVImportBadRowPolicy::abortAndRollback ? "stop at first error" : "skip");
        CSVImportSpec spec = titleDateSpec();
        // With three columns, a continuation line such as "Budget review, 2021-02-01, final" has a
        // field for each column and a date in the right one. That is what makes it read as a row.
        spec.columns.append(CSVColumn::eventDescription());
        spec.badRowPolicy = policy;
        const auto job = run(c.text, spec);
        const CSVImportStatus status = job->status();
        ASSERT_TRUE(status.isCompleted());
        EXPECT_EQ(status.badRowCount, 0);
        EXPECT_EQ(titlesOf(job->doc(), status.eventIDs), c.titles);
        EXPECT_EQ(job->doc().events().lookup(status.eventIDs[0])->description.string(), c.firstDescription);
        EXPECT_EQ(status.warningLog, QStringList { c.warning });
        EXPECT_EQ(status.statusText(),
            u"\u26A0\uFE0F "_s + QString::number(c.titles.size()) + u" events imported. "_s + c.warning);
        EXPECT_TRUE(status.details(spec).string().endsWith(u"\n\nWarnings:\n"_s + c.warning + u"\n\n"_s))
            << status.details(spec).string().toStdString();
    }
}

// In the second case the quote opens before "Broken" and closes after "End", two lines further
// down. Those three lines become one title, and the row takes its date, 2021-01-05, from what
// follows the closing quote. The cases also cover the singular and plural wording of the warning.
INSTANTIATE_TEST_SUITE_P(ImportJob, QuotedFieldTakingInRows,
    ::testing::Values(
        TakenInCase { "note_over_two_lines",
            u"Meeting,2021-01-01,\"Agenda:\nBudget review, 2021-02-01, final\"\nLunch,2021-01-02,Soup\n"_s,
            { u"Meeting"_s, u"Lunch"_s }, u"Agenda:\nBudget review, 2021-02-01, final"_s,
            u"The quoted field that begins in row 1 closes only 1 line later, taking in a line that reads as "
            "a row of its own"_s },
        TakenInCase { "quote_opened_by_mistake",
            u"A,2021-01-01,a\n\"Broken,2021-01-02,b\nLater,2021-01-03,c\nEnd\",2021-01-05,d\nB,2021-01-06,e"_s,
            { u"A"_s, u"Broken,2021-01-02,b\nLater,2021-01-03,c\nEnd"_s, u"B"_s }, u"a"_s,
            u"The quoted field that begins in row 2 closes only 2 lines later, taking in lines that read as "
            "rows of their own"_s }),
    test::PrintedName());

TEST(CSVImportStatus, manyWarningsShowTheFirstAndCountTheRest)
{
    // Starting as a dry run gives "found" in the text. The state must be set to completed, because
    // a status that is still reading shows its progress.
    CSVImportStatus status = CSVImportStatus::starting(true);
    status.state = State::completed;
    status.goodRowCount = 30;
    for (int row = 1; row <= 25; ++row)
        status.logWarning(u"Row "_s + QString::number(row));
    // The count covers all 25 warnings while the log keeps the first 20. The text takes its
    // remainder from the count: 25 less the one shown is 24.
    EXPECT_EQ(status.warningCount, 25);
    EXPECT_EQ(status.warningLog.size(), 20);
    EXPECT_EQ(status.statusText(), u"\u26A0\uFE0F 30 events found. Row 1 (and 24 more warnings)"_s);
    EXPECT_TRUE(
        status.details(titleDateSpec()).string().contains(u"\n\nFirst 20 warnings:\nRow 1\n\nRow 2\n"_s));
}

TEST(CSVImportStatus, parsingShowsTruncatedPercentage)
{
    CSVImportStatus status = CSVImportStatus::starting(false);
    EXPECT_EQ(status.statusText(), u"Reading file: 0 events, 0 skipped"_s);
    // 0.456 shows as 45%, cut off and not rounded to 46%. Before progress is set, the text has no
    // percentage at all.
    status.progress = 0.456;
    status.goodRowCount = 1;
    EXPECT_EQ(status.statusText(), u"Reading file (45%): 1 event, 0 skipped"_s);
    status.state = State::processing;
    EXPECT_EQ(status.statusText(), u"Processing 1 event\u2026"_s);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
