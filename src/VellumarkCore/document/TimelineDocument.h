#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/dates/DateComputer.h>
#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/ContentSummaryIndex.h>
#include <VellumarkCore/document/ContentSummaryTracker.h>
#include <VellumarkCore/document/DocumentMedia.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementCollectionOperations.h>
#include <VellumarkCore/elements/DocumentMetadataKey.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/icons/PointIcon.h>
#include <VellumarkCore/theme/DocumentTheme.h>
#include <VellumarkCore/time/TimeContext.h>

#include <VellumarkCore/fileformat/DocumentContainerFormat.h>

#include <ReZerere/bundle/VersionNumber.h>
#include <ReZerereImages/ImageCache.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vellumark {

class DCAWriter;
class EventFilter;
class IconCollection;
class DocumentCheckProblemHandling;
struct CustomPropertySchemaChange;
struct TimelineDocumentBuilderElement;

// The in-memory timeline: its elements, theme, time context, metadata and
// bookmarks, the derived content summary, and the plumbing every document
// needs. The live document of an editing context is never edited in place:
// an edit makes a working copy, changes it through a Mutation and commits it
// with atomicallyBecome, which posts one DocumentChange on the document's
// "document" port. Undo applies the record made from that change. Every
// other instance is a scratch document (working copy, template, document
// being read). Used on one thread at a time; the live one on the main thread.
class TimelineDocument {
public:
    class Mutation;

    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;
    using EmbeddedObjectID = DocumentElementID<EmbeddedObject>;
    using CustomPropertyID = DocumentElementID<CustomPropertyDef>;
    using Metadata = DocumentMetadata;
    using EventChange = DocumentElementCollection<Event>::Change;

    // An empty document with the standard theme. Without an icon collection
    // it uses the application's; without an image cache it makes its own
    // under the shared one; only the live document has a router.
    explicit TimelineDocument(std::shared_ptr<IconCollection> iconCollection = nullptr,
        std::shared_ptr<ImageCache> imageCache = nullptr,
        std::shared_ptr<ChangeRouter> changeRouter = nullptr);
    // A working copy of `cloneOf`: it shares the icon collection and the
    // image loader, and every element until one side changes it. Edits pass
    // no router and asTemplate false.
    TimelineDocument(const TimelineDocument& cloneOf, bool asTemplate,
        std::shared_ptr<ChangeRouter> changeRouter = nullptr);
    TimelineDocument(const TimelineDocument&) = delete;
    TimelineDocument& operator=(const TimelineDocument&) = delete;
    ~TimelineDocument();

    const ContentSummaryIndex& summary() const { return m_summary; }
    const DocumentTheme& theme() const { return m_theme; }
    const TimeContext& timeContext() const { return m_timeContext; }
    const Metadata& metadata() const { return m_metadata; }
    const DocumentElementCollection<Event>& events() const { return m_events; }
    const QSet<EventID>& bookmarkedEvents() const { return m_bookmarkedEvents; }
    const DocumentElementCollection<CustomPropertyDef>& customProperties() const
    {
        return m_customProperties;
    }
    const DocumentElementCollection<Section>& sections() const { return m_sections; }
    const std::shared_ptr<IconCollection>& iconCollection() const { return m_iconCollection; }
    const DocumentElementCollection<EmbeddedObject>& embeddedObjects() const { return m_embeddedObjects; }
    const std::shared_ptr<ImageCache>& imageLoader() const { return m_imageLoader; }
    const std::shared_ptr<ChangeRouter>& changeRouter() const { return m_changePort.router(); }
    const ChangePort& changePort() const { return m_changePort; }
    std::int64_t allocatedIdCounter() const { return m_allocatedIdCounter; }
    bool usesSections() const { return !m_sections.isEmpty(); }
    // Counts every change of the contents; a working copy remembers the
    // count of its source when it was made.
    std::uint64_t editGeneration() const { return m_editGeneration; }

    // Takes over the source's contents (with asTemplate: empty metadata and
    // this document's own time context), rebuilds the summary and posts a
    // change of origin reloaded. The identifier counter stays.
    void replaceContents(const TimelineDocument& source, bool asTemplate);

    // A fresh identifier: the prefix and the counter, held by no element of
    // any kind. One counter serves all kinds.
    QString allocateID(const QString& prefix);
    EventID allocateFreshEventID();
    SectionID allocateFreshSectionID();
    EmbeddedObjectID allocateFreshEmbeddedObjectID();
    TimeIndexStyle::ID allocateFreshTimeIndexStyleID();
    CustomPropertyID allocateFreshCustomPropertyID();
    void allocateFreshID(Event& event);

