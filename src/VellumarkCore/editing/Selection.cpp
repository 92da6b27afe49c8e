/*
 * Keeps an insertion-ordered set of typed element identifiers and answers questions about it. Two
 * sets carry the state: the current items, and a baseline from which a drag's result is worked out
 * anew at each step. Adding or toggling leaves items of one kind, while replacing the whole set or
 * returning to the baseline can leave mixed kinds, so the queries filter by kind. No elements are
 * stored: methods that need one look it up in the document passed in, and an identifier can
 * outlive its element until the invalid items are removed.
 */
#include "VellumarkCore/editing/Selection.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/elements/DocumentElementCollectionOperations.h"

#include <QStringList>

#include <algorithm>

namespace vellumark {

namespace {

using Kind = Selection::SelectedItem::Kind;

// Visible when the section exists and is not hidden.
bool sectionIsShown(const TimelineDocument& document, const Selection::SectionID& id)
{
    const Section* section = document.sections().byKey().find(id);
    return section && section->state != Section::State::hidden;
}

// Read in place: a selection after a large paste names thousands of events.
bool itemIsValid(const TimelineDocument& document, const Selection::SelectedItem& item)
{
    // The kind is the index of the variant's active alternative, so each std::get below matches
    // its case only while Kind and the variant list their entries in the same order.
    switch (item.kind()) {
    case Kind::event: {
        const Event* event = document.events().byKey().find(std::get<Selection::EventID>(item.id));
        if (!event)
            return false;
        // An event without a section passes. One that names a section missing from the document
        // does not, because sectionIsShown needs the section to exist.
        return !event->sectionID || sectionIsShown(document, *event->sectionID);
    }
    case Kind::section:
        return sectionIsShown(document, std::get<Selection::SectionID>(item.id));
    case Kind::embeddedObject: {
        const EmbeddedObject* object
            = document.embeddedObjects().byKey().find(std::get<Selection::EmbeddedObjectID>(item.id));
        if (!object)
            return false;
        // A missing event or section lets the image pass; only a hidden section removes it.
        const Event* event = document.events().byKey().find(object->anchor.event);
        if (!event || !event->sectionID)
            return true;
        // Unlike the event case above, this does not use sectionIsShown, which would also reject
        // an image whose event names a missing section.
        const Section* section = document.sections().byKey().find(*event->sectionID);
        return !section || section->state != Section::State::hidden;
    }
    }
    return false;
}

} // namespace

const QString& Selection::SelectedItem::rawID() const
{
    // The lambda spells out its reference return type; a deduced one would be a QString copy, and
    // the caller would get a reference to a temporary. The result refers into this item and lasts
    // no longer than it.
    return std::visit([](const auto& typed) -> const QString& { return typed.rawValue(); }, id);
}

std::optional<Selection::EventID> Selection::SelectedItem::eventID() const
{
    // get_if gives null when the item holds another kind, so asking for the wrong kind yields
    // nullopt instead of throwing as std::get would.
    const EventID* typed = std::get_if<EventID>(&id);
    return typed ? std::optional<EventID>(*typed) : std::nullopt;
}

std::optional<Selection::SectionID> Selection::SelectedItem::sectionID() const
{
    const SectionID* typed = std::get_if<SectionID>(&id);
    return typed ? std::optional<SectionID>(*typed) : std::nullopt;
}

std::optional<Selection::EmbeddedObjectID> Selection::SelectedItem::embeddedObjectID() const
{
    const EmbeddedObjectID* typed = std::get_if<EmbeddedObjectID>(&id);
    return typed ? std::optional<EmbeddedObjectID>(*typed) : std::nullopt;
}

QString Selection::SelectedItem::debugDescription() const
{
    switch (kind()) {
    case Kind::event:
        return QStringLiteral("e:") + rawID();
    case Kind::section:
        return QStringLiteral("s:") + rawID();
    case Kind::embeddedObject:
        return QStringLiteral("i:") + rawID();
    }
    return rawID();
}

void Selection::select(const SelectedItem& item)
{
    // A baseline left from an earlier drag would otherwise feed the next toggleFromBaseline or
    // revertToBaseline.
    baseline.clear();
    selectedItems = Items { item };
}

void Selection::selectUnlessSelected(const SelectedItem& item)
{
    if (!selectedItems.contains(item))
        select(item);
}

void Selection::removeAll()
{
    selectedItems.clear();
    baseline.clear();
}

void Selection::add(const SelectedItem& item)
{
    // Items to drop are gathered first, since removing them inside the loop would change the set
    // while it is being walked.
    QList<SelectedItem> otherKinds;
    for (const SelectedItem& selected : selectedItems) {
        if (selected.kind() != item.kind())
            otherKinds.append(selected);
    }
    for (const SelectedItem& other : otherKinds)
        selectedItems.remove(other);
    selectedItems.insert(item);
}

void Selection::toggle(const SelectedItem& item)
{
    // Must be read before add, which inserts the item and would make the answer true every time.
    // Toggling an item off still drops the other kinds: with e1, e2 and s1 selected, toggling e1
    // leaves only e2.
    const bool wasSelected = selectedItems.contains(item);
    add(item);
    if (wasSelected)
        selectedItems.remove(item);
}

void Selection::toggleFromBaseline(const QList<SelectedItem>& items)
{
    // Each call starts again from the baseline, which stays unchanged, so results do not build up
    // between calls. With baseline e1, e2 and items e2, e3, the first toggle leaves e1 and the
    // second gives e1, e3. An empty list restores the baseline as it is, mixed kinds included.
    selectedItems = baseline;
    // After a toggle the set holds one kind only: toggles of that kind need
    // no walk for other kinds, which would make toggling many quadratic.
    std::optional<Kind> onlyKind;
    for (const SelectedItem& item : items) {
        // An empty onlyKind differs from every kind, so the first item goes through toggle, which
        // clears the other kinds. A later change of kind does so again: e3 followed by s1 ends
        // with s1 alone.
        if (onlyKind != item.kind()) {
            toggle(item);
            // A false result from insert means the item was already there, so it is removed
            // instead. An item given twice therefore ends up as it began.
            onlyKind = item.kind();
        } else if (!selectedItems.insert(item)) {
            selectedItems.remove(item);
        }
    }
}

void Selection::removeInvalidItems(const TimelineDocument& document)
{
    // Nothing is rebuilt while every item stands, the usual case.
    const bool allValid = std::all_of(selectedItems.begin(), selectedItems.end(),
        [&](const SelectedItem& item) { return itemIsValid(document, item); });
    if (allValid)
        return;
    // The survivors are inserted in their old order, so the first selected event stays first if it
    // is still valid. Only selectedItems is filtered; the baseline is left alone.
    Items kept;
    for (const SelectedItem& item : selectedItems) {
        if (itemIsValid(document, item))
            kept.insert(item);
    }
    selectedItems = std::move(kept);
}

std::optional<Selection::SelectedItem> Selection::singleItem() const
{
    if (!hasSingleItem())
        return std::nullopt;
    return *selectedItems.begin();
}

std::optional<Selection::EventID> Selection::singleEventID() const
{
    // Empty in two cases: the selection does not hold exactly one item, or its one item is of
    // another kind.
    const std::optional<SelectedItem> item = singleItem();
    return item ? item->eventID() : std::nullopt;
}

std::optional<Selection::SectionID> Selection::singleSectionID() const
{
    const std::optional<SelectedItem> item = singleItem();
    return item ? item->sectionID() : std::nullopt;
}

bool Selection::containsAny(SelectedItem::Kind kind) const
{
    for (const SelectedItem& item : selectedItems) {
        if (item.kind() == kind)
            return true;
    }
    return false;
}

qsizetype Selection::count(SelectedItem::Kind kind) const
{
    qsizetype result = 0;
    for (const SelectedItem& item : selectedItems)
        result += item.kind() == kind ? 1 : 0;
    return result;
}

QList<Selection::EventID> Selection::selectedEventIDs() const
{
    QList<EventID> ids;
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id))
            ids.append(*id);
    }
    return ids;
}

