/*
 * Tests how the timeline body shows events and lets the user edit them: tool tips, accessibility
 * elements, the drag status label, inline title editing and attached images. The cases build on
 * one small in-memory document, which is wrapped in an editing context, hosted in a 900 by 500
 * view and opened on March 2020. Expected positions are read from the context's layout and
 * compared with what the body reports, so little depends on fixed pixel values. After a scroll or
 * a document change the tests settle the host or poll the event loop before reading results,
 * except where the effect has to be immediate. Title editing works on a document written to disk
 * and read back, because those tests also check the undo stack.
 */
#include "TimelineViewSupport.h"

#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/textviews/InlineTextView.h>
#include <VellumarkApp/timeline/DragStatusDisplay.h>
#include <VellumarkApp/timeline/EventAX.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>

#include <VellumarkCoreUI/overlays/AttachedImageView.h>
#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;

EventID eid(const char* text)
{
    return EventID(QString::fromLatin1(text));
}

// E1 "Launch" a point on 1 March 2020, E2 "Voyage" a span 2 ... 10 March
// (stored end exclusive), E3 "Locked" a locked point on 20 March, E4
// "Return" a point a year later; optionally with hidden dates.
std::unique_ptr<TimelineDocument> smallDocument(bool hideAllDates = false)
{
    return TimelineDocument::build([hideAllDates](TimelineDocument::Mutation& m) {
        const auto add = [&](const char* id, const char* title, DateValue start, DateValue end, bool locked) {
            Event event = Event::make(eid(id), std::nullopt, start, end);
            event.title = RichText::fromMultilineString(QString::fromLatin1(title));
            event.isLocked = locked;
            m.addOrReplace(event);
        };
        add("E1", "Launch", DateValue(2020, 3, 1), DateValue(2020, 3, 1), false);
        add("E2", "Voyage", DateValue(2020, 3, 2), DateValue(2020, 3, 10), false);
        add("E3", "Locked", DateValue(2020, 3, 20), DateValue(2020, 3, 20), true);
        add("E4", "Return", DateValue(2021, 3, 1), DateValue(2021, 3, 1), false);
        // The theme is set in the same build as the events, so a context made from the document
        // sees hidden dates from its first layout on.
        if (hideAllDates)
            m.updateTheme([](DocumentTheme& theme) { theme.documentStyle.hideAllDates = true; });
    });
}

// Makes a new document on every call, so a test can edit, select or delete without affecting
// another one.
std::shared_ptr<EditingContext> smallContext(bool hideAllDates = false)
{
    return EditingContext::forDocument(std::shared_ptr<TimelineDocument>(smallDocument(hideAllDates)));
}

// The layout's placement of an event.
PositionedEvent placed(const TimelineView& view, const EventID& id)
{
    // A missing event is reported as a test failure and replaced by an empty placement, so the
    // caller runs on without reading an empty optional. The result is a copy: after a scroll or a
    // layout change, call this again instead of keeping the old one.
    const std::optional<PositionedEvent> event = view.ec()->layout().positionedEvent(id);
    EXPECT_TRUE(event.has_value()) << id.rawValue().toStdString();
    return event.value_or(PositionedEvent {});
}

// Opens the view centred on 1 March 2020 at 1:1.
HostedTimelineView& openOnMarch(HostedTimelineView& hosted)
{
    RestorableState state;
    // With 8 March in the middle, E1 to E3 (1 to 20 March) fit into a view 900 wide, while E4, a
    // year later, lies outside. The accessibility test counts on exactly this set.
    state.setValue(std::optional(DateValue(2020, 3, 8)), CenterDateRestorableStateKey {});
    state.setValue(std::optional(0.0), VerticalScrollRestorableStateKey {});
    state.setValue(std::optional(1.0), MagnificationRestorableStateKey {});
    hosted.open(state);
    // Callers read placements and the visible area straight after this returns, so the host is
    // settled here and not in each test.
    hosted.settle();
    return hosted;
}

// Reads the three preferences when it is constructed and writes them back when it is destroyed,
// also when a failed ASSERT leaves the test early. The preferences are shared by the whole
// process, so declare the scope before the first change. Declared ahead of the hosted view, it is
// also destroyed after it, and the restored values no longer reach that view.
struct PreferenceScope {
    bool details = Preferences::shared().eventDetailsOnHover();
    bool reduceMotion = Preferences::shared().reduceMotion();
    double nudgeDelay = Preferences::shared().nudgeDateTipHideDelay();
    ~PreferenceScope()
    {
        Preferences::shared().setEventDetailsOnHover(details);
        Preferences::shared().setReduceMotion(reduceMotion);
        Preferences::shared().setNudgeDateTipHideDelay(nudgeDelay);
    }
};

// --- tool tips