    // Installs the events (each key its value's identifier) and the
    // bookmarks they carry. For documents being read or pasted.
    void setEvents(const QHash<EventID, Event>& events);
    void setEvents(DocumentElementCollection<Event> events);

    // The style the event is drawn with: its own (or the default for its
    // duration type), with the common colours of the nearest enclosing
    // section whose own style prefers them.
    EventStyle effectiveEventStyle(const Event& event) const;
    // The icon from the theme's own icon set, else from the icon collection.
    std::optional<PointIcon> lookupPointIcon(const PointIconID& id) const;

    // Whether the event matches the filter, with its section and that
    // section's ancestors in this document as the sections it lies in.
    bool eventMatchesFilter(const Event& event, const EventFilter& filter) const;
    // Every event that matches, in section-tree order: those without section
    // first, then each top-level section's own followed by its subsections'.
    QList<Event> findAllEventsMatching(const EventFilter& filter) const;

    // Commits a working copy: takes over its contents, applies the
    // follow-up rules (events of deleted sections, images of deleted
    // events, dates, title fonts, image styles, icon set, summary,
    // bookmarks) and posts one change unless nothing changed. A copy made
    // from this document before its latest change is refused (false, and
    // logged): committing it would silently revert that change.
    bool atomicallyBecome(const TimelineDocument& workingCopy, const QString& intent);
    // Recomputes the dates of the given events and of every event whose
    // formulas are not fixed days; the events whose days changed, before and
    // after. A failure is logged and gives an empty change.
    EventChange recomputeDates(const QSet<EventID>& ids);
    // On a working copy, off the main thread: computes the days of the given
    // events now, under the copy's time context, so that its commit need not
    // evaluate them again while nothing else changes the copy. Does nothing
    // unless the copy's other days follow that context; a failure is logged
    // and leaves the days to the commit.
    void settleDatesBeforeCommit(const QSet<EventID>& ids);
    // After a change of day or calendar settings: installs the context,
    // recomputes the dates and posts an auto change when anything differs.
    void refreshAfterDateChange(const TimeContext& newContext);
    static bool isFormulaPairKnownToBeZeroDuration(const DateFormula& date, const DateFormula& end);

    // Applies an undo record on this document and posts the resulting
    // change (origin user, the record's intent), always; nothing at all for
    // an absent record.
    void applyUndo(const std::optional<DocumentUndoRecord>& record);

    // Edits: a working copy passed to the body as a Mutation, committed
    // under the intent when the body returns (update), returns true
    // (failableUpdate) or calls the commit function (asyncUpdate). A body
    // that throws leaves this document untouched.
    template <class Body> auto update(const QString& intent, Body&& body);
    template <class Body> bool failableUpdate(const QString& intent, Body&& body);
    // The commit function answers whether the copy was taken: false when the
    // document has changed since the copy was made, or has gone.
    using CommitFunction = std::function<bool(const Mutation&)>;
    void asyncUpdate(const QString& intent, const std::function<void(Mutation, CommitFunction)>& body);
    // A document built by the body from empty, with no router.
    template <class Body> static auto build(Body&& body);

    // Images: embedded objects' images, then the shapes of the theme's
    // document icon set, in order.

    // Replaces every placeholder image of a document just read: each
    // distinct identifier is loaded once, up to four at a time, and adapted
    // to the file's format version; an image the loader cannot supply stays
    // a placeholder. Posts nothing.
    void loadEmbeddedImages(const VersionNumber& formatVersion, const DocumentMedia::ImageLoader& loader);
    // What a container archive stores: one item per distinct identifier
    // whose image has bytes (placeholders that kept undecodable bytes
    // included), in visiting order.
    QList<DocumentMediaItem> mediaToStore() const;
    // The bytes to store for the image with that identifier, loaded or not;
    // nothing when no image of the document has it or none has bytes.
    std::optional<QByteArray> imageData(const ImageID& id) const;
    // Appends mediaToStore as uncompressed attachments; the writer's error
    // stops the export and reaches the caller.
    void exportMedia(DCAWriter& writer) const;
    // Nothing for archives. For plain or gzip XML, which cannot hold images,
    // the error naming every image that would be lost, if any: saving must
    // then be refused rather than succeed without them.
    std::optional<Error> mediaStorageError(DocumentContainerFormat::Kind kind) const;
    // Log each image left out of a plain or gzip file.
    void discardMediaForPlainContainer() const;
    void discardMediaForGzipContainer() const;

