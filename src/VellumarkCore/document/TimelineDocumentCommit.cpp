#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/dates/CandidateDates.h>
#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/document/CollectionChanges.h>
#include <VellumarkCore/document/FormulaEvents.h>
#include <VellumarkCore/document/SectionLinkChanges.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/collections/AddressTable.h>
#include <ReZerere/logging/Log.h>

#include <Platform/errors/Error.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vellumark {

namespace {

bool isCreatorKey(const DocumentMetadataKey& key)
{
    using K = DocumentMetadataKey::BuiltIn;
    const std::optional<K> builtIn = key.builtIn();
    return builtIn
        && (*builtIn == K::creatorPlatform || *builtIn == K::creatorSoftwareName
            || *builtIn == K::creatorSoftwareVersion || *builtIn == K::creatorSoftwareBuild);
}

QString describeCommitFailure(const std::exception& error)
{
    if (const auto* formula = dynamic_cast<const DateFormulaError*>(&error))
        return formula->localizedDescription();
    return localizedDescriptionOf(error);
}

template <class Element> QSet<DocumentElementID<Element>> idsOf(const SharedElementList<Element>& elements)
{
    QSet<DocumentElementID<Element>> ids;
    ids.reserve(elements.size());
    for (const Element& element : elements)
        ids.insert(element.id);
    return ids;
}

// The events of a change whose days must be evaluated again: those that
// came in and those whose formulas or days changed. Formulas read nothing
// of an event but its own formulas and days, so an event that only moved
// to another track or section gives the days it had.
QSet<DocumentElementID<Event>> eventsWithChangedDates(const DocumentElementCollection<Event>::Change& change)
{
    // A deletion brings no event in.
    if (change.new_.isEmpty())
        return {};
    const auto datesDiffer = [](const Event* old, const Event& event) {
        return !old || !(old->dateFormula == event.dateFormula) || !(old->endFormula == event.endFormula)
            || !(old->date == event.date) || !(old->end == event.end);
    };
    QSet<DocumentElementID<Event>> ids;
    // Each old version beside its new one (a commit of moved or edited
    // events): compared pair by pair, with no table of the old versions.
    if (change.pairsInPlace()) {
        ids.reserve(change.new_.size());
        for (qsizetype i = 0; i < change.new_.size(); ++i) {
            const Event& event = change.new_.at(i);
            if (datesDiffer(&change.old.at(i), event))
                ids.insert(event.id);
        }
        return ids;
    }
    QHash<DocumentElementID<Event>, const Event*> before;
    before.reserve(change.old.size());
    for (const Event& event : change.old)
        before.insert(event.id, &event);
    for (const Event& event : change.new_) {
        if (datesDiffer(before.value(event.id), event))
            ids.insert(event.id);
    }
    return ids;
}

// Sorts the items by the collection's order of their elements: by the sort
// key, then, within a run of elements that tie, by their positions in the
// collection. The positions, each a search, are looked up only for ties.
template <class Item, class Element, class ElementOf>
void sortInOrder(std::vector<Item>& items, const DocumentElementCollection<Element>& collection,
    const ElementOf& elementOf)
{
    const auto before
        = [&](const Item& a, const Item& b) { return Element::sortsBefore(*elementOf(a), *elementOf(b)); };
    std::sort(items.begin(), items.end(), before);
    for (auto first = items.begin(); first != items.end();) {
        auto last = std::next(first);
        while (last != items.end() && !before(*first, *last))
            ++last;
        if (std::distance(first, last) > 1) {
            std::sort(first, last, [&](const Item& a, const Item& b) {
                return collection.positionOf(elementOf(a)->id).value_or(-1)
                    < collection.positionOf(elementOf(b)->id).value_or(-1);
            });
        }
        first = last;
    }
}

// Whether a share of the collection this large is found by one walk of its
// order rather than by a search each.
bool walksOrder(qsizetype count, qsizetype collectionCount)
{
    constexpr qsizetype walkMinimum = 64;
    return count >= walkMinimum && count * 16 >= collectionCount;
}

// The chunks of a collection's order, by address.
template <class Element> QSet<const void*> chunksOf(const DocumentElementCollection<Element>& collection)
{
    QSet<const void*> chunks;
    for (const auto& chunk : collection.inOrder().chunks())
        chunks.insert(chunk.constData());
    return chunks;
}

// The handles by which the collection holds the given elements of its own,
// in the same order, so that a change shares them rather than copying them.
// Many are found by one walk of the chunks the other collection does not
// share (those hold every element in which the two differ), a few by a
// search each. An element the order does not hold gets a handle to a copy.
template <class Element>
QList<SharedValue<Element>> handlesIn(const DocumentElementCollection<Element>& collection,
    const DocumentElementCollection<Element>& other, const std::vector<const Element*>& elements)
{
    using Shared = SharedValue<Element>;
    const qsizetype count = qsizetype(elements.size());
    std::vector<const Shared*> found(elements.size(), nullptr);
    if (walksOrder(count, collection.count())) {
        AddressTable<Element, qsizetype> wanted(count);
        for (qsizetype i = 0; i < count; ++i)
            wanted.insert(elements[std::size_t(i)], i);
        const QSet<const void*> otherChunks = chunksOf(other);
        for (const auto& chunk : collection.inOrder().chunks()) {
            if (otherChunks.contains(chunk.constData()))
                continue;
            for (const Shared& handle : chunk) {
                if (const qsizetype* i = wanted.find(handle.get()))
                    found[std::size_t(*i)] = &handle;
            }
        }
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            const Element* element = elements[std::size_t(i)];
            if (const std::optional<qsizetype> position = collection.positionOf(element->id)) {
                const Shared& handle = collection.inOrder().sharedAt(*position);
                if (handle.get() == element)
                    found[std::size_t(i)] = &handle;
            }
        }
    }
    QList<Shared> handles;
    handles.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const Shared* handle = found[std::size_t(i)];
        handles.append(handle ? *handle : Shared(*elements[std::size_t(i)]));
    }
    return handles;
}