TEST(TimelineBody, ToolTipsShowTheTitleOnlyWhenTheCanvasDoesNotShowAllOfIt)
{
    HostedTimelineView hosted(smallContext(), 900, 500);
    openOnMarch(hosted);
    TimelineView& view = *hosted.view;
    TimelineBodyNSView& body = *view.bodyView();
    const PositionedEvent launch = placed(view, eid("E1"));
    // These two conditions rule out both reasons for a tool tip, a shortened title and a clipped
    // event. The empty text expected below then means that the title can be read in full.
    ASSERT_FALSE(launch.textWasTruncated);
    ASSERT_TRUE(body.visibleRect().contains(launch.intersectionBounds()));
    EXPECT_EQ(body.toolTipText(Point { launch.timeBounds.midX(), launch.timeBounds.midY() }), QString())
        << "wholly readable on the canvas";
    EXPECT_EQ(body.toolTipText(Point { launch.intersectionBounds().minX() - 500, 5 }), QString())
        << "no event under the point";

    // Scroll so that the left edge of the view cuts through the event.
    view.scrollTo(launch.intersectionBounds().midX(), view.targetPosition().y, false);
    hosted.settle();
    // Looked up again after the scroll, so that the checks use the current layout.
    const PositionedEvent cut = placed(view, eid("E1"));
    ASSERT_FALSE(body.visibleRect().contains(cut.intersectionBounds()));
    // The left half of the event is now scrolled away, so the probe sits one unit inside its right
    // edge, which is still on screen.
    EXPECT_EQ(
        body.toolTipText(Point { cut.intersectionBounds().maxX() - 1, cut.intersectionBounds().midY() }),
        QStringLiteral("Launch"));
}

TEST(TimelineBody, ToolTipAreasFollowTheDetailsOnHoverPreferenceAtOnce)
{
    PreferenceScope scope;
    Preferences::shared().setEventDetailsOnHover(false);
    HostedTimelineView hosted(smallContext(), 900, 500);
    openOnMarch(hosted);
    TimelineBodyNSView& body = *hosted.view->bodyView();
    // The tool tip areas need not be there as soon as the view has settled, so the test waits for
    // them before it compares.
    ASSERT_TRUE(processEventsUntil([&] { return !body.toolTipRects().isEmpty(); }));
    const Rect launch = placed(*hosted.view, eid("E1")).intersectionBounds();
    EXPECT_TRUE(body.toolTipRects().contains(launch));

    // No event processing follows either change: the areas have to go and come back within the
    // setter call itself.
    Preferences::shared().setEventDetailsOnHover(true);
    EXPECT_TRUE(body.toolTipRects().isEmpty()) << "the details popover takes their place";
    Preferences::shared().setEventDetailsOnHover(false);
    EXPECT_TRUE(body.toolTipRects().contains(launch));
}

TEST(TimelineBody, PreparedAreaIsTheVisibleAreaWithAMarginAndFollowsScrolling)
{
    HostedTimelineView hosted(smallContext(), 900, 500);
    openOnMarch(hosted);
    TimelineView& view = *hosted.view;
    TimelineBodyNSView& body = *view.bodyView();
    // Being wider than the visible area is the sign that the margin has been prepared. Without
    // this wait the containment check could run before that.
    ASSERT_TRUE(
        processEventsUntil([&] { return body.preparedContentRect().width() > body.visibleRect().width(); }));
    EXPECT_TRUE(body.preparedContentRect().contains(body.visibleRect()));

    // A jump of 2000 is more than twice the view's width of 900, so the new visible area shares
    // nothing with the old one.
    view.scrollTo(view.targetPosition().x + 2000, view.targetPosition().y, false);
    hosted.settle();
    EXPECT_TRUE(body.preparedContentRect().contains(body.visibleRect()))
        << "scrolling past the prepared area prepares the new one";
}

// --- accessibility

QAccessibleInterface* bodyInterface(TimelineBodyNSView& body)
{
    // Qt keeps the interface in its own cache and owns it, so callers must not delete it.
    return QAccessible::queryAccessibleInterface(&body);
}

TEST(TimelineBody, VisibleEventsAreAccessibilityChildrenWithRoleIdentifierAndLabel)
{
    HostedTimelineView hosted(smallContext(), 900, 500);
    openOnMarch(hosted);
    TimelineBodyNSView& body = *hosted.view->bodyView();
    QAccessibleInterface* container = bodyInterface(body);
    ASSERT_NE(container, nullptr);

    // Gathered in child order, so the comparison below checks the order of the events as well as
    // which ones are exposed. The object name carries the kind and the id, such as "span.E2".
    QStringList ids;
    for (int i = 0; i < container->childCount(); ++i) {
        QAccessibleInterface* child = container->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(QAccessible::Description), QStringLiteral("Event"));
        EXPECT_EQ(child->parent(), container);
        ids.append(child->object()->objectName());
    }
    // The event a year later lies outside the view.
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("point.E1"), QStringLiteral("span.E2"), QStringLiteral("point.E3") }));

    // Child 1 is "Voyage", going by the order checked above. Its dates are fixed, so the label
    // must not mention today.
    const QString label = container->child(1)->text(QAccessible::Name);
    EXPECT_TRUE(label.startsWith(QStringLiteral("\u201CVoyage\u201D, "))) << label.toStdString();
    EXPECT_FALSE(label.contains(QStringLiteral("today")));
    // The frame is the event's on screen.
    const Rect inWindow = body.convertTo(placed(*hosted.view, eid("E2")).intersectionBounds(), nullptr);
    // The layout's rectangle goes from body to window and from there to the screen, where
    // accessibility frames are given. Those frames are in whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(
        container->child(1)->rect().left(), hosted.host->mapToGlobal(inWindow.toQRectF().topLeft()).x(), 1);
}