    // Makes every section and event style explicit in the theme (an entry
    // per element, entries of absent elements dropped), brings title fonts
    // and style base fonts into agreement, and gives every embedded object
    // an image style. For documents being read or built, before anyone
    // sees them; posts nothing.
    void materializeElementStyles();

    // For the theme reader: adds a time-index style of a document being read.
    void addTimeIndexStyle(const TimeIndexStyle& style);
    // For the content reader: stores a section of a document being read as
    // it is, replacing the one with its identifier; styles are not touched.
    void insertOrReplaceSection(const Section& section);

    // Checking a document that comes from outside, before anybody else sees
    // it (document/check/). Repairs what the handler lets it, recomputes the
    // derived values and answers whether the document can be used. Changes
    // the document in place and posts nothing.
    bool checkAndFixup(DocumentCheckProblemHandling& problemHandler);
    // The first step: section tree, shared identifiers, the sections of
    // events, the events of embedded objects.
    void checkReferences(DocumentCheckProblemHandling& problemHandler);
    // The event with its custom property values brought in line with the
    // definitions (reported through the handler).
    Event checkingCustomProperties(const Event& event, DocumentCheckProblemHandling& problemHandler) const;

    // Queries.

    QList<DocumentMetadataKey> metadataKeys() const { return m_metadata.keys(); }
    std::optional<QString> stringForMetadataKey(const DocumentMetadataKey& key) const;
    // Stamps the operating system and this application's name, version and
    // build into the metadata, just before the document is written.
    void updateCreationMetadata();

    // The events whose section is exactly this one (none: the events
    // without a section), in order.
    QList<Event> allEventsDirectlyIn(const std::optional<SectionID>& section) const;
    // The first whose plain title equals the text ignoring case.
    std::optional<Event> eventNamed(const QString& title) const;
    // The event sits in the section or below it; any existing event is
    // within no section.
    bool eventIsWithin(const EventID& event, const std::optional<SectionID>& section) const;
    std::optional<EventStyle> effectiveEventStyle(const EventID& id) const;
    // The style with the common colours of the nearest section, from the
    // given one upwards, whose own style prefers them.
    EventStyle effectiveEventStyle(
        const EventStyle& basedOn, EventDurationType type, const std::optional<SectionID>& section) const;

    std::optional<Section> sectionNamed(const QString& title) const;
    // Among the sections directly below the parent (none: top-level).
    std::optional<Section> sectionNamed(const QString& title, const std::optional<SectionID>& parent) const;
    bool usesNestedSections() const;
    std::int64_t sectionTreeDepth() const { return m_summary.document.subsectionNestingDepth; }
    // The section, then everything below it depth first, parents before
    // their subsections; none for an unknown section.
    std::optional<QList<Section>> sectionAndAllSubsections(const SectionID& id) const;
    template <class Mapper> auto mapSectionAndAllSubsections(const SectionID& id, Mapper&& mapper) const;
    // The events in the section and below it; 0 for an unknown section.
    std::int64_t eventCountInSection(const SectionID& id) const;
    // The section with everything below it, and the events in them.
    std::optional<std::pair<QList<Section>, QList<Event>>> sectionAndAllContents(const SectionID& id) const;

    // By title: the document's own icons first, then the collection's sets.
    // Not exactly: equal as file browsers compare titles.
    std::optional<PointIcon> icon(const QString& title, bool exactly) const;

    // Deletes the events as update() with Mutation::deleteEvents does, in
    // one commit posting the same change, but writes this document's event
    // index itself rather than a working copy's: the copy would share the
    // index with this document and copy every part of it a removal
    // touches. Identifiers of no event are ignored.
    void deleteEventsInOneCommit(const QList<EventID>& ids, const QString& intent);

    // Building in code (TimelineDocumentBuilder.h): a new document from
    // elements, committed as one edit and then checked and repaired
    // silently; or elements added to this document as one edit.
    using BuilderElements = QList<TimelineDocumentBuilderElement>;
    using BuilderFunction = std::function<BuilderElements()>;
    static std::unique_ptr<TimelineDocument> buildForTesting(std::shared_ptr<IconCollection> iconCollection,
        std::shared_ptr<ChangeRouter> changeRouter, const BuilderFunction& builder);
    void addOrReplaceForTesting(const BuilderFunction& builder);

private:
    friend class Mutation;
    friend class DocumentCheck;

