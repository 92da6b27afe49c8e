/*
 * Runs export jobs directly and compares their bytes, text and status with exact expectations. A
 * specification is filled in first, a job is built from it and the context, and exportRows then
 * does the work before it returns, so results are read straight afterwards. The table cases fix
 * the byte format, while the later tests cover which events are chosen, locale, date formulas and
 * cancelling. Most text comparisons turn off the byte order mark and the title row to leave bare
 * fields.
 */
#include <VellumarkCSV/job/CSVExportJob.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Columns = QList<CSVExportColumn>;
// The UTF-8 byte order mark. The default encoding writes it even when no row follows, but not when
// there are no columns.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Events "E0"… titled and described as given, in that order.
std::shared_ptr<EditingContext> contextWithEvents(const QList<std::pair<QString, QString>>& events)
{
    QList<TimelineDocumentBuilderElement> elements;
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Named so that the pointer handed to pointEvent stays valid during the call.
        const QByteArray id = "E" + QByteArray::number(i);
        Event event = test::pointEvent(id.constData(), 1, int(i) + 1, RichText::fromString(events[i].first));
        event.description = RichText::fromString(events[i].second);
        elements.append({ event });
    }
    return test::contextWith(elements);
}

// Titles run T0, T1 and so on. The description stays empty, so with the two default columns a row
// ends in a bare separator, as in "T0",.
QList<std::pair<QString, QString>> numbered(int count)
{
    QList<std::pair<QString, QString>> events;
    for (int i = 0; i < count; ++i)
        events.append({ u"T"_s + QString::number(i), QString() });
    return events;
}

// One export and its outcome. The first number is the count of event rows written, the second the
// count the job reported while exporting, which a row limit does not reduce.
struct BytesCase {
    const char* name;
    QList<std::pair<QString, QString>> events;
    std::function<void(CSVExportSpec&)> setUp;
    QByteArray bytes;
    std::int64_t total;
    std::int64_t ofTotal;
};

