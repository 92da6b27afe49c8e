/*
 * Follows a Layout between passes: what marks it invalid, what a pass clears and posts, and who is
 * told. The tests work on the fixture's nested document, either through laidOut, which has no
 * router, or through RoutedLayout, whose router collects the Layout::Change messages that passes
 * post. The usual order is a pass, then a change to the document, filter, highlights or time axis,
 * a look at layoutInvalidations, and another pass whose placements are compared. Later tests carry
 * display state out of one layout into another, directly or through string attributes.
 */
#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/elements/DocumentChange.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Counts the calls a layout makes to it as update driver.
struct CountingView {
    int calls = 0;
};

// The callback gets the view as its argument and captures nothing, so registering does not keep
// the view alive. Drivers are told apart by their view: a second call with the same one adds no
// second driver.
void addCounter(Layout& layout, const std::shared_ptr<CountingView>& view)
{
    layout.addUpdateDriver<CountingView>(view, [](CountingView& v) { ++v.calls; });
}

// A live document with a router, holding the small nested document.
struct RoutedLayout {
    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::shared_ptr<TimelineDocument> document;
    std::unique_ptr<Layout> layout;
    // One entry for each posted message, in posting order. Tests index it by pass, so changes[1]
    // belongs to the second pass that posted.
    QList<Layout::Change> changes;
    int timeConfigChanges = 0;
    // Both subscriptions are declared after the list and the counter that their callbacks write
    // to, so they are destroyed before them.
    Subscription changeSubscription;
    Subscription configSubscription;

    RoutedLayout()
    {
        document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
        // makeDocument is called without the router, so its result cannot serve as the live
        // document; its contents are put into the routed one instead.
        document->replaceContents(*makeDocument(nestedSections, nestedEvents), false);
        // No pass runs in the constructor, so the first entry in changes comes from the first
        // performLayout a test makes.
        layout = std::make_unique<Layout>(document);
        // The callbacks capture this, so the object must stay where it was built. Moved elsewhere,
        // it would leave them writing to the old place.
        changeSubscription = router->publisher<Layout::Change>().subscribe(
            [this](const Layout::Change& c) { changes.append(c); });
        configSubscription = router->publisher<Layout::TimeConfigChanged>().subscribe(
            [this](const Layout::TimeConfigChanged&) { ++timeConfigChanges; });
    }
};

TEST(LayoutObject, NewLayoutIsInvalidAndLaysOutOnce)
{
    RoutedLayout routed;
    // 255 has all eight low bits set; the pass takes the value down to 0.
    EXPECT_EQ(routed.layout->layoutInvalidations().rawValue, 255);
    routed.layout->performLayout();
    EXPECT_EQ(routed.layout->layoutInvalidations().rawValue, 0);
    ASSERT_EQ(routed.changes.size(), 1);
    // The first pass has to place the events, so it cannot report the body as unchanged.
    EXPECT_FALSE(routed.changes[0].noBodyChanges);
    // A current layout does nothing and posts nothing.
    routed.layout->performLayout();
    EXPECT_EQ(routed.changes.size(), 1);
}

TEST(LayoutObject, CommittedDocumentChangeInvalidatesAndRebuilds)
{
    RoutedLayout routed;
    routed.layout->performLayout();
    auto view = std::make_shared<CountingView>();
    // Added while the layout is current, so the count is still 0 when the edit comes.
    addCounter(*routed.layout, view);
    routed.document->update(QStringLiteral("Add"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(eventFrom({ "e9", "B", 4, 4 }));
    });
    EXPECT_EQ(routed.layout->layoutInvalidations().rawValue, 255);
    // At least one call, not exactly one: how often a single commit invalidates is left open, only
    // that the view hears of it.
    EXPECT_GE(view->calls, 1);
    routed.layout->performLayout();
    EXPECT_TRUE(routed.layout->positionedEvent(EventID("e9")).has_value());
}