// Puts the items in the collection's order of their elements, as
// sortInOrder does, by one walk of the order: for a large share of the
// collection that is cheaper than comparing the elements. Chunks the other
// collection shares hold none of the items' elements, which are changed,
// gone or new there, and are skipped unread. Gives the handles the
// collection holds the items' elements by, in the items' new order.
template <class Item, class Element, class ElementOf>
QList<SharedValue<Element>> putInOrder(std::vector<Item>& items,
    const DocumentElementCollection<Element>& collection, const DocumentElementCollection<Element>& other,
    const ElementOf& elementOf)
{
    const auto sortedHandles = [&] {
        sortInOrder(items, collection, elementOf);
        std::vector<const Element*> elements;
        elements.reserve(items.size());
        for (const Item& item : items)
            elements.push_back(elementOf(item));
        return handlesIn(collection, other, elements);
    };
    const qsizetype count = qsizetype(items.size());
    if (!walksOrder(count, collection.count()))
        return sortedHandles();
    AddressTable<Element, qsizetype> itemOf(count);
    for (qsizetype i = 0; i < count; ++i)
        itemOf.insert(elementOf(items[std::size_t(i)]), i);
    const QSet<const void*> otherChunks = chunksOf(other);
    std::vector<Item> ordered;
    ordered.reserve(items.size());
    QList<SharedValue<Element>> handles;
    handles.reserve(count);
    for (const auto& chunk : collection.inOrder().chunks()) {
        if (otherChunks.contains(chunk.constData()))
            continue;
        for (const auto& handle : chunk) {
            if (const qsizetype* i = itemOf.find(handle.get())) {
                ordered.push_back(items[std::size_t(*i)]);
                handles.append(handle);
            }
        }
    }
    // Only an element held by the index alone is missed: then the sort.
    if (ordered.size() != items.size())
        return sortedHandles();
    items = std::move(ordered);
    return handles;
}

} // namespace