TEST(TimelineBody, AccessibilityElementsAreReusedUntilTheLayoutChangesAndFollowTheSelection)
{
    HostedTimelineView hosted(smallContext(), 900, 500);
    openOnMarch(hosted);
    TimelineView& view = *hosted.view;
    TimelineBodyNSView& body = *view.bodyView();
    ASSERT_FALSE(body.accessibilityChildren().isEmpty());
    EventAX* launch = body.eventAXCache().value(eid("E1"));
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->state().selected);

    // Changing the selection leaves the layout alone. The update that follows has to carry the new
    // state into the existing element and not build another one.
    view.ec()->modifySel([](Selection& sel) { sel.select(Selection::SelectedItem::event(eid("E1"))); });
    body.updateAccessibilityChildren(view.visibleBodyRect());
    EXPECT_EQ(body.eventAXCache().value(eid("E1")), launch) << "reused while the layout is unchanged";
    EXPECT_TRUE(launch->state().selected);

    // From here on the old pointer is only compared and no longer dereferenced, because its
    // element may be gone.
    body.layoutDidChange();
    body.updateAccessibilityChildren(view.visibleBodyRect());
    ASSERT_NE(body.eventAXCache().value(eid("E1")), nullptr);
    EXPECT_NE(body.eventAXCache().value(eid("E1")), launch) << "a layout change makes new elements";
}

TEST(TimelineBody, BodyOutsideAWindowKeepsItsAccessibilityChildren)
{
    ContextMenuManager menus;
    // Built directly and not through a hosted view, so the body belongs to no window. The menu
    // manager is declared first and therefore outlives the body that was given it.
    TimelineBodyNSView body(smallContext(), menus);
    body.setFrame({ 0, 0, 400, 300 });
    // The area asked for is much wider than the frame, yet no element may be made while there is
    // no window.
    body.updateAccessibilityChildren({ 0, 0, 10000, 300 });
    EXPECT_TRUE(body.accessibilityChildren().isEmpty());
    EXPECT_TRUE(body.eventAXCache().isEmpty());
}

// Collects the name-changed announcements while it lives.
struct AnnouncementProbe {
    // The announcer below captures nothing, so it finds the current probe's list through this
    // static pointer. That allows one probe at a time: a second one would take over the pointer
    // and clear it when it ends.
    static inline QList<QString>* seen = nullptr;
    QList<QString> names;
    // Member initialisers run before the constructor body, so this holds the announcer that was in
    // place before the probe installs its own.
    EventAX::Announcer previous = EventAX::announcer;

    AnnouncementProbe()
    {
        seen = &names;
        EventAX::announcer = [](QAccessibleEvent* event) {
            if (seen && event->type() == QAccessible::NameChanged) {
                if (QAccessibleInterface* iface = event->accessibleInterface(); iface && iface->object())
                    seen->append(iface->object()->objectName());
            }
        };
    }
    ~AnnouncementProbe()
    {
        // The old announcer goes back before the pointer is cleared, and both happen before the
        // list is destroyed, so no event can be written to a dead list.
        EventAX::announcer = previous;
        seen = nullptr;
    }
};

TEST(EventAX, NewElementAnnouncesItsTitleOnceAndAnUnchangedRefreshAnnouncesNothing)
{
    const std::shared_ptr<EditingContext> ec = smallContext();
    QWidget container;
    // Has to exist before the element, because constructing an element already announces its name.
    AnnouncementProbe probe;
    Event voyage = *ec->doc().events().lookup(eid("E2"));
    auto* element = new EventAX(voyage, ec, &container);
    EXPECT_EQ(probe.names, QList<QString> { QStringLiteral("span.E2") });
    EXPECT_EQ(element->axid(), QStringLiteral("span.E2"));

    element->refresh(voyage, false);
    EXPECT_EQ(probe.names.size(), 1) << "title and dates unchanged";
    // The title changes in the local copy and not in the document. The second announcement
    // therefore comes from the event handed to refresh.
    voyage.title = RichText::fromString(QStringLiteral("Odyssey"));
    element->refresh(voyage, false);
    EXPECT_EQ(probe.names.size(), 2);
    // Goes through Qt's accessibility registry, which drops its entry and deletes the interface
    // together. A plain delete would leave the registry with a dangling pointer. The element must
    // not be used after this.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
}

// One pair of date formulas with the identifier prefix they should give, and whether the label
// should end with the note about today's date.
struct LabelCase {
    std::string name;
    DateFormula start;
    DateFormula end;
    const char* prefix;
    bool followsToday;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventAXLabel : public ::testing::TestWithParam<LabelCase> { };

TEST_P(EventAXLabel, PrefixAndTodaySuffixFollowTheFormulas)
{
    const LabelCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = EditingContext::forDocument(
        std::shared_ptr<TimelineDocument>(TimelineDocument::build([&](TimelineDocument::Mutation& m) {
            // The dates passed here are the same for every case, so any difference in prefix or
            // label comes from the formulas set below.
            Event event = Event::make(eid("E9"), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1));
            event.title = RichText::fromString(QStringLiteral("Trip"));
            event.dateFormula = c.start;
            event.endFormula = c.end;
            m.addOrReplace(event);
        })));
    // Read back from the document, so the element is made from the event as it was stored.
    const std::optional<Event> event = ec->doc().events().lookup(eid("E9"));
    ASSERT_TRUE(event);
    QWidget container;
    auto* element = new EventAX(*event, ec, &container);
    EXPECT_EQ(element->axid(), QString::fromLatin1(c.prefix) + QStringLiteral("E9"));
    // A missing label becomes an empty string, which then fails the prefix check with no risk of
    // reading an empty optional.
    const QString label = element->accessibilityLabel().value_or(QString());
    EXPECT_TRUE(label.startsWith(QStringLiteral("\u201CTrip\u201D, ")));
    // Comparing the two truth values checks both directions: the note has to appear when a formula
    // uses today, and has to be absent when none does.
    EXPECT_EQ(label.endsWith(QStringLiteral(" (following today\u2019s date)")), c.followsToday)
        << label.toStdString();