TEST(LayoutObject, OnlyTheVisibleRangeChangedPostsNoBodyChanges)
{
    RoutedLayout routed;
    Layout& layout = *routed.layout;
    layout.performLayout();
    const qsizetype events = layout.positionedEventCount();
    // Emptied by hand so that the next pass's work can be seen. Events placed again at the same
    // positions would look just like events left alone; a count that stays 0 can only mean that
    // none was placed.
    layout.positionedEvents.clear();
    layout.modifyTime([](TimeLayout& time) { time.setTimeIndexRange(200.0, 900.0); });
    EXPECT_EQ(layout.layoutInvalidations().rawValue, 1);
    layout.performLayout();
    ASSERT_EQ(routed.changes.size(), 2);
    EXPECT_TRUE(routed.changes[1].noBodyChanges);
    EXPECT_EQ(layout.positionedEventCount(), 0); // nothing positioned anew

    // A new scale changes where events lie along the time axis, so this pass has to place them
    // again and fill the emptied list back up to the count taken earlier.
    layout.modifyTime([](TimeLayout& time) { time.setTimeScalePoints(80.0); });
    layout.performLayout();
    ASSERT_EQ(routed.changes.size(), 3);
    EXPECT_FALSE(routed.changes[2].noBodyChanges);
    EXPECT_EQ(layout.positionedEventCount(), events);
}

TEST(LayoutObject, UpdateDriversAreHeldWeaklyAndOnce)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    auto view = std::make_shared<CountingView>();
    addCounter(*layout, view);
    addCounter(*layout, view);
    EXPECT_EQ(layout->updateDrivers().size(), 1);
    EXPECT_EQ(view->calls, 0); // current layout: not called at registration

    layout->invalidateLayout(255);
    EXPECT_EQ(view->calls, 1);
    layout->invalidateLayout(255);
    EXPECT_EQ(view->calls, 2); // every invalidation, also when already set

    auto other = std::make_shared<CountingView>();
    addCounter(*layout, other);
    EXPECT_EQ(other->calls, 1); // invalid layout: called at once

    // This was the only strong reference, so the registration does not outlast it: of the two
    // views registered, just the other one is left.
    view.reset();
    layout->invalidateLayout(1);
    EXPECT_EQ(layout->updateDrivers().size(), 1);
    // Removal goes by the view's address, so registering need not return a handle.
    layout->removeUpdateDriver(other.get());
    EXPECT_TRUE(layout->updateDrivers().isEmpty());
}

TEST(LayoutObject, HighlightRangeOfOneDayClearsAndSameRangeInvalidatesOnce)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    auto view = std::make_shared<CountingView>();
    addCounter(*layout, view);

    const DateRange range = DateRange::range(jan(3), jan(9));
    layout->setHighlightRange(range);
    EXPECT_EQ(view->calls, 1);
    layout->performLayout();
    // After the pass nothing is pending, so a count that stays at 1 shows that an equal range is
    // dropped before it invalidates anything.
    layout->setHighlightRange(range);
    EXPECT_EQ(view->calls, 1);

    // A range that starts and ends on jan(4) clears the highlight and is not stored. It still
    // counts as a change, since jan(3) to jan(9) was set until now.
    layout->setHighlightRange(DateRange::range(jan(4), jan(4)));
    EXPECT_EQ(layout->highlightRange(), DateRange::none());
    EXPECT_EQ(view->calls, 2);

    layout->performLayout();
    layout->setTodayHighlighted(true);
    EXPECT_TRUE(layout->isTodayHighlighted());
    EXPECT_EQ(view->calls, 3);
}

TEST(LayoutObject, SameFilterDoesNotInvalidate)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    // A new layout already has this filter with these options, so setting them is no change and
    // the value stays 0.
    layout->setEventFilter(EventFilter::any(), FilteringOptions());
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 0);
    // This filter matches no event, so the four events shown before must be gone after the pass.
    layout->setEventFilter(EventFilter::none(), FilteringOptions());
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 255);
    layout->performLayout();
    EXPECT_EQ(layout->positionedEventCount(), 0);
}