struct TimelineDocument::CommittedChanges {
    // Per key whose value differs: the live value and the copy's.
    QHash<DocumentMetadataKey, std::pair<std::optional<QString>, std::optional<QString>>> metadataChanges;
    std::optional<TimeContext> oldTimeContext;
    std::optional<DocumentTheme> oldTheme;
    DocumentElementCollection<Event>::Change eventChange;
    DocumentElementCollection<EmbeddedObject>::Change embeddedObjectChange;
    DocumentElementCollection<Section>::Change sectionChange;
    DocumentElementCollection<CustomPropertyDef>::Change customPropertyChange;
    DocumentChange::ChangeOrigin origin;
    // The working copy, for the days it computed ahead of the commit.
    const TimelineDocument* workingCopy = nullptr;
};

bool TimelineDocument::isCurrentCopy(const TimelineDocument& workingCopy) const
{
    return workingCopy.m_copyOf && workingCopy.m_copyOf->source == m_serial
        && workingCopy.m_copyOf->generation == m_editGeneration;
}

template <class Element>
typename DocumentElementCollection<Element>::Change TimelineDocument::diff(
    const DocumentElementCollection<Element>& live, const DocumentElementCollection<Element>& copy,
    const Touched<Element>& touched, bool onlyTouched) const
{
    if (!onlyTouched || touched.all)
        return live.changesTo(copy);
    // The copy shares every element it did not touch with this document:
    // only the touched ones can differ. The lists come out in the order a
    // full comparison gives: what left or changed in this document's order,
    // what came in in the copy's, so that elements whose sort keys tie keep
    // their places rather than the touched set's hash order.
    // Ordered as pointers into the two collections; the change then shares
    // the elements with them, copying none.
    struct Placed {
        const Element* before;
        const Element* after;
    };
    std::vector<Placed> leaving;
    std::vector<const Element*> added;
    // Looked up in bulk, which overlaps the look-ups' cache misses.
    std::vector<const DocumentElementID<Element>*> ids;
    ids.reserve(std::size_t(touched.ids.size()));
    for (const DocumentElementID<Element>& id : touched.ids)
        ids.push_back(&id);
    const qsizetype count = qsizetype(ids.size());
    const auto idAt = [&](qsizetype i) -> const DocumentElementID<Element>& { return *ids[std::size_t(i)]; };
    std::vector<const Element*> befores(ids.size(), nullptr);
    std::vector<const Element*> afters(ids.size(), nullptr);
    live.byKey().findEach(
        count, idAt, [&](qsizetype i, const Element* found) { befores[std::size_t(i)] = found; });
    copy.byKey().findEach(
        count, idAt, [&](qsizetype i, const Element* found) { afters[std::size_t(i)] = found; });
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Element* before = befores[i];
        const Element* after = afters[i];
        if (before && after) {
            if (before != after && !(*before == *after))
                leaving.push_back({ before, after });
        } else if (before) {
            leaving.push_back({ before, nullptr });
        } else if (after) {
            added.push_back(after);
        }
    }
    using List = typename DocumentElementCollection<Element>::List;
    QList<SharedValue<Element>> old
        = putInOrder(leaving, live, copy, [](const Placed& placed) { return placed.before; });
    const QList<SharedValue<Element>> came
        = putInOrder(added, copy, live, [](const Element* element) { return element; });
    std::vector<const Element*> replacements;
    replacements.reserve(leaving.size());
    for (const Placed& placed : leaving) {
        if (placed.after)
            replacements.push_back(placed.after);
    }
    QList<SharedValue<Element>> new_ = handlesIn(copy, live, replacements);
    new_.append(came);
    typename DocumentElementCollection<Element>::Change change;
    change.old = List(std::move(old));
    change.new_ = List(std::move(new_));
    return change;
}