QList<Selection::SectionID> Selection::selectedSectionIDs() const
{
    QList<SectionID> ids;
    for (const SelectedItem& item : selectedItems) {
        if (const SectionID* id = std::get_if<SectionID>(&item.id))
            ids.append(*id);
    }
    return ids;
}

QList<Selection::EmbeddedObjectID> Selection::selectedEmbeddedObjectIDs() const
{
    QList<EmbeddedObjectID> ids;
    for (const SelectedItem& item : selectedItems) {
        if (const EmbeddedObjectID* id = std::get_if<EmbeddedObjectID>(&item.id))
            ids.append(*id);
    }
    return ids;
}

std::optional<Selection::EventID> Selection::firstSelectedEventID() const
{
    // Takes the earliest selected event, passing over items of other kinds. The document is not
    // asked, so the event may no longer exist there.
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id))
            return *id;
    }
    return std::nullopt;
}

Selection::State Selection::state() const
{
    auto it = selectedItems.begin();
    if (it == selectedItems.end())
        return State::of(State::Case::nothingSelected);
    const SelectedItem& first = *it;
    // The increment both tests for a single item and moves on to the second, where the loop below
    // starts. The dereferences in this switch rely on the kind just matched.
    if (++it == selectedItems.end()) {
        switch (first.kind()) {
        case Kind::event:
            return State::eventSelected(*first.eventID());
        case Kind::section:
            return State::sectionSelected(*first.sectionID());
        case Kind::embeddedObject:
            return State::embeddedObjectSelected(*first.embeddedObjectID());
        }
    }
    // Every item counts, so that the answer does not depend on the order
    // the items were selected in.
    for (; it != selectedItems.end(); ++it)
        if (it->kind() != first.kind())
            return State::of(State::Case::heterogeneousSelection);
    // Reached only with two or more items, all of the first one's kind: e1, e2 gives
    // multipleEventsSelected, while e1, s1 has already returned as heterogeneous.
    switch (first.kind()) {
    case Kind::event:
        return State::of(State::Case::multipleEventsSelected);
    case Kind::section:
        return State::of(State::Case::multipleSectionsSelected);
    case Kind::embeddedObject:
        return State::of(State::Case::multipleEOsSelected);
    }
    return State::of(State::Case::heterogeneousSelection);
}

