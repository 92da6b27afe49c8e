/*
 * Runs the document check on broken, stale or half-finished documents and compares its report
 * lines, its answer and the document it leaves behind. A Fixture holds the elements and makes a
 * document from them without validating, the check then works on that document, and summaryOf
 * condenses the outcome into one line that a table row can state. Some tests call a single stage
 * directly, such as repairing the section tree or writing back tracks, to see it apart from the
 * rest. Larger fixtures of forty events cover the bulk routes, where the ordered storage and the
 * lookup by identifier have to stay in agreement.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/document/check/DocumentCheck.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/SectionTreeFixup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Mutation = TimelineDocument::Mutation;
using PropertyID = DocumentElementID<CustomPropertyDef>;

// A broken document as a reader could hand it over: elements stored as they
// are, events without their dates computed.
struct Fixture {
    // Fixtures are written as brace lists that fill these four members by position, so changing
    // their order changes the meaning of the tables below.
    QList<Section> sections;
    QList<Event> events;
    QList<EmbeddedObject> objects;
    QList<CustomPropertyDef> definitions;

    // Sections, definitions and objects are added in one build step, then the events are handed
    // over together. Their stored days and tracks survive this as the test set them: one test
    // below still finds a 1999 date that contradicts its formula.
    std::unique_ptr<TimelineDocument> make() const
    {
        std::unique_ptr<TimelineDocument> doc = TimelineDocument::build([&](Mutation& m) {
            for (const Section& section : sections)
                m.addOrReplace(section);
            for (const CustomPropertyDef& definition : definitions)
                m.addOrReplace(definition);
            for (const EmbeddedObject& object : objects)
                m.addOrReplace(object);
        });
        // Keyed by identifier, so a repeated event identifier keeps only the last event. The hash
        // has no order of its own, so the order of a fixture's events has no bearing on the
        // document.
        QHash<EventID, Event> byID;
        for (const Event& event : events)
            byID.insert(event.id, event);
        doc->setEvents(byID);
        return doc;
    }
};

Event in(Event event, const QString& section)
{
    event.sectionID = sid(section);
    return event;
}

// Stores the value without asking whether the property is defined or of the right type, which is
// how the cases get extra and incompatible values. A value already under that key is replaced.
Event withProperty(Event event, const QString& property, CustomPropertyValue value)
{
    event.customProperties.props.insert(PropertyID(property), std::move(value));
    return event;
}

// Events made here share one start day, so a case that uses several of them doesn't depend on
// dates for their order.
Event day(const QString& id)
{
    return pointEvent(id, DateValue(2020, 5, 10));
}

CustomPropertyDef definition(const QString& id, CustomPropertyType type)
{
    return { PropertyID(id), 0, id, type };
}

// "S1, S2^S1 | E1@S2 {P1=5}, E2 | O1>E1": sections with their parents,
// events with their sections and custom values, objects with their events.
QString summaryOf(const TimelineDocument& doc)
{
    QStringList sections;
    for (const Section& section : doc.sections().inOrder())
        sections.append(
            section.id.rawValue() + (section.parentID ? u'^' + section.parentID->rawValue() : QString()));
    QStringList events;
    for (const Event& event : doc.events().inOrder()) {
        QString text
            = event.id.rawValue() + (event.sectionID ? u'@' + event.sectionID->rawValue() : QString());
        QStringList values;
        for (auto it = event.customProperties.props.cbegin(); it != event.customProperties.props.cend();
             ++it) {
            // Anything that isn't a number is read as a string and dereferenced directly, so a
            // further kind of value would need its own branch here.
            values.append(it.key().rawValue() + u'='
                + (it->isNumber() ? customPropertyNumberText(*it->numberValue()) : *it->stringValue()));
        }
        // Sorting the texts makes the summary independent of the order in which the properties are
        // iterated.
        values.sort();
        // Braces appear only around existing values, so an event that lost its last one reads as
        // plain E1.
        if (!values.isEmpty())
            text += QStringLiteral(" {") + values.join(u',') + u'}';
        events.append(text);
    }
    QStringList objects;
    for (const EmbeddedObject& object : doc.embeddedObjects().inOrder())
        objects.append(object.id.rawValue() + u'>' + object.anchor.event.rawValue());
    // The separators are written even around empty groups, hence the expected text " |  | " for a
    // document without elements.
    return sections.join(QStringLiteral(", ")) + QStringLiteral(" | ") + events.join(QStringLiteral(", "))
        + QStringLiteral(" | ") + objects.join(QStringLiteral(", "));
}

// One row of the table: a document, the mode to check it in, and the three results expected.
// Report lines are compared as a list, so their wording, number and order all count.
struct CheckCase {
    const char* name;
    Fixture fixture;
    bool repair;
    QStringList reports;
    // The expected answer of the check. It isn't the same as "nothing reported": a warning that
    // stays unrepaired can still leave a usable document, as in the row
    // section_reference_without_sections_reported_only.
    bool usable;
    QString summary;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckingBrokenDocuments : public ::testing::TestWithParam<CheckCase> { };

TEST_P(CheckingBrokenDocuments, ReportsRepairsAndAnswers)
{
    const CheckCase& c = GetParam();
    std::unique_ptr<TimelineDocument> doc = c.fixture.make();
    QStringList reports;
    DocumentCheckProblemHandling handling(c.repair, [&](const QString& line) { reports.append(line); });
    // These are non-fatal expectations, so a failing row shows its answer, reports and summary
    // together.
    EXPECT_EQ(doc->checkAndFixup(handling), c.usable);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(summaryOf(*doc), c.summary);
}

// S2 names a parent S9 that doesn't exist, while S3's parent S2 does. Only S2 is therefore an
// orphan, and S3 must stay below it. The shared fixtures stand above the table because objects of
// one file are initialised in the order of their definitions and the rows copy them.
const Fixture orphanWithSubsection { { makeSection("S2", "S9"), makeSection("S3", "S2") },
    { in(day("E1"), "S3") }, {}, {} };
// S1 and S2 contain each other, and S3 hangs from the cycle without being part of it. Taking the
// parent from S1 alone is enough: S2 stays below S1 and S3 below S2.
const Fixture mutualParents { { makeSection("S1", "S2"), makeSection("S2", "S1"), makeSection("S3", "S2") },
    { in(day("E1"), "S3") }, {}, {} };
// E1 sits in S1, which has subsections, and events belong in leaves. It goes to S2, the first leaf
// below S1. The object is anchored to the event rather than to a section, so it follows without
// being changed.
const Fixture eventInParentSection { { makeSection("S1"), makeSection("S2", "S1"), makeSection("S3", "S1") },
    { in(day("E1"), "S1") }, { makeObject("O1", "E1") }, {} };

// Orphans are reported before cycles, even when the orphan comes later in the document. Without
// repair the references stay as they were, but extra properties are dropped in both modes. The
// severity can depend on the mode: an event in a non-leaf section is a warning when repaired and
// an error when not. In the coercion row the text "12" becomes the number 12 and is then limited
// to the maximum of 10, while "many" can't become a number and is dropped with an error.
const CheckCase checkCases[] = {
    { "empty_document", {}, true, {}, true, " |  | " },
    { "orphan_keeps_its_subsection", orphanWithSubsection, true,
        { "error: found orphaned section S2 (repairing)" }, true, "S2, S3^S2 | E1@S3 | " },
    { "orphan_not_repaired_fails", orphanWithSubsection, false,
        { "error: found orphaned section S2 (not repairing)" }, false, "S2^S9, S3^S2 | E1@S3 | " },
    { "cycle_broken_at_one_link", mutualParents, true,
        { "error: found section-containment cycle involving S1 (repairing)" }, true,
        "S1, S2^S1, S3^S2 | E1@S3 | " },
    { "cycle_of_one", { { makeSection("S1", "S1"), makeSection("S2") }, {}, {}, {} }, true,
        { "error: found section-containment cycle involving S1 (repairing)" }, true, "S1, S2 |  | " },
    { "orphan_and_cycle",
        { { makeSection("S1", "S2"), makeSection("S2", "S1"), makeSection("S4", "S9") }, {}, {}, {} }, true,
        { "error: found orphaned section S4 (repairing)",
            "error: found section-containment cycle involving S1 (repairing)" },
        true, "S1, S2^S1, S4 |  | " },
    { "section_reference_without_sections", { {}, { in(day("E1"), "S1"), day("E2") }, {}, {} }, true,
        { "warning: event E1 references section S1, but there aren't any sections in this document "
          "(repairing)" },
        true, " | E1, E2 | " },
    { "section_reference_without_sections_reported_only", { {}, { in(day("E1"), "S1") }, {}, {} }, false,
        { "warning: event E1 references section S1, but there aren't any sections in this document (not "
          "repairing)" },
        true, " | E1@S1 | " },
    { "event_without_section_moves_to_first_leaf",
        { { makeSection("S1"), makeSection("S2", "S1"), makeSection("S3") }, { day("E1") }, {}, {} }, true,
        { "warning: event E1 has no section ID, but this is a sectioned document (repairing)" }, true,
        "S1, S2^S1, S3 | E1@S2 | " },
    { "event_in_missing_section_moves_to_first_leaf",
        { { makeSection("S1"), makeSection("S2") }, { in(day("E1"), "S9") }, {}, {} }, true,
        { "warning: event E1 references section S9 which does not exist (repairing)" }, true,
        "S1, S2 | E1@S1 | " },
    { "event_in_parent_section_moves_below_it_with_its_image", eventInParentSection, true,
        { "warning: event E1 references non-leaf section S1 (repairing)" }, true,
        "S1, S2^S1, S3^S1 | E1@S2 | O1>E1" },
    { "event_in_parent_section_not_repaired_fails", eventInParentSection, false,
        { "error: event E1 references non-leaf section S1 (not repairing)" }, false,
        "S1, S2^S1, S3^S1 | E1@S1 | O1>E1" },
    { "event_of_a_broken_cycle_stays",
        { { makeSection("S1", "S2"), makeSection("S2", "S1") }, { in(day("E1"), "S2") }, {}, {} }, true,
        { "error: found section-containment cycle involving S1 (repairing)" }, true, "S1, S2^S1 | E1@S2 | " },
    { "image_of_missing_event_removed",
        { {}, { day("E1") }, { makeObject("O1", "E9"), makeObject("O2", "E1") }, {} }, true,
        { "error: embedded object O1 references event E9 which does not exist (repairing)" }, true,
        " | E1 | O2>E1" },
    { "image_of_missing_event_not_repaired_fails", { {}, {}, { makeObject("O1", "E9") }, {} }, false,
        { "error: embedded object O1 references event E9 which does not exist (not repairing)" }, false,
        " |  | O1>E9" },
    { "section_and_event_share_an_id", { { makeSection("S1") }, { in(day("S1"), "S1") }, {}, {} }, true,
        { "warning: id S1 is used by multiple objects (repairing)" }, true, "S1 | S1@S1 | " },
    { "image_and_event_share_an_id", { {}, { day("E1") }, { makeObject("E1", "E1") }, {} }, true,
        { "warning: id E1 is used by multiple objects (repairing)" }, true, " | E1 | E1>E1" },
    { "extra_property_dropped",
        { {}, { withProperty(day("E1"), "P9", CustomPropertyValue::number(5)) }, {}, {} }, true,
        { "error: E1: extra property P9 (repairing)" }, true, " | E1 | " },
    { "extra_property_dropped_also_when_not_repairing",
        { {}, { withProperty(day("E1"), "P9", CustomPropertyValue::number(5)) }, {}, {} }, false,
        { "error: E1: extra property P9 (not repairing)" }, false, " | E1 | " },
    { "valid_property_values_kept_beside_an_extra_one",
        { {},
            { withProperty(withProperty(day("E1"), "P1", CustomPropertyValue::number(5)), "P2",
                  CustomPropertyValue::string("x")),
                withProperty(withProperty(day("E2"), "P1", CustomPropertyValue::number(5)), "P9",
                    CustomPropertyValue::string("y")) },
            {},
            { definition("P1", CustomPropertyType::number(0)),
                definition("P2", CustomPropertyType::string()) } },
        true, { "error: E2: extra property P9 (repairing)" }, true, " | E1 {P1=5,P2=x}, E2 {P1=5} | " },
    { "property_values_coerced_and_incompatible_dropped",
        { {},
            { withProperty(withProperty(withProperty(day("E1"), "P1", CustomPropertyValue::string("12")),
                               "P2", CustomPropertyValue::string("many")),
                "P3", CustomPropertyValue::string("")) },
            {},
            { definition("P1", CustomPropertyType::number(0, std::nullopt, 10)),
                definition("P2", CustomPropertyType::number(2)),
                definition("P3", CustomPropertyType::string()) } },
        true, { "error: E1: property P2 incompatible with expected type number(2,*,*) (repairing)" }, true,
        " | E1 {P1=10} | " },
};

// The row's name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CheckingBrokenDocuments, ::testing::ValuesIn(checkCases),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(DocumentCheck, AnEndBeforeItsStartBecomesTheStartAndIsReported)
{
    Event backwards = day("E1");
    // Three days before a start of May 10 is May 7, so the end is wrong only once the formula has
    // been computed; nothing in the stored event shows it beforehand.
    backwards.endFormula = DateFormula::adding(-3, TimeUnit::day, DateFormula::eventStartDate());
    const Fixture fixture { {}, { backwards }, {}, {} };

    std::unique_ptr<TimelineDocument> doc = fixture.make();
    QStringList reports;
    DocumentCheckProblemHandling handling
        = DocumentCheckProblemHandling::makeRepairing([&](const QString& line) { reports.append(line); });
    EXPECT_TRUE(doc->checkAndFixup(handling));
    EXPECT_EQ(reports, QStringList { "warning: event E1 ends before it starts (repairing)" });
    const Event repaired = *doc->events().lookup(eid("E1"));
    // The repair replaces the formula, not just the stored day, so the end is now defined by the
    // start and both days read May 10.
    EXPECT_EQ(repaired.endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(repaired.date, DateValue(2020, 5, 10));
    EXPECT_EQ(repaired.end, DateValue(2020, 5, 10));
}

// Events with a fixed start and end whose stored days are not what those
// name (not yet computed, or stale) come out of the check with those days.
struct StoredDaysCase {
    const char* name;
    DateValue date;
    DateValue end;
};

void PrintTo(const StoredDaysCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckingFixedDays : public ::testing::TestWithParam<StoredDaysCase> { };

TEST_P(CheckingFixedDays, GivesTheDaysTheFormulasName)
{
    // The formulas name May 10 to May 12 in each case, and only the stored days are overwritten
    // below. That is why a single pair of expected days serves the whole table.
    Event event = fixedEvent("E1", DateValue(2020, 5, 10), DateValue(2020, 5, 12));
    event.date = GetParam().date;
    event.end = GetParam().end;
    // A day before E1's start: E2 comes first once E1 has its days.
    const Event earlier = pointEvent("E2", DateValue(2020, 5, 9));
    std::unique_ptr<TimelineDocument> doc = Fixture { {}, { event, earlier }, {}, {} }.make();
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(doc->checkAndFixup(handling));
    const Event checked = *doc->events().lookup(eid("E1"));
    EXPECT_EQ(checked.date, DateValue(2020, 5, 10));
    EXPECT_EQ(checked.end, DateValue(2020, 5, 12));
    // In the staleStart case E1 is stored with a day in 1999, which is earlier than E2's. E2 can
    // only be first if the order is taken from the computed days and not from the stored ones.
    EXPECT_EQ(doc->events()[0].id, eid("E2"));
}

INSTANTIATE_TEST_SUITE_P(Table, CheckingFixedDays,
    ::testing::Values(StoredDaysCase { "placeholders", DateValue::placeholder, DateValue::placeholder },
        StoredDaysCase { "staleStart", DateValue(1999, 1, 1), DateValue(2020, 5, 12) },
        StoredDaysCase { "staleEnd", DateValue(2020, 5, 10), DateValue(2031, 1, 1) },
        StoredDaysCase { "alreadyRight", DateValue(2020, 5, 10), DateValue(2020, 5, 12) }),
    [](const ::testing::TestParamInfo<StoredDaysCase>& info) { return std::string(info.param.name); });

TEST(DocumentCheck, AFixedEndBeforeAFixedStartIsRepairedEvenWithItsDaysSet)
{
    Event backwards = fixedEvent("E1", DateValue(2020, 5, 10), DateValue(2020, 5, 12));
    backwards.endFormula = DateFormula::fromDateValue(DateValue(2020, 5, 1));
    // The stored days agree with the formulas, so nothing here needs computing. A check that
    // looked for backward ends only among events with changed days would pass over this one.
    backwards.date = DateValue(2020, 5, 10);
    backwards.end = DateValue(2020, 5, 1);
    std::unique_ptr<TimelineDocument> doc = Fixture { {}, { backwards }, {}, {} }.make();
    QStringList reports;
    DocumentCheckProblemHandling handling
        = DocumentCheckProblemHandling::makeRepairing([&](const QString& line) { reports.append(line); });
    EXPECT_TRUE(doc->checkAndFixup(handling));
    EXPECT_EQ(reports, QStringList { "warning: event E1 ends before it starts (repairing)" });
    const Event repaired = *doc->events().lookup(eid("E1"));
    // The fixed end of May 1 is given up altogether: the end now refers to the start instead of
    // naming a date.
    EXPECT_EQ(repaired.endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(repaired.end, DateValue(2020, 5, 10));
}

TEST(DocumentCheck, AStartThatNeedsItselfFailsWithoutAReport)
{
    Event circular = day("E1");
    // The start is defined as one day after itself, so it has no value that could be computed.
    circular.dateFormula = DateFormula::adding(1, TimeUnit::day, DateFormula::eventStartDate());
    std::unique_ptr<TimelineDocument> doc = Fixture { {}, { circular, day("E2") }, {}, {} }.make();
    QStringList reports;
    DocumentCheckProblemHandling handling(true, [&](const QString& line) { reports.append(line); });
    // The answer is false although repairing is switched on and E2 is in order. The empty list
    // below means that a caller learns of this failure from the return value alone.
    EXPECT_FALSE(doc->checkAndFixup(handling));
    EXPECT_TRUE(reports.isEmpty());
}

TEST(DocumentCheck, UnrepairedReferenceErrorsStopBeforeAnyDateIsComputed)
{
    Fixture fixture = orphanWithSubsection;
    // The sound formulas name January 2020 while the stored start is put in 1999, so the date
    // tells afterwards whether the computing stage ran. The orphan S2 from the copied fixture
    // supplies the error that has to stop the check first.
    fixture.events = { in(fixedEvent("E1", DateValue(2020, 1, 1), DateValue(2020, 1, 5)), "S3") };
    fixture.events.first().date = DateValue(1999, 1, 1);
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    // Repair is off and no report callback is given; this test looks only at the answer and the
    // untouched date.
    DocumentCheckProblemHandling handling(false, {});
    EXPECT_FALSE(doc->checkAndFixup(handling));
    EXPECT_EQ(doc->events().lookup(eid("E1"))->date, DateValue(1999, 1, 1));
}

TEST(DocumentCheck, ANextDayEndIsFlattenedAndDatesAreComputed)
{
    Event event = day("E1");
    event.dateFormula = DateFormula::fromDateValue(DateValue(2020, 2, 28));
    // One day after February 28 in the leap year 2020 is February 29. The check must replace the
    // addition by that fixed date and also store the day, so both the formula and the computed end
    // are compared.
    event.endFormula
        = DateFormula::adding(1, TimeUnit::day, DateFormula::fromDateValue(DateValue(2020, 2, 28)));
    std::unique_ptr<TimelineDocument> doc = Fixture { {}, { event }, {}, {} }.make();
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(doc->checkAndFixup(handling));
    const Event checked = *doc->events().lookup(eid("E1"));
    EXPECT_EQ(checked.endFormula, DateFormula::fromDateValue(DateValue(2020, 2, 29)));
    EXPECT_EQ(checked.end, DateValue(2020, 2, 29));
    EXPECT_EQ(doc->summary().document.recursiveEventCount, 1);
}

TEST(DocumentCheck, StylesBecomeOneEntryPerElement)
{
    const Font serif = Font::withFamily(QStringLiteral("Serif"), 17);
    Section styled = makeSection("S2");
    // The font sits only in the title's text. The check has to carry it over into the section's
    // style entry, where it is expected as the base font.
    styled.title = RichText::fromString(QStringLiteral("Styled"), serif);
    Fixture fixture { { makeSection("S1"), styled }, { in(day("E1"), "S1") }, { makeObject("O1", "E1") },
        {} };
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    // Leftovers of elements that are gone: section and event entries go,
    // image entries stay.
    doc->update(QStringLiteral("stale"), [](Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.setSectionStyle(sid("S7"), SectionStyle::standard());
            theme.setEventStyle(eid("E7"), EventStyle::standardSpan());
            theme.setImageStyle(EmbeddedObjectID(QStringLiteral("O7")), EmbeddedImageStyle());
            // O1 does exist, so taking its entry away creates the opposite case: an element
            // without a style, for which the check must put an entry back.
            theme.imageStyles.remove(EmbeddedObjectID(QStringLiteral("O1")));
        });
    });
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(doc->checkAndFixup(handling));

    const DocumentTheme& theme = doc->theme();
    // S1 and S2 remain and S7 is gone. The size is compared as well, since looking up S2 alone
    // wouldn't notice a leftover.
    EXPECT_EQ(theme.sectionStyles.size(), 2);
    EXPECT_EQ(theme.sectionStyles.value(sid("S2")).baseFont, serif);
    EXPECT_EQ(theme.eventStyles.size(), 1);
    EXPECT_TRUE(theme.eventStyles.contains(eid("E1")));
    EXPECT_TRUE(theme.imageStyles.contains(EmbeddedObjectID(QStringLiteral("O1"))));
    EXPECT_TRUE(theme.imageStyles.contains(EmbeddedObjectID(QStringLiteral("O7"))));
}

TEST(DocumentCheck, TrackPlacementsThatDifferAreWrittenBack)
{
    // Writing a track stores the event again, and the bookmark shows whether the separate set of
    // bookmarked events survives that.
    Event bookmarked = in(day("E1"), "S1");
    bookmarked.isBookmarked = true;
    Fixture fixture { { makeSection("S1"), makeSection("S2").withTrack(4) }, { bookmarked }, {}, {} };
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    // S1 and E1 receive new tracks, and S2 is already on track 4. S9 and E9 aren't in the
    // document: placements for unknown identifiers must be passed over and must not create
    // elements.
    DocumentCheck::writeBackTrackPlacements(*doc,
        { { { sid("S1"), std::nullopt, 0 }, { sid("S2"), std::nullopt, 4 }, { sid("S9"), std::nullopt, 1 } },
            { { eid("E1"), sid("S1"), 2 }, { eid("E9"), std::nullopt, 0 } } });
    EXPECT_EQ(doc->sections().lookup(sid("S1"))->track, 0);
    EXPECT_EQ(doc->sections().lookup(sid("S2"))->track, 4);
    EXPECT_FALSE(doc->sections().contains(sid("S9")));
    EXPECT_EQ(doc->events().lookup(eid("E1"))->track, 2);
    EXPECT_TRUE(doc->bookmarkedEvents().contains(eid("E1")));
    EXPECT_FALSE(doc->events().contains(eid("E9")));
}

// The check places every event as the walk over the section tree numbers
// it: numbered events of a leaf share their number's track, the others get
// one each; events already where they belong are left unwritten.
TEST(DocumentCheck, PlacingTracksStoresTheWalksNumbering)
{
    const auto tracked = [](Event event, std::int64_t track) {
        event.track = track;
        return event;
    };
    // This event has no track and is bookmarked, so it gets its number from the walk and must
    // still be bookmarked afterwards.
    Event bookmarked = in(day("E4"), "S3");
    bookmarked.isBookmarked = true;
    Fixture fixture { { makeSection("S1"), makeSection("S2", QStringLiteral("S1")), makeSection("S3") },
        { in(day("E1"), "S2"), tracked(in(day("E2"), "S2"), 7), tracked(in(day("E3"), "S3"), 5), bookmarked,
            tracked(in(day("E5"), "S2"), 7) },
        {}, {} };
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    DocumentCheck::placeTracks(*doc);

    // The walk counts sections and event tracks together: S1 takes 0, S2 takes 1, E2 and E5 share
    // the number 7 and so both take 2, and E1 without a number takes 3. Then S3 takes 4, E3 takes
    // 5 and E4 takes 6. E3 already had 5, so it is the event that needs no writing.
    const std::pair<const char*, std::int64_t> sections[] = { { "S1", 0 }, { "S2", 1 }, { "S3", 4 } };
    for (const auto& [id, track] : sections)
        EXPECT_EQ(doc->sections().lookup(sid(id))->track, track) << id;
    // Storing a section's new track must leave its place in the tree alone.
    EXPECT_EQ(doc->sections().lookup(sid("S2"))->parentID, sid("S1"));
    const std::pair<const char*, std::int64_t> events[]
        = { { "E2", 2 }, { "E5", 2 }, { "E1", 3 }, { "E3", 5 }, { "E4", 6 } };
    for (const auto& [id, track] : events) {
        const std::optional<Event> event = doc->events().lookup(eid(id));
        ASSERT_TRUE(event) << id;
        EXPECT_EQ(event->track, track) << id;
        EXPECT_TRUE(doc->events().positionOf(eid(id))) << id;
    }
    EXPECT_TRUE(doc->bookmarkedEvents().contains(eid("E4")));
}

struct WriteBackCase {
    std::string name;
    // How many events, counted from E0, get a new track; the others are given the track they
    // already have.
    int moved;
};

void PrintTo(const WriteBackCase& c, std::ostream* os)
{
    *os << c.name;
}

class WritingBackManyPlacements : public ::testing::TestWithParam<WriteBackCase> { };

// A few placements are written one by one, many at once; either way every
// event ends on its new track, in order, and found where it is stored.
TEST_P(WritingBackManyPlacements, LeavesEveryEventOnItsTrackInOrder)
{
    constexpr int count = 40;
    Fixture fixture { { makeSection("S1") }, {}, {}, {} };
    for (int i = 0; i < count; ++i) {
        // Section and day are the same for all forty, so only the track can decide their order.
        Event event = in(day(QStringLiteral("E%1").arg(i)), "S1");
        event.track = i;
        fixture.events.append(event);
    }
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    TrackPlacements placements;
    for (int i = 0; i < count; ++i) {
        // The moved events go after the others, in reverse.
        const std::int64_t track = i < GetParam().moved ? 1000 - i : i;
        placements.events.append({ eid(QStringLiteral("E%1").arg(i)), sid("S1"), track });
    }
    DocumentCheck::writeBackTrackPlacements(*doc, placements);

    // The expected order is derived from the placements themselves. Their tracks are all
    // different, in either case, so an unstable sort gives one definite result.
    QList<TrackPlacements::EventPlacement> byTrack = placements.events;
    std::sort(byTrack.begin(), byTrack.end(), [](const auto& a, const auto& b) { return a.track < b.track; });
    const DocumentElementCollection<Event>& events = doc->events();
    ASSERT_EQ(events.count(), count);
    for (qsizetype position = 0; position < count; ++position) {
        const TrackPlacements::EventPlacement& placement = byTrack[position];
        EXPECT_EQ(events[position].id, placement.eventID) << position;
        EXPECT_EQ(events[position].track, placement.track) << position;
        // The index by identifier has to name the same position as the storage; an index left from
        // before the move would fail here.
        EXPECT_EQ(events.positionOf(placement.eventID), std::optional(position)) << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WritingBackManyPlacements,
    ::testing::Values(WriteBackCase { "one_of_forty_moved", 1 }, WriteBackCase { "all_forty_moved", 40 }),
    [](const ::testing::TestParamInfo<WriteBackCase>& info) { return info.param.name; });

// Most events of the file in sections with subsections: each goes to the
// first leaf below its own section, all stored at once, and every event is
// found where the collection holds it.
TEST(DocumentCheck, ManyEventsOutsideLeavesGoToTheFirstLeafBelowTheirSection)
{
    // The two branches differ in depth: below A the leaves come at once, whereas below B the only
    // leaf, B1a, is two levels down.
    Fixture fixture { { makeSection("A"), makeSection("A1", QStringLiteral("A")),
                          makeSection("A2", QStringLiteral("A")), makeSection("B"),
                          makeSection("B1", QStringLiteral("B")), makeSection("B1a", QStringLiteral("B1")) },
        {}, {}, {} };
    // Read in step with the expected list below, both indexed by i % 4. B must go past B1 to B1a
    // because B1 has a subsection itself. A2 is a leaf already, so its ten events stay while the
    // other thirty move.
    const QString sectionOf[]
        = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B1"), QStringLiteral("A2") };
    const QString expected[]
        = { QStringLiteral("A1"), QStringLiteral("B1a"), QStringLiteral("B1a"), QStringLiteral("A2") };
    constexpr int count = 40;
    for (int i = 0; i < count; ++i) {
        Event event
            = in(pointEvent(QStringLiteral("E%1").arg(i), DateValue(2020, 1 + i % 3, 1)), sectionOf[i % 4]);
        // Tracks run from 40 down to 1, against the numbering of the events, and the days cycle
        // through three months. The events therefore don't start out in an order that happens to
        // match their identifiers.
        event.track = count - i;
        fixture.events.append(event);
    }
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    EXPECT_TRUE(doc->checkAndFixup(problems));

    for (int i = 0; i < count; ++i) {
        const EventID id(QStringLiteral("E%1").arg(i));
        const std::optional<Event> event = doc->events().lookup(id);
        ASSERT_TRUE(event) << i;
        EXPECT_EQ(event->sectionID, sid(expected[i % 4])) << i;
        // Only the presence of a track is asserted; which one it is follows from the placing and
        // is covered by the tests above.
        EXPECT_TRUE(event->track) << i;
        EXPECT_TRUE(doc->events().positionOf(id)) << i;
    }
    // Moving events changes what they are sorted by, so the collection has to be in order again
    // after the sections and tracks have been stored.
    EXPECT_TRUE(std::is_sorted(doc->events().inOrder().begin(), doc->events().inOrder().end(),
        [](const Event& a, const Event& b) { return Event::sortsBefore(a, b); }));
}

// Forty events made by `eventAt`, in the sections given.
Fixture manyEvents(QList<Section> sections, const std::function<Event(int)>& eventAt)
{
    Fixture fixture { std::move(sections), {}, {}, {} };
    for (int i = 0; i < 40; ++i)
        fixture.events.append(eventAt(i));
    return fixture;
}

// The days repeat: with the default of five, E7 falls on January 3, as 1 + 7 % 5 is 3. Forty
// events then give eight to a day, so ties between equal dates occur in every fixture that uses
// it.
Event numbered(int i, int days = 5)
{
    return pointEvent(QStringLiteral("E%1").arg(i), DateValue(2020, 1, 1 + i % days));
}

// Passing no value takes the track away, which lets a fixture mix tracked and untracked events in
// one expression.
Event tracked(Event event, std::optional<std::int64_t> track)
{
    event.track = track;
    return event;
}

// The events of a checked document and one more without a track: the
// check then changes only a few events.
Fixture placedButOne()
{
    Fixture fixture = manyEvents(
        { makeSection("S1"), makeSection("S2") }, [](int i) { return in(numbered(i), i % 2 ? "S1" : "S2"); });
    std::unique_ptr<TimelineDocument> doc = fixture.make();
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    // This first check settles sections, days and tracks, and its results become the new fixture's
    // events. Without it all forty would need placing and the case would be no different from the
    // trackless one.
    doc->checkAndFixup(problems);
    fixture.events = doc->events().inOrder().toList();
    // January 2 lies within the days of the other events, so the new one has to be fitted in among
    // them and can't simply be put at the end.
    fixture.events.append(in(pointEvent(QStringLiteral("E99"), DateValue(2020, 1, 2)), "S2"));
    return fixture;
}

struct SharingCase {
    const char* name;
    Fixture fixture;
    // Defaults to repairing, so only the rows that check without repair mention it.
    bool repair = true;
};

void PrintTo(const SharingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckingWithStorageSharedOrNot : public ::testing::TestWithParam<SharingCase> { };

// The check changes the events where they stand when the document alone
// holds them, and stores changed copies when another collection shares
// them (as a working copy of an open document does): both give the same
// document, the same reports and the same answer.
TEST_P(CheckingWithStorageSharedOrNot, GivesTheSameCheckedDocument)
{
    const SharingCase& c = GetParam();
    struct Checked {
        std::unique_ptr<TimelineDocument> doc;
        QStringList reports;
        bool usable;
    };
    const auto check = [&c](bool shared) {
        Checked checked { c.fixture.make(), {}, false };
        // Declared outside the condition so that the second handle lives until the check is over.
        // If it ended earlier, the document would be the only holder again and both runs would
        // take the same route.
        std::optional<DocumentElementCollection<Event>> sharing;
        if (shared)
            sharing = checked.doc->events();
        DocumentCheckProblemHandling handling(
            c.repair, [&checked](const QString& line) { checked.reports.append(line); });
        checked.usable = checked.doc->checkAndFixup(handling);
        return checked;
    };
    const Checked alone = check(false);
    const Checked shared = check(true);

    EXPECT_EQ(alone.usable, shared.usable);
    EXPECT_EQ(alone.reports, shared.reports);
    EXPECT_EQ(summaryOf(*alone.doc), summaryOf(*shared.doc));
    EXPECT_TRUE(alone.doc->sections() == shared.doc->sections());
    EXPECT_EQ(alone.doc->bookmarkedEvents(), shared.doc->bookmarkedEvents());
    const DocumentElementCollection<Event>& events = alone.doc->events();
    ASSERT_EQ(events.count(), shared.doc->events().count());
    for (qsizetype position = 0; position < events.count(); ++position) {
        EXPECT_EQ(events[position], shared.doc->events()[position]) << position;
        // Compares addresses, not values: the lookup by identifier must lead to the very object
        // held in the ordered storage. A changed copy stored in just one of the two places would
        // be caught here.
        EXPECT_EQ(events.byKey().find(events[position].id), &events[position]) << position;
    }
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), &Event::sortsBefore));
}

// Made when the cases are registered, after the test program has set up its
// environment: the fixtures make documents.
std::vector<SharingCase> sharingCases()
{
    // The rows state no expected outcome. Each is checked once with shared storage and once
    // without, and the two results are compared with each other, so a row only has to lead the
    // check along a particular path.
    return {
    { "trackless_in_leaves",
        manyEvents({ makeSection("S1"), makeSection("S2") },
            [](int i) {
                Event event = in(numbered(i), i % 2 ? "S1" : "S2");
                // Bookmarks E0, E7 and so on up to E35, so that the sets of bookmarked events
                // being compared aren't empty.
                event.isBookmarked = i % 7 == 0;
                return event;
            }) },
    { "partly_tracked",
        manyEvents({ makeSection("S1"), makeSection("S2") },
            [](int i) {
                // A third of the events have no track, and the rest take one of four numbers: E4
                // gets 0, E5 gets 1 and E6 none. Many events thus share a number within a section.
                return tracked(in(numbered(i), i % 2 ? "S1" : "S2"),
                    i % 3 ? std::optional<std::int64_t>(i % 4) : std::nullopt);
            }) },
    { "placed_but_one", placedButOne() },
    { "nested_and_collapsed_sections",
        manyEvents({ makeSection("S1"), makeSection("S2", "S1").withState(Section::State::collapsed),
                       makeSection("S3", "S2"), makeSection("S4"), makeSection("S5", "S4"),
                       makeSection("S6", "S4").withState(Section::State::collapsed) },
            [](int i) {
                // S3 lies inside the collapsed S2, S6 is collapsed itself, and S5 is in the open,
                // so events are placed under each of these conditions.
                const char* leaves[] = { "S3", "S5", "S6" };
                // Every fifth event carries track 1, whichever leaf it is in: E0 in S3, E5 in S6
                // and E10 in S5. The same number occurring in different sections must still be
                // placed per section.
                return tracked(in(numbered(i, 3), leaves[i % 3]),
                    i % 5 == 0 ? std::optional<std::int64_t>(1) : std::nullopt);
            }) },
    { "events_outside_leaves",
        manyEvents({ makeSection("S1"), makeSection("S2", "S1"), makeSection("S3", "S1"), makeSection("S4") },
            [](int i) {
                // The five entries are a section with subsections, one that doesn't exist, a leaf,
                // no section at all, and a top-level leaf. Three of them need a repair and two
                // don't.
                const char* sections[] = { "S1", "S9", "S3", nullptr, "S4" };
                Event event = numbered(i);
                if (const char* section = sections[i % 5])
                    event = in(event, section);
                return tracked(event, i % 4 == 0 ? std::optional<std::int64_t>(i) : std::nullopt);
            }) },
    { "outside_leaves_not_repaired",
        manyEvents({ makeSection("S1"), makeSection("S2", "S1") },
            [](int i) { return in(numbered(i), i % 2 ? "S1" : "S2"); }),
        false },
    { "shared_identifiers",
        [] {
            // E3 is both a section and one of the forty events, and the event added below shares
            // S1 with a section. The object E5 is anchored to the event of the same identifier,
            // while O1 has no clash.
            Fixture fixture = manyEvents({ makeSection("S1"), makeSection("E3") },
                [](int i) { return in(numbered(i), i % 2 ? "S1" : "E3"); });
            fixture.events.append(in(day("S1"), "S1"));
            fixture.objects = { makeObject("E5", "E5"), makeObject("O1", "E9") };
            return fixture;
        }() },
    { "section_cycles",
        manyEvents(
            { makeSection("S1", "S2"), makeSection("S2", "S1"), makeSection("S3", "S2"), makeSection("S4") },
            [](int i) {
                // S1 and S2 contain each other. Once that is broken at S1, S1 still has S2 and S3
                // below it and is no leaf, so its events have to move down to S3. The tree must
                // therefore be repaired before the events are looked at.
                const char* sections[] = { "S1", "S3", "S4" };
                return in(numbered(i), sections[i % 3]);
            }) },
    { "section_references_without_sections",
        manyEvents({}, [](int i) { return i % 3 ? in(numbered(i), "S1") : tracked(numbered(i), i); }) },
    { "computed_days_and_backwards_ends",
        manyEvents({ makeSection("S1") },
            [](int i) {
                Event event = in(numbered(i), "S1");
                // Odd events start up to eight days after March 1, for example E11 on March 3, as
                // 11 % 9 is 2. The even ones keep their fixed January days.
                if (i % 2)
                    event.dateFormula = DateFormula::adding(
                        i % 9, TimeUnit::day, DateFormula::fromDateValue(DateValue(2020, 3, 1)));
                // Every third event ends zero to three days before its start: E3 goes back three
                // days, whereas E12 ends on its start day and needs no repair. The next third ends
                // up to five weeks later, and the remaining events keep the end they were made
                // with.
                if (i % 3 == 0)
                    event.endFormula
                        = DateFormula::adding(-(i % 4), TimeUnit::day, DateFormula::eventStartDate());
                else if (i % 3 == 1)
                    event.endFormula
                        = DateFormula::adding(i % 6, TimeUnit::week, DateFormula::eventStartDate());
                return event;
            }) },
    { "backwards_ends_not_repaired",
        manyEvents({ makeSection("S1") },
            [](int i) {
                Event event = in(numbered(i), "S1");
                // Odd events end a day before they start and even ones a day after, so faulty and
                // sound events alternate while nothing may be repaired.
                event.endFormula
                    = DateFormula::adding(i % 2 ? -1 : 1, TimeUnit::day, DateFormula::eventStartDate());
                return event;
            }),
        false },
    };
}

INSTANTIATE_TEST_SUITE_P(Table, CheckingWithStorageSharedOrNot, ::testing::ValuesIn(sharingCases()),
    [](const ::testing::TestParamInfo<SharingCase>& info) { return std::string(info.param.name); });

// A document being opened alone holds its events: the check gives each its
// track where it stands, copying none. A working copy shares its events with
// the open document, which keeps them as they were.
TEST(DocumentCheck, EventsHeldByTheDocumentAlonePlacedWithoutCopies)
{
    const Fixture fixture = manyEvents(
        { makeSection("S1"), makeSection("S2") }, [](int i) { return in(numbered(i), i % 2 ? "S1" : "S2"); });
    for (const bool shared : { false, true }) {
        std::unique_ptr<TimelineDocument> doc = fixture.make();
        std::optional<DocumentElementCollection<Event>> sharing;
        if (shared)
            sharing = doc->events();
        // Taken after the second handle exists and before the check. In the shared round that
        // handle keeps the old events alive, so a new copy can't be given an old address and the
        // comparison below stays meaningful.
        QHash<EventID, const Event*> addresses;
        for (const Event& event : doc->events().inOrder())
            addresses.insert(event.id, &event);
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        ASSERT_TRUE(doc->checkAndFixup(problems));

        for (const Event& event : doc->events().inOrder()) {
            EXPECT_TRUE(event.track) << event.id.rawValue().toStdString();
            // Unshared, each event must still be at its old address; shared, none may be.
            EXPECT_EQ(&event == addresses.value(event.id), !shared) << event.id.rawValue().toStdString();
        }
        if (sharing) {
            // The other holder must see none of the tracks that the check gave out.
            for (const Event& event : sharing->inOrder())
                EXPECT_FALSE(event.track) << event.id.rawValue().toStdString();
        }
    }
}

TEST(DocumentCheck, TheDocumentIconSetKeepsOnlyUsedIconsSorted)
{
    std::unique_ptr<TimelineDocument> doc = Fixture {}.make();
    doc->update(QStringLiteral("icons"), [](Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            PointIcon unused;
            // The icon is entered in the set while the document has no events, and the check is
            // expected to take it out again.
            unused.id = PointIconID::inIconPack(QStringLiteral("pack"), QStringLiteral("unused"));
            unused.title = QStringLiteral("Unused");
            theme.documentIconSet.entries = { unused };
        });
    });
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(doc->checkAndFixup(handling));
    EXPECT_TRUE(doc->theme().documentIconSet.entries.isEmpty());
}

TEST(DocumentCheck, ReferenceErrorsWithoutRepairLeaveTheSectionsAlone)
{
    // Calls the repair of the section tree directly, on a collection with one cycle and one
    // orphan, to get at the list of problems it returns.
    DocumentElementCollection<Section> sections(
        QList<Section> { makeSection("S1", "S2"), makeSection("S2", "S1"), makeSection("S3", "S8") });
    const DocumentElementCollection<Section> before = sections;
    DocumentCheckProblemHandling handling(false, {});
    const QList<SectionTreeProblem> problems = fixupSectionTree(sections, handling);
    // The orphan comes first although S3 is the last section, and its missing parent S8 is named
    // before the section itself. The cycle is listed once, by S1, and not again for S2.
    EXPECT_EQ(problems,
        (QList<SectionTreeProblem> { SectionTreeProblem::orphanedSection(sid("S8"), sid("S3")),
            SectionTreeProblem::containmentCycle(sid("S1")) }));
    EXPECT_EQ(sections, before);
    // With repair off, the flag on the handling records that errors remain, so callers needn't go
    // through the returned list.
    EXPECT_TRUE(handling.anyUnrepairedErrors);
}

TEST(DocumentCheck, ABuiltWorkingCopyCheckedBeforeCommitCommitsTheRepairs)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("setup"), [](Mutation& m) { m.addOrReplace(makeSection("S1")); });
    TimelineDocument copy(live.doc, false);
    // Puts E1 into a section that doesn't exist, on the copy only; the live document isn't touched
    // until the commit.
    Mutation(copy).addOrReplace(in(day("E1"), "S9"));
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(copy.checkAndFixup(handling));
    // The check has to run before this call. The live document takes over the copy as it stands,
    // and E1 is expected there in S1, the repaired section, and not in S9.
    ASSERT_TRUE(live.doc.atomicallyBecome(copy, QStringLiteral("Import")));
    EXPECT_EQ(live.doc.events().lookup(eid("E1"))->sectionID, sid("S1"));
}

} // namespace
} // namespace vellumark