bool TimelineDocument::atomicallyBecome(const TimelineDocument& workingCopy, const QString& intent)
{
    if (&workingCopy == this)
        return true;
    if (workingCopy.m_copyOf && workingCopy.m_copyOf->source == m_serial && !isCurrentCopy(workingCopy)) {
        logError(QStringLiteral("refused to commit \"") + intent
            + QStringLiteral("\": it was edited on a copy of an earlier state of the document"));
        return false;
    }
    const bool onlyTouched = isCurrentCopy(workingCopy);

    CommittedChanges changes;
    changes.eventChange = diff(m_events, workingCopy.m_events, workingCopy.m_touchedEvents, onlyTouched);
    changes.sectionChange
        = diff(m_sections, workingCopy.m_sections, workingCopy.m_touchedSections, onlyTouched);
    changes.embeddedObjectChange = diff(
        m_embeddedObjects, workingCopy.m_embeddedObjects, workingCopy.m_touchedEmbeddedObjects, onlyTouched);
    changes.customPropertyChange = diff(m_customProperties, workingCopy.m_customProperties,
        workingCopy.m_touchedCustomProperties, onlyTouched);
    if (!(m_theme == workingCopy.m_theme))
        changes.oldTheme = m_theme;
    for (auto it = m_metadata.cbegin(); it != m_metadata.cend(); ++it) {
        if (isCreatorKey(it.key()))
            continue;
        const auto copied = workingCopy.m_metadata.constFind(it.key());
        if (copied == workingCopy.m_metadata.cend())
            changes.metadataChanges.insert(it.key(), { it.value(), std::nullopt });
        else if (copied.value() != it.value())
            changes.metadataChanges.insert(it.key(), { it.value(), copied.value() });
    }
    for (auto it = workingCopy.m_metadata.cbegin(); it != workingCopy.m_metadata.cend(); ++it) {
        if (!isCreatorKey(it.key()) && !m_metadata.contains(it.key()))
            changes.metadataChanges.insert(it.key(), { std::nullopt, it.value() });
    }
    if (!(m_timeContext == workingCopy.m_timeContext))
        changes.oldTimeContext = m_timeContext;

    m_changePort.notifyObjectWillChange();

    m_timeContext = workingCopy.m_timeContext;
    m_theme = workingCopy.m_theme;
    m_events = workingCopy.m_events;
    m_sections = workingCopy.m_sections;
    m_embeddedObjects = workingCopy.m_embeddedObjects;
    m_customProperties = workingCopy.m_customProperties;
    m_metadata = workingCopy.m_metadata;
    m_allocatedIdCounter = std::max(m_allocatedIdCounter, workingCopy.m_allocatedIdCounter);
    contentsChanged();

    changes.origin = DocumentChange::ChangeOrigin::user(intent);
    changes.workingCopy = &workingCopy;
    applyCommittedChanges(std::move(changes));
    return true;
}

