#pragma once

#include <VellumarkCore/document/TimelineDocument.h>

#include <Platform/undo/UndoManager.h>

#include <QList>

#include <memory>

namespace vellumark::test {

using EventID = TimelineDocument::EventID;
using SectionID = TimelineDocument::SectionID;
using EmbeddedObjectID = TimelineDocument::EmbeddedObjectID;

inline EventID eid(const QString& text)
{
    return EventID(text);
}
inline SectionID sid(const QString& text)
{
    return SectionID(text);
}

// A span over fixed days, its title without styling of its own.
inline Event fixedEvent(
    const QString& id, DateValue start, DateValue end, std::optional<SectionID> section = {})
{
    Event event = Event::make(EventID(id), section, start, end);
    event.title = RichText::fromString(id);
    return event;
}

inline Event pointEvent(const QString& id, DateValue day, std::optional<SectionID> section = {})
{
    Event event = fixedEvent(id, day, day, section);
    event.makePoint();
    return event;
}

// A point event whose date is today's: its day follows the time context.
inline Event todayEvent(const QString& id)
{
    Event event = pointEvent(id, DateValue(2000, 1, 1));
    event.dateFormula = DateFormula::today();
    return event;
}

inline Section makeSection(const QString& id, std::optional<QString> parent = {})
{
    Section section;
    section.id = SectionID(id);
    if (parent)
        section.parentID = SectionID(*parent);
    section.title = RichText::fromString(id);
    return section;
}

inline EmbeddedObject makeObject(const QString& id, const QString& anchorEvent)
{
    EmbeddedObject object;
    object.id = EmbeddedObjectID(id);
    object.anchor.event = EventID(anchorEvent);
    object.width = 100;
    return object;
}

template <class Collection> auto listOf(const Collection& collection)
{
    using Element = std::decay_t<decltype(*collection.inOrder().begin())>;
    return QList<Element>(collection.inOrder().begin(), collection.inOrder().end());
}

// Everything a user could notice of a document, for round-trip checks.
struct DocumentState {
    QList<Event> events;
    QList<Section> sections;
    QList<EmbeddedObject> embeddedObjects;
    QList<CustomPropertyDef> customProperties;
    DocumentTheme theme;
    TimelineDocument::Metadata metadata;
    TimeContext timeContext;
    QSet<EventID> bookmarkedEvents;
    ContentSummaryIndex summary;

    static DocumentState of(const TimelineDocument& doc)
    {
        return { listOf(doc.events()), listOf(doc.sections()), listOf(doc.embeddedObjects()),
            listOf(doc.customProperties()), doc.theme(), doc.metadata(), doc.timeContext(),
            doc.bookmarkedEvents(), doc.summary() };
    }

    bool operator==(const DocumentState&) const = default;
};

// A live document with a router, as an editing context makes it, and the
// application's side: every posted change is recorded, and each user change
// is registered for undo under its intent.
class LiveDocument {
public:
    LiveDocument()
    {
        recorder.handle<DocumentChange>([this](const DocumentChange& change) {
            changes.append(change);
            if (std::optional<DocumentUndoRecord> record = change.makeUndoRecord()) {
                // Each commit is one step; while undoing or redoing the
                // manager has opened the group of the step it makes.
                const bool ownGroup = undoManager.groupingLevel() == 0;
                if (ownGroup)
                    undoManager.beginUndoGrouping();
                undoManager.registerUndo([this, record] { doc.applyUndo(record); });
                undoManager.setActionName(record->intentOfChange);
                if (ownGroup)
                    undoManager.endUndoGrouping();
            }
        });
        willChange
            = router->objectWillChangePublisher().subscribe([this](const Unit&) { ++willChangeCount; });
    }
    LiveDocument(const LiveDocument&) = delete;
    LiveDocument& operator=(const LiveDocument&) = delete;

    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    TimelineDocument doc { nullptr, nullptr, router };
    ChangePort recorder { QStringLiteral("NSDocument"), router };
    UndoManager undoManager;
    QList<DocumentChange> changes;
    int willChangeCount = 0;

    void forget()
    {
        changes.clear();
        willChangeCount = 0;
    }

private:
    Subscription willChange;
};

} // namespace vellumark::test