QList<std::variant<Selection::EventID, Selection::SectionID, Selection::EmbeddedObjectID>>
Selection::selectedItemIDs() const
{
    QList<std::variant<EventID, SectionID, EmbeddedObjectID>> ids;
    ids.reserve(selectedItems.size());
    for (const SelectedItem& item : selectedItems)
        ids.append(item.id);
    return ids;
}

QString Selection::debugDescription() const
{
    QStringList parts;
    for (const SelectedItem& item : selectedItems)
        parts.append(item.debugDescription());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

std::optional<Event> Selection::lookupEvent(const TimelineDocument& document, const EventID& id) const
{
    // Lets the eventAttribute template in the header read an event, since TimelineDocument is only
    // forward-declared there.
    return document.events().lookup(id);
}

bool Selection::allSelectedEvents(
    const TimelineDocument& document, const std::function<bool(const Event&)>& predicate) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id)) {
            const std::optional<Event> event = document.events().lookup(*id);
            // A missing event fails the whole test, whereas anySelectedEvent just passes over it.
            // The walk ends at the first failure, so the predicate may not see every event.
            if (!event || !predicate(*event))
                return false;
        }
    }
    return true;
}

bool Selection::anySelectedEvent(
    const TimelineDocument& document, const std::function<bool(const Event&)>& predicate) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id)) {
            const std::optional<Event> event = document.events().lookup(*id);
            if (event && predicate(*event))
                return true;
        }
    }
    return false;
}

bool Selection::anySelectedSection(
    const TimelineDocument& document, const std::function<bool(const Section&)>& predicate) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const SectionID* id = std::get_if<SectionID>(&item.id)) {
            const std::optional<Section> section = document.sections().lookup(*id);
            if (section && predicate(*section))
                return true;
        }
    }
    return false;
}