void TimelineDocument::applyCommittedChanges(CommittedChanges changes)
{
    const DocumentTheme themeBefore = changes.oldTheme ? *changes.oldTheme : m_theme;

    QSet<SectionID> deletedSections = idsOf(changes.sectionChange.old);
    deletedSections.subtract(idsOf(changes.sectionChange.new_));
    // An event the change took out without a new version is one the
    // committed collection no longer holds.
    // Every new version is in the committed collection, so a change that
    // brings back each event it takes out deletes none. The deleted events
    // matter only for the images anchored to them: without images they are
    // not sought.
    QSet<EventID> deletedEvents;
    if (!m_embeddedObjects.isEmpty() && !changes.eventChange.pairsInPlace()) {
        for (const Event& event : std::as_const(changes.eventChange.old)) {
            if (!m_events.contains(event.id))
                deletedEvents.insert(event.id);
        }
    }

    if (!deletedSections.isEmpty()) {
        QList<EventID> orphans;
        for (const Event& event : m_events.inOrder()) {
            if (event.sectionID && deletedSections.contains(*event.sectionID))
                orphans.append(event.id);
        }
        if (!orphans.isEmpty()) {
            mergeChange<Event>(changes.eventChange, removeElements(m_events, orphans));
            for (const EventID& id : std::as_const(orphans)) {
                m_theme.removeEventStyle(id);
                deletedEvents.insert(id);
            }
        }
    }

    if (!deletedEvents.isEmpty()) {
        QList<EmbeddedObjectID> attached;
        for (const EmbeddedObject& object : m_embeddedObjects.inOrder()) {
            if (deletedEvents.contains(object.anchor.event))
                attached.append(object.id);
        }
        if (!attached.isEmpty()) {
            mergeChange<EmbeddedObject>(
                changes.embeddedObjectChange, removeElements(m_embeddedObjects, attached));
            // An identifier handed out again must not bring back the
            // deleted image's style.
            for (const EmbeddedObjectID& id : std::as_const(attached))
                m_theme.imageStyles.remove(id);
        }
    }

    // Days the working copy computed under this context, while every other
    // day here follows it too, are what an evaluation now would give.
    const QSet<EventID> changedDates = eventsWithChangedDates(changes.eventChange);
    if (!(changes.workingCopy && m_datesComputedUnder && *m_datesComputedUnder == m_timeContext
            && changes.workingCopy->hasSettledDates(changedDates, m_timeContext)))
        mergeChange<Event>(changes.eventChange, recomputeDates(changedDates));

    // Written back together: a paste brings thousands.
    QList<Event> styledTitles;
    for (const Event& changed : std::as_const(changes.eventChange.new_)) {
        if (!changed.title.indeterminateStyling())
            continue;
        const Event* stored = m_events.byKey().find(changed.id);
        if (!stored)
            continue;
        const EventDurationType type
            = isFormulaPairKnownToBeZeroDuration(stored->dateFormula, stored->endFormula)
            ? EventDurationType::point
            : EventDurationType::span;
        Event styled = *stored;
        styled.title.setFont(m_theme.defaultEventStyle(type).baseFont);
        styledTitles.append(std::move(styled));
    }
    m_events.insertOrReplaceAll(styledTitles);
    for (Section changed : std::as_const(changes.sectionChange.new_)) {
        if (!changed.title.indeterminateStyling())
            continue;
        changed.title.setFont(m_theme.sectionStyle(changed.id).baseFont);
        m_sections.insertOrReplace(changed);
    }

    for (const EmbeddedObject& object : std::as_const(changes.embeddedObjectChange.new_)) {
        if (!m_theme.imageStyles.contains(object.id))
            m_theme.imageStyles.insert(object.id, m_theme.defaultImageStyle);
    }

    if (changes.origin.kind != DocumentChange::ChangeOrigin::Kind::automatic && !(m_theme == themeBefore))
        m_theme.updateDocumentIconSet(*m_iconCollection);

    const ContentSummaryIndex summaryBefore = m_summary;
    updateSummary(changes.eventChange, {}, changesSectionLinks(changes.sectionChange));
    const bool summaryDidChange = !(m_summary == summaryBefore);

    updateBookmarks(changes.eventChange);
    updateFormulaEvents(changes.eventChange);

    if (!m_changePort.isAttached())
        return;
    DocumentChange change;
    change.origin = changes.origin;
    change.eventChange = std::move(changes.eventChange);
    change.sectionChange = std::move(changes.sectionChange);
    change.embeddedObjectChange = std::move(changes.embeddedObjectChange);
    change.customPropertyChange = std::move(changes.customPropertyChange);
    for (auto it = changes.metadataChanges.cbegin(); it != changes.metadataChanges.cend(); ++it) {
        if (it.value().second)
            change.newMetadata.insert(it.key(), *it.value().second);
        if (it.value().first)
            change.oldMetadata.insert(it.key(), *it.value().first);
    }
    if (!(m_theme == themeBefore)) {
        change.newTheme = m_theme;
        change.oldTheme = themeBefore;
    }
    if (changes.oldTimeContext) {
        change.newTimeContext = m_timeContext;
        change.oldTimeContext = changes.oldTimeContext;
    }
    change.summaryDidChange = summaryDidChange;
    if (!change.isEmpty())
        m_changePort.post(std::move(change));
}

