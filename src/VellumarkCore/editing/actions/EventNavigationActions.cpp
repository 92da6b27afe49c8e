/*
 * Moves the selection from event to event, over the whole timeline or inside one section, and
 * edits and lists the document's bookmarks. Actions arrive as selector strings that performAction
 * maps to methods. The navigation methods ask the layout for a target and hand it to select, which
 * replaces the selection and scrolls to it. Bookmark changes go through the document's update with
 * a named intent instead. Availability is a coarser test than the methods make, so each method
 * checks its own conditions again and does nothing when they fail.
 */
#include "VellumarkCore/editing/actions/EventNavigationActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/localization/StringsBundle.h>

#include <algorithm>
#include <tuple>

namespace vellumark {

namespace {

// A selector has to appear in handledActions and in performAction's table, and also in
// actionModifiesDocument when it edits the document.
const QString firstEventSelector = QStringLiteral("qv_gotoFirstEvent:");
const QString prevEventSelector = QStringLiteral("qv_gotoPrevEvent:");
const QString nextEventSelector = QStringLiteral("qv_gotoNextEvent:");
const QString lastEventSelector = QStringLiteral("qv_gotoLastEvent:");
const QString firstInSectionSelector = QStringLiteral("qv_gotoFirstEventInSection:");
const QString prevInSectionSelector = QStringLiteral("qv_gotoPreviousEventInSection:");
const QString nextInSectionSelector = QStringLiteral("qv_gotoNextEventInSection:");
const QString lastInSectionSelector = QStringLiteral("qv_gotoLastEventInSection:");
const QString toggleBookmarkSelector = QStringLiteral("qv_toggleSelectedEventBookmark:");
const QString bookmarkSelector = QStringLiteral("qv_bookmarkSelectedEvent:");
const QString unbookmarkSelector = QStringLiteral("qv_unbookmarkSelectedEvent:");
const QString clearBookmarksSelector = QStringLiteral("qv_clearBookmarks:");

const QString addBookmarkIntent = QStringLiteral("Add Bookmark");
const QString removeBookmarkIntent = QStringLiteral("Remove Bookmark");

// The one selected item when it is an event.
std::optional<Selection::EventID> singleSelectedEvent(const Selection& selection)
{
    return selection.singleEventID();
}

// The title as one trimmed line.
QString oneLineTitle(const RichText& title)
{
    QString text = title.string();
    // Each break or tab becomes one space, so "A", carriage return, line feed, "B" ends up with
    // two spaces inside. Trimming touches only the ends.
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == u'\t')
            c = u' ';
    }
    text = text.trimmed();
    // A title made only of spaces and line breaks counts as untitled too, because the test follows
    // the trimming.
    return text.isEmpty() ? QStringLiteral("(Untitled)") : text;
}

} // namespace

QList<ActionSelector> EventNavigationActions::handledActions()
{
    return {
        firstEventSelector,
        prevEventSelector,
        nextEventSelector,
        lastEventSelector,
        firstInSectionSelector,
        prevInSectionSelector,
        nextInSectionSelector,
        lastInSectionSelector,
        toggleBookmarkSelector,
        bookmarkSelector,
        unbookmarkSelector,
        clearBookmarksSelector,
    };
}

bool EventNavigationActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying {
        toggleBookmarkSelector,
        bookmarkSelector,
        unbookmarkSelector,
        clearBookmarksSelector,
    };
    return modifying.contains(action);
}

// Null when the context's layout is not a Layout, so callers must test the result before using it.
Layout* EventNavigationActions::liveLayout() const
{
    return dynamic_cast<Layout*>(&ec()->layout());
}

