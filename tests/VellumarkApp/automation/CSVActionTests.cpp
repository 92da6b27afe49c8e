/*
 * Checks the CSV import, CSV export and PDF export actions in process, against a plan document
 * with five events, E1 to E5. Most tests write rows to a scratch file, run an action through
 * perform(), which waits for the answer, and then compare the answer's code, message or error text
 * with the document. A document is open only once some action has used it, so tests that need its
 * earlier state run an action first. Code 4 is success here; 5, 100 and 101 are the failures the
 * tests tell apart.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/ImportEventsFromCSVHandler.h>

#include <VellumarkCSV/job/CSVExportJob.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include "support/LogProbe.h"

#include <QFile>

#include <QRegularExpression>

#include <algorithm>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class CSVActionsTest : public EventActionsTest {
protected:
    // Each call writes to the same rows.csv, and opening it for writing alone empties it first, so
    // a second import in one test replaces the rows of the first.
    QString writeCSV(const QByteArray& text)
    {
        const QString csv = path(QStringLiteral("rows.csv"));
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The file is closed and flushed when it goes out of scope here, so the rows are on disk
        // by the time the caller uses the path.
        return csv;
    }

    ShortcutResponse importCSV(const QByteArray& text, QVariantMap parameters = {})
    {
        // Inserting replaces entries of the same name, so a case cannot point the import at
        // another document or file through its own parameters.
        parameters.insert(QStringLiteral("document"), fileValue(plan));
        parameters.insert(QStringLiteral("csvFile"), fileValue(writeCSV(text)));
        return perform(QStringLiteral("ImportEventsFromCSV"), parameters);
    }

    // The titles of the events not in the fixture, sorted.
    QStringList addedTitles() const
    {
        static const QStringList fixture { QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"),
            QStringLiteral("E4"), QStringLiteral("E5") };
        QStringList titles;
        for (const Event& event : doc().events()) {
            // Events are told apart by identifier, not by title: an imported "Packing" counts as
            // added although E1 has that title, while E1 changed by an import does not.
            if (!fixture.contains(event.id.rawValue()))
                titles.append(event.title.string());
        }
        // Expected lists therefore have to be written in alphabetical order, whatever the order of
        // the rows.
        std::sort(titles.begin(), titles.end());
        return titles;
    }
};

// Puts each text in a variant of its own, giving the list of variants in which the tests pass the
// "columns" parameter.
QVariantList texts(const QStringList& list)
{
    QVariantList values;
    for (const QString& text : list)
        values.append(text);
    return values;
}

// Adds the two columns to whatever other parameters the caller gives. A "columns" entry already in
// them is replaced.
QVariantMap titleAndDate(QVariantMap more = {})
{
    more.insert(QStringLiteral("columns"), texts({ QStringLiteral("Title"), QStringLiteral("Date") }));
    return more;
}

// Eleven good rows, then one whose third field is no date.
QByteArray twelfthRowBad()
{
    QByteArray text;
    // The row number is also the day of May, so the dates run from 2024-05-1 to 2024-05-11 and the
    // days up to 9 have one digit.
    for (int row = 1; row <= 11; ++row)
        text += "Row " + QByteArray::number(row) + ",Fine,2024-05-" + QByteArray::number(row) + "\n";
    return text + "Row 12,Broken,not a date\n";
}

// One import and the titles it should add. The name becomes the end of the test's name, so it must
// be unique within the suite and hold only letters, digits and underscores.
struct ImportCase {
    const char* name;
    QByteArray csv;
    QVariantMap parameters;
    QStringList added;
};

class ImportEventsFromCSV : public CSVActionsTest, public ::testing::WithParamInterface<ImportCase> { };

TEST_P(ImportEventsFromCSV, AddsTheReadableRows)
{
    const ShortcutResponse answer = importCSV(GetParam().csv, GetParam().parameters);
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(addedTitles(), GetParam().added);
    // A message would mean that the import had something to report, such as matched rows. Plain
    // additions leave the key out altogether.
    EXPECT_FALSE(answer.outputs.contains(QStringLiteral("message")));
}

// For "firstRowIsHeader" 1 drops the first row, 2 reads it as data and 3 detects it, as leaving it
// out does. With the rows Beach and Hike, 1 adds Hike alone and 2 adds both. In the first case the
// unknown column title takes the fourth field, so its "not a date" does no harm; "(Ignored)" does
// the same for a leading field.
INSTANTIATE_TEST_SUITE_P(Cases, ImportEventsFromCSV,
    ::testing::Values(
        ImportCase { "GivenTitlesWithAnUnknownOneIgnored", "Beach,2024-05-01,Sun,not a date\n",
            { { "columns", texts({ "Title", "Date", "Description", "No such column" }) } }, { "Beach" } },
        ImportCase { "IgnoredColumnSkipsItsField", "not a date,Beach,2024-05-01\n",
            { { "columns", texts({ "(Ignored)", "Title", "Date" }) } }, { "Beach" } },
        ImportCase { "DetectedHeaderAndColumns", "Title,Date\nBeach,2024-05-01\nHike,2024-06-01\n", {},
            { "Beach", "Hike" } },
        ImportCase { "DetectedHeaderWithGivenColumns", "Title,Date\nBeach,2024-05-01\n",
            titleAndDate({ { "firstRowIsHeader", qlonglong(3) } }), { "Beach" } },
        ImportCase { "HeaderYesSkipsTheFirstRow", "Beach,2024-05-01\nHike,2024-06-01\n",
            titleAndDate({ { "firstRowIsHeader", qlonglong(1) } }), { "Hike" } },
        ImportCase { "HeaderNoReadsTheFirstRow", "Beach,2024-05-01\nHike,2024-06-01\n",
            titleAndDate({ { "firstRowIsHeader", qlonglong(2) } }), { "Beach", "Hike" } },
        ImportCase { "SkippingPassesOverTheBadRow", "Beach,2024-05-01\nBad,not a date\nHike,2024-06-01\n",
            titleAndDate({ { "firstRowIsHeader", qlonglong(2) }, { "skippingUnreadableRows", true } }),
            { "Beach", "Hike" } },
        ImportCase { "WithoutUpdatingANamesakeIsAdded", "Packing,2024-05-01\n",
            titleAndDate({ { "firstRowIsHeader", qlonglong(2) } }), { "Packing" } }),
    [](const auto& info) { return std::string(info.param.name); });

// The import is all or nothing when skipping is off: eleven rows were readable before the bad one,
// yet none of them is in the document and there is no step to undo.
TEST_F(CSVActionsTest, AnUnreadableRowFailsWithItsColumnAndRowAndAddsNothing)
{
    // With the header set to 2 the first line counts as row 1, which puts the bad date in row 12.
    // Date is the third column given, hence column 3.
    const ShortcutResponse answer = importCSV(twelfthRowBad(),
        { { "columns", texts({ "Title", "Description", "Date" }) }, { "firstRowIsHeader", qlonglong(2) },
            { "skippingUnreadableRows", false } });
    EXPECT_EQ(answer.code, 100);
    EXPECT_TRUE(errorString(answer).endsWith(QStringLiteral(" (column 3, row 12)"))) << errorString(answer).toStdString();
    EXPECT_TRUE(addedTitles().isEmpty());
    EXPECT_FALSE(document()->undoManager().canUndo());
}

// The title is the third column here, so a match shows that the column's meaning is used and not
// its place. "Packing" finds E1 and changes its description; "Holiday" finds no event and is
// added, so the message counts one row.
TEST_F(CSVActionsTest, UpdatingMatchesByTheTitleColumn)
{
    const ShortcutResponse answer = importCSV("2024-03-01,Bags ready,Packing\n2024-07-01,Sea,Holiday\n",
        { { "columns", texts({ "Date", "Description", "Title" }) }, { "firstRowIsHeader", qlonglong(2) },
            { "updatingExistingEvents", true } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(addedTitles(), QStringList { QStringLiteral("Holiday") });
    EXPECT_EQ(event(QStringLiteral("E1"))->description.string(), QStringLiteral("Bags ready"));
    EXPECT_EQ(answer.outputs.value(QStringLiteral("message")).toString(),
        QStringLiteral("1 row was matched to an event by its title"));
}

// The engine cannot import without a title column: the import is refused
// after the log line, and nothing is added.
TEST_F(CSVActionsTest, UpdatingWithoutATitleColumnLogsAndTheImportIsRefused)
{
    const QString line = QStringLiteral("intent requested update-by-title, but no title column present");
    // The line is counted before and after because earlier tests in the same process may have
    // logged it too.
    const int before = timesLogged(line);
    const ShortcutResponse answer = importCSV("2024-03-01,Bags ready\n",
        { { "columns", texts({ "Date", "Description" }) }, { "firstRowIsHeader", qlonglong(2) },
            { "updatingExistingEvents", true } });
    EXPECT_EQ(timesLogged(line), before + 1);
    EXPECT_EQ(answer.code, 100);
    EXPECT_EQ(errorString(answer), QStringLiteral("Missing Title field"));
    // The five events of the fixture and nothing more.
    EXPECT_EQ(doc().events().size(), 5);
}

// Two rows go in and a single undo takes both out, which holds only if the import commits them
// together.
TEST_F(CSVActionsTest, TheImportIsOneUndoStep)
{
    const ShortcutResponse answer
        = importCSV("Beach,2024-05-01\nHike,2024-06-01\n", titleAndDate({ { "firstRowIsHeader", qlonglong(2) } }));
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    ASSERT_EQ(addedTitles(), (QStringList { QStringLiteral("Beach"), QStringLiteral("Hike") }));
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Import Events from CSV (Shortcuts Action)"));
    document()->undoManager().undo();
    EXPECT_TRUE(addedTitles().isEmpty());
    EXPECT_EQ(doc().events().size(), 5);
}

TEST_F(CSVActionsTest, WithoutACSVFileTheAnswerIsFailure)
{
    const ShortcutResponse answer
        = perform(QStringLiteral("ImportEventsFromCSV"), { { QStringLiteral("document"), fileValue(plan) } });
    // A missing parameter answers 5, unlike the 100 for a file that is named but cannot be read.
    EXPECT_EQ(answer.code, 5);
    EXPECT_EQ(errorString(answer), QStringLiteral("\"csvFile\" is missing: no CSV file to import"));
}

TEST_F(CSVActionsTest, AnUnreadableCSVFileFailsWithItsText)
{
    const ShortcutResponse answer = perform(QStringLiteral("ImportEventsFromCSV"),
        { { QStringLiteral("document"), fileValue(plan) },
            { QStringLiteral("csvFile"), fileValue(path(QStringLiteral("missing.csv"))) } });
    EXPECT_EQ(answer.code, 100);
    // Only the presence of a text is checked here, not its wording.
    EXPECT_FALSE(errorString(answer).isEmpty());
    EXPECT_EQ(doc().events().size(), 5);
}

// The rows are read on another thread: the action has not answered when it
// returns, the open document is untouched until the one commit, and the
// main thread's loop runs meanwhile.
TEST_F(CSVActionsTest, TheRowsAreReadOffTheMainThreadAndCommittedWhenItAnswers)
{
    // This first import opens the document, so that its event count can be read before the large
    // import starts. It leaves six events: the five of the fixture and "Beach".
    ASSERT_EQ(importCSV("Beach,2024-05-01\n", titleAndDate()).code, 4);
    ASSERT_TRUE(document());
    const qsizetype before = doc().events().size();
    QByteArray rows;
    for (int row = 0; row < 2000; ++row)
        rows += "Row " + QByteArray::number(row) + ",2024-06-01\n";
    QVariantMap parameters = titleAndDate();
    parameters.insert(QStringLiteral("document"), fileValue(plan));
    parameters.insert(QStringLiteral("csvFile"), fileValue(writeCSV(rows)));
    std::optional<ShortcutResponse> answer;
    // The service is called directly because perform() of the fixture would wait for the answer,
    // and the state in between is what is looked at here.
    ASSERT_FALSE(service.perform(QStringLiteral("ImportEventsFromCSV"), parameters,
        [&answer](const ShortcutResponse& response) { answer = response; }));
    // The event loop has not run since the call, so an answer present here would have been given
    // inside the call itself.
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(doc().events().size(), before);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer->code, 4) << errorString(*answer).toStdString();
    // All 2000 rows arrive, making 2006 events, none of which was visible in the check right after
    // the call.
    EXPECT_EQ(doc().events().size(), before + 2000);
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Import Events from CSV (Shortcuts Action)"));
}

// A note over two lines whose second line reads as a row is imported as
// written, and the answer says which row to look at.
TEST_F(CSVActionsTest, AQuotedFieldTakingInARowIsImportedAndTheAnswerNamesItsRow)
{
    // The quote opens in the third field and closes at the end of the next line. That second line
    // has three comma separated parts with a date in the middle, just like a row with these
    // columns.
    const ShortcutResponse answer = importCSV("Meeting,2024-01-01,\"Agenda:\nBudget review, 2024-02-01, final\"\n",
        { { "columns", texts({ "Title", "Date", "Description" }) }, { "firstRowIsHeader", qlonglong(2) } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    // The message is a hint beside a success code, and does not stop the import.
    EXPECT_EQ(answer.outputs.value(QStringLiteral("message")).toString(),
        QStringLiteral("The quoted field that begins in row 1 closes only 1 line later, taking in a line that "
                       "reads as a row of its own"));
    ASSERT_EQ(addedTitles(), QStringList { QStringLiteral("Meeting") });
    const std::optional<Event> meeting = doc().eventNamed(QStringLiteral("Meeting"));
    ASSERT_TRUE(meeting);
    // The line break and the commas inside the quotes stay part of the text.
    EXPECT_EQ(meeting->description.string(), QStringLiteral("Agenda:\nBudget review, 2024-02-01, final"));
}

// Parameters for importing the program's own export, with the message expected for them. The name
// ends the test's name.
struct OwnExportCase {
    const char* name;
    QVariantMap parameters;
    QString message;
};

class ImportOwnExport : public CSVActionsTest, public ::testing::WithParamInterface<OwnExportCase> {
protected:
    // The document's events as the export sheet writes them with the
    // identifier column.
    QByteArray exportedWithIdentifiers()
    {
        const TimelineDocument& timeline = doc();
        // The export takes its events by identifier, so every event of the document is listed.
        QList<DocumentElementID<Event>> ids;
        for (const Event& event : timeline.events())
            ids.append(event.id);
        CSVExportSpec spec = CSVExportSpec::defaultSpec();
        spec.eventsToExport = EventsToExport::byID(ids);
        spec.columns = CSVColumns::exportColumns(CSVColumns::ExportColumnSelection::fullExport, &timeline);
        // This column is what lets the import find the events again. Its heading in the file is
        // "Vellumark ID".
        spec.columns.append(CSVColumn::internalEventID());
        CSVExportJob job(document()->ec(), spec);
        // The rows have to be exported before the result is read from the job.
        job.exportRows();
        return job.resultData();
    }
};

// The program's own file with identifiers goes back in through the action as
// through the import sheet: each row updates the event it names, none is
// refused or added, also when updating by title was asked for; the answer
// says so whether or not updating was asked for.
TEST_P(ImportOwnExport, MatchesEveryRowToItsEvent)
{
    // Any action on an event opens the document, and the export below needs it open. This one
    // reads a date and leaves the events as they are.
    ASSERT_EQ(perform(QStringLiteral("GetDateFromEvents"), { { "events", eventRefs({ "E1" }) } }).code, 4);
    ASSERT_TRUE(document());
    // Copies are kept because the import changes the document the events came from.
    QList<Event> before;
    for (const Event& event : doc().events())
        before.append(event);
    const QByteArray file = exportedWithIdentifiers();
    // Without the column the rows could not be matched by identifier, and the comparison below
    // would test something else.
    ASSERT_TRUE(file.contains("\"Vellumark ID\"")) << file.toStdString();

    const ShortcutResponse answer = importCSV(file, GetParam().parameters);
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(answer.outputs.value(QStringLiteral("message")).toString(), GetParam().message);
    EXPECT_EQ(doc().events().size(), before.size());
    // With the count unchanged and each old identifier still found, no event was added or lost.
    // Comparing the descriptions then shows that the round trip left the events' content as it
    // was.
    for (const Event& event : before) {
        const std::optional<Event> now = doc().events().lookup(event.id);
        ASSERT_TRUE(now) << event.debugDescription().toStdString();
        EXPECT_EQ(now->debugDescription(), event.debugDescription());
    }
}

// Five rows are the five events of the fixture. When updating by title was asked for, the
// identifiers still win and the message says so.
INSTANTIATE_TEST_SUITE_P(Cases, ImportOwnExport,
    ::testing::Values(
        OwnExportCase { "AsDetected", {},
            QStringLiteral("The file has a \"Vellumark ID\" column: 5 rows were matched to events by it") },
        OwnExportCase { "SkippingNothing", { { "skippingUnreadableRows", false } },
            QStringLiteral("The file has a \"Vellumark ID\" column: 5 rows were matched to events by it") },
        OwnExportCase { "UpdatingByTitleAsked", { { "updatingExistingEvents", true } },
            QStringLiteral(
                "The file has a \"Vellumark ID\" column: 5 rows were matched to events by it, not by "
                "their titles") }),
    [](const auto& info) { return std::string(info.param.name); });

// Identifiers of another document name none of a new document's events:
// every row is added, also where an identifier is one the import has just
// given an earlier row.
TEST_F(CSVActionsTest, IdentifiersOfAnotherDocumentAddEveryRowToANewDocument)
{
    const QString fresh = writeDocument(
        path(QStringLiteral("Fresh.vellumark")), *TimelineDocument::build([](TimelineDocument::Mutation&) { }));
    // If identifiers were looked up in the document as it grows, "Second" with E1 could land on an
    // event just made for "First", should that one have been given E1.
    const QByteArray rows = "Title,Date,Tags,Vellumark ID\nFirst,2020-01-01,t1,E3\nSecond,2020-01-02,t2,E1\n"
                            "Third,2020-01-03,t3,E2\nFourth,2020-01-04,t4,E10\n";
    const ShortcutResponse answer = perform(QStringLiteral("ImportEventsFromCSV"),
        { { QStringLiteral("document"), fileValue(fresh) }, { QStringLiteral("csvFile"), fileValue(writeCSV(rows)) } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    // Each row has a tag of its own, so a row that overwrote another shows up as a missing title
    // or a wrong tag.
    QMap<QString, QStringList> tagsByTitle;
    for (const Event& event : controller.documentForURL(fresh)->ec().doc().events())
        tagsByTitle.insert(event.title.string(), QStringList(event.tags.cbegin(), event.tags.cend()));
    EXPECT_EQ(tagsByTitle,
        (QMap<QString, QStringList> {
            { "First", { "t1" } }, { "Second", { "t2" } }, { "Third", { "t3" } }, { "Fourth", { "t4" } } }));
    // No row was matched: nothing to say.
    EXPECT_FALSE(answer.outputs.contains(QStringLiteral("message")))
        << answer.outputs.value("message").toString().toStdString();
}

// No search and an empty search give the same full list. The search "end" ignores case and matches
// anywhere in a title, as in "Day After End", and "(Ignored)" is then left out because it does not
// match either.
TEST(ImportableCSVColumnTitles, EndWithIgnoredAndAnEmptySearchFiltersNothing)
{
    const QStringList all = importableCSVColumnTitles(std::nullopt);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), QStringLiteral("Title"));
    EXPECT_EQ(all.last(), QStringLiteral("(Ignored)"));
    EXPECT_EQ(importableCSVColumnTitles(QString()), all);
    EXPECT_EQ(importableCSVColumnTitles(QStringLiteral("end")),
        (QStringList { QStringLiteral("End Date"), QStringLiteral("Day After End"), QStringLiteral("End Shape") }));
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

// Gives an empty map when the output is absent, so the checks on its name, type or data fail
// without a crash.
QVariantMap fileOutput(const ShortcutResponse& answer, const char* name)
{
    return answer.outputs.value(QString::fromLatin1(name)).toMap();
}

TEST_F(CSVActionsTest, ExportingThreeEventsGivesTheDefaultTable)
{
    const ShortcutResponse answer = perform(QStringLiteral("ExportEventsAsCSV"),
        { { QStringLiteral("events"), eventRefs({ QStringLiteral("E2"), QStringLiteral("E1"), QStringLiteral("E4") }) } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    // The expected bytes are UTF-8, with \xC3\xA9 for the accented letter in E4's title. Empty
    // fields have no quotes, and no line break follows the last row.
    const QVariantMap file = fileOutput(answer, "csvData");
    EXPECT_EQ(file.value(QStringLiteral("name")), QStringLiteral("events.csv"));
    EXPECT_EQ(file.value(QStringLiteral("type")), QStringLiteral("text/csv"));
    // The default specification: a byte order mark, a title row, the events in
    // the order given, a point event without an end date.
    EXPECT_EQ(file.value(QStringLiteral("data")).toByteArray(),
        QByteArray("\xEF\xBB\xBF\"Date\",\"End Date\",\"Title\",\"All Enclosing Sections\",\"Description\"\r\n"
                   "\"3/3/2024\",\"3/5/2024\",\"Trip\",\"Journeys\",\r\n"
                   "\"3/1/2024\",,\"Packing\",\"Journeys\",\r\n"
                   "\"3/4/2024\",\"3/4/2024\",\"Caf\xC3\xA9 meeting\",\"Work\","));
    // The export had to open the document to read the events, but leaves nothing to undo.
    EXPECT_FALSE(document()->undoManager().canUndo());
}

TEST_F(CSVActionsTest, ExportingAnEmptyListGivesAnEmptyFileAndOpensNothing)
{
    const ShortcutResponse answer
        = perform(QStringLiteral("ExportEventsAsCSV"), { { QStringLiteral("events"), QVariantList() } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    const QVariantMap file = fileOutput(answer, "csvData");
    EXPECT_EQ(file.value(QStringLiteral("name")), QStringLiteral("events.csv"));
    // An absent value would also convert to an empty byte array, so the type is checked to show
    // that the data is there and empty.
    EXPECT_EQ(file.value(QStringLiteral("data")).metaType(), QMetaType::fromType<QByteArray>());
    EXPECT_TRUE(file.value(QStringLiteral("data")).toByteArray().isEmpty());
    // The list names no event, so there is no document to open.
    EXPECT_FALSE(document());
}

// The width of the one page of the PDF, in points; 0 when there is none.
double pdfPageWidth(const QByteArray& pdf)
{
    // The first number captured is the width and the second the height. The box must start at 0 0
    // to match.
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    // Latin-1 turns every byte into one character, so binary parts of the PDF do not disturb the
    // search.
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

class ExportToPDF : public CSVActionsTest {
protected:
    ShortcutResponse exportPDF(QVariantMap parameters)
    {
        parameters.insert(QStringLiteral("document"), fileValue(plan));
        return perform(QStringLiteral("ExportToPDF"), parameters);
    }
    static QByteArray pdfData(const ShortcutResponse& answer)
    {
        return fileOutput(answer, "pdfFile").value(QStringLiteral("data")).toByteArray();
    }
};

// Only a start date is given. With a date range asked for, that alone would be refused, so success
// shows that the dates are not used.
TEST_F(ExportToPDF, TheWholeTimelineIsOnePageNamedAfterTheFile)
{
    // The area left empty renders everything, whatever dates are given.
    const ShortcutResponse answer = exportPDF({ { QStringLiteral("startDate"), dateValue(1900, 1, 1) } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    const QVariantMap file = fileOutput(answer, "pdfFile");
    EXPECT_EQ(file.value(QStringLiteral("name")), QStringLiteral("Plan.pdf"));
    EXPECT_EQ(file.value(QStringLiteral("type")), QStringLiteral("application/pdf"));
    const QByteArray pdf = pdfData(answer);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after "/Page" is part of the search, as "/Type /Pages", the node that holds
    // the pages, would be counted too.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
}

// An area of 1 is the whole timeline and 2 the date range. The range ends on March 4 while the
// event "Trip" runs to March 5, so it is the narrower one.
TEST_F(ExportToPDF, ADateRangeRendersOnlyThatRange)
{
    const ShortcutResponse whole = exportPDF({ { QStringLiteral("areaToExport"), qlonglong(1) } });
    const ShortcutResponse range = exportPDF({ { QStringLiteral("areaToExport"), qlonglong(2) },
        { QStringLiteral("startDate"), dateValue(2024, 3, 1) }, { QStringLiteral("endDate"), dateValue(2024, 3, 4) } });
    ASSERT_EQ(whole.code, 4) << errorString(whole).toStdString();
    ASSERT_EQ(range.code, 4) << errorString(range).toStdString();
    const double wholeWidth = pdfPageWidth(pdfData(whole));
    const double rangeWidth = pdfPageWidth(pdfData(range));
    // pdfPageWidth gives 0 when it finds no page, which would pass the comparison with the whole
    // width.
    EXPECT_GT(rangeWidth, 0);
    EXPECT_LT(rangeWidth, wholeWidth);
}

// From -4000 to 6000 is 10000 years, over the 2000 that the error text names. The days are in
// order, so this is the general failure 100 and not the 101 for unusable dates.
TEST_F(ExportToPDF, ARangeOfTenThousandYearsIsRefusedBeforeDrawing)
{
    const ShortcutResponse answer = exportPDF({ { QStringLiteral("areaToExport"), qlonglong(2) },
        { QStringLiteral("startDate"), dateValue(-4000, 1, 1) }, { QStringLiteral("endDate"), dateValue(6000, 1, 1) } });
    EXPECT_EQ(answer.code, 100);
    EXPECT_TRUE(errorString(answer).contains(u"at most 2000")) << errorString(answer).toStdString();
}

// The dates given for a range that should be refused, either of which may be missing.
struct RangeCase {
    const char* name;
    QVariantMap dates;
};

class ExportToPDFRange : public ExportToPDF, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(ExportToPDFRange, WithoutTwoDaysInOrderAnswers101)
{
    // The parameter is shared and constant, so a copy takes the area.
    QVariantMap parameters = GetParam().dates;
    parameters.insert(QStringLiteral("areaToExport"), qlonglong(2));
    const ShortcutResponse answer = exportPDF(parameters);
    EXPECT_EQ(answer.code, 101);
    EXPECT_FALSE(answer.outputs.value(QStringLiteral("errorString")).toString().isEmpty());
}

// The end has to lie after the start: equal days are refused just like days in the wrong order. A
// missing day is not filled in from the document.
INSTANTIATE_TEST_SUITE_P(Cases, ExportToPDFRange,
    ::testing::Values(RangeCase { "EqualDays", { { "startDate", dateValue(1900, 1, 1) }, { "endDate", dateValue(1900, 1, 1) } } },
        RangeCase { "EndMissing", { { "startDate", dateValue(1900, 1, 1) } } },
        RangeCase { "StartMissing", { { "endDate", dateValue(1950, 1, 1) } } },
        RangeCase { "EndBeforeStart", { { "startDate", dateValue(1950, 1, 1) }, { "endDate", dateValue(1900, 1, 1) } } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