TEST(LayoutObject, UserChangeDropsOnlyChangedEventsFromTheCacheReloadDropsAll)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    // Put in by hand so that all three ids are surely in the cache, whatever the pass stored for
    // them.
    layout->cachedEventLayoutInfo.insert(EventID("e1"), { 1, 1, nullptr });
    layout->cachedEventLayoutInfo.insert(EventID("e2"), { 2, 2, nullptr });
    layout->cachedEventLayoutInfo.insert(EventID("e3"), { 3, 3, nullptr });

    DocumentChange change;
    change.origin = DocumentChange::ChangeOrigin::user(QStringLiteral("Edit"));
    // Only the old side of the change is filled in, and that is enough for e1 and e2 to lose their
    // entries. The change does not name e3, which keeps its own.
    change.eventChange.old = { eventFrom({ "e1", "A1", 2, 2 }), eventFrom({ "e2", "A1", 3, 10 }) };
    layout->applyDocumentChange(change);
    EXPECT_FALSE(layout->cachedEventLayoutInfo.contains(EventID("e1")));
    EXPECT_FALSE(layout->cachedEventLayoutInfo.contains(EventID("e2")));
    EXPECT_TRUE(layout->cachedEventLayoutInfo.contains(EventID("e3")));
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 255);

    DocumentChange reload;
    // This change names no event at all, yet the whole cache goes: the origin alone decides it.
    reload.origin = DocumentChange::ChangeOrigin::reloaded();
    layout->applyDocumentChange(reload);
    EXPECT_TRUE(layout->cachedEventLayoutInfo.isEmpty());
}

// Sets titles on events of a routed layout's document, as a user edit does.
void retitle(RoutedLayout& routed, const QList<std::pair<const char*, QString>>& titles)
{
    // All titles go into one update, so the document commits once however many pairs are given.
    routed.document->update(QStringLiteral("Edit"), [&](TimelineDocument::Mutation& m) {
        for (const auto& [id, title] : titles) {
            // A copy of the stored event, so everything but the title survives when it is put back
            // under the same id. The id must name an event of the document, as the lookup is
            // dereferenced directly.
            Event event = *routed.document->events().lookup(EventID(QString::fromLatin1(id)));
            event.title = RichText::fromString(title);
            m.addOrReplace(event);
        }
    });
}

// Reads the text from the label line that was set, not from the event's title, so a stale cached
// line would show. The result is empty when the event is not placed, has no text frame or has a
// frame without lines. A title that wraps gives only its first line, hence the one-word titles in
// the test.
QString firstLabelLine(const Layout& layout, const char* id)
{
    const std::optional<PositionedEvent> event = layout.positionedEvent(EventID(QString::fromLatin1(id)));
    if (!event || !event->textFrame || event->textFrame->lines.empty())
        return {};
    return event->textFrame->lines.front().line.ctline.attributedString().string();
}

TEST(LayoutObject, EditedTitleIsSetAgainAndCachedLabelsMatchAPassFromScratch)
{
    RoutedLayout routed;
    Layout& layout = *routed.layout;
    retitle(routed, { { "e1", QStringLiteral("First") }, { "e4", QStringLiteral("Fourth") } });
    layout.performLayout();
    ASSERT_EQ(firstLabelLine(layout, "e1"), QStringLiteral("First"));

    // Only e1 changes, so its label has to be set again while the unchanged e4 must keep the right
    // text.
    retitle(routed, { { "e1", QStringLiteral("Renamed") } });
    layout.performLayout();
    EXPECT_EQ(firstLabelLine(layout, "e1"), QStringLiteral("Renamed"));
    EXPECT_EQ(firstLabelLine(layout, "e4"), QStringLiteral("Fourth"));

    // A pass that reuses the cached label lines places every label exactly as
    // a pass that has to set them all anew.
    layout.invalidateLayout(Layout::LayoutInvalidations::everything);
    layout.performLayout();
    const QList<PositionedEvent> warm = layout.allPositionedEvents();
    layout.relayoutFromScratch();
    // The loop below walks the warm list only and would miss an event that just the pass from
    // scratch placed, so the sizes are compared first.
    ASSERT_EQ(layout.allPositionedEvents().size(), warm.size());
    for (const PositionedEvent& before : warm) {
        const std::optional<PositionedEvent> after = layout.positionedEvent(before.positionableEvent.id);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->textFrame, before.textFrame) << before.positionableEvent.id.rawValue().toStdString();
        EXPECT_EQ(after->intersectionBounds(), before.intersectionBounds());
    }
}

