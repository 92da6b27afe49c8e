#pragma once

#include "VellumarkCore/editing/SelectionAttributeValue.h"
#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/EmbeddedObject.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"

#include <ReZerere/collections/OrderedSet.h>

#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace vellumark {

class DocumentTheme;
class TimelineDocument;

// Which events, sections and embedded images of one document window are
// selected, with the baseline a rubber-band drag started from. A value: the
// editing context replaces it whole. The sets are visited in insertion
// order, so the first selected event and the text form are reproducible.
struct Selection {
    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;
    using EmbeddedObjectID = DocumentElementID<EmbeddedObject>;

    // One selected element; the kind is part of the identity, so an event
    // and a section with the same identifier text are different items.
    struct SelectedItem {
        enum class Kind : std::uint8_t { event, section, embeddedObject };

        std::variant<EventID, SectionID, EmbeddedObjectID> id;

        static SelectedItem event(EventID id) { return { std::move(id) }; }
        static SelectedItem section(SectionID id) { return { std::move(id) }; }
        static SelectedItem embeddedObject(EmbeddedObjectID id) { return { std::move(id) }; }

        Kind kind() const { return static_cast<Kind>(id.index()); }
        const QString& rawID() const;
        std::optional<EventID> eventID() const;
        std::optional<SectionID> sectionID() const;
        std::optional<EmbeddedObjectID> embeddedObjectID() const;
        // "e:", "s:" or "i:" and the identifier.
        QString debugDescription() const;

        bool operator==(const SelectedItem&) const = default;
    };
    using Items = OrderedSet<SelectedItem>;

    // What the selection holds; several items of more than one kind are heterogeneous.
    struct State {
        enum class Case : std::uint8_t {
            nothingSelected,
            eventSelected,
            multipleEventsSelected,
            sectionSelected,
            multipleSectionsSelected,
            embeddedObjectSelected,
            multipleEOsSelected,
            heterogeneousSelection,
        };
        Case which = Case::nothingSelected;
        // The identifier of the single selected element, for the three cases that carry one.
        std::variant<std::monostate, EventID, SectionID, EmbeddedObjectID> id = {};

        static State of(Case which) { return { which, {} }; }
        static State eventSelected(EventID id) { return { Case::eventSelected, std::move(id) }; }
        static State sectionSelected(SectionID id) { return { Case::sectionSelected, std::move(id) }; }
        static State embeddedObjectSelected(EmbeddedObjectID id)
        {
            return { Case::embeddedObjectSelected, std::move(id) };
        }

        bool operator==(const State&) const = default;
    };

    Items selectedItems = {};
    Items baseline = {};

    // Replacing the whole selection; each empties the baseline.
    void select(const SelectedItem& item);
    template <class Sequence> void selectContentsOf(const Sequence& items)
    {
        baseline.clear();
        selectedItems = Items::from(items);
    }
    // Nothing changes, baseline included, when the item is already selected.
    void selectUnlessSelected(const SelectedItem& item);
    void removeAll();

    // Keep one kind: items of other kinds go first. The baseline stays.
    void add(const SelectedItem& item);
    void toggle(const SelectedItem& item);
    // The baseline with each given item toggled in turn.
    void toggleFromBaseline(const QList<SelectedItem>& items);

    void setBaselineToSelection() { baseline = selectedItems; }
    void revertToBaseline() { selectedItems = baseline; }
    void clearBaseline() { baseline.clear(); }

    // Keeps the items that name visible elements of the document: events
    // without a section or in a section that exists and is not hidden,
    // sections that are not hidden, images unless their event sits in a
    // hidden section. Collapsed sections remove nothing.
    void removeInvalidItems(const TimelineDocument& document);

