/*
 * Makes timeline documents, moves contents between them, hands out identifiers and keeps the
 * content summary in step with events and sections. Copying and replacing both go through
 * takeContents, which reuses the source's derived values where the time context allows and marks
 * everything as touched. The copy constructor then clears those marks and stamps the copy with its
 * source, while replaceContents posts a reload. For the summary, the tracker's event figures must
 * be brought up to date first; setSummaryFromTracker then combines them with the sections.
 */
#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/logging/Log.h>

#include <atomic>

namespace vellumark {

namespace {

// Atomic, so that documents made on different threads get different serials. The first is 1, which
// leaves 0, the default in CopyStamp, to no document.
std::uint64_t nextDocumentSerial()
{
    static std::atomic<std::uint64_t> serial { 0 };
    return ++serial;
}

// Rewraps the raw identifier in the collection's own identifier type, so that one candidate can be
// tested against every kind of element.
template <class Element, class ID>
bool holds(const DocumentElementCollection<Element>& collection, const ID& id)
{
    return collection.contains(DocumentElementID<Element>(id.rawValue()));
}

} // namespace

TimelineDocument::TimelineDocument(std::shared_ptr<IconCollection> iconCollection,
    std::shared_ptr<ImageCache> imageCache, std::shared_ptr<ChangeRouter> changeRouter)
    : m_theme(DocumentTheme::standard())
    , m_timeContext(TimeContext::current())
    , m_iconCollection(iconCollection ? std::move(iconCollection) : IconCollection::shared())
    , m_imageLoader(imageCache ? std::move(imageCache) : std::make_shared<ImageCache>(ImageCache::shared()))
    , m_changePort(QStringLiteral("document"), std::move(changeRouter))
    , m_serial(nextDocumentSerial())
{
}

// The identifier counter is not taken from the source: a copy starts at 1, and its first
// allocateID lifts the counter to the number of elements.
TimelineDocument::TimelineDocument(
    const TimelineDocument& cloneOf, bool asTemplate, std::shared_ptr<ChangeRouter> changeRouter)
    : m_theme(cloneOf.m_theme)
    // A template keeps the copy's own time context; otherwise the source's
    // replaces it at once, so the user's calendar is not set up for nothing.
    , m_timeContext(asTemplate ? TimeContext::current() : cloneOf.m_timeContext)
    , m_iconCollection(cloneOf.m_iconCollection)
    , m_imageLoader(cloneOf.m_imageLoader)
    , m_changePort(QStringLiteral("document"), std::move(changeRouter))
    , m_serial(nextDocumentSerial())
{
    // What replaceContents does, without the change it would post: a copy's
    // posts are suppressed.
    takeContents(cloneOf, asTemplate);
    // takeContents has just marked everything as touched. Without clearing, a commit would have to
    // compare every element instead of those edited from here on.
    m_touchedEvents.clear();
    m_touchedSections.clear();
    m_touchedEmbeddedObjects.clear();
    m_touchedCustomProperties.clear();
    // Must come after takeContents, which resets the stamp.
    m_copyOf = CopyStamp { cloneOf.m_serial, cloneOf.m_editGeneration };
}

TimelineDocument::~TimelineDocument() = default;

// The edit generation has already risen when the change is posted, so working copies made earlier
// are out of date by then.
void TimelineDocument::replaceContents(const TimelineDocument& source, bool asTemplate)
{
    takeContents(source, asTemplate);
    DocumentChange change;
    change.origin = DocumentChange::ChangeOrigin::reloaded();
    m_changePort.post(std::move(change));
}

namespace {

// Whether two collections are one unwritten collection: a write to either
// copy gives it chunks of its own.
bool sameStorage(const DocumentElementCollection<Section>& a, const DocumentElementCollection<Section>& b)
{
    // Compares the address of the chunk list, not the sections, so the cost does not grow with
    // their number. A false answer for equal collections stored apart only costs takeContents one
    // more section pass.
    return a.inOrder().chunks().constData() == b.inOrder().chunks().constData() && a.count() == b.count();
}

} // namespace

// The time context has to be settled before the derived values are looked at, because each of them
// is reused only if it was made under the context this document ends up with.
void TimelineDocument::takeContents(const TimelineDocument& source, bool asTemplate)
{
    m_theme = source.m_theme;
    m_sections = source.m_sections;
    m_events = source.m_events;
    m_bookmarkedEvents = source.m_bookmarkedEvents;
    m_embeddedObjects = source.m_embeddedObjects;
    m_customProperties = source.m_customProperties;
    if (asTemplate) {
        m_metadata.clear();
    } else {
        m_metadata = source.m_metadata;
        m_timeContext = source.m_timeContext;
    }
    // The source's event figures serve when they were counted under this
    // time context; the summary then comes out as a rebuild would give it.
    if (source.m_summaryTracker.context() && *source.m_summaryTracker.context() == m_timeContext) {
        m_summaryTracker = source.m_summaryTracker;
        if (sameStorage(source.m_summarySections, source.m_sections)) {
            m_summary = source.m_summary;
            // Taken from m_sections so that both share storage and a later copy of this document
            // passes the sameStorage test too.
            m_summarySections = m_sections;
        } else {
            // The event figures still hold, but the sections were written after the source's
            // summary was made, so only the section pass is redone.
            setSummaryFromTracker();
        }
    } else {
        resetSummary();
    }
    m_formulaEvents = source.m_formulaEvents;
    // A template may have another context than its source. The stamp is then dropped, so that days
    // computed under the old context do not pass as current.
    m_datesComputedUnder
        = source.m_datesComputedUnder == m_timeContext ? source.m_datesComputedUnder : std::nullopt;
    touchEverything();
    // An earlier stamp described contents that have just been replaced.
    m_copyOf.reset();
    contentsChanged();
}

void TimelineDocument::touchEverything()
{
    m_touchedEvents.all = true;
    m_touchedSections.all = true;
    m_touchedEmbeddedObjects.all = true;
    m_touchedCustomProperties.all = true;
}

// With 7 elements and the counter at 1, the counter is raised to 7 and prefix "E" gives "E7", or
// "E8" if some element already holds "E7". The counter moves past every number tried, so a number
// is not offered again by this document, even under another prefix or when the caller drops the
// identifier.
QString TimelineDocument::allocateID(const QString& prefix)
{
    const std::int64_t total = m_events.count() + m_sections.count() + m_embeddedObjects.count()
        + m_theme.timeIndexStyles.count() + m_customProperties.count();
    // Only a starting point that saves look-ups; uniqueness comes from the test in the loop.
    if (m_allocatedIdCounter < total)
        m_allocatedIdCounter = total;
    for (;;) {
        const QString candidate = prefix + QString::number(m_allocatedIdCounter++);
        const DocumentElementID<Event> id(candidate);
        if (holds(m_events, id) || holds(m_sections, id) || holds(m_embeddedObjects, id)
            || holds(m_theme.timeIndexStyles, id) || holds(m_customProperties, id))
            continue;
        return candidate;
    }
}

TimelineDocument::EventID TimelineDocument::allocateFreshEventID()
{
    return EventID(allocateID(QStringLiteral("E")));
}

TimelineDocument::SectionID TimelineDocument::allocateFreshSectionID()
{
    return SectionID(allocateID(QStringLiteral("S")));
}

TimelineDocument::EmbeddedObjectID TimelineDocument::allocateFreshEmbeddedObjectID()
{
    return EmbeddedObjectID(allocateID(QStringLiteral("O")));
}

TimeIndexStyle::ID TimelineDocument::allocateFreshTimeIndexStyleID()
{
    return TimeIndexStyle::ID(allocateID(QStringLiteral("I")));
}

TimelineDocument::CustomPropertyID TimelineDocument::allocateFreshCustomPropertyID()
{
    return CustomPropertyID(allocateID(QStringLiteral("P")));
}

void TimelineDocument::allocateFreshID(Event& event)
{
    event.id = allocateFreshEventID();
}

void TimelineDocument::setEvents(const QHash<EventID, Event>& events)
{
    setEvents(DocumentElementCollection<Event>(events));
}

// Bookmarks and the formula set are rebuilt from the new events, but the tracker is only
// invalidated: m_summary is not remade here.
void TimelineDocument::setEvents(DocumentElementCollection<Event> events)
{
    m_events = std::move(events);
    m_bookmarkedEvents.clear();
    for (const Event& event : m_events.inOrder()) {
        if (event.isBookmarked)
            m_bookmarkedEvents.insert(event.id);
    }
    rebuildFormulaEvents();
    m_summaryTracker.invalidate();
    m_touchedEvents.all = true;
    contentsChanged();
}

EventStyle TimelineDocument::effectiveEventStyle(const Event& event) const
{
    // Decided from the formulas, not from the computed days: two different formulas that happen to
    // fall on the same day still make a span.
    const EventDurationType type = isFormulaPairKnownToBeZeroDuration(event.dateFormula, event.endFormula)
        ? EventDurationType::point
        : EventDurationType::span;
    return effectiveEventStyle(m_theme.eventStyle(event.id, type), type, event.sectionID);
}

std::optional<PointIcon> TimelineDocument::lookupPointIcon(const PointIconID& id) const
{
    if (std::optional<PointIcon> icon = m_theme.documentIconSet.icon(id))
        return icon;
    return m_iconCollection->icon(id);
}

void TimelineDocument::insertOrReplaceSection(const Section& section)
{
    m_sections.insertOrReplace(section);
    // A commit that compares only touched elements would miss the section without this mark.
    m_touchedSections.mark(section.id);
    contentsChanged();
}

void TimelineDocument::addTimeIndexStyle(const TimeIndexStyle& style)
{
    // A built-in style keeps the definition this document's theme already has; of the given style
    // only the rows are used. An unknown built-in identifier is logged and leaves the document and
    // its generation unchanged.
    if (style.id.isBuiltIn()) {
        std::optional<TimeIndexStyle> present = m_theme.timeIndexStyles.lookup(style.id);
        if (!present) {
            logError(QStringLiteral("document referenced a presumably built-in time index style ")
                + style.id.rawValue()
                + QStringLiteral(", but that ID doesn't exist in this version; skipping"));
            return;
        }
        present->adoptRowSettings(style.rows);
        m_theme.timeIndexStyles.insertOrReplace(*present);
    } else {
        m_theme.timeIndexStyles.insertOrReplace(style);
    }
    contentsChanged();
}

// Compares simplified formulas without evaluating them, so false means "not known", not that the
// event has a length.
bool TimelineDocument::isFormulaPairKnownToBeZeroDuration(const DateFormula& date, const DateFormula& end)
{
    const DateFormula simplifiedEnd = end.simplified();
    return simplifiedEnd == DateFormula::eventStartDate() || simplifiedEnd == date.simplified();
}

// Reads m_events and m_timeContext, so both must already hold their new values.
void TimelineDocument::resetSummary()
{
    m_summaryTracker.reset(m_events.inOrder(), m_timeContext);
    setSummaryFromTracker();
}

// Summary and sections are set together, because takeContents reuses the summary only while
// m_summarySections still matches the document's sections.
void TimelineDocument::setSummaryFromTracker()
{
    m_summary = m_summaryTracker.index(m_sections);
    m_summarySections = m_sections;
}

// Adjusts the figures by difference: `displaced` and `change.old` leave the tracker, `change.new_`
// enters it. The lists must name every event that moved, since the other events are not looked at
// unless the context differs.
void TimelineDocument::updateSummary(
    const EventChange& change, const QList<Event>& displaced, bool sectionsChanged)
{
    // Figures counted under another time context cannot be adjusted event by event, so everything
    // is counted again.
    if (!m_summaryTracker.context() || !(*m_summaryTracker.context() == m_timeContext)) {
        resetSummary();
        return;
    }
    // The sections whose event figures the change can move, with their
    // figures before it. When none moved and no section changed, the index
    // is what it was: an edit of titles or styles costs no section pass.
    QHash<std::optional<SectionID>, ContentSummary> touched;
    const auto note = [&](const auto& events) {
        // Events of one section often come together: a repeat of the section
        // just noted is passed over without a look-up.
        const std::optional<SectionID>* noted = nullptr;
        for (const Event& event : events) {
            if (noted && *noted == event.sectionID)
                continue;
            if (!touched.contains(event.sectionID))
                touched.insert(event.sectionID, m_summaryTracker.figures(event.sectionID));
            noted = &event.sectionID;
        }
    };
    // All three lists are noted before the tracker changes. Noting later would record figures
    // already altered and could hide a move.
    note(displaced);
    note(change.old);
    note(change.new_);
    for (const Event& event : displaced)
        m_summaryTracker.remove(event);
    for (const Event& event : change.old)
        m_summaryTracker.remove(event);
    for (const Event& event : change.new_)
        m_summaryTracker.add(event);
    // An event moved from S1 to S2 alters the figures of both, so the index is remade. A renamed
    // event is removed and added again with equal figures, and the index stays. An empty change
    // touches no section and counts as the same.
    if (!sectionsChanged) {
        bool same = true;
        for (auto it = touched.cbegin(); same && it != touched.cend(); ++it)
            same = m_summaryTracker.figures(it.key()) == it.value();
        if (same) {
            // The sections are those the summary was made from.
            m_summarySections = m_sections;
            return;
        }
    }
    setSummaryFromTracker();
}

} // namespace vellumark