ActionAvailability EventNavigationActions::availabilityForAction(const ActionSelector& action) const
{
    const Layout* layout = liveLayout();
    if (!layout || layout->positionedEventCount() == 0)
        return ActionAvailability::unready;
    const Selection selection = ec()->sel();
    // The target is the event at the end the action moves towards. The action is unready only when
    // that very event is the single selection: with A, B and C laid out and C selected, next and
    // last are unready while previous and first are ready. Without a single selected event the
    // comparison fails, which makes the action ready. If the layout has no target, a single
    // selected event is enough.
    const auto ruleA = [&](const std::optional<PositionedEvent>& target) {
        const std::optional<Selection::EventID> selected = singleSelectedEvent(selection);
        if (!target)
            return selected ? ActionAvailability::ready : ActionAvailability::unready;
        return selected == target->positionableEvent.id ? ActionAvailability::unready
                                                        : ActionAvailability::ready;
    };
    // First and previous share a test because both have nowhere to go once the first event is
    // selected.
    if (action == firstEventSelector || action == prevEventSelector)
        return ruleA(layout->firstPositionedEvent(std::nullopt));
    if (action == nextEventSelector || action == lastEventSelector)
        return ruleA(layout->lastPositionedEvent(std::nullopt));
    if (action == firstInSectionSelector || action == prevInSectionSelector || action == nextInSectionSelector
        || action == lastInSectionSelector) {
        // One selected section is enough, whatever events it holds. This comes before the check
        // for sections in the document, so the order of these tests matters.
        if (selection.sectionCount() == 1)
            return ActionAvailability::ready;
        if (!ec()->doc().usesSections())
            return ActionAvailability::unready;
        return selection.containsAnyEvent() ? ActionAvailability::ready : ActionAvailability::unready;
    }
    const std::optional<Selection::EventID> selected = singleSelectedEvent(selection);
    // The selection can name an event that the document does not contain, so the id is checked
    // against the document before the lookup below is dereferenced.
    const bool exists = selected && ec()->doc().events().contains(*selected);
    if (action == toggleBookmarkSelector)
        return exists ? ActionAvailability::ready : ActionAvailability::unready;
    if (action == bookmarkSelector || action == unbookmarkSelector) {
        if (!exists)
            return ActionAvailability::hidden;
        const bool bookmarked = ec()->doc().events().lookup(*selected)->isBookmarked;
        // For an existing event exactly one of the two actions is ready and the other is hidden.
        // With a bookmarked event, unbookmark compares true with true and is ready, while bookmark
        // compares true with false and is hidden.
        return bookmarked == (action == unbookmarkSelector) ? ActionAvailability::ready
                                                            : ActionAvailability::hidden;
    }
    // Clearing bookmarks ends up here and is ready even when there are none to clear.
    return ActionAvailability::ready;
}

DocumentActionHandler::ToggleActionState EventNavigationActions::toggleStateForAction(
    const ActionSelector& action, int) const
{
    if (action != toggleBookmarkSelector)
        return ToggleActionState::na;
    const std::optional<Selection::EventID> selected = singleSelectedEvent(ec()->sel());
    // Without a single selected event there is no flag to show, so the state is not applicable
    // rather than off.
    if (!selected)
        return ToggleActionState::na;
    const std::optional<Event> event = ec()->doc().events().lookup(*selected);
    if (!event)
        return ToggleActionState::na;
    return event->isBookmarked ? ToggleActionState::on : ToggleActionState::off;
}

void EventNavigationActions::performAction(const ActionSelector& action, QObject*)
{
    static const QHash<QString, void (EventNavigationActions::*)()> methods {
        { firstEventSelector, &EventNavigationActions::gotoFirstEvent },
        { prevEventSelector, &EventNavigationActions::gotoPrevEvent },
        { nextEventSelector, &EventNavigationActions::gotoNextEvent },
        { lastEventSelector, &EventNavigationActions::gotoLastEvent },
        { firstInSectionSelector, &EventNavigationActions::gotoFirstEventInSection },
        { prevInSectionSelector, &EventNavigationActions::gotoPreviousEventInSection },
        { nextInSectionSelector, &EventNavigationActions::gotoNextEventInSection },
        { lastInSectionSelector, &EventNavigationActions::gotoLastEventInSection },
        { toggleBookmarkSelector, &EventNavigationActions::toggleSelectedEventBookmark },
        { bookmarkSelector, &EventNavigationActions::bookmarkSelectedEvent },
        { unbookmarkSelector, &EventNavigationActions::unbookmarkSelectedEvent },
        { clearBookmarksSelector, &EventNavigationActions::clearBookmarks },
    };
    // A selector missing from the table yields a null method pointer and is ignored.
    if (const auto method = methods.value(action))
        (this->*method)();
}