    // What a working copy's edits touched, so that a commit compares only
    // those elements.
    template <class Element> struct Touched {
        QSet<DocumentElementID<Element>> ids;
        bool all = false;
        void mark(const DocumentElementID<Element>& id)
        {
            if (!all)
                ids.insert(id);
        }
        void clear()
        {
            ids.clear();
            all = false;
        }
    };
    // The document a working copy was made of, and its generation then.
    struct CopyStamp {
        std::uint64_t source = 0;
        std::uint64_t generation = 0;
    };

    void contentsChanged() { ++m_editGeneration; }
    void touchEverything();
    bool isCurrentCopy(const TimelineDocument& workingCopy) const;
    template <class Element>
    typename DocumentElementCollection<Element>::Change diff(const DocumentElementCollection<Element>& live,
        const DocumentElementCollection<Element>& copy, const Touched<Element>& touched,
        bool onlyTouched) const;

    struct CommittedChanges;
    void applyCommittedChanges(CommittedChanges changes);
    // The summary from every event; then from the events a change names.
    void resetSummary();
    void setSummaryFromTracker();
    // Sections changed: their pass is redone even where no event figure moved.
    void updateSummary(const EventChange& change, const QList<Event>& displaced, bool sectionsChanged);
    void takeContents(const TimelineDocument& source, bool asTemplate);
    void updateBookmarks(const EventChange& change);
    void updateFormulaEvents(const EventChange& change);
    void rebuildFormulaEvents();
    EventChange computeDates(const QSet<EventID>& ids, const TimeContext& context);

    ContentSummaryIndex m_summary;
    DocumentTheme m_theme;
    TimeContext m_timeContext;
    Metadata m_metadata;
    DocumentElementCollection<Event> m_events;
    QSet<EventID> m_bookmarkedEvents;
    DocumentElementCollection<CustomPropertyDef> m_customProperties;
    DocumentElementCollection<Section> m_sections;
    std::shared_ptr<IconCollection> m_iconCollection;
    DocumentElementCollection<EmbeddedObject> m_embeddedObjects;
    std::shared_ptr<ImageCache> m_imageLoader;
    ChangePort m_changePort;
    std::int64_t m_allocatedIdCounter = 1;
    DateComputer m_dateComputer;

    // The events whose formulas are not fixed days: every date
    // recomputation evaluates them, so they are kept at hand.
    QSet<EventID> m_formulaEvents;
    // The time context every event's days were last computed under, when
    // they all were: while it stays the context, formulas give the same
    // days, so a commit evaluates only the events it changed. None when
    // events came in by other ways than a commit or a check.
    std::optional<TimeContext> m_datesComputedUnder;
    // Events whose days a working copy computed ahead of its commit, the
    // context and the copy's generation then.
    struct SettledDates {
        QSet<EventID> ids;
        TimeContext context;
        std::uint64_t generation = 0;
    };
    std::optional<SettledDates> m_settledDates;
    bool hasSettledDates(const QSet<EventID>& ids, const TimeContext& context) const;
    // The event figures behind `summary`, so that a commit of a few events
    // does not walk them all.
    ContentSummaryTracker m_summaryTracker;
    // The sections `m_summary` was made from: while the document's sections
    // are still that very collection (unwritten since), a copy takes the
    // summary as it is instead of making it again.
    DocumentElementCollection<Section> m_summarySections;
    std::uint64_t m_serial;
    std::uint64_t m_editGeneration = 0;
    std::optional<CopyStamp> m_copyOf;
    Touched<Event> m_touchedEvents;
    Touched<Section> m_touchedSections;
    Touched<EmbeddedObject> m_touchedEmbeddedObjects;
    Touched<CustomPropertyDef> m_touchedCustomProperties;
    // Lets a late commit function tell whether the document still exists.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The edit operations on a working copy (or a document being built). A thin
// handle: copying it does not copy the document. Each operation keeps the
// theme's per-element styles in step with the elements; nothing here posts
// a change or records undo.
class TimelineDocument::Mutation {
public:
    explicit Mutation(TimelineDocument& doc)
        : m_doc(&doc)
    {
    }

    TimelineDocument& doc() const { return *m_doc; }

