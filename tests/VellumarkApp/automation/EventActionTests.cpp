/*
 * Checks adding, reading, tagging and deleting events through the service's actions. A test
 * performs an action by name with a map of parameters, then looks at the answer's code and outputs
 * and at the open document. Since actions open the document on their own, a test needs to open it
 * first only when it reads or prepares something beforehand. Actions that change nothing are
 * checked for side effects too: no undo step, no edited mark and no save left for the clean-up.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkCore/automation/ShortcutEnumerations.h>
#include <VellumarkCore/theme/DocumentTheme.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// AddEvent.

struct AddCase {
    const char* name;
    QVariantMap parameters;
    DateValue start;
    // The end as the document holds it, the day after the last day of a span, and for a point the
    // same as start.
    DateValue storedEnd;
    QString section;
    // The expected row counted from the first used row of the section, with 0 for that row itself.
    // Cases without a value skip the row check.
    std::optional<std::int64_t> track = std::nullopt;
};

class AddEvent : public EventActionsTest, public ::testing::WithParamInterface<AddCase> { };

TEST_P(AddEvent, StoresTheEventWhereAsked)
{
    QVariantMap parameters = GetParam().parameters;
    parameters.insert(QStringLiteral("document"), fileValue(plan));
    parameters.insert(QStringLiteral("title"), QStringLiteral("New"));
    const ShortcutResponse answer = perform(QStringLiteral("AddEvent"), parameters);
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    const ShortcutEvent reference = shortcutEventFromValue(answer.outputs.value(QStringLiteral("event")));
    // A reference is the document's URL text, a # and the event's id. The id is cut out after the
    // last # below, to find the same event in the document.
    EXPECT_TRUE(reference.identifier.startsWith(shortcutDocumentURLText(plan) + QStringLiteral("#E")));
    const QString id = reference.identifier.section(u'#', -1);
    const std::optional<Event> added = event(id);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->title.string(), QStringLiteral("New"));
    EXPECT_EQ(added->date, GetParam().start);
    EXPECT_EQ(added->end, GetParam().storedEnd);
    EXPECT_EQ(added->sectionID.value_or(DocumentElementID<Section>()).rawValue(), GetParam().section);
    EXPECT_EQ(reference.displayString, QStringLiteral("New"));
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Add Event (Shortcuts Action)"));
    if (GetParam().track) {
        std::optional<std::int64_t> firstTrack;
        for (const Event& other : doc().events().inOrder()) {
            // The new event is left out, or it could be taken for the first row itself. Events
            // without a track have no row to compare.
            if (other.sectionID == added->sectionID && other.id != added->id && other.track)
                firstTrack = std::min(firstTrack.value_or(*other.track), *other.track);
        }
        ASSERT_TRUE(added->track && firstTrack);
        // Compared as a distance, so the test does not depend on the track number the section
        // begins at. With rowNumber 3 the new event lies two rows below the first, and 0 or no row
        // number means the first row.
        EXPECT_EQ(*added->track - *firstTrack, *GetParam().track);
    }
}

// Builds the parameters for a span. The arguments are the first and the last day as a user would
// give them; the action turns the last day into the stored end.
QVariantMap span(DateValue start, DateValue last, QVariantMap more = {})
{
    more.insert(QStringLiteral("type"), qlonglong(2));
    more.insert(QStringLiteral("date"), dateValue(start.year(), start.month(), start.day()));
    more.insert(QStringLiteral("endDate"), dateValue(last.year(), last.month(), last.day()));
    return more;
}

// For 3 to 5 March 2024 the stored end is 6 March. In the year -20000 single days are too fine for
// the stored end, so it moves on to 1 January of -19999. The section is found in any letter case,
// as work finds Work, and a point ignores an end date that was given.
INSTANTIATE_TEST_SUITE_P(Cases, AddEvent,
    ::testing::Values(
        AddCase { "SpanEndStoredTheDayAfter", span(DateValue(2024, 3, 3), DateValue(2024, 3, 5),
                      { { "section", "work" } }), DateValue(2024, 3, 3), DateValue(2024, 3, 6), "B" },
        AddCase { "OneDaySpan", span(DateValue(2024, 3, 3), DateValue(2024, 3, 3), { { "section", "Work" } }),
            DateValue(2024, 3, 3), DateValue(2024, 3, 4), "B" },
        AddCase { "OutsideTheDayPreciseZoneTheEndGoesToJanuaryFirst",
            span(DateValue(-20000, 3, 3), DateValue(-20000, 3, 5), { { "section", "Work" } }), DateValue(-20000, 3, 3),
            DateValue(-19999, 1, 1), "B" },
        AddCase { "PointIgnoresTheEndDate",
            QVariantMap { { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 9) },
                { "endDate", dateValue(2024, 3, 20) }, { "section", "Journeys" } },
            DateValue(2024, 3, 9), DateValue(2024, 3, 9), "A" },
        AddCase { "RowThreeIsOffsetTwo",
            QVariantMap { { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 2) }, { "section", "Journeys" },
                { "location", qlonglong(3) }, { "rowNumber", qlonglong(3) } },
            DateValue(2024, 3, 2), DateValue(2024, 3, 2), "A", 2 },
        AddCase { "RowZeroIsOffsetZero",
            QVariantMap { { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 2) }, { "section", "Journeys" },
                { "location", qlonglong(3) }, { "rowNumber", qlonglong(0) } },
            DateValue(2024, 3, 2), DateValue(2024, 3, 2), "A", 0 },
        AddCase { "NoRowIsOffsetZero",
            QVariantMap { { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 2) }, { "section", "Journeys" },
                { "location", qlonglong(3) } },
            DateValue(2024, 3, 2), DateValue(2024, 3, 2), "A", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventActionsTest, AnUnknownLocationAddsANewRowAtTheEnd)
{
    const auto add = [this](qlonglong location) {
        const ShortcutResponse answer = perform(QStringLiteral("AddEvent"),
            { { "document", fileValue(plan) }, { "title", "Row" }, { "type", qlonglong(1) },
                { "date", dateValue(2024, 3, 1) }, { "section", "Journeys" }, { "location", location } });
        EXPECT_EQ(answer.code, 4);
        return *event(shortcutEventFromValue(answer.outputs.value(QStringLiteral("event"))).identifier.section(u'#', -1))->track;
    };
    // The order of the two calls matters: location 0 is not a known one and adds a row, and
    // location 4 then has to land exactly one below it. Had 0 been put in an existing row, the
    // difference would not be 1.
    const qint64 unknown = add(0);
    const qint64 atEnd = add(4);
    EXPECT_EQ(atEnd, unknown + 1) << "each a new row after the last";
}

TEST_F(EventActionsTest, AnUnknownSectionAnswers101AndChangesNothing)
{
    const ShortcutResponse answer = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "X" }, { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 1) },
            { "section", "Holidays" } });
    EXPECT_EQ(answer, ShortcutResponse::unknownSection(QStringLiteral("Holidays")));
    // Still the fixture's five events.
    EXPECT_EQ(doc().events().size(), 5);
    EXPECT_FALSE(document()->undoManager().canUndo());
    // The action opened the document but did not change it, so the clean-up must have no save to
    // do.
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
}

TEST_F(EventActionsTest, AMissingDateAnswersFailure)
{
    // A missing date has its own code, apart from the 100 for an unusable value and the 101 for an
    // unknown section.
    EXPECT_EQ(perform(QStringLiteral("AddEvent"), { { "document", fileValue(plan) }, { "title", "X" } }).code, 5);
}

TEST_F(EventActionsTest, ResolvingAddEventParameters)
{
    const auto resolve = [this](const QString& parameter, const QVariantMap& parameters) {
        // resolve returns a variant, and std::get throws if it holds another alternative, which
        // fails the test.
        return std::get<ShortcutResolution>(service.resolve(QStringLiteral("AddEvent"), parameter, parameters));
    };
    EXPECT_EQ(resolve("type", {}), ShortcutResolution::needsValue());
    EXPECT_EQ(resolve("type", { { "type", qlonglong(2) } }), ShortcutResolution::success(qint64(2)));
    EXPECT_EQ(resolve("title", { { "title", "" } }), ShortcutResolution::needsValue());
    EXPECT_EQ(resolve("title", { { "title", "Trip" } }).outcome, ShortcutResolution::Outcome::success);
    EXPECT_EQ(resolve("date", {}), ShortcutResolution::needsValue());
    // The end date is checked against the start date in the same parameters. One day earlier is
    // refused with reason 1, while the same day is accepted and makes a one-day span.
    EXPECT_EQ(resolve("endDate", { { "date", dateValue(2024, 3, 5) }, { "endDate", dateValue(2024, 3, 4) } }),
        ShortcutResolution::unsupported(1));
    EXPECT_EQ(resolve("endDate", { { "date", dateValue(2024, 3, 5) }, { "endDate", dateValue(2024, 3, 5) } }).outcome,
        ShortcutResolution::Outcome::success);
    EXPECT_EQ(resolve("section", {}), ShortcutResolution::unsupported(0)) << "a parameter the action does not resolve";
    // Resolving works from the parameters alone, so no document may have been opened for it.
    EXPECT_TRUE(controller.documents().isEmpty());
}

// Readers.

TEST_F(EventActionsTest, DatesOfEventsAreTheEarliestStartOrLatestLastDay)
{
    // In these calls whichDate 2 asks for the latest last day, while 0 and 1 give the earliest
    // start.
    const auto date = [this](const QStringList& ids, qlonglong which) {
        const ShortcutResponse answer = perform(QStringLiteral("GetDateFromEvents"),
            { { "events", eventRefs(ids) }, { "whichDate", which } });
        EXPECT_EQ(answer.code, 4);
        return answer.outputs.value(QStringLiteral("date"));
    };
    // E2 is stored with the end 6 March, and the answer is the day before.
    EXPECT_EQ(date({ "E2" }, 2), QVariant(dateValue(2024, 3, 5))) << "the last day of a span";
    // A point's stored end equals its date, so no day may be taken off here.
    EXPECT_EQ(date({ "E3" }, 2), QVariant(dateValue(2024, 3, 5))) << "a point event's day";
    // E1 is listed second but starts first, so the order of the references does not matter.
    EXPECT_EQ(date({ "E2", "E1" }, 0), QVariant(dateValue(2024, 3, 1)));
    // The last days are 1 March for E1, 4 March for E4 and 5 March for E2.
    EXPECT_EQ(date({ "E1", "E4", "E2" }, 2), QVariant(dateValue(2024, 3, 5)));
    EXPECT_EQ(date({ "E5" }, 1), QVariant(dateValue(0, 6, 1))) << "astronomical year 0 for 1 BC";
    // With no event found there is no date to give. The action still answers 4, which the helper
    // checks, and leaves the output unset.
    EXPECT_FALSE(date({ "E9" }, 1).isValid());
    EXPECT_FALSE(date({}, 1).isValid());
}

TEST_F(EventActionsTest, DetailsOfEventsOneTextPerEvent)
{
    const auto details = [this](const QStringList& ids, qlonglong property) {
        const ShortcutResponse answer = perform(QStringLiteral("GetDetailsFromEvents"),
            { { "events", eventRefs(ids) }, { "property", property } });
        EXPECT_EQ(answer.code, 4);
        return answer.outputs.value(QStringLiteral("propertyValue")).toStringList();
    };
    // A repeated reference gives a repeated text, so the results line up with the references
    // passed in.
    EXPECT_EQ(details({ "E2", "E2", "E3" }, 1), QStringList({ "Trip", "Trip", "Report" }));
    const QStringList tags = details({ "E2" }, 3);
    ASSERT_EQ(tags.size(), 1);
    // Tags are held in a QSet, which has no fixed order, so both orders are right. A tag with a
    // space is written in brackets.
    EXPECT_TRUE(tags.first() == u"#travel #[big trip]" || tags.first() == u"#[big trip] #travel") << tags.first().toStdString();
    // An event without tags gives an empty text rather than no entry, which keeps one text per
    // event.
    EXPECT_EQ(details({ "E3" }, 3), QStringList { QString() });
    EXPECT_EQ(details({ "E1", "E3" }, 4), QStringList({ "Journeys", "Work" }));
    // E2 is a span and E1 a point.
    EXPECT_EQ(details({ "E2", "E1" }, 5), QStringList({ "true", "false" }));
    // An unknown property is no failure: the code is 4 and the list is empty.
    EXPECT_TRUE(details({ "E1" }, 0).isEmpty());
}

// Tags and delete.

TEST_F(EventActionsTest, TagsAreTrimmedAndExact)
{
    ASSERT_EQ(perform(QStringLiteral("AddTagToEvents"),
                  { { "events", eventRefs({ "E1", "E3" }) }, { "tagName", "  urgent  " } })
                  .code,
        4);
    EXPECT_TRUE(event("E1")->tags.contains(QStringLiteral("urgent")));
    EXPECT_TRUE(event("E3")->tags.contains(QStringLiteral("urgent")));
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Add Tag to Events (Shortcuts Action)"));

    ASSERT_EQ(perform(QStringLiteral("RemoveTagFromEvents"), { { "events", eventRefs({ "E4" }) }, { "tagName", "travel" } }).code, 4);
    // E4 carries Travel with a capital, so removing travel leaves it alone and still succeeds.
    EXPECT_EQ(event("E4")->tags, QSet<QString> { QStringLiteral("Travel") }) << "letter case counts";
    ASSERT_EQ(perform(QStringLiteral("RemoveTagFromEvents"), { { "events", eventRefs({ "E2" }) }, { "tagName", "big trip" } }).code, 4);
    EXPECT_EQ(event("E2")->tags, QSet<QString> { QStringLiteral("travel") });

    const ShortcutResponse noTag = perform(QStringLiteral("AddTagToEvents"), { { "events", eventRefs({ "E1" }) }, { "tagName", "   " } });
    // Nothing is left after trimming, and an empty tag is refused.
    EXPECT_EQ(noTag.code, 100);
}

TEST_F(EventActionsTest, AddingATagEveryEventHasChangesNothing)
{
    // E1 and E2 both have this tag already. An update that stored the same tags again would mark
    // the document as edited and cause a needless save.
    ASSERT_EQ(perform(QStringLiteral("AddTagToEvents"), { { "events", eventRefs({ "E1", "E2" }) }, { "tagName", "travel" } }).code, 4);
    EXPECT_FALSE(document()->isDocumentEdited());
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
}

TEST_F(EventActionsTest, DeleteRemovesEventsAndTheirStylesInOneStep)
{
    // Give E2 a style of its own first.
    ASSERT_EQ(perform(QStringLiteral("OpenTimelineWindow"), { { "document", fileValue(plan) } }).code, 4);
    doc().update(QStringLiteral("Style"), [](TimelineDocument::Mutation& m) {
        // The callback changes nothing, but the update alone gives E2 an explicit style, which is
        // all this test needs.
        m.updateEventStyle(DocumentElementID<Event>(QStringLiteral("E2")), [](EventStyle&) {});
    });
    ASSERT_TRUE(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E2"))));

    ASSERT_EQ(perform(QStringLiteral("DeleteEvent"), { { "events", eventRefs({ "E2", "E3", "E9" }) } }).code, 4);
    EXPECT_FALSE(event("E2"));
    EXPECT_FALSE(event("E3"));
    // Five events less E2 and E3; the missing E9 is passed over.
    EXPECT_EQ(doc().events().size(), 3);
    EXPECT_FALSE(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E2"))));
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Delete Event (Shortcuts Action)"));
    // One undo must restore both events and the style. A style removed in a step of its own would
    // stay lost here.
    document()->undoManager().undo();
    EXPECT_TRUE(event("E2") && event("E3"));
    EXPECT_TRUE(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E2"))));
}

TEST_F(EventActionsTest, AnEmptyListOpensNothing)
{
    // The references are what names the file to open, so without them the action has no document
    // and answers success at once.
    EXPECT_EQ(perform(QStringLiteral("DeleteEvent"), { { "events", QVariantList() } }).code, 4);
    EXPECT_EQ(perform(QStringLiteral("GetDetailsFromEvents"), { { "property", qlonglong(1) } }),
        ShortcutResponse::successWithMessage(QStringLiteral("\"events\" is missing: no details were read"),
            { { QStringLiteral("propertyValue"), QVariantList() } }));
    EXPECT_TRUE(controller.documents().isEmpty());
}

} // namespace
