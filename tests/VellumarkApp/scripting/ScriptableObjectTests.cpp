/*
 * Calls the scripting objects of the application, its documents, sections and events over D-Bus
 * and checks what happens to the documents behind them. Each test builds small documents in
 * memory, writes them to files and opens them in windows, then calls methods or sets properties on
 * object paths. Replies carry paths or error texts, while the effects are read from the document's
 * editing context and its undo manager. The last part of an element's path is its escaped
 * identifier, which is how the tests find an element that a call has just made.
 */
#include "VellumarkApp/scripting/ScriptingBusSupport.h"

#include <VellumarkApp/automation/scripting/ScriptDates.h>

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/editing/EditingContext.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;

// Event::make wants a start and an end, so the day is passed twice, and makePoint then turns the
// result into a point event. Without a section the event belongs to none.
Event dayEvent(
    const QString& id, const QString& title, DateValue day, std::optional<SectionID> section = std::nullopt)
{
    Event event = Event::make(EventID(id), section, day, day);
    event.makePoint();
    event.title = RichText::fromString(title);
    return event;
}

// The identifier is chosen by the caller so that events, subsections and paths can refer to it.
// Without a parent the section stands at the top level.
Section makeSection(const QString& id, const QString& title, std::optional<SectionID> parent = std::nullopt)
{
    Section made;
    made.id = SectionID(id);
    made.parentID = std::move(parent);
    made.title = RichText::fromString(title);
    return made;
}

// "Plain": two events without sections, the second with a description of
// two paragraphs and a start of today.
std::unique_ptr<TimelineDocument> plainDocument()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(dayEvent(QStringLiteral("E1"), QStringLiteral("Launch"), DateValue(2024, 5, 1)));
        Event today = dayEvent(QStringLiteral("E2"), QStringLiteral("Review"), DateValue(2024, 5, 2));
        // The formula and the two paragraphs are details that rewriting the whole event from its
        // scripting properties could lose. The property write test checks that both survive a
        // change of title.
        today.dateFormula = DateFormula::today();
        today.description
            = RichText::fromMultilineString(QStringLiteral("First paragraph\nSecond paragraph"));
        m.addOrReplace(today);
        // Shares its title with E1, so that a lookup by name has two candidates.
        m.addOrReplace(dayEvent(QStringLiteral("E3"), QStringLiteral("Launch"), DateValue(2024, 5, 3)));
    });
}

// Sections: "Work" holds an event; the group "Home" holds one in its
// subsection "Garden"; the group "Empty" has an empty subsection.
std::unique_ptr<TimelineDocument> sectionedDocument()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(makeSection(QStringLiteral("S1"), QStringLiteral("Work")));
        m.addOrReplace(makeSection(QStringLiteral("S2"), QStringLiteral("Home")));
        m.addOrReplace(
            makeSection(QStringLiteral("S3"), QStringLiteral("Garden"), SectionID(QStringLiteral("S2"))));
        m.addOrReplace(makeSection(QStringLiteral("S4"), QStringLiteral("Empty")));
        m.addOrReplace(
            makeSection(QStringLiteral("S5"), QStringLiteral("Void"), SectionID(QStringLiteral("S4"))));
        // plainDocument has an E1 too, with another title. An event brought over from there
        // therefore meets an identifier that is already taken.
        m.addOrReplace(dayEvent(QStringLiteral("E1"), QStringLiteral("Meeting"), DateValue(2024, 5, 1),
            SectionID(QStringLiteral("S1"))));
        m.addOrReplace(dayEvent(QStringLiteral("E2"), QStringLiteral("Planting"), DateValue(2024, 5, 2),
            SectionID(QStringLiteral("S3"))));
    });
}