TEST(LayoutObject, DetachedCopyKeepsGeometryAndPostsNothing)
{
    RoutedLayout routed;
    routed.layout->performLayout();
    // Invalidated after its pass, the source has placed sections to copy and a pass still pending,
    // so the copy can show geometry and an invalid state together.
    routed.layout->invalidateLayout(255);
    Layout copy(Layout::Copying {}, *routed.layout);
    EXPECT_EQ(copy.contentOriginY(), 0.0);
    EXPECT_EQ(copy.layoutInvalidations().rawValue, 255);
    EXPECT_FALSE(copy.changePort().isAttached());
    EXPECT_EQ(copy.changePort().name(), QStringLiteral("<detached>"));
    // Compares addresses, not contents: the copy has a document object of its own.
    EXPECT_NE(&copy.document(), &routed.layout->document());
    EXPECT_EQ(copy.positionedSectionCount(), routed.layout->positionedSectionCount());

    // Taken before the copy's pass, which places all events and yet may add nothing to the source
    // router's list.
    const qsizetype posted = routed.changes.size();
    copy.performLayout();
    EXPECT_EQ(routed.changes.size(), posted);
    EXPECT_EQ(copy.positionedEventCount(), routed.layout->positionedEventCount());
}

TEST(LayoutObject, LayoutWithoutRouterStillLaysOut)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    EXPECT_FALSE(layout->changePort().isAttached());
    EXPECT_EQ(layout->changePort().name(), QStringLiteral("layout"));
    // e5 has no section in a document with sections: not shown.
    EXPECT_EQ(layout->positionedEventCount(), 4);
}

TEST(LayoutObject, DisplayStateRoundTripsOnAFreshLayout)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    layout->modifyTime([](TimeLayout& time) { time.setTimeScalePoints(123.5); });
    layout->setTodayHighlighted(true);
    layout->setHighlightRange(DateRange::range(jan(3), jan(9)));
    RestorableState state;
    layout->saveDisplayState(state);

    // A second layout over its own document, so whatever it shows of the first one's settings must
    // have come through the state.
    std::unique_ptr<Layout> fresh = laidOut(nestedSections, nestedEvents);
    fresh->applyDisplayState(state);
    EXPECT_EQ(fresh->time().timeScalePoints(), 123.5);
    EXPECT_EQ(fresh->time().config().id, layout->time().config().id);
    EXPECT_TRUE(fresh->isTodayHighlighted());
    EXPECT_EQ(fresh->highlightRange(), DateRange::range(jan(3), jan(9)));
    EXPECT_EQ(fresh->layoutInvalidations().rawValue, 255);

    // Applied again, as a window opening on a document laid out with it
    // does, it changes nothing and asks for no pass.
    fresh->performLayout();
    fresh->applyDisplayState(state);
    EXPECT_EQ(fresh->layoutInvalidations().rawValue, 0);
    // A new scale alone asks for the pass of a new axis.
    RestorableState zoomed = state;
    // Replaces the saved 123.5 and leaves the other values as the fresh layout already has them,
    // so the scale is the only difference.
    zoomed.setValue(std::optional(60.0), RestorableStateKeys::timeScalePoints);
    fresh->applyDisplayState(zoomed);
    EXPECT_EQ(fresh->layoutInvalidations().rawValue, Layout::LayoutInvalidations::timeLayout);
    EXPECT_EQ(fresh->time().timeScalePoints(), 60);
}

