/*
 * Writes a small timeline to disk before each test and gives tests the means to refer to its
 * events and to read them back. References are built from plan and an id alone, so they can be
 * made before the document is open. Reading through doc() and event() works on the document the
 * controller has open for plan, so an action must have opened it first.
 */
#pragma once

// Five events over the sections "Journeys" and "Work", tagged "travel" and
// "big trip", in a file of a scratch folder.

#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/editing/EditingContext.h>

namespace vellumark::test {

class EventActionsTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        const auto built = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            Section journeys;
            journeys.id = DocumentElementID<Section>(QStringLiteral("A"));
            journeys.title = RichText::fromString(QStringLiteral("Journeys"));
            m.addOrReplace(journeys);
            Section work;
            work.id = DocumentElementID<Section>(QStringLiteral("B"));
            work.title = RichText::fromString(QStringLiteral("Work"));
            m.addOrReplace(work);
            // The end is the day after the last one, so E2 from 3 to 6 March covers the 3rd, 4th
            // and 5th. Equal dates stand for a point event.
            const auto add = [&m](const char* id, const char* section, DateValue start, DateValue end,
                                 const char* title, QSet<QString> tags) {
                Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)),
                    DocumentElementID<Section>(QString::fromLatin1(section)), start, end);
                if (start == end)
                    event.makePoint();
                event.title = RichText::fromString(QString::fromUtf8(title));
                event.tags = std::move(tags);
                m.addOrReplace(event);
            };
            add("E1", "A", DateValue(2024, 3, 1), DateValue(2024, 3, 1), "Packing", { QStringLiteral("travel") });
            add("E2", "A", DateValue(2024, 3, 3), DateValue(2024, 3, 6), "Trip",
                { QStringLiteral("travel"), QStringLiteral("big trip") });
            add("E3", "B", DateValue(2024, 3, 5), DateValue(2024, 3, 5), "Report", {});
            // The capital in Travel differs from the other events' travel on purpose of the tag
            // tests, which rely on letter case.
            add("E4", "B", DateValue(2024, 3, 4), DateValue(2024, 3, 5), "Café meeting", { QStringLiteral("Travel") });
            add("E5", "B", DateValue(0, 6, 1), DateValue(0, 6, 1), "Ancient", {});
        });
        plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *built);
    }

    // The id is not looked up, so tests can also refer to an event that does not exist, such as
    // E9.
    QVariantMap eventRef(const QString& id) const
    {
        ShortcutEvent event;
        event.identifier = shortcutEventIdentifier(plan, DocumentElementID<Event>(id));
        event.originFile = plan;
        return shortcutEventValue(event);
    }
    QVariantList eventRefs(const QStringList& ids) const
    {
        QVariantList refs;
        for (const QString& id : ids)
            refs.append(eventRef(id));
        return refs;
    }

    // Null as long as the document is not open, and again once the clean-up has closed it.
    std::shared_ptr<TimelineNSDocument> document() const { return controller.documentForURL(plan); }
    TimelineDocument& doc() const { return document()->ec().doc(); }
    // Returns a copy, or nothing if the id is not in the document. A copy taken before an action
    // keeps the old values.
    std::optional<Event> event(const QString& id) const { return doc().events().lookup(DocumentElementID<Event>(id)); }

    QString plan;
};

} // namespace vellumark::test