    // Adding or replacing: a placeholder identifier (empty or "*...") is
    // replaced by a fresh one; the final identifier is returned.
    EventID addOrReplace(Event event) const;
    SectionID addOrReplace(Section section) const;
    EmbeddedObjectID addOrReplace(EmbeddedObject object) const;
    void addOrReplace(CustomPropertyDef definition) const;
    // The same as addOrReplace of each event in turn, for many at once (a
    // track write-back, a drag): the collection takes them in one pass.
    // Answers the final identifiers in the given order.
    QList<EventID> addOrReplace(QList<Event> events) const;
    // The same for events already in handles, which the collection then
    // keeps as they are; an event with a placeholder identifier is copied
    // once to take its fresh one, so no caller's handle changes.
    QList<EventID> addOrReplace(const DocumentElementCollection<Event>::List& events) const;

    // The events this working copy's edits touched, while it is a copy of
    // `source` as `source` is now (every other event is as `source` holds
    // it); null otherwise, or when the edits touched every event.
    const QSet<EventID>* eventsTouchedSinceCopyOf(const TimelineDocument& source) const;

    // False when no element has the identifier.
    bool updateEvent(const EventID& id, const std::function<void(Event&)>& body) const;
    bool updateSection(const SectionID& id, const std::function<void(Section&)>& body) const;
    // Nothing for an absent element. A title without styling of its own
    // takes the new base font.
    void updateEventStyle(const EventID& id, const std::function<void(EventStyle&)>& body) const;
    void updateSectionStyle(const SectionID& id, const std::function<void(SectionStyle&)>& body) const;

    void deleteEvent(const EventID& id) const;
    void deleteEvents(const QList<EventID>& ids) const;
    // The objects' image styles go with them, so that an identifier handed
    // out again does not bring back a deleted object's style.
    void deleteEmbeddedObjects(const QList<EmbeddedObjectID>& ids) const;
    // Each section with every section below it, and their section styles;
    // the commit removes their events.
    void deleteSections(const QList<SectionID>& ids) const;

    // Bulk changes; a body that throws leaves the collection and the theme
    // as they were.
    void transformEvents(const EventTransform& body) const;
    void transformEventsWhere(
        const std::function<bool(const Event&)>& predicate, const EventTransform& body) const;
    void transformEventsUnderSection(const SectionID& section, const EventTransform& body) const;
    void transformSections(const SectionTransform& body) const;
    void transformEmbeddedObjects(const std::function<EmbeddedObject(EmbeddedObject)>& body) const;

    void updateTheme(const std::function<void(DocumentTheme&)>& body) const;
    void updateTimeContext(const std::function<void(TimeContext&)>& body) const;
    void setTimeContext(const TimeContext& context) const;
    void setMetadataStrings(const Metadata& strings) const;
    void removeMetadata(const DocumentMetadataKey& key) const;
    void updateCustomPropertySchema(const CustomPropertySchemaChange& change) const;

private:
    TimelineDocument* m_doc;
};

template <class Body> auto TimelineDocument::update(const QString& intent, Body&& body)
{
    TimelineDocument copy(*this, false);
    Mutation mutation(copy);
    using Result = std::invoke_result_t<Body, Mutation&>;
    if constexpr (std::is_void_v<Result>) {
        std::forward<Body>(body)(mutation);
        atomicallyBecome(copy, intent);
    } else {
        Result result = std::forward<Body>(body)(mutation);
        atomicallyBecome(copy, intent);
        return result;
    }
}

template <class Body> bool TimelineDocument::failableUpdate(const QString& intent, Body&& body)
{
    TimelineDocument copy(*this, false);
    Mutation mutation(copy);
    const bool commit = std::forward<Body>(body)(mutation);
    if (commit)
        atomicallyBecome(copy, intent);
    return commit;
}

template <class Mapper>
auto TimelineDocument::mapSectionAndAllSubsections(const SectionID& id, Mapper&& mapper) const
{
    using Result = std::decay_t<std::invoke_result_t<Mapper, const Section&>>;
    const std::optional<QList<Section>> sections = sectionAndAllSubsections(id);
    if (!sections)
        return std::optional<QList<Result>>();
    QList<Result> results;
    results.reserve(sections->size());
    for (const Section& section : *sections)
        results.append(mapper(section));
    return std::optional<QList<Result>>(std::move(results));
}

template <class Body> auto TimelineDocument::build(Body&& body)
{
    auto document = std::make_unique<TimelineDocument>();
    using Result = std::invoke_result_t<Body, Mutation&>;
    if constexpr (std::is_void_v<Result>) {
        document->update(QStringLiteral("initial load"), std::forward<Body>(body));
        return document;
    } else {
        Result result = document->update(QStringLiteral("initial load"), std::forward<Body>(body));
        return std::pair<std::unique_ptr<TimelineDocument>, Result>(std::move(document), std::move(result));
    }
}

} // namespace vellumark