    // The element itself is left alone. Its label has to disappear because the document no longer
    // holds the event.
    ec->doc().update(
        QStringLiteral("Delete"), [](const TimelineDocument::Mutation& m) { m.deleteEvent(eid("E9")); });
    EXPECT_FALSE(element->accessibilityLabel()) << "an element of a deleted event has no label";
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
}

// The cases separate two questions. Adding 0 days to the event's own start gives an end equal to
// the start, so it stays a "point." although its end is a computed formula. A start three days
// after today is also a "point.", but its label follows today. An end two weeks after today, with
// the start fixed in 2020, is a "span." that follows today.
INSTANTIATE_TEST_SUITE_P(Formulas, EventAXLabel,
    ::testing::Values(LabelCase { "plain_point", DateFormula::fromDateValue(DateValue(2020, 1, 1)),
                          DateFormula::eventStartDate(), "point.", false },
        LabelCase { "end_is_own_start_plus_nothing", DateFormula::fromDateValue(DateValue(2020, 1, 1)),
            DateFormula::adding(0, TimeUnit::day, DateFormula::eventStartDate()), "point.", false },
        LabelCase { "plain_span", DateFormula::fromDateValue(DateValue(2020, 1, 1)),
            DateFormula::fromDateValue(DateValue(2020, 2, 1)), "span.", false },
        LabelCase { "start_three_days_after_today",
            DateFormula::adding(3, TimeUnit::day, DateFormula::today()), DateFormula::eventStartDate(),
            "point.", true },
        LabelCase { "end_two_weeks_after_today", DateFormula::fromDateValue(DateValue(2020, 1, 1)),
            DateFormula::adding(2, TimeUnit::week, DateFormula::today()), "span.", true }),
    PrintedName {});

// --- drag status

struct DragStatusFixture {
    // Declared before the display, which is given pointers to this view and its body. Members are
    // destroyed in reverse order, so the display goes first.
    HostedTimelineView hosted;
    std::unique_ptr<DragStatusDisplay> display;

    explicit DragStatusFixture(bool hideAllDates = false)
        : hosted(smallContext(hideAllDates), 900, 500)
    {
        openOnMarch(hosted);
        display
            = std::make_unique<DragStatusDisplay>(hosted.view, hosted.view->bodyView(), hosted.view->ec());
        // Replaces the real mouse position with a fixed point inside the window, so the results
        // don't depend on where the pointer happens to be.
        display->pointerLocationInWindow = [] { return Point { 300, 200 }; };
    }

    // Makes the drag of a single event from the current layout, at the left edge and middle height
    // of its time bounds. The event has to be in the layout, since an unknown id fails the test in
    // placed().
    DragClipping clipping(const char* id, EventInjectionTrackPolicy policy) const
    {
        const PositionedEvent e = placed(*hosted.view, eid(id));
        return hosted.view->ec()->wholeLayout()->makeDragClipping(
            { eid(id) }, policy, std::nullopt, e.timeBounds.minX(), e.timeBounds.midY(), 0);
    }

    // Empty both when there is no label and when a label has no text. Tests that care about the
    // difference check the status view as well.
    QString shownText() const
    {
        return display->statusView() ? display->statusView()->text().string() : QString();
    }
};

