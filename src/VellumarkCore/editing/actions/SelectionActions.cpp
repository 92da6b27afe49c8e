#include "VellumarkCore/editing/actions/SelectionActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/layout/Layout.h>

#include <QSet>

#include <array>

namespace vellumark {

namespace {

const QString selectAllEventsSelector = QStringLiteral("qv_selectAllEvents:");
const QString selectEventsInSectionsSelector = QStringLiteral("qv_selectAllEventsInSelectedSections:");
const QString selectAllSectionsSelector = QStringLiteral("qv_selectAllSections:");
const QString selectAllImagesSelector = QStringLiteral("qv_selectAllImages:");

ActionAvailability readyIf(bool ready)
{
    return ready ? ActionAvailability::ready : ActionAvailability::unready;
}

// Adds the count identifiers that idAt gives, in order. Copying an
// identifier writes its text's shared count, one miss per event in a large
// document: the texts are fetched a few events ahead so the misses overlap.
// Copying an identifier writes its text's shared count: the header holding
// it is fetched for writing some copies ahead.
void prefetchForCopy(const Selection::EventID& id)
{
    // d_ptr() only reads, but is not const.
    auto& text = const_cast<QString::DataPointer&>(id.rawValue().data_ptr());
    __builtin_prefetch(text.d_ptr(), 1);
}

template <class IDAt> void selectEachEvent(Selection::Items& items, qsizetype count, IDAt&& idAt)
{
    constexpr qsizetype fetchAhead = 8;
    for (qsizetype i = 0; i < count; ++i) {
        if (i + fetchAhead < count)
            prefetchForCopy(idAt(i + fetchAhead));
        items.insert(Selection::SelectedItem::event(idAt(i)));
    }
}

// The new selection: exactly the items, no baseline.
void replaceSelection(EditingContext& ec, Selection::Items items)
{
    Selection selection;
    selection.selectedItems = std::move(items);
    ec.setSel(std::move(selection));
}

} // namespace

NoEventsInSectionsError::NoEventsInSectionsError()
    : Error(QStringLiteral("app.vellumark.NoEventsInSectionsError"), 1, QStringLiteral("No Events to Select"),
        QStringLiteral("The selected sections contain no events."))
{
}

QList<ActionSelector> SelectionActions::handledActions()
{
    return { selectAllEventsSelector, selectEventsInSectionsSelector, selectAllSectionsSelector,
        selectAllImagesSelector };
}

bool SelectionActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

ActionAvailability SelectionActions::availabilityForAction(const ActionSelector& action) const
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (action == selectAllEventsSelector)
        return readyIf(layout && layout->positionedEventCount() > 0);
    if (action == selectEventsInSectionsSelector)
        return readyIf(ec()->sel().containsAnySection());
    if (action == selectAllSectionsSelector)
        return readyIf(!ec()->doc().sections().isEmpty());
    if (action == selectAllImagesSelector)
        return readyIf(layout && layout->positionedImageCount() > 0);
    return DocumentActionHandler::availabilityForAction(action);
}

void SelectionActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == selectAllEventsSelector) {
        selectAllEvents();
    } else if (action == selectEventsInSectionsSelector) {
        if (!selectEventsInSelectedSections())
            host()->presentError(NoEventsInSectionsError());
    } else if (action == selectAllSectionsSelector) {
        selectAllSections();
    } else if (action == selectAllImagesSelector) {
        selectAllImages();
    }
}

void SelectionActions::selectAllEvents()
{
    Selection::Items items;
    if (const std::shared_ptr<Layout> layout = ec()->wholeLayout()) {
        const QList<PositionedEvent>& events = layout->allPositionedEvents();
        items.reserve(events.size());
        selectEachEvent(items, events.size(),
            [&](qsizetype i) -> const Selection::EventID& { return events.at(i).positionableEvent.id; });
    }
    replaceSelection(*ec(), std::move(items));
}

void SelectionActions::selectAllSections()
{
    Selection::Items items;
    items.reserve(ec()->doc().sections().size());
    for (const Section& section : ec()->doc().sections())
        items.insert(Selection::SelectedItem::section(section.id));
    replaceSelection(*ec(), std::move(items));
}

void SelectionActions::selectAllImages()
{
    Selection::Items items;
    items.reserve(ec()->doc().embeddedObjects().size());
    for (const EmbeddedObject& object : ec()->doc().embeddedObjects())
        items.insert(Selection::SelectedItem::embeddedObject(object.id));
    replaceSelection(*ec(), std::move(items));
}

bool SelectionActions::selectEventsInSelectedSections()
{
    const TimelineDocument& doc = ec()->doc();
    const DocumentElementCollection<Section>& sections = doc.sections();
    QHash<Selection::SectionID, QList<Selection::SectionID>> children;
    for (const Section& section : sections)
        children[section.parentID.value_or(Selection::SectionID())].append(section.id);

    // Each selected section with everything below it; a section met twice
    // (selected with an ancestor) is walked once.
    QSet<Selection::SectionID> within;
    QList<Selection::SectionID> pending;
    for (const Selection::SectionID& id : ec()->sel().selectedSectionIDs()) {
        if (sections.contains(id))
            pending.append(id);
    }
    while (!pending.isEmpty()) {
        const Selection::SectionID id = pending.takeLast();
        if (within.contains(id))
            continue;
        within.insert(id);
        pending.append(children.value(id));
    }

    // The sections' event counts size the set exactly, so the events go
    // straight into it: no list of them first, whose fresh memory the first
    // run would fault in page by page. The counts are a hint only: a set
    // that turns out too small grows.
    if (within.isEmpty())
        return false;
    qsizetype expected = 0;
    for (const Selection::SectionID& id : std::as_const(within))
        expected += qsizetype(doc.summary().summary(id).directEventCount);
    Selection::Items items;
    items.reserve(expected);
    // Copying an identifier writes its text's shared count, a miss per
    // event: each found event is taken a few finds later, its text fetched
    // in the meantime, so that the misses overlap.
    constexpr size_t delay = 8;
    std::array<const Event*, delay> waiting {};
    size_t found = 0;
    const auto take = [&](const Event* event) {
        if (event)
            items.insert(Selection::SelectedItem::event(event->id));
    };
    // The events stand apart on the heap: the walk fetches each one's
    // identifier and section a few events before it reads them.
    constexpr qsizetype eventsAhead = 16;
    for (const QList<SharedValue<Event>>& chunk : doc.events().inOrder().chunks()) {
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            if (i + eventsAhead < chunk.size()) {
                const Event& later = *chunk.at(i + eventsAhead);
                __builtin_prefetch(&later.id);
                __builtin_prefetch(&later.sectionID);
            }
            const Event& event = *chunk.at(i);
            if (!event.sectionID || !within.contains(*event.sectionID))
                continue;
            prefetchForCopy(event.id);
            const Event*& slot = waiting[found++ % delay];
            take(slot);
            slot = &event;
        }
    }
    for (size_t i = found; i < found + delay; ++i)
        take(waiting[i % delay]);
    if (items.isEmpty())
        return false;
    replaceSelection(*ec(), std::move(items));
    return true;
}

} // namespace vellumark