// Adds helpers to the bus fixture that open a document and find the paths and events in it. Paths
// are asked of the running service and not put together here, so the document's number and the
// escaping of identifiers are the service's own.
class ScriptableObjectTest : public ScriptingBusTest {
protected:
    // The document goes through a file in the test's folder, as a user's would. ASSERT_TRUE cannot
    // be used in a function that returns a value, so a failure is only recorded here and each
    // caller asserts on the pointer before using it.
    std::shared_ptr<TimelineNSDocument> open(const TimelineDocument& document, const QString& name)
    {
        std::shared_ptr<TimelineNSDocument> opened
            = openInWindow(controller, writeDocument(path(name + QStringLiteral(".vellumark")), document));
        EXPECT_TRUE(opened);
        return opened;
    }
    QString documentPath(const TimelineNSDocument& document)
    {
        return service.scripting().documentPath(document);
    }
    QString eventPath(const TimelineNSDocument& document, const QString& id)
    {
        return service.scripting().eventPath(document, id);
    }
    QString sectionPath(const TimelineNSDocument& document, const QString& id)
    {
        return service.scripting().sectionPath(document, id);
    }
    // A day that cannot be written becomes an empty string, and an empty endDate means that there
    // is no end. Pass only days that scriptDateText can write.
    static QString dayText(DateValue day) { return scriptDateText(day).value_or(QString()); }
    // An unknown identifier gives a default Event instead of an empty optional, so the tests can
    // compare its fields directly.
    static Event eventOf(const TimelineNSDocument& document, const QString& id)
    {
        return document.ec().doc().events().lookup(EventID(id)).value_or(Event());
    }
};

