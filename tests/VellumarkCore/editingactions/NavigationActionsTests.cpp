/*
 * Tests moving the selection from event to event, within the whole document or one section, and
 * adding, removing and listing bookmarks. Most tests share a fixture that holds a sample
 * document's context and a host; handlers are created from these for each command, so the
 * selection and document carry the state from one step to the next. Expected results follow the
 * document order, which is by day, then by track, with untracked events last. Filtering needs a
 * layout pass before its effect is checked.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/EventNavigationActions.h>
#include <VellumarkCore/editing/actions/FilterActions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

Event onDay(const char* id, int month, int day, std::optional<std::int64_t> track,
    std::optional<DocumentElementID<Section>> section = std::nullopt)
{
    // The id doubles as the title, which is what lets a text filter such as "~Z" pick out one
    // event by its id.
    Event event = pointEvent(id, month, day, RichText::fromString(QString::fromUtf8(id)), section);
    event.track = track;
    return event;
}

// Section A holds subsection A1 (with W); B is separate. On 2021-03-05 in B,
// T0 (track 0), T1 (track 1) and N (no track); Z on 03-09 is hidden by the
// filter "~Z".
std::shared_ptr<EditingContext> navigationSample()
{
    // N and T1 are listed ahead of T0 on purpose: the order the tests expect has to come from day
    // and track, not from the order of insertion.
    return contextWith({ Element { section("A", 0) }, Element { section("A1", 1, sectionID("A")) },
        Element { section("B", 5) }, Element { onDay("E1", 3, 1, 0, sectionID("A")) },
        Element { onDay("N", 3, 5, std::nullopt, sectionID("B")) },
        Element { onDay("T1", 3, 5, 1, sectionID("B")) }, Element { onDay("T0", 3, 5, 0, sectionID("B")) },
        Element { onDay("Z", 3, 9, 0, sectionID("A")) }, Element { onDay("W", 3, 15, 0, sectionID("A1")) },
        Element { onDay("E9", 3, 20, 1, sectionID("B")) } });
}

// Each test creates its own instance and so gets a fresh document and host. The methods can be
// const although they change the selection or filter, because they work through the shared
// pointers.
struct Nav {
    std::shared_ptr<EditingContext> ec = navigationSample();
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    EventNavigationActions actions() const { return EventNavigationActions(ec, host); }
    void select(std::initializer_list<Selection::SelectedItem> items) const
    {
        ec->setSel(selectionOf(items));
    }
    QString selected() const
    {
        const QList<Selection::EventID> ids = ec->sel().selectedEventIDs();
        // Yields "?" unless exactly one item is selected and it is an event, so an event selected
        // together with a section also shows up as a mismatch.
        return ec->sel().hasSingleItem() && ids.size() == 1 ? ids.first().rawValue() : u"?"_s;
    }
    void hideZ() const
    {
        FilterActions(ec, host).setFilterText(u"~Z"_s, false);
        // The layout is run at once so that the filter has taken effect before the test navigates.
        layoutOf(*ec).performLayout();
    }
};

TEST(EventNavigation, NextWalksDocumentOrderSkippingFilteredEventsWithoutWrapping)
{
    Nav nav;
    nav.hideZ();
    QStringList walk;
    nav.select({});
    // Six events remain visible, so the seventh step has nowhere to go and must stay on E9. With
    // an empty selection, the first step goes to the first event.
    for (int i = 0; i < 7; ++i) {
        nav.actions().gotoNextEvent();
        walk.append(nav.selected());
    }
    // Same day by track, untracked last; Z is filtered out; no wrap at the end.
    EXPECT_EQ(walk, QStringList({ u"E1"_s, u"T0"_s, u"T1"_s, u"N"_s, u"W"_s, u"E9"_s, u"E9"_s }));
    EXPECT_EQ(nav.host->lastScrollRequest,
        (ScrollRequest {
            ScrollRequest::SelectionToVisible { selectionOf({ ev("E9") }) }, std::nullopt, true, false }));
    // Focus is requested on every step, including the last one that does not move.
    EXPECT_GE(nav.host->focusRequestCount, 7);

    nav.actions().gotoPrevEvent();
    EXPECT_EQ(nav.selected(), u"W"_s);
    // With nothing selected, going back starts from the end of the document.
    nav.select({});
    nav.actions().gotoPrevEvent();
    EXPECT_EQ(nav.selected(), u"E9"_s);
}

TEST(EventNavigation, SeveralSelectedStartFromTheFirstAndEndWithOne)
{
    Nav nav;
    // The set yields N before T1, although T1 comes first in time.
    nav.select({ ev("N"), ev("T1"), sec("B") });
    // The rest of the test depends on this order. Starting from N, the next event is Z on March 9;
    // starting from T1, it would be N. Z is reachable because no filter is set here.
    ASSERT_EQ(nav.ec->sel().selectedEventIDs().first(), eventID("N"));
    nav.actions().gotoNextEvent();
    EXPECT_EQ(nav.ec->sel(), selectionOf({ ev("Z") }));
    // The section and the other events are dropped, and no baseline from the earlier multiple
    // selection may remain.
    EXPECT_TRUE(nav.ec->sel().baseline.isEmpty());
}

struct NavigationAvailabilityCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    const char* selector;
    ActionAvailability expected;
};

class NavigationAvailability : public ::testing::TestWithParam<NavigationAvailabilityCase> { };

TEST_P(NavigationAvailability, FollowsRulesAAndB)
{
    Nav nav;
    Selection selection;
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    nav.ec->setSel(selection);
    EXPECT_EQ(
        nav.actions().availabilityForAction(QString::fromUtf8(GetParam().selector)), GetParam().expected);
}

// A command is unready when it could not change anything, as with E9 alone and "last". With N
// selected too it is ready, since it would reduce the selection to E9. The in-section commands
// need one section to work in: A together with event N still gives one, while two selected
// sections or an empty selection do not.
INSTANTIATE_TEST_SUITE_P(Table, NavigationAvailability,
    ::testing::Values(NavigationAvailabilityCase { "first_with_first_selected", { ev("E1") },
                          "qv_gotoFirstEvent:", ActionAvailability::unready },
        NavigationAvailabilityCase {
            "prev_with_first_selected", { ev("E1") }, "qv_gotoPrevEvent:", ActionAvailability::unready },
        NavigationAvailabilityCase {
            "next_with_first_selected", { ev("E1") }, "qv_gotoNextEvent:", ActionAvailability::ready },
        NavigationAvailabilityCase {
            "next_with_last_selected", { ev("E9") }, "qv_gotoNextEvent:", ActionAvailability::unready },
        NavigationAvailabilityCase {
            "last_with_last_selected", { ev("E9") }, "qv_gotoLastEvent:", ActionAvailability::unready },
        NavigationAvailabilityCase { "last_with_last_and_more", { ev("E9"), ev("N") },
            "qv_gotoLastEvent:", ActionAvailability::ready },
        NavigationAvailabilityCase {
            "first_with_nothing", {}, "qv_gotoFirstEvent:", ActionAvailability::ready },
        NavigationAvailabilityCase { "in_section_one_section", { sec("A"), ev("N") },
            "qv_gotoNextEventInSection:", ActionAvailability::ready },
        NavigationAvailabilityCase { "in_section_two_sections", { sec("A"), sec("B") },
            "qv_gotoNextEventInSection:", ActionAvailability::unready },
        NavigationAvailabilityCase {
            "in_section_an_event", { ev("N") }, "qv_gotoFirstEventInSection:", ActionAvailability::ready },
        NavigationAvailabilityCase {
            "in_section_nothing", {}, "qv_gotoFirstEventInSection:", ActionAvailability::unready }),
    ByName {});

TEST(EventNavigation, NothingPlacedMakesEveryCommandUnready)
{
    auto ec = contextWith({});
    const EventNavigationActions actions(ec, std::make_shared<DataDrivenEditingHost>());
    // Runs over the handler's own list of selectors, so a command added there is covered too. The
    // streamed selector tells which one failed.
    for (const ActionSelector& selector : EventNavigationActions::handledActions())
        EXPECT_EQ(actions.availabilityForAction(selector), ActionAvailability::unready)
            << selector.toStdString();
}

TEST(EventNavigation, InSectionCommandsIncludeSubsections)
{
    Nav nav;
    nav.select({ sec("A") });
    nav.actions().gotoLastEventInSection(); // W lies in A1, below A
    EXPECT_EQ(nav.selected(), u"W"_s);
    nav.select({ sec("A") });
    nav.actions().gotoFirstEventInSection();
    EXPECT_EQ(nav.selected(), u"E1"_s);
    // T0, T1 and N come between E1 and Z in time, but they belong to B and are skipped.
    nav.actions().gotoNextEventInSection();
    EXPECT_EQ(nav.selected(), u"Z"_s);

    // A section alone: the next-in-section command has no event to start from.
    nav.select({ sec("B") });
    nav.actions().gotoNextEventInSection();
    EXPECT_EQ(nav.ec->sel(), selectionOf({ sec("B") }));

    nav.select({ ev("N") });
    EXPECT_EQ(nav.actions().contextualSection(), sectionID("B"));
    // T1 and N share a day, and N has no track, so T1 comes directly before it.
    nav.actions().gotoPreviousEventInSection();
    EXPECT_EQ(nav.selected(), u"T1"_s);
}

TEST(EventNavigation, EventWithoutSectionGoesNowhereInSection)
{
    // Events have no section only in documents without sections.
    auto ec = contextWith({ Element { onDay("L", 3, 1, 0) }, Element { onDay("M", 3, 2, 0) } });
    auto host = std::make_shared<DataDrivenEditingHost>();
    // M follows L directly, so a command that ignored the missing section would move there and
    // fail the check.
    ec->setSel(selectionOf({ ev("L") }));
    for (const char* selector : { "qv_gotoFirstEventInSection:", "qv_gotoPreviousEventInSection:",
             "qv_gotoNextEventInSection:", "qv_gotoLastEventInSection:" }) {
        EventNavigationActions(ec, host).performAction(QString::fromUtf8(selector), nullptr);
        EXPECT_EQ(ec->sel(), selectionOf({ ev("L") })) << selector;
    }
    EXPECT_FALSE(host->lastScrollRequest);
}

// --- Bookmarks

TEST(Bookmarks, ToggleStatesAndUndoNames)
{
    Nav nav;
    UndoLog undo(nav.ec->doc());
    nav.select({ ev("N") });
    // For a single event, one of the bookmark and unbookmark commands is ready and the other
    // hidden, swapping with its state. The toggle remains present and reports on or off.
    EXPECT_EQ(
        nav.actions().toggleStateForAction(u"qv_toggleSelectedEventBookmark:"_s, 0), ToggleActionState::off);
    EXPECT_EQ(nav.actions().availabilityForAction(u"qv_bookmarkSelectedEvent:"_s), ActionAvailability::ready);
    EXPECT_EQ(
        nav.actions().availabilityForAction(u"qv_unbookmarkSelectedEvent:"_s), ActionAvailability::hidden);

    nav.actions().performAction(u"qv_toggleSelectedEventBookmark:"_s, nullptr);
    EXPECT_EQ(
        nav.actions().toggleStateForAction(u"qv_toggleSelectedEventBookmark:"_s, 0), ToggleActionState::on);
    EXPECT_TRUE(nav.ec->doc().bookmarkedEvents().contains(eventID("N")));
    EXPECT_EQ(
        nav.actions().availabilityForAction(u"qv_bookmarkSelectedEvent:"_s), ActionAvailability::hidden);
    EXPECT_EQ(
        nav.actions().availabilityForAction(u"qv_unbookmarkSelectedEvent:"_s), ActionAvailability::ready);

    nav.actions().bookmarkSelectedEvent(); // already bookmarked: nothing posted
    nav.actions().toggleSelectedEventBookmark();
    EXPECT_TRUE(nav.ec->doc().bookmarkedEvents().isEmpty());
    nav.actions().clearBookmarks(); // nothing to clear: nothing posted
    // Four commands ran after the log was created, but only the two that changed the bookmark left
    // an intent.
    EXPECT_EQ(undo.intents, QStringList({ u"Add Bookmark"_s, u"Remove Bookmark"_s }));

    // With two events there is no single target: the toggle becomes unready with no state to show,
    // and the separate commands are hidden. A selected section gives the same availability.
    nav.select({ ev("N"), ev("E1") });
    EXPECT_EQ(nav.actions().availabilityForAction(u"qv_toggleSelectedEventBookmark:"_s),
        ActionAvailability::unready);
    EXPECT_EQ(
        nav.actions().toggleStateForAction(u"qv_toggleSelectedEventBookmark:"_s, 0), ToggleActionState::na);
    EXPECT_EQ(
        nav.actions().availabilityForAction(u"qv_bookmarkSelectedEvent:"_s), ActionAvailability::hidden);
    nav.select({ sec("A") });
    EXPECT_EQ(nav.actions().availabilityForAction(u"qv_toggleSelectedEventBookmark:"_s),
        ActionAvailability::unready);
    EXPECT_EQ(
        nav.actions().availabilityForAction(u"qv_unbookmarkSelectedEvent:"_s), ActionAvailability::hidden);
}

TEST(Bookmarks, ClearRemovesAllInOneUndoStep)
{
    Nav nav;
    // Bookmarks are added one at a time because the command acts on a single selected event. The
    // log is created afterwards, so it records just the clearing.
    for (const char* id : { "E1", "N", "E9" }) {
        nav.select({ ev(id) });
        nav.actions().bookmarkSelectedEvent();
    }
    UndoLog undo(nav.ec->doc());
    nav.actions().clearBookmarks();
    EXPECT_TRUE(nav.ec->doc().bookmarkedEvents().isEmpty());
    EXPECT_EQ(undo.intents, QStringList { u"Clear Bookmarks"_s });
    undo.undoLast();
    EXPECT_EQ(nav.ec->doc().bookmarkedEvents().size(), 3);
}

TEST(Bookmarks, ListIsSortedByDayThenTitleWithUntitledAndVisibility)
{
    auto ec = contextWith({ Element { pointEvent("B2", 3, 5, RichText::fromString(u"beta"_s)) },
        Element { pointEvent("B1", 3, 5, RichText::fromString(u"alpha\nline"_s)) },
        Element { pointEvent("U", 3, 1, RichText::fromString(u"  \n "_s)) },
        Element { pointEvent("H", 3, 9, RichText::fromString(u"hidden"_s)) } });
    // Sets the flags directly in one update, without going through the selection.
    ec->doc().update(u"marks"_s, [](const TimelineDocument::Mutation& m) {
        for (const char* id : { "B2", "B1", "U", "H" })
            m.updateEvent(eventID(id), [](Event& e) { e.isBookmarked = true; });
    });
    auto host = std::make_shared<DataDrivenEditingHost>();
    // The filtered event must stay in the list, marked as not visible, instead of being dropped.
    FilterActions(ec, host).setFilterText(u"~hidden"_s, false);
    layoutOf(*ec).performLayout();

    const QList<EventNavigationActions::Bookmark> list
        = EventNavigationActions(ec, host).bookmarks(Locale::withIdentifier(u"en_US"_s));
    QStringList titles;
    QList<bool> visible;
    for (const auto& bookmark : list) {
        titles.append(bookmark.titleWithoutDate);
        visible.append(bookmark.isVisible);
    }
    // U comes first by its day, March 1, and its title of nothing but whitespace is replaced. On
    // March 5, "alpha" sorts before "beta" although B2 was added first, and the line break in B1's
    // title becomes a space.
    EXPECT_EQ(titles, QStringList({ u"(Untitled)"_s, u"alpha line"_s, u"beta"_s, u"hidden"_s }));
    EXPECT_EQ(visible, QList<bool>({ true, true, true, false }));
    // Stops here if the list is empty, since first() requires at least one element.
    ASSERT_FALSE(list.isEmpty());
    // The full title adds the date in parentheses. Only the frame and the year are checked, which
    // leaves the exact date format open.
    EXPECT_TRUE(list.first().title.startsWith(u"(Untitled) ("_s)) << list.first().title.toStdString();
    EXPECT_TRUE(list.first().title.endsWith(u")"_s));
    EXPECT_TRUE(list.first().title.contains(u"2021"_s));
    EXPECT_EQ(list.first().date, DateValue(2021, 3, 1));
}

} // namespace
} // namespace vellumark