    bool hasSelectedItems() const { return !selectedItems.isEmpty(); }
    bool hasSingleItem() const { return selectedItems.size() == 1; }
    bool hasMultipleItems() const { return selectedItems.size() > 1; }
    std::optional<SelectedItem> singleItem() const;
    std::optional<EventID> singleEventID() const;
    std::optional<SectionID> singleSectionID() const;
    bool isSingleEvent() const { return singleEventID().has_value(); }
    bool isSingleSection() const { return singleSectionID().has_value(); }
    bool isOnly(const SelectedItem& item) const { return hasSingleItem() && contains(item); }
    bool contains(const SelectedItem& item) const { return selectedItems.contains(item); }
    bool containsEvent(const EventID& id) const { return contains(SelectedItem::event(id)); }
    bool containsEvent(const Event& event) const { return containsEvent(event.id); }
    bool containsSection(const SectionID& id) const { return contains(SelectedItem::section(id)); }
    bool containsEmbeddedObject(const EmbeddedObjectID& id) const
    {
        return contains(SelectedItem::embeddedObject(id));
    }
    bool containsAnyEvent() const { return containsAny(SelectedItem::Kind::event); }
    bool containsAnySection() const { return containsAny(SelectedItem::Kind::section); }
    bool containsAnyEmbeddedObject() const { return containsAny(SelectedItem::Kind::embeddedObject); }
    qsizetype eventCount() const { return count(SelectedItem::Kind::event); }
    qsizetype sectionCount() const { return count(SelectedItem::Kind::section); }
    qsizetype embeddedObjectCount() const { return count(SelectedItem::Kind::embeddedObject); }
    QList<EventID> selectedEventIDs() const;
    QList<SectionID> selectedSectionIDs() const;
    QList<EmbeddedObjectID> selectedEmbeddedObjectIDs() const;
    // The identifiers of all selected items, in order; the type names the kind.
    QList<std::variant<EventID, SectionID, EmbeddedObjectID>> selectedItemIDs() const;
    std::optional<EventID> firstSelectedEventID() const;
    State state() const;
    // "[e:E1, s:S2]"; the baseline is not written.
    QString debugDescription() const;

    // Reads across the selected events that exist; other kinds are ignored.
    template <class F> auto eventAttribute(const TimelineDocument& document, F&& attribute) const;
    // True without selected events; false for a selected event that is gone.
    bool allSelectedEvents(
        const TimelineDocument& document, const std::function<bool(const Event&)>& predicate) const;
    bool anySelectedEvent(
        const TimelineDocument& document, const std::function<bool(const Event&)>& predicate) const;
    bool anySelectedSection(
        const TimelineDocument& document, const std::function<bool(const Section&)>& predicate) const;

    // Walks: a body that throws ends the walk and its error passes on.
    void forEachSelectedEvent(
        const TimelineDocument& document, const std::function<void(const Event&)>& body) const;
    void forEachSelectedSection(
        const TimelineDocument& document, const std::function<void(const Section&)>& body) const;
    void forEachSelectedEventID(const std::function<void(const EventID&)>& body) const;
    void forEachSelectedSectionID(const std::function<void(const SectionID&)>& body) const;
    // Once per section holding selected events, events in selection order;
    // in a document without sections once, with no section and every
    // selected event identifier.
    void forEachSectionOfSelectedEvents(const TimelineDocument& document,
        const std::function<void(const std::optional<SectionID>&, const QList<EventID>&)>& body) const;
    // Replaces each selected section by the transform's result.
    void modifySelectedSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme,
        const std::function<Section(Section)>& transform) const;

    bool operator==(const Selection&) const = default;

private:
    bool containsAny(SelectedItem::Kind kind) const;
    qsizetype count(SelectedItem::Kind kind) const;
    std::optional<Event> lookupEvent(const TimelineDocument& document, const EventID& id) const;
};

std::size_t qHash(const Selection::SelectedItem& item, std::size_t seed = 0) noexcept;
std::size_t qHash(const Selection::State& state, std::size_t seed = 0) noexcept;

template <class F> auto Selection::eventAttribute(const TimelineDocument& document, F&& attribute) const
{
    using T = std::decay_t<std::invoke_result_t<F, const Event&>>;
    SelectionAttributeValue<T> result = SelectionAttributeValue<T>::noSelection();
    for (const SelectedItem& item : selectedItems) {
        if (const std::optional<EventID> id = item.eventID()) {
            if (const std::optional<Event> event = lookupEvent(document, *id))
                result = result.adding(attribute(*event));
        }
    }
    return result;
}

} // namespace vellumark