// State and expectation are functions because the case list is built before any fixture exists.
// The state needs the fixture's layout to make its clipping, and the expected text needs the
// display's own formatter, so that both sides use the same date format.
struct StatusCase {
    std::string name;
    bool hideAllDates;
    std::function<TimelineVCState(const DragStatusFixture&)> state;
    // The expected text from the display's own formatter; empty: hidden.
    std::function<QString(const DateValueFormatter&)> expected;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragStatusText : public ::testing::TestWithParam<StatusCase> { };

TEST_P(DragStatusText, LabelTextForTheState)
{
    const StatusCase& c = GetParam();
    DragStatusFixture fixture(c.hideAllDates);
    fixture.display->show(c.state(fixture));
    EXPECT_EQ(fixture.shownText(), c.expected(fixture.display->dvf()));
    // An empty expected text means that there must be no label at all, not just a blank one.
    EXPECT_EQ(fixture.display->statusView() != nullptr, !c.expected(fixture.display->dvf()).isEmpty());
}

using Policy = EventInjectionTrackPolicy;
using S = TimelineVCState;

INSTANTIATE_TEST_SUITE_P(States, DragStatusText,
    ::testing::Values(
        StatusCase { "dragging_default_policy", false,
            [](const DragStatusFixture& f) {
                // Making a row just to avoid an overlap is the default and adds no note, so the
                // dates stand alone.
                return S { S::DraggingEvent { f.clipping("E2", Policy::createNewTrackToAvoidSpanOverlap) } };
            },
            [](const DateValueFormatter& dvf) -> QString {
                return dvf.rangeString(DateRange(DateValue(2020, 3, 2), DateValue(2020, 3, 10)));
            } },
        StatusCase { "dragging_new_row", false,
            [](const DragStatusFixture& f) {
                // The policy that always makes a new row adds its note after the dates, joined by
                // a comma.
                return S { S::DraggingEvent { f.clipping("E1", Policy::createNewTrackAlways) } };
            },
            [](const DateValueFormatter& dvf) -> QString {
                return dvf.rangeString(DateRange(DateValue(2020, 3, 1), DateValue(2020, 3, 1)))
                    + QStringLiteral(", creating new row");
            } },
        StatusCase { "dragging_locked_event", false,
            [](const DragStatusFixture& f) {
                // Using the existing row would normally add "allowing overlap". For a locked event
                // the lock note takes its place.
                return S { S::DraggingEvent { f.clipping("E3", Policy::useExistingTrack) } };
            },
            [](const DateValueFormatter& dvf) -> QString {
                return dvf.rangeString(DateRange(DateValue(2020, 3, 20), DateValue(2020, 3, 20)))
                    + QStringLiteral(", locked");
            } },
        StatusCase { "hidden_dates_overlap_note_alone", true,
            [](const DragStatusFixture& f) {
                // Without dates the note is the whole text, so it comes without the leading comma
                // seen in the other cases.
                return S { S::PlacingNewEvent {
                    f.clipping("E1", Policy::useExistingTrack), std::nullopt, false } };
            },
            [](const DateValueFormatter&) -> QString { return QStringLiteral("allowing overlap"); } },
        StatusCase { "hidden_dates_default_policy_hides", true,
            [](const DragStatusFixture& f) {
                // Hidden dates and a policy without a note leave nothing to say, so the label is
                // hidden.
                return S { S::DraggingEvent { f.clipping("E1", Policy::createNewTrackToAvoidSpanOverlap) } };
            },
            [](const DateValueFormatter&) -> QString { return QString(); } },
        StatusCase { "hidden_dates_locked", true,
            [](const DragStatusFixture& f) {
                // With the dates hidden, the lock message is worded to stand on its own instead of
                // being the suffix ", locked".
                return S { S::DragLock { f.clipping("E3", Policy::createNewTrackToAvoidSpanOverlap) } };
            },
            [](const DateValueFormatter&) -> QString { return QStringLiteral("Event locked"); } },
        StatusCase { "resizing_end_shows_last_day", false,
            [](const DragStatusFixture& f) {
                return S { S::ResizingEvent {
                    LayoutEdge::end, f.clipping("E2", Policy::createNewTrackAlways) } };
            },
            [](const DateValueFormatter& dvf) -> QString {
                // "Voyage" is stored with the exclusive end 10 March. Resizing that edge shows the
                // last day it covers, 9 March, as a single date and not as a range.
                return dvf.string(DateValue(2020, 3, 9), DateValueRole::pointInTime)
                    + QStringLiteral(", creating new row");
            } },
        StatusCase { "ad_hoc_range_ascending", false,
            [](const DragStatusFixture&) {
                // The range is given backwards, from 9 to 3 March, as when the user drags to the
                // left. The label has to put the earlier date first.
                return S { S::SelectingAdHocHighlightRange { DateValue(2020, 3, 9), DateValue(2020, 3, 3) } };
            },
            [](const DateValueFormatter& dvf) -> QString {
                return dvf.rangeString(DateRange(DateValue(2020, 3, 3), DateValue(2020, 3, 9)));
            } },
        StatusCase { "ad_hoc_range_with_hidden_dates", true,
            [](const DragStatusFixture&) {
                return S { S::SelectingAdHocHighlightRange { DateValue(2020, 3, 9), DateValue(2020, 3, 3) } };
            },
            [](const DateValueFormatter&) -> QString { return QString(); } },
        StatusCase { "nothing_dragged", false,
            [](const DragStatusFixture&) { return S { S::DraggingEvent { DragClipping {} } }; },
            [](const DateValueFormatter&) -> QString { return QString(); } },
        StatusCase { "normal_state", false, [](const DragStatusFixture&) { return S {}; },
            [](const DateValueFormatter&) -> QString { return QString(); } }),
    PrintedName {});

struct PlacementCase {
    std::string name;
    // Where the point lies, as fractions of the visible area.
    double fx;
    double fy;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragStatusPlacement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(DragStatusPlacement, LabelStaysInsideTheVisibleArea)
{
    DragStatusFixture fixture;
    TimelineBodyNSView& body = *fixture.hosted.view->bodyView();
    const Rect v = body.visibleRect();
    // Fractions outside 0 to 1 are allowed. The label hangs 5 below its point, so a point exactly
    // on the top edge would not test that edge. At -0.05 in an area 400 high, the point is 20
    // above the top and the label would start 15 outside, so it has to be moved down.
    const Point p { v.minX() + GetParam().fx * v.width(), v.minY() + GetParam().fy * v.height() };
    AttributedString text;
    text.append(QStringLiteral("1 March 2020 \u2013 9 March 2020"), fixture.display->strongAttributes());
    fixture.display->place(text, p);
    ASSERT_NE(fixture.display->statusView(), nullptr);
    const Rect frame = fixture.display->statusView()->frame();
    // The label's frame is in the timeline view's coordinates, so the body's visible area is
    // converted to those before the two are compared.
    const Rect visible = body.convertTo(v, fixture.hosted.view);
    // The negative inset makes the area slightly larger, so rounding at an edge doesn't count as
    // sticking out.
    EXPECT_TRUE(visible.insetBy(-0.01, -0.01).contains(frame))
        << "frame " << frame.minX() << "," << frame.minY() << " " << frame.width() << "x" << frame.height();
}

INSTANTIATE_TEST_SUITE_P(Edges, DragStatusPlacement,
    ::testing::Values(PlacementCase { "middle", 0.5, 0.5 }, PlacementCase { "top_left", 0.0, -0.05 },
        PlacementCase { "bottom_edge", 0.5, 1.0 }, PlacementCase { "right_edge", 1.0, 0.5 },
        PlacementCase { "bottom_right", 1.0, 1.0 }),
    PrintedName {});

TEST(DragStatusDisplay, LabelIsCentredFiveBelowThePoint)
{
    DragStatusFixture fixture;
    TimelineBodyNSView& body = *fixture.hosted.view->bodyView();
    const Rect v = body.visibleRect();
    // In the middle of the visible area the label is far from every edge, so nothing pushes it
    // away from its normal place.
    const Point p { v.midX(), v.midY() };
    AttributedString text;
    text.append(QStringLiteral("creating new row"), fixture.display->strongAttributes());
    fixture.display->place(text, p);
    const Point q = body.convertTo(p, fixture.hosted.view);
    const Rect frame = fixture.display->statusView()->frame();
    EXPECT_NEAR(frame.midX(), q.x, 0.01);
    EXPECT_NEAR(frame.minY(), q.y + 5, 0.01);
}

TEST(DragStatusDisplay, FlashOutlivesTheNormalStateUntilItsTimerEnds)
{
    PreferenceScope scope;
    Preferences::shared().setReduceMotion(true);
    // A short delay keeps the wait below brief. Both preferences are set before the display is
    // made.
    Preferences::shared().setNudgeDateTipHideDelay(0.05);
    DragStatusFixture fixture;
    fixture.display->flash(eid("E1"), Policy::useExistingTrack);
    ASSERT_NE(fixture.display->statusView(), nullptr);
    EXPECT_TRUE(fixture.display->isFlashing());
    EXPECT_TRUE(fixture.shownText().endsWith(QStringLiteral(", allowing overlap")));
    // Showing the normal state hides the label of a drag, but it must not cut a running flash
    // short.
    fixture.display->show(TimelineVCState {});
    EXPECT_NE(fixture.display->statusView(), nullptr) << "a running flash keeps its label";
    // The label is taken away from the event loop, so the test has to keep it running until that
    // happens.
    EXPECT_TRUE(processEventsUntil([&] { return fixture.display->statusView() == nullptr; }));
    EXPECT_FALSE(fixture.display->isFlashing());
}

TEST(DragStatusDisplay, FlashOfAnEventTheLayoutDoesNotShowDoesNothing)
{
    DragStatusFixture fixture;
    fixture.display->flash(eid("E404"), Policy::useExistingTrack);
    EXPECT_EQ(fixture.display->statusView(), nullptr);
    EXPECT_FALSE(fixture.display->isFlashing());
}

// --- inline title editing

// A document read from a file, so that edits are undoable, shown in a timeline view.
struct EditableTimeline {
    // Declared before the hosted view, so the view is destroyed first and its document outlives
    // it.
    std::shared_ptr<TimelineNSDocument> document;
    std::unique_ptr<HostedTimelineView> hosted;