void EventNavigationActions::select(const std::optional<PositionedEvent>& event)
{
    if (!event)
        return;
    // Starting from an empty selection drops whatever was selected before, sections included.
    Selection selection;
    selection.select(Selection::SelectedItem::event(event->positionableEvent.id));
    ec()->setSel(selection);
    // The request carries the context's selection, so it has to be built after setSel; earlier it
    // would scroll to the old one.
    host()->scroll({ ScrollRequest::SelectionToVisible { ec()->sel() }, std::nullopt, true, false });
}

void EventNavigationActions::gotoFirstEvent()
{
    // Focus goes to the timeline body even when no event can be reached, unlike the moves within a
    // section, which take focus only once they have a target.
    host()->focusTimelineBody();
    if (const Layout* layout = liveLayout())
        select(layout->firstPositionedEvent(std::nullopt));
}

void EventNavigationActions::gotoLastEvent()
{
    host()->focusTimelineBody();
    if (const Layout* layout = liveLayout())
        select(layout->lastPositionedEvent(std::nullopt));
}

void EventNavigationActions::gotoNextEvent()
{
    host()->focusTimelineBody();
    // With several events selected, the step starts from the one the selection reports as first.
    const std::optional<Selection::EventID> from = ec()->sel().firstSelectedEventID();
    if (!from) {
        gotoFirstEvent();
        return;
    }
    // Past the last event the layout returns nothing, and select then leaves the selection alone.
    if (const Layout* layout = liveLayout())
        select(layout->positionedEventAfter(*from, std::nullopt));
}

void EventNavigationActions::gotoPrevEvent()
{
    host()->focusTimelineBody();
    // Steps back from the same starting event that gotoNextEvent uses, not from the far end of a
    // multiple selection.
    const std::optional<Selection::EventID> from = ec()->sel().firstSelectedEventID();
    if (!from) {
        gotoLastEvent();
        return;
    }
    if (const Layout* layout = liveLayout())
        select(layout->positionedEventBefore(*from, std::nullopt));
}

// Needs exactly one selected event that belongs to a section. That section is passed to the layout
// as the limit of the search, so the step cannot leave it.
void EventNavigationActions::gotoAdjacentEventInSection(bool forward)
{
    const QList<Selection::EventID> ids = ec()->sel().selectedEventIDs();
    if (ids.size() != 1)
        return;
    const std::optional<Event> event = ec()->doc().events().lookup(ids.first());
    if (!event || !event->sectionID)
        return;
    const Layout* layout = liveLayout();
    if (!layout)
        return;
    const std::optional<PositionedEvent> reached = forward
        ? layout->positionedEventAfter(event->id, event->sectionID)
        : layout->positionedEventBefore(event->id, event->sectionID);
    // At the section's edge nothing happens at all: selection, scroll position and focus stay as
    // they are.
    if (!reached)
        return;
    host()->focusTimelineBody();
    select(reached);
}

void EventNavigationActions::gotoNextEventInSection()
{
    gotoAdjacentEventInSection(true);
}

void EventNavigationActions::gotoPreviousEventInSection()
{
    gotoAdjacentEventInSection(false);
}

// Takes its section from contextualSection, so it also works from a selected section with no event
// selected, which gotoAdjacentEventInSection does not.
void EventNavigationActions::gotoEndEventInSection(bool first)
{
    const std::optional<SectionID> section = contextualSection();
    const Layout* layout = liveLayout();
    if (!section || !layout)
        return;
    const std::optional<PositionedEvent> reached
        = first ? layout->firstPositionedEvent(section) : layout->lastPositionedEvent(section);
    if (!reached)
        return;
    host()->focusTimelineBody();
    select(reached);
}

void EventNavigationActions::gotoFirstEventInSection()
{
    gotoEndEventInSection(true);
}

void EventNavigationActions::gotoLastEventInSection()
{
    gotoEndEventInSection(false);
}

