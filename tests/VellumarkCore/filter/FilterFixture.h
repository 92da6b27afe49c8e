/*
 * Builds one small document in memory that filter tests can search, count and compare. The
 * constructor makes sections and events from literal ids through static helpers, adds tags,
 * descriptions and property values, and gathers them by id before handing them to the two
 * collections. Property values are keyed by the same ids that the property definitions use, so a
 * filter can go from a definition to an event's value. Tests read the public fields directly and
 * turn a result list into one string of ids to compare it.
 */
#pragma once

// A small document for filter tests: four sections (one under a parent that
// does not exist), five events, two number properties and a string property.
//
//   E3 "Report"      no section  2023-12-20 ..< 2024-01-01  tag Cafés, Budget 5
//   S1 "Projects" (tag client)
//     E5 "a b"                   point 2025-06-01           Budget 4.6
//     S2 "Big Projects"
//       E1 "Work Plan"           2024-01-10 ..< 2024-02-01  tag work, Budget 1000, Status done
//   S3 "Home" ("#errands")
//     E2 "Café visit"            point 2024-05-01           "see #[big plans]", Status In progress
//   S4 "Orphan" (parent S9 missing)
//     E4 "Lost"                  point 2024-03-03

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace vellumark::test {

struct FilterFixture {
    using PropID = DocumentElementID<CustomPropertyDef>;
    using SectionID = DocumentElementID<Section>;
    using EventID = DocumentElementID<Event>;

    // Making the ids here keeps the definitions below and the values set in the constructor on the
    // same key; an id spelled differently in one place would leave the value without its
    // definition.
    static PropID budget() { return PropID(QStringLiteral("P1")); }
    static PropID status() { return PropID(QStringLiteral("P2")); }
    static PropID cost() { return PropID(QStringLiteral("P3")); }

    // Cost is defined but no event holds a value for it, so it serves as the property that is
    // unset everywhere.
    QList<CustomPropertyDef> customProps {
        { budget(), 1, QStringLiteral("Budget"), CustomPropertyType::number(0) },
        { status(), 2, QStringLiteral("Status"), CustomPropertyType::string() },
        { cost(), 3, QStringLiteral("Cost"), CustomPropertyType::number(2) },
    };

    DocumentElementCollection<Section> sections;
    DocumentElementCollection<Event> events;

    // Without a parent, parentID keeps its default value. The parent is not looked up, which is
    // what lets S4 name the absent S9.
    static Section section(const char* id, const char* title, const char* parent = nullptr)
    {
        Section section;
        section.id = SectionID(QString::fromUtf8(id));
        section.title = RichText::fromString(QString::fromUtf8(title));
        if (parent)
            section.parentID = SectionID(QString::fromUtf8(parent));
        return section;
    }

    // The section has no default argument, so an event outside all sections must say so with
    // nullptr, as E3 does.
    static Event span(
        const char* id, const char* title, const char* start, const char* end, const char* sectionID)
    {
        Event event = Event::fromISO(
            EventID(QString::fromUtf8(id)), QString::fromUtf8(start), QString::fromUtf8(end));
        event.title = RichText::fromString(QString::fromUtf8(title));
        if (sectionID)
            event.sectionID = SectionID(QString::fromUtf8(sectionID));
        return event;
    }

    static Event point(const char* id, const char* title, const char* day, const char* sectionID)
    {
        Event event = Event::pointFromISO(EventID(QString::fromUtf8(id)), QString::fromUtf8(day));
        event.title = RichText::fromString(QString::fromUtf8(title));
        if (sectionID)
            event.sectionID = SectionID(QString::fromUtf8(sectionID));
        return event;
    }

    FilterFixture()
    {
        Section projects = section("S1", "Projects");
        projects.tags = { QStringLiteral("client") };
        Section home = section("S3", "Home");
        home.description = RichText::fromString(QStringLiteral("#errands"));
        QHash<SectionID, Section> sectionsByID;
        // The braces copy the sections, so tags and descriptions have to be set before this loop.
        // QHash does not keep insertion order, and a repeated id would replace the earlier
        // section.
        for (const Section& s :
            { projects, section("S2", "Big Projects", "S1"), home, section("S4", "Orphan", "S9") })
            sectionsByID.insert(s.id, s);
        sections = DocumentElementCollection<Section>(sectionsByID);

        Event e1 = span("E1", "Work Plan", "2024-01-10", "2024-02-01", "S2");
        e1.tags = { QStringLiteral("work") };
        e1.customProperties.props.insert(budget(), CustomPropertyValue::number(1000));
        e1.customProperties.props.insert(status(), CustomPropertyValue::string(QStringLiteral("done")));
        Event e2 = point("E2", "Café visit", "2024-05-01", "S3");
        e2.description = RichText::fromString(QStringLiteral("see #[big plans]"));
        e2.customProperties.props.insert(
            status(), CustomPropertyValue::string(QStringLiteral("In progress")));
        Event e3 = span("E3", "Report", "2023-12-20", "2024-01-01", nullptr);
        e3.tags = { QString::fromUtf8("Cafés") };
        e3.customProperties.props.insert(budget(), CustomPropertyValue::number(5));
        Event e4 = point("E4", "Lost", "2024-03-03", "S4");
        Event e5 = point("E5", "a b", "2025-06-01", "S1");
        e5.customProperties.props.insert(budget(), CustomPropertyValue::number(4.6));
        QHash<EventID, Event> eventsByID;
        // The events are copied here as well; a property inserted into e1 after this line would
        // not reach the collection.
        for (const Event& e : { e1, e2, e3, e4, e5 })
            eventsByID.insert(e.id, e);
        events = DocumentElementCollection<Event>(eventsByID);
    }

    // Keeps the order of the list, so a comparison checks order as well as membership: E3 followed
    // by E1 gives "E3 E1", which differs from "E1 E3". An empty list gives an empty string.
    static QString ids(const QList<Event>& list)
    {
        QStringList result;
        for (const Event& event : list)
            result.append(event.id.rawValue());
        return result.join(QLatin1Char(' '));
    }
};

} // namespace vellumark::test