// Found by GoogleTest through the namespace of the type, so a failure shows the case name instead
// of a dump of the fields.
void PrintTo(const BytesCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExportBytes : public ::testing::TestWithParam<BytesCase> { };

TEST_P(CSVExportBytes, writesTheExpectedBytes)
{
    const BytesCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = contextWithEvents(c.events);
    CSVExportSpec spec;
    // Set before the case's own changes, so that a case can replace, extend or clear these two
    // columns.
    spec.columns = { CSVColumn::eventTitle(), CSVColumn::eventDescription() };
    c.setUp(spec);
    CSVExportJob job(*ec, spec);
    // Stays at -1 if the job never reports that it is exporting, which is what the case without
    // columns expects.
    std::int64_t ofTotal = -1;
    // Must be in place before the run, since the exporting status has been replaced by the final
    // one when exportRows returns.
    const Subscription watching = job.statusPublisher().subscribe([&](const CSVExportStatus& status) {
        if (status.state == CSVExportStatus::State::exporting)
            ofTotal = status.ofTotal;
    });
    job.exportRows();
    EXPECT_EQ(job.resultData(), c.bytes);
    EXPECT_EQ(job.status(), CSVExportStatus::finished(c.total));
    EXPECT_EQ(ofTotal, c.ofTotal);
}

using E = CSVExportSpec::Encoding;
// Rows are joined by CRLF with none after the last. Non-empty fields are quoted and empty ones are
// left bare, so event A without a description becomes "A", and its line ends at the comma.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExportBytes,
    ::testing::Values(
        BytesCase { "bomTitlesCRLFAndNoFinalBreak", { { u"A"_s, QString() }, { u"B"_s, u"d"_s } },
            [](CSVExportSpec&) {}, bom + "\"Title\",\"Description\"\r\n\"A\",\r\n\"B\",\"d\"", 2, 2 },
        BytesCase { "quoteBecomesFourQuotes", { { u"\""_s, QString() } },
            [](CSVExportSpec& s) {
                // A quote inside a field is doubled and the field is then wrapped, so a title of
                // one quote becomes four. The line feed inside the second field is kept as it is
                // and not turned into CRLF.
                s.encoding = E::utf8;
                s.firstRowContainsColumnTitles = false;
                s.columns = { CSVColumn::eventTitle(),
                    CSVColumn::staticString(QString(), u"x \"y\"\nz"_s, QString()) };
            },
            "\"\"\"\",\"x \"\"y\"\"\nz\"", 1, 1 },
        BytesCase { "emptyFieldBetweenTwoIsBare", { { u"A"_s, QString() } },
            [](CSVExportSpec& s) {
                // The columns are now title, description, title. The empty description leaves two
                // tabs side by side.
                s.encoding = E::utf8;
                s.firstRowContainsColumnTitles = false;
                s.fieldSeparator = u"\t"_s;
                s.columns.append(CSVColumn::eventTitle());
            },
            "\"A\"\t\t\"A\"", 1, 1 },
        BytesCase { "titleOffFirstRowRightAfterBOM", { { u"A"_s, QString() }, { u"B"_s, QString() } },
            [](CSVExportSpec& s) { s.firstRowContainsColumnTitles = false; }, bom + "\"A\",\r\n\"B\",", 2,
            2 },
        BytesCase {
            "noEventsLeavesTheTitleRow", {}, [](CSVExportSpec&) {}, bom + "\"Title\",\"Description\"", 0, 0 },
        BytesCase { "noColumnsNoBytes", numbered(2), [](CSVExportSpec& s) { s.columns.clear(); },
            QByteArray(), 0, -1 },
        BytesCase { "limit3Of10", numbered(10),
            [](CSVExportSpec& s) {
                // Three rows are written and finished reports 3, while the exporting status still
                // counts against all 10 events.
                s.rowLimit = 3;
                s.encoding = E::utf8;
                s.firstRowContainsColumnTitles = false;
            },
            "\"T0\",\r\n\"T1\",\r\n\"T2\",", 3, 10 },
        BytesCase { "limit0WritesNoEventRow", numbered(10), [](CSVExportSpec& s) { s.rowLimit = 0; },
            bom + "\"Title\",\"Description\"", 0, 10 },
        BytesCase { "negativeLimitWritesNoEventRow", numbered(2),
            [](CSVExportSpec& s) {
                // A negative limit acts like 0: no event row is written, and the byte order mark
                // alone remains.
                s.rowLimit = -1;
                s.firstRowContainsColumnTitles = false;
            },
            bom, 0, 2 },
        // An empty title row is still a row: the first record starts on the next line.
        BytesCase { "emptyTitleRowKeepsItsLine", { { u"A"_s, QString() }, { QString(), QString() } },
            [](CSVExportSpec& s) {
                // The column's title is empty but its value is v for every event, so the output is
                // a line break followed by two equal records, even for the event without a title.
                s.encoding = E::utf8;
                s.columns = { CSVColumn::staticString(QString(), u"v"_s, QString()) };
            },
            "\r\n\"v\"\r\n\"v\"", 2, 2 },
        BytesCase { "emptyFirstRowDoesNotGlueTheSecond", { { QString(), QString() }, { u"B"_s, QString() } },
            [](CSVExportSpec& s) {
                // The first record adds no bytes. The break before B must therefore depend on a
                // row having come before, not on whether anything has been written yet.
                s.encoding = E::utf8;
                s.firstRowContainsColumnTitles = false;
                s.columns = { CSVColumn::eventTitle() };
            },
            "\r\n\"B\"", 2, 2 }),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

class CSVExportJobEvents : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();

    // Exports fixture events as bare rows in UTF-8. If total is given, it receives the number of
    // rows the finished job reports.
    QString exported(const EventsToExport& events, Columns columns = { CSVColumn::eventTitle() },
        std::int64_t* total = nullptr)
    {
        CSVExportSpec spec;
        spec.eventsToExport = events;
        spec.encoding = CSVExportSpec::Encoding::utf8;
        spec.firstRowContainsColumnTitles = false;
        spec.columns = std::move(columns);
        CSVExportJob job(*ec, spec);
        job.exportRows();
        if (total)
            *total = job.status().total;
        return job.resultText();
    }
};

TEST_F(CSVExportJobEvents, byIDSkipsMissingIdentifiersAndKeepsListOrder)
{
    // Three identifiers are asked for and one is unknown, so the total is 2. E3 comes first
    // because the list order wins over the order in the document.
    std::int64_t total = 0;
    EXPECT_EQ(
        exported(EventsToExport::byID({ test::eventID("E3"), test::eventID("gone"), test::eventID("E1") }),
            { CSVColumn::eventTitle() }, &total),
        u"\"Party\"\r\n\"Launch\""_s);
    EXPECT_EQ(total, 2);
}