// A single selected section wins over any selected events. With two sections and one event
// selected, the first test fails and the event's own section is used. An event outside any
// section, or one missing from the document, gives no section.
std::optional<EventNavigationActions::SectionID> EventNavigationActions::contextualSection() const
{
    const Selection selection = ec()->sel();
    const QList<Selection::SectionID> sections = selection.selectedSectionIDs();
    if (sections.size() == 1)
        return sections.first();
    const QList<Selection::EventID> events = selection.selectedEventIDs();
    if (events.size() != 1)
        return std::nullopt;
    const std::optional<Event> event = ec()->doc().events().lookup(events.first());
    return event ? event->sectionID : std::nullopt;
}

void EventNavigationActions::toggleSelectedEventBookmark()
{
    const std::optional<Selection::EventID> selected = singleSelectedEvent(ec()->sel());
    if (!selected)
        return;
    // Read before the update because the intent's wording depends on it; the same value then
    // decides what the flag is set to.
    const bool bookmarked = ec()->doc().bookmarkedEvents().contains(*selected);
    const QString& intent = bookmarked ? removeBookmarkIntent : addBookmarkIntent;
    ec()->doc().update(intent, [&](const TimelineDocument::Mutation& mutation) {
        // A flag that disagrees with the bookmark set leaves the copy as it is.
        const std::optional<Event> event = mutation.doc().events().lookup(*selected);
        if (event && event->isBookmarked == bookmarked)
            mutation.updateEvent(*selected, [&](Event& e) { e.isBookmarked = !bookmarked; });
    });
}

// Sets the flag without looking at its present value, so repeating the call leaves the same
// bookmark state. The two public methods differ only in the value and intent they pass.
void EventNavigationActions::setSelectedEventBookmarked(bool bookmarked, const QString& intent)
{
    const std::optional<Selection::EventID> selected = singleSelectedEvent(ec()->sel());
    if (!selected)
        return;
    ec()->doc().update(intent, [&](const TimelineDocument::Mutation& mutation) {
        mutation.updateEvent(*selected, [&](Event& e) { e.isBookmarked = bookmarked; });
    });
}

void EventNavigationActions::bookmarkSelectedEvent()
{
    setSelectedEventBookmarked(true, addBookmarkIntent);
}

void EventNavigationActions::unbookmarkSelectedEvent()
{
    setSelectedEventBookmarked(false, removeBookmarkIntent);
}

void EventNavigationActions::clearBookmarks()
{
    ec()->doc().update(QStringLiteral("Clear Bookmarks"), [](const TimelineDocument::Mutation& mutation) {
        // The set is held by value, so clearing flags in the loop cannot disturb the iteration.
        const QSet<EventID> bookmarked = mutation.doc().bookmarkedEvents();
        for (const EventID& id : bookmarked)
            mutation.updateEvent(id, [](Event& e) { e.isBookmarked = false; });
    });
}

QList<EventNavigationActions::Bookmark> EventNavigationActions::bookmarks(const Locale& locale) const
{
    const TimelineDocument& doc = ec()->doc();
    const DateValueFormatter formatter(
        DateValueFormatSpec(
            locale, DateValueFormatSpec::Components::yearMonthDay(), false, false, false, true),
        doc.timeContext());
    QList<Bookmark> result;
    for (const EventID& id : doc.bookmarkedEvents()) {
        const std::optional<Event> event = doc.events().lookup(id);
        // Ids without an event in the document get no menu entry.
        if (!event)
            continue;
        Bookmark bookmark;
        bookmark.eid = id;
        bookmark.date = event->date;
        bookmark.titleWithoutDate = oneLineTitle(event->title);
        bookmark.title = bookmark.titleWithoutDate + QStringLiteral(" (")
            + formatter.string(event->date, DateValueRole::pointInTime) + QStringLiteral(")");
        // Asks the context's layout directly, without the cast in liveLayout, so the entry is
        // filled in for other layout types too.
        bookmark.isVisible = ec()->layout().positionedEvent(id).has_value();
        result.append(bookmark);
    }
    // The entries come from a set and have no useful order of their own. The identifier settles
    // ties, so two bookmarks with the same day and title keep the same order each time the list is
    // built.
    std::sort(result.begin(), result.end(), [](const Bookmark& a, const Bookmark& b) {
        return std::tie(a.date, a.title, a.eid.rawValue()) < std::tie(b.date, b.title, b.eid.rawValue());
    });
    return result;
}

} // namespace vellumark