TEST_F(ScriptableObjectTest, TheApplicationListsDocumentsAndTheirElements)
{
    const std::shared_ptr<TimelineNSDocument> document
        = open(*sectionedDocument(), QStringLiteral("Sections"));
    ASSERT_TRUE(document);
    // Numbers are there before any listing, from 1.
    EXPECT_EQ(
        paths(call(QStringLiteral("/app/vellumark/document/1"), documentInterface, QStringLiteral("Events")))
            .size(),
        2);
    const QDBusMessage documents
        = call(ScriptingObjects::applicationPath, applicationInterface, QStringLiteral("Documents"));
    EXPECT_EQ(paths(documents), QStringList { documentPath(*document) });
    const QString plan = documentPath(*document);
    EXPECT_EQ(paths(call(plan, documentInterface, QStringLiteral("Events"))),
        (QStringList {
            eventPath(*document, QStringLiteral("E1")), eventPath(*document, QStringLiteral("E2")) }));
    // The list is flat: the three top-level sections and the two subsections are all in it.
    EXPECT_EQ(paths(call(plan, documentInterface, QStringLiteral("Sections"))).size(), 5);
    const QString garden = sectionPath(*document, QStringLiteral("S3"));
    EXPECT_EQ(
        value(garden, sectionInterface, QStringLiteral("sectionTitle")).toString(), QStringLiteral("Garden"));
    EXPECT_EQ(paths(call(garden, sectionInterface, QStringLiteral("Events"))),
        QStringList { eventPath(*document, QStringLiteral("E2")) });
    // Direct members only: the group's event sits in its subsection.
    EXPECT_TRUE(
        paths(call(sectionPath(*document, QStringLiteral("S2")), sectionInterface, QStringLiteral("Events")))
            .isEmpty());
    // E1 exists in the document but belongs to S1, so Garden does not find it. A D-Bus object path
    // cannot be empty, so the root path "/" stands for no result.
    EXPECT_EQ(objectPath(call(
                  garden, sectionInterface, QStringLiteral("EventWithUniqueID"), { QStringLiteral("E1") })),
        QStringLiteral("/"));
    EXPECT_EQ(value(eventPath(*document, QStringLiteral("E1")), eventInterface, QStringLiteral("startDate"))
                  .toString(),
        dayText(DateValue(2024, 5, 1)));
    // There is no E9, so the path itself is unknown; the error is about the object and not about
    // the made-up method name.
    EXPECT_EQ(call(plan + QStringLiteral("/event/E9"), eventInterface, QStringLiteral("Nothing")).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
}

TEST_F(ScriptableObjectTest, MakingAnEventWithoutAnEndMakesAPointEventInOneStep)
{
    const std::shared_ptr<TimelineNSDocument> document = open(*plainDocument(), QStringLiteral("Plain"));
    ASSERT_TRUE(document);
    // The empty endDate counts as no end, which makes a point event, and the line break in the
    // title turns into a space.
    const QDBusMessage made = call(documentPath(*document), documentInterface, QStringLiteral("InsertEvent"),
        { QVariantMap { { QStringLiteral("title"), QStringLiteral("Line one\nline two") },
            { QStringLiteral("startDate"), dayText(DateValue(2025, 2, 3)) },
            { QStringLiteral("endDate"), QString() } } });
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    // The last part of the path is used as the identifier without unescaping it, which works as
    // long as new identifiers contain no characters that have to be escaped.
    const QString id = objectPath(made).section(QLatin1Char('/'), -1);
    const Event event = eventOf(*document, id);
    EXPECT_TRUE(event.isPoint());
    EXPECT_EQ(event.date, DateValue(2025, 2, 3));
    EXPECT_EQ(event.title.string(), QStringLiteral("Line one line two"));
    // The undo name carries the D-Bus method that made the change.
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Script Command (InsertEvent)"));

    EXPECT_EQ(scriptError(call(documentPath(*document), documentInterface, QStringLiteral("InsertEvent"),
                  { QVariantMap { { QStringLiteral("title"), QStringLiteral("No date") } } })),
        QStringLiteral("-2710: The event has no starting date"));
    // The end, 1 February, lies two days before the start, 3 February.
    EXPECT_EQ(scriptError(call(documentPath(*document), documentInterface, QStringLiteral("InsertEvent"),
                  { QVariantMap { { QStringLiteral("startDate"), dayText(DateValue(2025, 2, 3)) },
                      { QStringLiteral("endDate"), dayText(DateValue(2025, 2, 1)) } } })),
        QStringLiteral("-10006: The specified event has an end date earlier than its start date"));
    // Three events from plainDocument and the one made above; the two refused calls must not leave
    // anything behind.
    EXPECT_EQ(document->ec().doc().events().count(), 4);
}

TEST_F(ScriptableObjectTest, ASectionedDocumentTakesNewEventsOnlyInSections)
{
    const std::shared_ptr<TimelineNSDocument> document
        = open(*sectionedDocument(), QStringLiteral("Sections"));
    ASSERT_TRUE(document);
    const QVariantMap properties { { QStringLiteral("title"), QStringLiteral("Call") },
        { QStringLiteral("startDate"), dayText(DateValue(2024, 6, 1)) } };
    // The document has sections and the properties name none, so the document itself cannot place
    // the event. The same properties succeed on S1 below, because there the object called supplies
    // the section.
    EXPECT_EQ(scriptError(call(
                  documentPath(*document), documentInterface, QStringLiteral("InsertEvent"), { properties })),
        QStringLiteral(
            "-2710: This document uses sections, but the requested event does not belong to any section"));
    EXPECT_EQ(document->ec().doc().events().count(), 2);

    const QDBusMessage made = call(sectionPath(*document, QStringLiteral("S1")), sectionInterface,
        QStringLiteral("InsertEvent"), { properties });
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    EXPECT_EQ(eventOf(*document, objectPath(made).section(QLatin1Char('/'), -1)).sectionID,
        SectionID(QStringLiteral("S1")));
}

TEST_F(ScriptableObjectTest, TheFirstSectionTakesEveryEventAsASecondStep)
{
    const std::shared_ptr<TimelineNSDocument> document = open(*plainDocument(), QStringLiteral("Plain"));
    ASSERT_TRUE(document);
    // The state is wrapped as a uint because D-Bus types are exact: a plain int would travel as a
    // signed number, which is a different type.
    const QDBusMessage made
        = call(documentPath(*document), documentInterface, QStringLiteral("InsertSection"),
            { QVariantMap { { QStringLiteral("sectionTitle"), QStringLiteral("All") },
                { QStringLiteral("sectionState"), QVariant::fromValue(uint(0x5365436f)) } } }); // 'SeCo'
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    const SectionID all(objectPath(made).section(QLatin1Char('/'), -1));
    // Held by reference and read both before and after the undo, so it has to keep showing the
    // current state of the document.
    const TimelineDocument& doc = document->ec().doc();
    ASSERT_TRUE(doc.sections().contains(all));
    EXPECT_EQ(doc.sections().lookup(all)->state, Section::State::collapsed);
    for (const Event& event : doc.events().inOrder())
        EXPECT_EQ(event.sectionID, all) << event.title.string().toStdString();

    // Making the section and moving the events into it are two steps. One undo takes back only the
    // move, so the events are without a section again while the section itself remains.
    document->undoManager().undo();
    EXPECT_TRUE(doc.sections().contains(all)) << "the section stays when the move is undone";
    for (const Event& event : doc.events().inOrder())
        EXPECT_EQ(event.sectionID, std::nullopt);
}

TEST_F(ScriptableObjectTest, ASectionWhoseSubsectionsHoldEventsIsNotDeleted)
{
    const std::shared_ptr<TimelineNSDocument> document
        = open(*sectionedDocument(), QStringLiteral("Sections"));
    ASSERT_TRUE(document);
    const QString plan = documentPath(*document);
    const QStringList sections = paths(call(plan, documentInterface, QStringLiteral("Sections")));
    // RemoveSectionAt takes a position in the list that Sections returned, counted from 0. The
    // cast matters because indexOf gives a wider integer in Qt 6, which would go over the bus as
    // another type than the int expected.
    const int home = int(sections.indexOf(sectionPath(*document, QStringLiteral("S2"))));
    // indexOf gives -1 when the path is missing, and that must not be sent as a position.
    ASSERT_GE(home, 0);
    // Home has no events of its own; E2 sits in its subsection Garden. The check therefore has to
    // look through the subsections as well.
    EXPECT_EQ(scriptError(call(plan, documentInterface, QStringLiteral("RemoveSectionAt"), { home })),
        QStringLiteral(
            "-10006: The given section can't be deleted, as it contains events. Remove all events (possibly "
            "including hidden events) from the section before deleting it."));
    const TimelineDocument& doc = document->ec().doc();
    EXPECT_EQ(doc.sections().count(), 5);

    // The list fetched earlier still holds, because the refused call changed nothing.
    const int empty = int(sections.indexOf(sectionPath(*document, QStringLiteral("S4"))));
    ASSERT_GE(empty, 0);
    const QDBusMessage removed = call(plan, documentInterface, QStringLiteral("RemoveSectionAt"), { empty });
    EXPECT_EQ(removed.type(), QDBusMessage::ReplyMessage) << removed.errorMessage().toStdString();
    // Deleting Empty takes its subsection Void along, which would otherwise be left with a parent
    // that no longer exists.
    EXPECT_FALSE(doc.sections().contains(SectionID(QStringLiteral("S4"))));
    EXPECT_FALSE(doc.sections().contains(SectionID(QStringLiteral("S5"))));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Script Command (RemoveSectionAt)"));
}

TEST_F(ScriptableObjectTest, LookupByNameTakesTheFirstInCollectionOrder)
{
    const std::shared_ptr<TimelineNSDocument> document = open(*plainDocument(), QStringLiteral("Plain"));
    ASSERT_TRUE(document);
    const QString plan = documentPath(*document);
    // E1 and E3 are both called Launch, and the earlier one in the collection is returned.
    EXPECT_EQ(
        objectPath(call(plan, documentInterface, QStringLiteral("EventNamed"), { QStringLiteral("Launch") })),
        eventPath(*document, QStringLiteral("E1")));
    // The comparison respects case, so the lower-case name finds nothing.
    EXPECT_EQ(
        objectPath(call(plan, documentInterface, QStringLiteral("EventNamed"), { QStringLiteral("launch") })),
        QStringLiteral("/"));
    EXPECT_EQ(objectPath(call(
                  plan, documentInterface, QStringLiteral("EventWithUniqueID"), { QStringLiteral("E3") })),
        eventPath(*document, QStringLiteral("E3")));
    // Position 0 is E1. Once it is gone, the same name leads to E3.
    const QDBusMessage removed = call(plan, documentInterface, QStringLiteral("RemoveEventAt"), { 0 });
    EXPECT_EQ(removed.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(
        objectPath(call(plan, documentInterface, QStringLiteral("EventNamed"), { QStringLiteral("Launch") })),
        eventPath(*document, QStringLiteral("E3")));
}

TEST_F(ScriptableObjectTest, APropertyWriteChangesOnlyThatProperty)
{
    const std::shared_ptr<TimelineNSDocument> document = open(*plainDocument(), QStringLiteral("Plain"));
    ASSERT_TRUE(document);
    // A copy taken before the write, so that the description can be compared with its old value
    // afterwards.
    const Event before = eventOf(*document, QStringLiteral("E2"));
    const QString review = eventPath(*document, QStringLiteral("E2"));
    const QDBusMessage written
        = set(review, eventInterface, QStringLiteral("title"), QStringLiteral("Retro"));
    ASSERT_EQ(written.type(), QDBusMessage::ReplyMessage) << written.errorMessage().toStdString();
    const Event after = eventOf(*document, QStringLiteral("E2"));
    EXPECT_EQ(after.title.string(), QStringLiteral("Retro"));
    EXPECT_EQ(after.description, before.description) << "the paragraphs stay";
    EXPECT_EQ(after.dateFormula, DateFormula::today()) << "the start stays today's date";
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Script Command (Set)"));

    // An end before the start is refused; a missing end makes a point event.
    const QString launch = eventPath(*document, QStringLiteral("E1"));
    // The start is 1 May, so an end on 1 April is refused and the event stays as it was.
    EXPECT_EQ(
        scriptError(set(launch, eventInterface, QStringLiteral("endDate"), dayText(DateValue(2024, 4, 1)))),
        QStringLiteral("-10006: The specified event has an end date earlier than its start date"));
    // An end on 9 May turns the point event into a span; the empty end after it turns it back into
    // a point on its old start, 1 May.
    ASSERT_EQ(set(launch, eventInterface, QStringLiteral("endDate"), dayText(DateValue(2024, 5, 9))).type(),
        QDBusMessage::ReplyMessage);
    EXPECT_TRUE(eventOf(*document, QStringLiteral("E1")).isSpan());
    ASSERT_EQ(
        set(launch, eventInterface, QStringLiteral("endDate"), QString()).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(eventOf(*document, QStringLiteral("E1")).isPoint());
    EXPECT_EQ(eventOf(*document, QStringLiteral("E1")).date, DateValue(2024, 5, 1));
    // A value of the wrong type is refused with a standard D-Bus error, not with one of the
    // numbered script errors.
    EXPECT_EQ(set(launch, eventInterface, QStringLiteral("title"), 12).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
}

TEST_F(ScriptableObjectTest, AnEventOfAnotherDocumentComesInAsANewEvent)
{
    const std::shared_ptr<TimelineNSDocument> source = open(*plainDocument(), QStringLiteral("Source"));
    const std::shared_ptr<TimelineNSDocument> target = open(*sectionedDocument(), QStringLiteral("Target"));
    ASSERT_TRUE(source && target);
    // The "object" entry names an existing event in place of a set of properties. It is wrapped as
    // a QDBusObjectPath so that it travels as a path and not as plain text.
    const QDBusMessage moved
        = call(sectionPath(*target, QStringLiteral("S1")), sectionInterface, QStringLiteral("InsertEvent"),
            { QVariantMap { { QStringLiteral("object"),
                QVariant::fromValue(QDBusObjectPath(eventPath(*source, QStringLiteral("E1")))) } } });
    ASSERT_EQ(moved.type(), QDBusMessage::ReplyMessage) << moved.errorMessage().toStdString();
    const QString id = objectPath(moved).section(QLatin1Char('/'), -1);
    // E1 is taken in the target by Meeting, so the newcomer gets an identifier of its own and
    // replaces nothing.
    EXPECT_NE(id, QStringLiteral("E1"));
    EXPECT_EQ(eventOf(*target, id).title.string(), QStringLiteral("Launch"));
    EXPECT_EQ(eventOf(*target, QStringLiteral("E1")).title.string(), QStringLiteral("Meeting"))
        << "the namesake stays";
    // The event is copied, not moved: the source still has it without a section, and with no undo
    // step recorded there, nothing in that document was edited.
    EXPECT_EQ(eventOf(*source, QStringLiteral("E1")).sectionID, std::nullopt);
    EXPECT_FALSE(source->undoManager().canUndo());
}

TEST_F(ScriptableObjectTest, IdentifiersAreEscapedInPaths)
{
    // D-Bus allows only letters, digits and underscores between the slashes of a path. Other
    // characters become an underscore and two hex digits for each UTF-8 byte: the space gives _20,
    // the slash _2F, and é, which has two bytes, _C3_A9. The underscore before x stays as it is in
    // both directions.
    EXPECT_EQ(ScriptingObjects::escapedID(u"E 1/é_x"), QStringLiteral("E_201_2F_C3_A9_x"));
    EXPECT_EQ(ScriptingObjects::unescapedID(u"E_201_2F_C3_A9_x"), QStringLiteral("E 1/é_x"));
    // The two identifiers differ only in a space and an underscore, the very character that starts
    // an escape. If both ended up on one path, one of the reads below would return the other
    // event's title.
    const std::unique_ptr<TimelineDocument> odd = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(dayEvent(QStringLiteral("a b"), QStringLiteral("Spaced"), DateValue(2024, 5, 1)));
        m.addOrReplace(dayEvent(QStringLiteral("a_b"), QStringLiteral("Literal"), DateValue(2024, 5, 2)));
    });
    const std::shared_ptr<TimelineNSDocument> document = open(*odd, QStringLiteral("Odd"));
    ASSERT_TRUE(document);
    EXPECT_EQ(value(eventPath(*document, QStringLiteral("a b")), eventInterface, QStringLiteral("title"))
                  .toString(),
        QStringLiteral("Spaced"));
    EXPECT_EQ(value(eventPath(*document, QStringLiteral("a_b")), eventInterface, QStringLiteral("title"))
                  .toString(),
        QStringLiteral("Literal"));
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

TEST_F(ScriptableObjectTest, AHiddenSectionsEventsAreFoundOnlyThroughTheSection)
{
    const std::shared_ptr<TimelineNSDocument> document
        = open(*sectionedDocument(), QStringLiteral("Sections"));
    ASSERT_TRUE(document);
    const QString work = sectionPath(*document, QStringLiteral("S1"));
    // Sets the state through the section's own property; as in the InsertSection test, the number
    // has to be sent as a uint.
    const QDBusMessage hidden = set(work, sectionInterface, QStringLiteral("sectionState"),
        QVariant::fromValue(uint(0x53654869))); // 'SeHi'
    ASSERT_EQ(hidden.type(), QDBusMessage::ReplyMessage) << hidden.errorMessage().toStdString();
    EXPECT_EQ(document->ec().doc().sections().lookup(SectionID(QStringLiteral("S1")))->state,
        Section::State::hidden);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Script Command (Set)"));

    const QString plan = documentPath(*document);
    const QString meeting = eventPath(*document, QStringLiteral("E1"));
    // The lookup on the document stops finding the event only after some events have been
    // processed, so the call is repeated until it answers with the path for no result.
    EXPECT_TRUE(runUntil([&] {
        return objectPath(call(
                   plan, documentInterface, QStringLiteral("EventWithUniqueID"), { QStringLiteral("E1") }))
            == u"/";
    }));
    // Hiding affects the document's lookup by identifier but not its list: Events still contains
    // the event, and the section's own lookup still finds it.
    EXPECT_TRUE(paths(call(plan, documentInterface, QStringLiteral("Events"))).contains(meeting));
    EXPECT_EQ(objectPath(call(
                  work, sectionInterface, QStringLiteral("EventWithUniqueID"), { QStringLiteral("E1") })),
        meeting);
}

} // namespace