TEST_F(CSVExportJobEvents, selectionWritesItsEventsOnly)
{
    // Section A contains B, which holds all three fixture events, yet selecting A adds none of
    // them: only E2 is written.
    ec->modifySel([](Selection& sel) {
        sel.selectContentsOf(QList { Selection::SelectedItem::event(test::eventID("E2")),
            Selection::SelectedItem::section(test::sectionID("A")) });
    });
    EXPECT_EQ(exported(EventsToExport::currentSelection()), u"\"Review\""_s);
    // With no event selected the result is empty; it does not fall back to all events.
    ec->modifySel([](Selection& sel) { sel.select(Selection::SelectedItem::section(test::sectionID("A"))); });
    EXPECT_EQ(exported(EventsToExport::currentSelection()), QString());
}

TEST_F(CSVExportJobEvents, numbersFollowTheSpecificationsLocale)
{
    // The fixture's Cost property, which has two fraction digits and is set to 7.25 on E2.
    const CustomPropertyDef cost
        = *ec->doc().customProperties().lookup(DocumentElementID<CustomPropertyDef>(u"P2"_s));
    CSVExportSpec spec;
    spec.locale = LocaleChoice::use(u"de_DE"_s);
    spec.encoding = CSVExportSpec::Encoding::utf8;
    spec.firstRowContainsColumnTitles = false;
    spec.eventsToExport = EventsToExport::byID({ test::eventID("E2") });
    spec.columns = { CSVColumn::eventCustomProperty(cost) };
    CSVExportJob german(*ec, spec);
    german.exportRows();
    // The decimal comma equals the field separator, and the quotes keep the value in one field.
    EXPECT_EQ(german.resultText(), u"\"7,25\""_s);
    spec.locale = LocaleChoice::use(u"en_US"_s);
    CSVExportJob american(*ec, spec);
    american.exportRows();
    EXPECT_EQ(american.resultText(), u"\"7.25\""_s);
}

TEST(CSVExportJobDates, formulaDatesAreWrittenAsFormulasOnlyWhenAsked)
{
    Event span = Event::make(test::eventID("S"), std::nullopt, DateValue(2021, 3, 1), DateValue(2021, 3, 8));
    span.title = RichText::fromString(u"Span"_s);
    // One week after 1 March is 8 March, the same day as the stored end, so the formula and the
    // plain date agree.
    span.endFormula = DateFormula::adding(1, TimeUnit::week, DateFormula::eventStartDate());
    const std::shared_ptr<EditingContext> ec = test::contextWith({ { span } });
    CSVExportSpec spec;
    spec.locale = LocaleChoice::use(u"en_US"_s);
    spec.encoding = CSVExportSpec::Encoding::utf8;
    spec.firstRowContainsColumnTitles = false;
    // Formatted dates may contain commas, so a tab is needed for the split below to give exactly
    // two parts.
    spec.fieldSeparator = u"\t"_s;
    spec.columns = { CSVColumn::eventDate(CSVColumn::DateMode::startDate),
        CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive) };

    CSVExportJob plain(*ec, spec);
    plain.exportRows();
    const QStringList dates = plain.resultText().split(u'\t');
    ASSERT_EQ(dates.size(), 2);
    // Fields are quoted, so a formula would show as a quote followed by an equals sign.
    EXPECT_FALSE(dates[0].startsWith(u"\"="_s)) << dates[0].toStdString();
    EXPECT_FALSE(dates[1].startsWith(u"\"="_s)) << dates[1].toStdString();
    EXPECT_NE(dates[0], dates[1]);

    spec.encodeFormulae = true;
    CSVExportJob formulae(*ec, spec);
    formulae.exportRows();
    const QStringList encoded = formulae.resultText().split(u'\t');
    ASSERT_EQ(encoded.size(), 2);
    // The plain start date stays a date; the end becomes "=" and its formula.
    EXPECT_EQ(encoded[0], dates[0]);
    EXPECT_TRUE(encoded[1].startsWith(u"\"="_s)) << encoded[1].toStdString();
    // The equals sign must be put before the formula once, not twice.
    EXPECT_FALSE(encoded[1].startsWith(u"\"=="_s)) << encoded[1].toStdString();
}

TEST(CSVExportJobCancelling, aJobCancelledBeforeItRunsFails)
{
    const std::shared_ptr<EditingContext> ec = contextWithEvents(numbered(2));
    CSVExportSpec spec = CSVExportSpec::defaultSpec();
    CSVExportJob job(*ec, spec);
    // The cancel comes before the run, and exportRows must still end in a final status, here
    // failed and without data.
    job.cancel();
    job.exportRows();
    EXPECT_EQ(job.status().state, CSVExportStatus::State::failed);
    EXPECT_TRUE(job.resultData().isEmpty());
}

} // namespace
} // namespace vellumark