    EditableTimeline()
    {
        const QString folder = makeScratchFolder(QStringLiteral("body"));
        const QString path
            = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")), *smallDocument());
        DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
        EXPECT_TRUE(read.loaded);
        document = TimelineNSDocument::make();
        // The loaded content is moved into the document, so the read result must not be used
        // afterwards.
        document->readFromLoaded(std::move(*read.loaded), TimelineNSDocument::typeNameForPath(path), path);
        hosted = std::make_unique<HostedTimelineView>(document->editingContext(), 900, 500);
        openOnMarch(*hosted);
    }

    TimelineBodyNSView& body() const { return *hosted->view->bodyView(); }
    // Reads the document and not the editor, so text that is still being typed doesn't show here.
    // An event that is gone gives an empty string.
    QString title(const char* id) const
    {
        const std::optional<Event> event = document->ec().doc().events().lookup(eid(id));
        return event ? event->title.string() : QString();
    }
    // Asks the body on every call, because beginning and ending an edit change which editor
    // exists. Null means that no title is being edited.
    QTextEdit* editor() const
    {
        const auto editing = body().inlineEventTitleEditing();
        return editing ? editing->second->textView() : nullptr;
    }
};

TEST(InlineTitleEditing, ReturnCommitsOneRenameThatUndoes)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E2"));
    QTextEdit* editor = timeline.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Voyage"));
    // The canvas leaves out the title while the editor shows it, so the two are not drawn on top
    // of each other.
    EXPECT_TRUE(timeline.body().eventsWithSuppressedTitles().contains(eid("E2")));
    EXPECT_TRUE(editor->isVisible());

    // The result is exactly "Odyssey", so typing has to replace the old title. That works because
    // the whole text is selected when editing begins.
    QTest::keyClicks(editor, QStringLiteral("  Odyssey "));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(timeline.title("E2"), QStringLiteral("Odyssey")) << "white space trimmed";
    // The edit is over once Return is handled, so the editor pointer above must not be used from
    // here on.
    EXPECT_FALSE(timeline.body().inlineEventTitleEditing());
    EXPECT_TRUE(timeline.body().eventsWithSuppressedTitles().isEmpty());
    EXPECT_EQ(timeline.document->undoManager().undoActionName(), QStringLiteral("Rename Event"));

    QCoreApplication::processEvents();
    timeline.document->undoManager().undo();
    EXPECT_EQ(timeline.title("E2"), QStringLiteral("Voyage"));
    // Ten characters were typed, yet a single undo empties the stack: keystrokes in the editor add
    // no undo steps to the document.
    EXPECT_FALSE(timeline.document->undoManager().canUndo()) << "the rename was one step";
}

TEST(InlineTitleEditing, EscapeRestoresTheTitleAndChangesNothing)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E1"));
    ASSERT_NE(timeline.editor(), nullptr);
    QTest::keyClicks(timeline.editor(), QStringLiteral("Oops"));
    QTest::keyClick(timeline.editor(), Qt::Key_Escape);
    EXPECT_FALSE(timeline.body().inlineEventTitleEditing());
    EXPECT_EQ(timeline.title("E1"), QStringLiteral("Launch"));
    EXPECT_FALSE(timeline.document->undoManager().canUndo());
}