namespace {

// What leaves with the old versions and what the new ones bring: an
// identifier among the new versions is a member when `isMember` says so for
// one of them; otherwise, or among the old ones only, it is none.
template <class IsMember>
void updateMembership(
    QSet<TimelineDocument::EventID>& set, const TimelineDocument::EventChange& change, IsMember&& isMember)
{
    // Without a member among the new versions every identifier named is
    // none: no sets of them are needed, and an empty set needs no writes.
    if (std::none_of(change.new_.cbegin(), change.new_.cend(), isMember)) {
        if (set.isEmpty())
            return;
        for (const Event& event : change.new_)
            setMembership(set, event.id, false);
        for (const Event& event : change.old)
            setMembership(set, event.id, false);
        return;
    }
    QSet<TimelineDocument::EventID> members;
    QSet<TimelineDocument::EventID> newIDs;
    for (const Event& event : change.new_) {
        newIDs.insert(event.id);
        if (isMember(event))
            members.insert(event.id);
    }
    for (const TimelineDocument::EventID& id : std::as_const(newIDs))
        setMembership(set, id, members.contains(id));
    for (const Event& event : change.old) {
        if (!newIDs.contains(event.id))
            setMembership(set, event.id, false);
    }
}

} // namespace

void TimelineDocument::updateBookmarks(const EventChange& change)
{
    updateMembership(m_bookmarkedEvents, change, [](const Event& event) { return event.isBookmarked; });
}

void TimelineDocument::updateFormulaEvents(const EventChange& change)
{
    // Decided by the stored event for every identifier the change names, so
    // no sets of the change's identifiers are needed: a bulk write names
    // thousands.
    // Looked up in bulk, which overlaps the look-ups' cache misses.
    const auto settle = [this](const DocumentElementCollection<Event>::List& events) {
        m_events.byKey().findEach(
            events.size(), [&](qsizetype i) -> const EventID& { return events.at(i).id; },
            [&](qsizetype i, const Event* stored) {
                setMembership(m_formulaEvents, events.at(i).id, stored && hasComputedDates(*stored));
            });
    };
    settle(change.new_);
    // The identifiers of a change that replaces its events in place are
    // settled by now.
    if (change.pairsInPlace())
        return;
    // An identifier named only among the old versions is no longer stored
    // (a replaced element is among the new ones too): it leaves the set, and
    // an empty set has nothing to give up.
    if (m_formulaEvents.isEmpty())
        return;
    settle(change.old);
}

void TimelineDocument::rebuildFormulaEvents()
{
    m_datesComputedUnder.reset();
    m_formulaEvents.clear();
    for (const Event& event : m_events.inOrder()) {
        if (hasComputedDates(event))
            m_formulaEvents.insert(event.id);
    }
}

TimelineDocument::EventChange TimelineDocument::computeDates(
    const QSet<EventID>& ids, const TimeContext& context)
{
    // The date computer evaluates the given events and those with computed
    // dates, and leaves every other event as it is. Handing it just those
    // keeps an edit of one event from walking the whole document. Under the
    // context the days were computed in, a formula the edit did not touch
    // gives the day it gave before: only the edited events are evaluated.
    const bool onlyEdited = m_datesComputedUnder && *m_datesComputedUnder == context;
    QSet<EventID> candidates = onlyEdited ? ids : m_formulaEvents;
    if (!onlyEdited)
        candidates.unite(ids);
    if (candidates.isEmpty())
        return {};
    if (candidates.size() * 4 >= m_events.count()) {
        EventChange change = m_dateComputer.computeDates(m_events, ids, context, true, false);
        m_datesComputedUnder = context;
        return change;
    }
    EventChange change = evaluateCandidateDates(m_events, candidates, ids, context, true);
    m_events.insertOrReplaceAll(change.new_);
    m_datesComputedUnder = context;
    return change;
}