void Selection::forEachSelectedEvent(
    const TimelineDocument& document, const std::function<void(const Event&)>& body) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id)) {
            // The body gets a reference to a local copy that ends with this step, so it must not
            // keep the reference. It must not change this selection either, as the set is still
            // being walked.
            if (const std::optional<Event> event = document.events().lookup(*id))
                body(*event);
        }
    }
}

void Selection::forEachSelectedSection(
    const TimelineDocument& document, const std::function<void(const Section&)>& body) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const SectionID* id = std::get_if<SectionID>(&item.id)) {
            if (const std::optional<Section> section = document.sections().lookup(*id))
                body(*section);
        }
    }
}

void Selection::forEachSelectedEventID(const std::function<void(const EventID&)>& body) const
{
    // No lookup happens here, so the body also receives identifiers of events that are gone from
    // the document.
    for (const SelectedItem& item : selectedItems) {
        if (const EventID* id = std::get_if<EventID>(&item.id))
            body(*id);
    }
}

void Selection::forEachSelectedSectionID(const std::function<void(const SectionID&)>& body) const
{
    for (const SelectedItem& item : selectedItems) {
        if (const SectionID* id = std::get_if<SectionID>(&item.id))
            body(*id);
    }
}

void Selection::forEachSectionOfSelectedEvents(const TimelineDocument& document,
    const std::function<void(const std::optional<SectionID>&, const QList<EventID>&)>& body) const
{
    // The body runs once here even when no event is selected, with an empty list, and the
    // identifiers are not checked against the document.
    if (document.sections().isEmpty()) {
        body(std::nullopt, selectedEventIDs());
        return;
    }
    // Groups in the order their first event was selected, so the walk is reproducible.
    QList<SectionID> order;
    // QHash has no dependable iteration order, so the order list records when each section first
    // appears.
    QHash<SectionID, QList<EventID>> groups;
    for (const SelectedItem& item : selectedItems) {
        const EventID* id = std::get_if<EventID>(&item.id);
        if (!id)
            continue;
        const std::optional<Event> event = document.events().lookup(*id);
        // In a document with sections, events that are gone or have no section belong to no group
        // and are not reported.
        if (!event || !event->sectionID)
            continue;
        auto group = groups.find(*event->sectionID);
        if (group == groups.end()) {
            order.append(*event->sectionID);
            group = groups.insert(*event->sectionID, {});
        }
        group->append(*id);
    }
    // Grouping is complete before the first call, and this loop reads only local data. With e1 in
    // A, e2 in B and e3 in A, the body gets A with e1, e3 and then B with e2.
    for (const SectionID& section : order)
        body(section, groups.value(section));
}

void Selection::modifySelectedSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme,
    const std::function<Section(Section)>& transform) const
{
    // Each section passes through the lambda, and unselected ones come back unchanged. The
    // identifier is tested before the section is moved into the transform.
    modifyAllSections(sections, theme, [&](Section section) {
        return containsSection(section.id) ? transform(std::move(section)) : section;
    });
}

std::size_t qHash(const Selection::SelectedItem& item, std::size_t seed) noexcept
{
    // The identifier's hash was taken when it was made: no characters read.
    const std::size_t idHash = std::visit([](const auto& id) { return id.canonicalTextHash(); }, item.id);
    // Mixing in the kind keeps an event and a section with the same identifier text, which compare
    // unequal, from sharing a hash by design.
    return qHashMulti(seed, static_cast<std::size_t>(item.kind()), idHash);
}

std::size_t qHash(const Selection::State& state, std::size_t seed) noexcept
{
    seed = qHashMulti(seed, static_cast<std::size_t>(state.which));
    return std::visit(
        [seed](const auto& id) -> std::size_t {
            // The monostate has no rawValue, so this must be a compile-time branch. States without
            // an identifier are hashed by their case alone, already mixed into the seed.
            if constexpr (std::is_same_v<std::decay_t<decltype(id)>, std::monostate>)
                return seed;
            else
                return canonicalHash(id.rawValue(), seed);
        },
        state.id);
}

} // namespace vellumark