TEST(LayoutObject, DisplayStateScaleIsClampedAndBadValuesAreIgnored)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    const double before = layout->time().timeScalePoints();
    RestorableState bad;
    // Neither value can be read: "wide" is no number and "maybe" no boolean. The layout keeps the
    // scale and highlight it had.
    bad.decodeFromXML({ { QStringLiteral("time-unit-width"), QStringLiteral("wide") },
        { QStringLiteral("highlight-today"), QStringLiteral("maybe") } });
    layout->applyDisplayState(bad);
    EXPECT_EQ(layout->time().timeScalePoints(), before);
    EXPECT_FALSE(layout->isTodayHighlighted());

    RestorableState huge;
    // Unlike "wide", 5000 is a readable number. It lies above the valid range, so it is cut to the
    // upper bound and not ignored.
    huge.decodeFromXML({ { QStringLiteral("time-unit-width"), QStringLiteral("5000") } });
    layout->applyDisplayState(huge);
    EXPECT_EQ(layout->time().timeScalePoints(), layout->time().validTimeScalePointRange().upperBound);
}

TEST(LayoutObject, HighlightsAndTimeAxisTravelThroughTheDisplayStateAttributes)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    layout->setTodayHighlighted(true);
    layout->setHighlightRange(DateRange::range(DateValue(2024, 5, 2), DateValue(2024, 5, 9)));
    RestorableState saved;
    layout->saveDisplayState(saved);
    DisplayStateAttributes attributes;
    // Goes through strings and back, so the written form is tested as well as the values in
    // memory.
    saved.encodeForXML(attributes);
    EXPECT_EQ(attributes.value(QStringLiteral("highlight-today")), QStringLiteral("true"));
    // Month and day are padded to two digits: DateValue(2024, 5, 2) is written as 2024-05-02.
    EXPECT_EQ(attributes.value(QStringLiteral("highlight-range-from")), QStringLiteral("2024-05-02"));
    EXPECT_EQ(attributes.value(QStringLiteral("highlight-range-to")), QStringLiteral("2024-05-09"));

    std::unique_ptr<Layout> reopened = laidOut(nestedSections, nestedEvents);
    RestorableState read;
    read.decodeFromXML(attributes);
    reopened->applyDisplayState(read);
    EXPECT_TRUE(reopened->isTodayHighlighted());
    EXPECT_EQ(reopened->highlightRange(), layout->highlightRange());
    EXPECT_EQ(reopened->time().timeScalePoints(), layout->time().timeScalePoints());

    // Files of older versions name a time unit instead of a style.
    RestorableState legacy;
    legacy.decodeFromXML({ { QStringLiteral("time-unit"), QStringLiteral("week") } });
    reopened->applyDisplayState(legacy);
    EXPECT_EQ(reopened->time().config().id, TimeIndexStyle::weekID());
}

TEST(LayoutObject, AccessorsOverTheLastPass)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    // The top-level sections A and B have the indexes 0 and 1, so a new one gets 2. The nested A1
    // and A2 do not count.
    EXPECT_EQ(layout->indexPathForNewToplevelSection(), TreeIndexPath { 2 });
    ASSERT_TRUE(layout->topmostPositionedSection());
    EXPECT_EQ(layout->topmostPositionedSection()->section.id, SectionID("A"));
    // The cast picks the lookup by position over the one by SectionID. The sections A, A1, A2 and
    // B take the positions 0 to 3, so 4 is past the end.
    EXPECT_FALSE(layout->positionedSection(qsizetype(4)).has_value());
    EXPECT_EQ(layout->positionedSection(qsizetype(3))->section.id, SectionID("B"));
    // Two levels: A, and within it A1 and A2.
    EXPECT_EQ(layout->maximumGroupDepth(), 2);
}

} // namespace
} // namespace vellumark::test