TimelineDocument::EventChange TimelineDocument::recomputeDates(const QSet<EventID>& ids)
{
    const TimeContext context = m_timeContext;
    try {
        return computeDates(ids, context);
    } catch (const std::exception& error) {
        logError(QStringLiteral("while recomputing dates: ") + describeCommitFailure(error));
        // Some days may no longer be what their formulas give: the next
        // recomputation evaluates every formula again.
        m_datesComputedUnder.reset();
        return {};
    }
}

void TimelineDocument::settleDatesBeforeCommit(const QSet<EventID>& ids)
{
    m_settledDates.reset();
    if (!m_datesComputedUnder || !(*m_datesComputedUnder == m_timeContext))
        return;
    const TimeContext context = m_timeContext;
    try {
        const EventChange change = computeDates(ids, context);
        // What the evaluation rewrote is the copy's own edit.
        for (const Event& event : change.new_)
            m_touchedEvents.mark(event.id);
    } catch (const std::exception& error) {
        logError(QStringLiteral("while computing dates ahead of a commit: ") + describeCommitFailure(error));
        m_datesComputedUnder.reset();
        return;
    }
    contentsChanged();
    m_settledDates = SettledDates { ids, context, m_editGeneration };
}

bool TimelineDocument::hasSettledDates(const QSet<EventID>& ids, const TimeContext& context) const
{
    if (!m_settledDates || m_settledDates->generation != m_editGeneration || !(m_settledDates->context == context)
        || !m_datesComputedUnder || !(*m_datesComputedUnder == context))
        return false;
    return std::all_of(ids.cbegin(), ids.cend(), [&](const EventID& id) { return m_settledDates->ids.contains(id); });
}

void TimelineDocument::refreshAfterDateChange(const TimeContext& newContext)
{
    m_changePort.notifyObjectWillChange();
    const TimeContext remembered = m_timeContext;
    // The context is installed only with the dates computed under it: after
    // a failure the document keeps the context its dates still follow.
    EventChange eventChange;
    try {
        eventChange = computeDates({}, newContext);
    } catch (const std::exception& error) {
        logError(QStringLiteral("while recomputing dates for date change: ") + describeCommitFailure(error));
        return;
    }
    const bool contextChanged = !(newContext == remembered);
    if (eventChange.isEmpty() && !contextChanged)
        return;
    m_timeContext = newContext;
    contentsChanged();
    updateFormulaEvents(eventChange);
    const ContentSummaryIndex summaryBefore = m_summary;
    updateSummary(eventChange, {}, false);

    DocumentChange change;
    change.origin = DocumentChange::ChangeOrigin::automatic();
    change.eventChange = std::move(eventChange);
    if (contextChanged) {
        change.newTimeContext = newContext;
        change.oldTimeContext = remembered;
    }
    change.summaryDidChange = !(m_summary == summaryBefore);
    m_changePort.post(std::move(change));
}

void TimelineDocument::deleteEventsInOneCommit(const QList<EventID>& ids, const QString& intent)
{
    // The change a working copy's commit would make: the events that leave,
    // in this document's order, and the theme without their styles.
    const QSet<EventID> unique(ids.cbegin(), ids.cend());
    std::vector<const Event*> leaving;
    leaving.reserve(std::size_t(unique.size()));
    for (const EventID& id : unique) {
        if (const Event* event = m_events.byKey().find(id))
            leaving.push_back(event);
    }
    CommittedChanges changes;
    changes.eventChange.old = DocumentElementCollection<Event>::List(putInOrder(
        leaving, m_events, DocumentElementCollection<Event>(), [](const Event* event) { return event; }));
    DocumentTheme theme = m_theme;
    for (const EventID& id : ids)
        theme.removeEventStyle(id);
    if (!(m_theme == theme))
        changes.oldTheme = m_theme;

    m_changePort.notifyObjectWillChange();

    // Unshared unless a reader still holds the collection: then the removal
    // copies what it touches, as a working copy's would.
    m_events.removeIDs(ids);
    m_theme = std::move(theme);
    contentsChanged();

    changes.origin = DocumentChange::ChangeOrigin::user(intent);
    applyCommittedChanges(std::move(changes));
}

} // namespace vellumark