TEST(InlineTitleEditing, BeginningASecondTitleSavesTheFirst)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E1"));
    QTest::keyClicks(timeline.editor(), QStringLiteral("Liftoff"));
    // Nothing ends the first edit explicitly. Beginning the second one has to commit it before the
    // new editor takes over.
    timeline.body().beginInlineTitleEditing(eid("E2"));
    EXPECT_EQ(timeline.title("E1"), QStringLiteral("Liftoff"));
    EXPECT_EQ(timeline.document->undoManager().undoActionName(), QStringLiteral("Rename Event"));
    ASSERT_TRUE(timeline.body().inlineEventTitleEditing());
    EXPECT_EQ(timeline.body().inlineEventTitleEditing()->first, eid("E2"));
    // Only one title can be edited at a time, so E1 has to be drawn again when E2 is suppressed.
    EXPECT_EQ(timeline.body().eventsWithSuppressedTitles(), QSet<EventID> { eid("E2") });
}

TEST(InlineTitleEditing, AnEventThatIsNotInTheDocumentIsNotEdited)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E404"));
    EXPECT_FALSE(timeline.body().inlineEventTitleEditing());
    EXPECT_TRUE(timeline.body().eventsWithSuppressedTitles().isEmpty());
}

TEST(InlineTitleEditing, DeletingTheEditedEventEndsEditingWithoutARename)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E2"));
    QTest::keyClicks(timeline.editor(), QStringLiteral("Lost"));
    timeline.document->ec().doc().update(QStringLiteral("Delete Event"),
        [](const TimelineDocument::Mutation& m) { m.deleteEvent(eid("E2")); });
    // Lets the layout catch up with the deletion. That is how the body finds out that the edited
    // event is gone, and it has to drop the typed text.
    timeline.hosted->settle();
    EXPECT_FALSE(timeline.body().inlineEventTitleEditing());
    EXPECT_TRUE(timeline.body().eventsWithSuppressedTitles().isEmpty());
    // The deletion is still the newest undo step, so no rename was recorded after it.
    EXPECT_EQ(timeline.document->undoManager().undoActionName(), QStringLiteral("Delete Event"));
}

TEST(InlineTitleEditing, CommittingForAnEventDeletedMeanwhileDropsTheText)
{
    EditableTimeline timeline;
    timeline.body().beginInlineTitleEditing(eid("E2"));
    QTest::keyClicks(timeline.editor(), QStringLiteral("Lost"));
    // Deleted before any layout pass could notice.
    timeline.document->ec().doc().update(QStringLiteral("Delete Event"),
        [](const TimelineDocument::Mutation& m) { m.deleteEvent(eid("E2")); });
    // Asks for a commit while the body still believes that the event exists. The commit has to
    // check the document first, since writing back a kept copy of the event would restore it.
    timeline.body().endInlineTitleEditing(true);
    EXPECT_FALSE(timeline.document->ec().doc().events().contains(eid("E2")))
        << "not brought back by the rename";
    EXPECT_EQ(timeline.document->undoManager().undoActionName(), QStringLiteral("Delete Event"));
}

TEST(InlineTitleEditing, EditorLiesOverTheDrawnTitle)
{
    EditableTimeline timeline;
    TimelineBodyNSView& body = timeline.body();
    const PositionedEvent launch = placed(*timeline.hosted->view, eid("E1"));
    ASSERT_TRUE(launch.textFrame);
    body.beginInlineTitleEditing(eid("E1"));
    QTextEdit* editor = timeline.editor();
    ASSERT_NE(editor, nullptr);
    // The title's frame is in the body's own coordinates and the editor is a widget, so the frame
    // is mapped to widget coordinates first. Widgets sit on whole pixels, hence the tolerance of
    // 1.
    const QPointF at = body.boundsToWidget().map(launch.textFrame->frame.toQRectF().topLeft());
    const QPoint placedAt = editor->mapTo(&body, QPoint(0, 0));
    EXPECT_NEAR(placedAt.x(), at.x(), 1.0);
    EXPECT_NEAR(placedAt.y(), at.y(), 1.0);
}

// While a title is edited, its old outline stays away, also when the layout
// changes under the editor: it would stay at the old title's size while the
// typed text runs past it.
TEST(InlineTitleEditing, TheOldTitlesOutlineStaysAwayWhenTheLayoutChanges)
{
    EditableTimeline timeline;
    TimelineBodyNSView& body = timeline.body();
    Selection selection;
    selection.select(Selection::SelectedItem::event(eid("E2")));
    timeline.document->ec().setSel(selection);
    // The outline is drawn some time after the selection changes. Without the wait, the first
    // measurement could find no shapes.
    ASSERT_TRUE(runUntil([&] { return !body.selectionView()->shapes().empty(); }));
    // Joins the bounds of all shapes in the overlay. The empty starting rectangle adds nothing to
    // the union, so no shapes give an empty result.
    const auto outlined = [&] {
        QRectF bounds;
        for (const DrawnPath& shape : body.selectionView()->shapes())
            bounds |= shape.path.boundingRect();
        return bounds;
    };
    const QRectF selected = outlined();
    body.beginInlineTitleEditing(eid("E2"));
    const QRectF editing = outlined();
    // Shows that the title really adds to the outline's width. Without that difference the
    // comparisons after the layout change would prove nothing.
    ASSERT_LT(editing.width(), selected.width()) << "the title's outline goes while it is edited";
    // Called directly, to rebuild the outline while the editor is still open.
    body.layoutDidChange();
    const QRectF after = outlined();
    EXPECT_DOUBLE_EQ(after.left(), editing.left());
    EXPECT_DOUBLE_EQ(after.width(), editing.width()) << "the title's outline came back";
}

