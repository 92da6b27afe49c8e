/*
 * Turns a hand-built document into CSV text, reads that text back through the importer and
 * compares events, sections and styles. RoundTrip sends the unchanged text either into the same
 * document, where nothing may differ, or into an empty one, whose own export must then give the
 * same text. EditedRoundTrip changes one cell in between and checks that one event took the change
 * while the others stayed as they were. Rows are tied to events by the identifier column that
 * withIdentifiers() adds, and both directions use one locale, so dates are written and read by the
 * same rules.
 */
#include <VellumarkCSV/importer/CSVImporter.h>
#include <VellumarkCSV/job/CSVExportJob.h>
#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include <VellumarkCore/icons/IconCollection.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Selection = CSVColumns::ExportColumnSelection;

// Month comes before day in this locale: the edited cell 7/4/2021 below has to be read as 4 July.
const LocaleChoice english = LocaleChoice::use(u"en_US"_s);

// Takes channels from 0 to 255 and scales them to 0 to 1. The divisor is a double because
// whole-number division would turn 0x80 into 0 instead of 128 / 255, about 0.502.
Color byteColor(int red, int green, int blue, int alpha)
{
    return Color::sRGB(red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
}

// What a person makes: a point dated today and a span ending three days
// from today (formulas), nested sections, tags, a number property, and two
// events styled in every way the columns carry; one of them an icon kept
// in its own colours. Six plain events made later but dated earlier come
// first in a file, so that a new document gives them identifiers that the
// file's later rows name.
std::shared_ptr<EditingContext> madeByHand()
{
    const CustomPropertyDef size = test::numberProperty("P1", "Size", 1, 1);
    Section work = test::section("S1", 1);
    work.title = RichText::fromString(u"Work"_s);
    Section design = test::section("S2", 2, test::sectionID("S1"));
    design.title = RichText::fromString(u"Design"_s);

    Event kickoff = test::pointEvent("E1", 3, 1, RichText::fromString(u"Kickoff"_s), test::sectionID("S2"));
    kickoff.dateFormula = DateFormula::today();
    kickoff.tags = { u"zeta"_s, u"alpha"_s, u"Mid"_s, u"beta"_s };
    kickoff.description = RichText::fromString(u"Agenda"_s);
    kickoff.customProperties.setNumber(2.5, size.id, size.type);
    Event build = Event::make(
        test::eventID("E2"), test::sectionID("S1"), DateValue(2021, 3, 1), DateValue(2021, 3, 5));
    build.title = RichText::fromString(u"Build"_s);
    // Same formula as buildEnd below, which an edit case compares with it, so the two must change
    // together.
    build.endFormula = DateFormula::adding(3, TimeUnit::day, DateFormula::today());
    Event launch = test::pointEvent("E3", 6, 1, RichText::fromString(u"Launch"_s), test::sectionID("S2"));
    Event phase = Event::make(
        test::eventID("E4"), test::sectionID("S1"), DateValue(2021, 4, 1), DateValue(2021, 4, 10));
    phase.title = RichText::fromString(u"Phase"_s);

    QList<TimelineDocumentBuilderElement> elements { { size }, { work }, { design }, { kickoff }, { build },
        { launch }, { phase } };
    // E5 gets 10 January and E10 gets 5 January: the later an event is made here, the earlier its
    // day.
    for (int n = 5; n <= 10; ++n) {
        const QByteArray id = "E" + QByteArray::number(n);
        elements.append(
            { test::pointEvent(id.constData(), 1, 15 - n, RichText::fromString(u"Early %1"_s.arg(n))) });
    }
    const auto ec = test::contextWith(elements);
    TimelineDocument& doc = ec->doc();
    const QList<IconSet> sets = doc.iconCollection()->iconSets();
    // Stays empty when no icon set has an entry; E3 then keeps the theme's default shape.
    std::optional<PointIcon> icon;
    for (const IconSet& set : sets)
        if (!set.entries.isEmpty()) {
            icon = set.entries.first();
            break;
        }
    doc.update(u"made by hand"_s, [&](TimelineDocument::Mutation& m) {
        // Replaces both events with copies whose days are computed from their formulas, in place
        // of the fixed days in March they were built with. Both lookups are dereferenced at once,
        // so E1 and E2 must already be in the document.
        for (const char* id : { "E1", "E2" })
            m.addOrReplace(doc.events().lookup(test::eventID(id))->evaluateDateFormulas(doc.timeContext()));
        m.updateEventStyle(test::eventID("E3"), [&](EventStyle& s) {
            // The whole style is assigned first, so the lines after it override single fields and
            // the rest keep the theme's defaults; in the other order this assignment would wipe
            // them out.
            s = doc.theme().defaultEventStyle(EventDurationType::point);
            if (icon)
                s.pointShapeKey = icon->id;
            // Must be on before the export, because the edit case that sets a graphic colour
            // checks that the import turns it off.
            s.pointShapeKeepColor = true;
            s.baseTextColor = ColorChoice::color(byteColor(0xCC, 0x11, 0x22, 0xFF));
            s.timeRangeHighlightColor = ColorChoice::color(byteColor(0xFF, 0xEE, 0x00, 0x80));
            s.pointShapeHeight = 40;
            s.titlePositioning = EventTitlePositioning::beforeGraphic;
            s.dateLabeling = EventDateLabeling::ymd;
        });
        m.updateEventStyle(test::eventID("E4"), [&](EventStyle& s) {
            s = doc.theme().defaultEventStyle(EventDurationType::span);
            s.timeboxColor = ColorChoice::color(byteColor(0x33, 0x66, 0x99, 0x80));
            s.spanVerticalLayout = SpanEventVerticalLayout::thinAtTop;
            s.leftEndStyle = SpanEventEndStyle::pointy;
            s.rightEndStyle = SpanEventEndStyle::zigzag;
        });
    });
    return ec;
}

// Changes only locale and columns in the default spec. edited() splits the result at commas and
// looks for titles in the first row, so the defaults have to provide both.
QString exported(const EditingContext& ec, const QList<CSVExportColumn>& columns)
{
    CSVExportSpec spec = CSVExportSpec::defaultSpec();
    spec.locale = english;
    spec.columns = columns;
    CSVExportJob job(ec, spec);
    job.exportRows();
    return job.resultText();
}

// The file as the import sheet reads it: columns found by the importer,
// then one run of the import job.
std::unique_ptr<CSVImportJob> imported(const QString& text, const std::shared_ptr<EditingContext>& into)
{
    const CSVImporter importer(text, english, into);
    // The result is read from the job's own doc(), which the tests compare with the target;
    // putting it into the target takes a separate commit().
    auto job = std::make_unique<CSVImportJob>(text, into->doc(), importer.spec(), false);
    job->main();
    return job;
}

// The identifier goes last, after the preset's columns. edited() also needs it, to find the row of
// the event it changes.
QList<CSVExportColumn> withIdentifiers(Selection preset, const TimelineDocument& doc)
{
    QList<CSVExportColumn> columns = CSVColumns::exportColumns(preset, &doc);
    columns.append(CSVColumn::internalEventID());
    return columns;
}

// Leaves the columns whose text can agree between two documents: a new document gives its own
// identifiers, and a custom property belongs to the document that defines it.
QList<CSVExportColumn> withoutIdentifiersOrProperties(const QList<CSVExportColumn>& columns)
{
    QList<CSVExportColumn> kept;
    for (const CSVExportColumn& column : columns)
        if (column.kind() != CSVColumn::Kind::internalEventID
            && column.kind() != CSVColumn::Kind::eventCustomProperty)
            kept.append(column);
    return kept;
}

// The file with one cell edited: the column by its title, the row by the
// event's identifier.
QString edited(const QString& text, const char* eventID, const QString& columnTitle, const QString& value)
{
    CSVRowIterator rows(text, u","_s);
    QList<QStringList> table;
    while (std::optional<QStringList> row = rows.next())
        table.append(*row);
    const qsizetype column = table[0].indexOf(columnTitle);
    const qsizetype idColumn = table[0].indexOf(u"Vellumark ID"_s);
    EXPECT_GE(column, 0) << columnTitle.toStdString();
    QStringList lines;
    for (QStringList& row : table) {
        // value() gives an empty string for a row too short to have the column, so such a row is
        // never taken for the event's.
        if (row.value(idColumn) == QString::fromUtf8(eventID))
            row[column] = value;
        // Every field is quoted again, with inner quotes doubled, since the iterator took the
        // quoting off: a"b becomes "a""b", and a comma or line break inside a field cannot split
        // it.
        for (QString& field : row)
            field = u'"' + field.replace(u"\""_s, u"\"\""_s) + u'"';
        lines.append(row.join(u','));
    }
    return lines.join(u"\r\n"_s);
}

struct PresetCase {
    const char* name;
    Selection preset;
};

void PrintTo(const PresetCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest makes a new fixture object for every test, so each one starts from its own document
// and a change made in one cannot reach another.
class RoundTrip : public ::testing::TestWithParam<PresetCase> {
protected:
    std::shared_ptr<EditingContext> ec = madeByHand();
};

TEST_P(RoundTrip, backIntoTheSameDocumentChangesNothing)
{
    const QString text = exported(*ec, withIdentifiers(GetParam().preset, ec->doc()));
    const auto job = imported(text, ec);
    const CSVImportStatus status = job->status();
    // Ten is E1 to E4 plus the six early events E5 to E10.
    EXPECT_EQ(status.statusText(), u"\u2705 10 events imported"_s);
    const TimelineDocument& before = ec->doc();
    const TimelineDocument& after = job->doc();
    EXPECT_EQ(after.events().size(), before.events().size());
    EXPECT_EQ(after.sections().size(), before.sections().size());
    for (const Event& event : before.events()) {
        const std::optional<Event> now = after.events().lookup(event.id);
        ASSERT_TRUE(now) << event.debugDescription().toStdString();
        // The text comparison comes first because its failure shows what differs; the equality
        // check after it only says that something does.
        EXPECT_EQ(now->debugDescription(), event.debugDescription());
        EXPECT_TRUE(*now == event) << event.debugDescription().toStdString();
        EXPECT_TRUE(after.theme().explicitEventStyle(event.id) == before.theme().explicitEventStyle(event.id))
            << event.debugDescription().toStdString();
    }
    // Checked by itself: a formula frozen into the day it gave would still show the same date.
    EXPECT_EQ(after.events().lookup(test::eventID("E1"))->dateFormula, DateFormula::today());
}

TEST_P(RoundTrip, intoANewDocumentSkipsNothingAndExportsTheSame)
{
    const QList<CSVExportColumn> columns = withIdentifiers(GetParam().preset, ec->doc());
    const QString text = exported(*ec, columns);
    const auto fresh = test::contextWith({});
    const auto job = imported(text, fresh);
    EXPECT_EQ(job->status().statusText(), u"\u2705 10 events imported"_s);
    ASSERT_TRUE(job->commit(fresh->doc(), u"Import CSV"_s));
    EXPECT_EQ(fresh->doc().events().size(), ec->doc().events().size());
    const QList<CSVExportColumn> shared = withoutIdentifiersOrProperties(columns);
    // Compares text with text, so row order as well as cell contents must agree, with no need to
    // match up events between the two documents.
    EXPECT_EQ(exported(*fresh, shared), exported(*ec, shared));
}

INSTANTIATE_TEST_SUITE_P(CSVImportJob, RoundTrip,
    ::testing::Values(
        PresetCase { "minimal", Selection::minimalExport }, PresetCase { "complete", Selection::fullExport }),
    test::PrintedName());

struct EditCase {
    const char* name;
    const char* eventID;
    QString columnTitle;
    // The cell's new text; given the text the export wrote for today.
    std::function<QString(const QString& today)> cell;
    std::function<bool(const Event&, const EventStyle&)> holds;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditedRoundTrip : public ::testing::TestWithParam<EditCase> {
protected:
    std::shared_ptr<EditingContext> ec = madeByHand();
};

TEST_P(EditedRoundTrip, changesOnlyTheEditedCell)
{
    const EditCase& c = GetParam();
    const QList<CSVExportColumn> columns = withIdentifiers(Selection::fullExport, ec->doc());
    const QString text = exported(*ec, columns);
    // E1's formula makes its date today, so this is where the cell functions get their text for
    // today, whichever event the case edits.
    const Event kickoff = *ec->doc().events().lookup(test::eventID("E1"));
    const auto job
        = imported(edited(text, c.eventID, c.columnTitle, c.cell(kickoff.date.debugDescription())), ec);
    ASSERT_EQ(job->status().statusText(), u"\u2705 10 events imported"_s);
    const TimelineDocument& after = job->doc();
    for (const Event& event : ec->doc().events()) {
        const Event now = *after.events().lookup(event.id);
        if (event.id == test::eventID(c.eventID))
            EXPECT_TRUE(c.holds(now, after.effectiveEventStyle(now))) << now.debugDescription().toStdString();
        else
            EXPECT_EQ(now.debugDescription(), event.debugDescription());
    }
}

const DateFormula buildEnd = DateFormula::adding(3, TimeUnit::day, DateFormula::today());

INSTANTIATE_TEST_SUITE_P(CSVImportJob, EditedRoundTrip,
    ::testing::Values(EditCase { "retitled_span_keeps_its_end_formula", "E2", u"Title"_s,
                          [](const QString&) { return u"Build v2"_s; },
                          [](const Event& e, const EventStyle&) {
                              // The end cell was not touched, so rewriting the title must not turn
                              // the formula into a fixed end.
                              return e.title.string() == u"Build v2"_s && e.endFormula == buildEnd;
                          } },
        EditCase { "new_day_replaces_the_formula", "E1", u"Date"_s,
            [](const QString&) { return u"7/4/2021"_s; },
            [](const Event& e, const EventStyle&) {
                return e.dateFormula == DateFormula::fromDateValue(DateValue(2021, 7, 4));
            } },
        EditCase { "same_day_in_another_form_keeps_the_formula", "E1", u"Date"_s,
            [](const QString& today) { return today; },
            [](const Event& e, const EventStyle&) { return e.dateFormula == DateFormula::today(); } },
        EditCase { "typed_formula_replaces_the_day", "E3", u"Date"_s,
            [](const QString&) { return u"=today"_s; },
            [](const Event& e, const EventStyle&) { return e.dateFormula == DateFormula::today(); } },
        EditCase { "graphic_color_stops_the_own_colors", "E3", u"Graphic Color"_s,
            [](const QString&) { return u"#00FF00FF"_s; },
            [](const Event&, const EventStyle& s) {
                // The cell is read as red, green, blue, alpha: 00 FF 00 FF is opaque green. It
                // lands in timeboxColor, ends the icon's own colours and leaves the text colour
                // set in madeByHand() alone.
                return !s.pointShapeKeepColor
                    && s.timeboxColor == ColorChoice::color(byteColor(0, 0xFF, 0, 0xFF))
                    && s.baseTextColor == ColorChoice::color(byteColor(0xCC, 0x11, 0x22, 0xFF));
            } }),
    test::PrintedName());

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