// --- attached images

using ObjectID = DocumentElementID<EmbeddedObject>;

const QColor imageGreen(0, 160, 0);

// The small document with a plain green 100 by 50 picture, 40 points wide,
// hanging 40 points right of the start of "Voyage".
std::shared_ptr<EditingContext> contextWithImage()
{
    const std::shared_ptr<TimelineDocument> events = smallDocument();
    // The lambda holds the shared document by value, so the events stay alive until the builder
    // has run.
    return EditingContext::building(true, [events] {
        TimelineDocument::BuilderElements elements;
        for (const Event& event : events->events().inOrder())
            elements.append({ event });
        QImage pixels(100, 50, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before use.
        pixels.fill(imageGreen);
        EmbeddedObject picture;
        picture.id = ObjectID(QStringLiteral("O1"));
        // Tied to the start of "Voyage", so the picture gets its place from that event and needs
        // no position of its own.
        picture.anchor = { eid("E2"), EmbeddedObject::PositionInEvent::start };
        picture.width = 40;
        picture.image = std::make_shared<const BitmapImage>(
            ImageID(QStringLiteral("green.png"), false), pixels, ImageOrientation::up);
        elements.append({ picture });
        return elements;
    });
}

TEST(TimelineBody, AttachedImageIsAViewBeneathTheSelectionOverlayThatDrawsThePicture)
{
    HostedTimelineView hosted(contextWithImage(), 900, 500);
    openOnMarch(hosted);
    TimelineBodyNSView& body = *hosted.view->bodyView();
    const std::optional<PositionedImage> image
        = positionedImage(body.ec()->wholeLayout()->positionedImages, ObjectID(QStringLiteral("O1")));
    ASSERT_TRUE(image);
    ASSERT_TRUE(body.visibleRect().contains(image->rect));

    const auto& views = body.imageViewManager().views();
    // Has to hold before the first view is taken from the map, since an empty map has none to
    // give.
    ASSERT_EQ(views.size(), 1u);
    AttachedImageView* shown = views.begin()->second;
    EXPECT_EQ(shown->superview(), &body);
    EXPECT_EQ(shown->frame(), image->rect);
    ASSERT_TRUE(shown->positionedImage());
    EXPECT_EQ(shown->positionedImage()->id(), image->id());
    EXPECT_TRUE(shown->isVisible());
    // Later subviews are drawn above earlier ones, so a smaller index means further back. The
    // superview check above shows that the image view is a child of the body, so its index is not
    // the -1 of a missing view.
    const QList<CocoaView*> subviews = body.subviews();
    EXPECT_LT(subviews.indexOf(shown), subviews.indexOf(body.selectionView())) << "beneath the overlay";

    // The canvas leaves pictures out: this colour comes from the image view.
    const QImage window = hosted.host->grab().toImage();
    const Point middle = body.convertTo(Point { image->rect.midX(), image->rect.midY() }, nullptr);
    const QColor pixel = window.pixelColor(int(middle.x), int(middle.y));
    // The picture is scaled when drawn, so each colour channel may differ by up to 8. Green, for
    // example, may be anything from 152 to 168.
    EXPECT_NEAR(pixel.red(), imageGreen.red(), 8);
    EXPECT_NEAR(pixel.green(), imageGreen.green(), 8);
    EXPECT_NEAR(pixel.blue(), imageGreen.blue(), 8);
}

TEST(TimelineBody, ImageViewsFollowTheirImagesAndGoWithThem)
{
    std::shared_ptr<EditingContext> ec = contextWithImage();
    HostedTimelineView hosted(ec, 900, 500);
    openOnMarch(hosted);
    TimelineBodyNSView& body = *hosted.view->bodyView();
    ASSERT_EQ(body.imageViewManager().views().size(), 1u);
    // A QPointer turns null when its object is destroyed, so the last check can tell whether the
    // view was really deleted and not just taken out of the map.
    const QPointer<AttachedImageView> shown = body.imageViewManager().views().begin()->second;
    const Rect before = shown->frame();

    // Moves the picture down by 30 in the document. The view is at magnification 1, so its frame
    // has to move by the same 30.
    ec->doc().update(QStringLiteral("Move Image"), [](const TimelineDocument::Mutation& m) {
        m.transformEmbeddedObjects([](EmbeddedObject object) {
            object.offsetFromAnchor.y += 30;
            return object;
        });
    });
    hosted.settle();
    ASSERT_EQ(body.imageViewManager().views().size(), 1u);
    // A moved picture has to keep its view and only get a new frame. Replacing the view would also
    // make the pointer null before the deletion is tested.
    EXPECT_EQ(body.imageViewManager().views().begin()->second, shown.data()) << "the view is kept";
    EXPECT_DOUBLE_EQ(shown->frame().minY(), before.minY() + 30);

    ec->doc().update(QStringLiteral("Delete Image"), [](const TimelineDocument::Mutation& m) {
        m.deleteEmbeddedObjects({ ObjectID(QStringLiteral("O1")) });
    });
    hosted.settle();
    EXPECT_TRUE(body.imageViewManager().views().empty());
    EXPECT_TRUE(shown.isNull());
}

} // namespace
