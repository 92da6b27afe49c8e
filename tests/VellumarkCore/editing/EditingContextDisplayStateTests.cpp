/*
 * Checks what an editing context saves to a RestorableState and takes back from it: the editing
 * flag, the selection and the event filter, next to the view values that its layout handles. Tests
 * build a small context, act on it, then read the context, its layout or an encoded form of the
 * state. Further tests cover the formatter pool, scrolling to a date range, track lookup for
 * summaries and error alerts. Where a host is called for, those defined here extend QuietHost,
 * which drops requests, and override just the calls they record.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/elements/InputError.h>

#include <Platform/errors/Error.h>

#include <support/LogProbe.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Two point events on 1 and 2 March 2021. Both match a filter for points, and E9 names no event
// here, which the restore test relies on.
std::shared_ptr<EditingContext> displayStateContext()
{
    return contextWith({ Element { pointEvent("E1", 3, 1) }, Element { pointEvent("E2", 3, 2) } });
}

TEST(EditingContextDisplayState, SavesFlagSelectionAndFilter)
{
    auto ec = displayStateContext();
    // E2 goes before E1 so that the saved list shows the order of the selection, not that of the
    // document.
    ec->setSel(selectionOf({ ev("E2"), ev("E1") }));
    // Storing the filter is enough for saving, which reads the context's input and not the
    // layout's filter. The default-made options carry no hide flag, hence the false expected at
    // the end.
    ec->setEventFilter({ u"point"_s, EventFilter::isType(EventDurationType::point), FilteringOptions() });
    RestorableState state;
    ec->saveRestorableState(state);
    // The two encodings carry different parts of one state: the property list gets the flag and
    // the selection, while the attributes get the filter string and the view values.
    QVariantMap plist;
    state.encodeForPlist(plist);
    EXPECT_EQ(plist.value(u"editing"_s), QVariant(true));
    EXPECT_EQ(plist.value(u"selection"_s), QVariant(QStringList { u"e:E2"_s, u"e:E1"_s }));
    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    EXPECT_EQ(attributes,
        (DisplayStateAttributes { { u"filter"_s, u"point"_s }, { u"highlight-today"_s, u"false"_s },
            { u"index-style-id"_s, u"#month"_s }, { u"time-unit-width"_s, u"50.0"_s } }))
        << "a false hide-empty flag writes no attribute; the layout adds its share";
    // The state holds an explicit false here, which is not the same as no value: a restore that
    // finds no value hides empty sections.
    EXPECT_EQ(state.value(EventFilterHideEmptySectionsRestorableStateKey {}), false);
}

TEST(EditingContextDisplayState, AnyFilterAndEmptyOrHugeSelectionsAreNotSaved)
{
    auto ec = displayStateContext();
    RestorableState state;
    // An old string is put in first, so the nullopt below proves that saving without a filter
    // clears the key. Merely skipping it would leave "old" behind.
    state.setValue(std::optional(u"old"_s), EventFilterStringRestorableStateKey {});
    ec->saveRestorableState(state);
    EXPECT_EQ(state.value(EventFilterStringRestorableStateKey {}), std::nullopt);
    // Without a stored filter the context has the options of EventFilterInput::empty(), and these
    // include hiding.
    EXPECT_EQ(state.value(EventFilterHideEmptySectionsRestorableStateKey {}), true);
    QVariantMap empty;
    state.encodeForPlist(empty);
    EXPECT_FALSE(empty.contains(u"selection"_s));

    Selection many;
    QList<Selection::SelectedItem> items;
    // Ids E0 to E100 make 101 items, one more than is saved. Most of them name no event, but
    // setSel does not prune, so the full number reaches the save.
    for (int i = 0; i < 101; ++i)
        items.append(Selection::SelectedItem::event(Selection::EventID(u"E%1"_s.arg(i))));
    many.selectContentsOf(items);
    ec->setSel(many);
    ec->saveRestorableState(state);
    QVariantMap plist;
    state.encodeForPlist(plist);
    EXPECT_FALSE(plist.contains(u"selection"_s));
    // With E100 gone, 100 items remain, and the key keeps them all. They go straight into the
    // state here, not through the context.
    items.removeLast();
    state.setValue(std::optional(items), SelectionRestorableStateKey {});
    EXPECT_EQ(state.value(SelectionRestorableStateKey {})->size(), 100);
}

TEST(EditingContextDisplayState, RestoreAppliesLayoutFlagFilterAndSelection)
{
    auto ec = displayStateContext();
    // The record leaves out the flag for hiding empty sections, so that the default taken in its
    // absence can be checked below.
    RestorableState state;
    state.setValue(std::optional(false), IsEditingRestorableStateKey {});
    state.setValue(std::optional(u"point"_s), EventFilterStringRestorableStateKey {});
    // E9 is not in the document. It is restored with the rest and then pruned, which the published
    // order at the end makes visible.
    state.setValue(
        std::optional(QList<Selection::SelectedItem> { ev("E9"), ev("E1") }), SelectionRestorableStateKey {});
    state.setValue(std::optional(TimeIndexStyle::dayID().rawValue()), RestorableStateKeys::timeIndexConfig);
    state.setValue(std::optional(30.0), RestorableStateKeys::timeScalePoints);
    QStringList order;
    Subscription s
        = ec->selPublisher().subscribe([&](const Selection& sel) { order.append(sel.debugDescription()); });
    // Subscribing hands over the current selection at once. Clearing drops that value, so the list
    // holds only what the restore publishes.
    order.clear();
    ec->restoreRestorableState(state);
    const Layout& layout = layoutOf(*ec);
    EXPECT_EQ(layout.time().config().id, TimeIndexStyle::dayID());
    EXPECT_EQ(layout.time().timeScalePoints(), 30);
    EXPECT_FALSE(ec->isEditing());
    const EventFilterInput filter = ec->eventFilter();
    EXPECT_EQ(filter.string, u"point"_s);
    // The restored string has been parsed into a real filter, not just stored as text beside a
    // filter that lets everything through.
    EXPECT_NE(filter.filter, EventFilter::any());
    EXPECT_EQ(filter.options, FilteringOptions::hideSectionsWithoutMatches) << "no flag means hide";
    // Restoring also applies the filter to the layout, unlike setEventFilter, which only stores
    // it.
    EXPECT_EQ(layout.currentEventFilter(), filter.filter);
    EXPECT_EQ(layout.filteringOptions(), FilteringOptions::hideSectionsWithoutMatches);
    EXPECT_EQ(ec->sel(), selectionOf({ ev("E1") }));
    // The selection is published twice: first as recorded, then without the item the document
    // lacks. A subscriber must therefore cope with ids that have no event.
    EXPECT_EQ(order, (QStringList { u"[e:E9, e:E1]"_s, u"[e:E1]"_s }));
}

TEST(EditingContextDisplayState, TemplateRecordAppliesOnlyTheLayoutShare)
{
    auto ec = displayStateContext();
    // The selection differs from the one in the record, so the last check would fail if the
    // record's selection were applied.
    ec->setSel(selectionOf({ ev("E2") }));
    RestorableState state;
    state.setValue(std::optional(false), IsEditingRestorableStateKey {});
    state.setValue(std::optional(u"point"_s), EventFilterStringRestorableStateKey {});
    state.setValue(
        std::optional(QList<Selection::SelectedItem> { ev("E1") }), SelectionRestorableStateKey {});
    state.setValue(std::optional(30.0), RestorableStateKeys::timeScalePoints);
    // With this mark the restore passes over the flag, the filter and the selection, and these
    // keep the values they had. The time scale still reaches the layout.
    state.isFromTemplate = true;
    ec->restoreRestorableState(state);
    EXPECT_EQ(layoutOf(*ec).time().timeScalePoints(), 30);
    EXPECT_EQ(layoutOf(*ec).currentEventFilter(), EventFilter::any());
    EXPECT_TRUE(ec->isEditing());
    EXPECT_EQ(ec->eventFilter(), EventFilterInput::empty());
    EXPECT_EQ(ec->sel(), selectionOf({ ev("E2") }));
}

TEST(EditingContextDisplayState, UnparsableFilterIsLoggedAndLeftAlone)
{
    auto ec = displayStateContext();
    RestorableState state;
    // The parenthesis is never closed, so the string does not parse as a filter.
    state.setValue(std::optional(u"(a"_s), EventFilterStringRestorableStateKey {});
    // The log may already hold this message from earlier, so the test compares counts and does not
    // expect a total of one.
    const int before = timesLogged(u"|LOG] could not apply restored filter: "_s);
    ec->restoreRestorableState(state);
    EXPECT_EQ(ec->eventFilter(), EventFilterInput::empty());
    EXPECT_EQ(layoutOf(*ec).currentEventFilter(), EventFilter::any());
    int after = 0;
    // An entry carries its own count, so repeats are added up by that number and not by the number
    // of entries.
    for (const auto& entry : loggedEntries())
        if (entry.message.contains(u"|LOG] could not apply restored filter: "_s))
            after += entry.count;
    EXPECT_EQ(after, before + 1);
}

TEST(EditingContextDisplayState, FormatterPoolIsDroppedWholeWhenTheTimeContextChanges)
{
    auto ec = displayStateContext();
    const DateValueFormatSpec first = DateValueFormatSpec::withGrouping(english());
    DateValueFormatSpec second = first;
    second.includeDayOfWeek = !first.includeDayOfWeek;
    const auto a = ec->dateValueFormatter(first);
    EXPECT_EQ(ec->dateValueFormatter(first), a);
    const auto b = ec->dateValueFormatter(second);
    EXPECT_NE(a, b);
    TimeContext changed = ec->doc().timeContext();
    // Picks a first weekday that differs from the current one whatever that is: Monday becomes
    // Tuesday, any other day becomes Monday. Setting the same day would leave the time context
    // equal and test nothing.
    changed.setFirstWeekday(
        changed.firstWeekday == DayOfWeek::monday ? DayOfWeek::tuesday : DayOfWeek::monday);
    ec->doc().update(u"tc"_s, [&](const TimelineDocument::Mutation& m) { m.setTimeContext(changed); });
    const auto fresh = ec->dateValueFormatter(first);
    EXPECT_NE(fresh, a);
    EXPECT_EQ(fresh->timeContext(), changed);
    // The pool works as before after the drop: the next request for the same spec is given the new
    // formatter again.
    EXPECT_EQ(ec->dateValueFormatter(first), fresh);
    EXPECT_NE(ec->dateValueFormatter(second), b) << "the other spec's formatter went too";
}

// A host with no view: every request is dropped. The recording hosts below
// override what they keep.
class QuietHost : public EditingHost {
public:
    std::optional<Rect> documentViewport() const override { return std::nullopt; }
    std::optional<DateValue> centerDate() const override { return std::nullopt; }
    double currentZoom() const override { return 1; }
    void zoom(double, bool) override { }
    void setTimeScale(const TimeScaleRequest&) override { }
    void scroll(const ScrollRequest&) override { }
    // Neither an action nor the cancel callback is run, so code waiting for an answer gets none
    // from this host.
    void presentAlert(const QString&, const std::optional<QString>&, const QList<AlertChoice>&,
        const std::function<void()>&) override
    {
    }
    void promptForNewName(const QString&, const QString&, const RenameCheck&, const Renamer&) override { }
    void focusTimelineBody() override { }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { }
    void chooseDocumentTemplate(const QString&, const std::function<void(const DocumentTemplate&)>&) override
    {
    }
};

// Records scroll requests.
class ScrollRecordingHost final : public QuietHost {
public:
    // Set by the test. While it is empty, nothing tells which dates are on screen, and no scroll
    // is requested.
    std::optional<Rect> viewport;
    QList<ScrollRequest> scrolls;

    std::optional<Rect> documentViewport() const override { return viewport; }
    void scroll(const ScrollRequest& request) override { scrolls.append(request); }
};

// The request that revealDateRange is expected to make for a date. Requests are compared whole, so
// the last three values count as much as the date.
ScrollRequest centring(DateValue date)
{
    return ScrollRequest { ScrollRequest::DateToCenter { date }, std::nullopt, true, false };
}

TEST(EditingContextDisplayState, RevealDateRange)
{
    auto ec = displayStateContext();
    const TimeLayout& time = ec->layout().time();
    ScrollRecordingHost host;
    ec->revealDateRange(DateRange(DateValue(2021, 1, 1), DateValue(2021, 1, 5)), host);
    EXPECT_TRUE(host.scrolls.isEmpty()) << "no viewport";

    // The viewport reaches exactly from the position of 1 June to that of 30 June, so ranges that
    // touch just one of these days test its edges.
    const double left = time.xForDate(DateValue(2021, 6, 1));
    const double right = time.xForDate(DateValue(2021, 6, 30));
    host.viewport = Rect(left, 0, right - left, 100);
    // An empty range has no date to show and asks for no scroll.
    ec->revealDateRange(DateRange::none(), host);
    ec->revealDateRange(DateRange(DateValue(2021, 5, 20), DateValue(2021, 6, 1)), host);
    EXPECT_TRUE(host.scrolls.isEmpty()) << "an end on the left edge's day is visible";
    ec->revealDateRange(DateRange(DateValue(2021, 6, 30), DateValue(2021, 7, 9)), host);
    EXPECT_TRUE(host.scrolls.isEmpty()) << "a start on the right edge's day is visible";

    // A range wholly outside is centred on its end nearer to the viewport: 10 May for the one
    // before it, 1 August for the one after it.
    ec->revealDateRange(DateRange(DateValue(2021, 5, 1), DateValue(2021, 5, 10)), host);
    ec->revealDateRange(DateRange(DateValue(2021, 8, 1), DateValue(2021, 8, 10)), host);
    EXPECT_EQ(host.scrolls,
        (QList<ScrollRequest> { centring(DateValue(2021, 5, 10)), centring(DateValue(2021, 8, 1)) }));
}

TEST(EditingContextDisplayState, SummaryContextReadsTheTracksOfTheLastPass)
{
    // E1 and E2 overlap, so they take two tracks.
    const Event span = Event::make(eventID("E2"), std::nullopt, DateValue(2021, 3, 1), DateValue(2021, 3, 5));
    auto ec = contextWith(
        { Element { pointEvent("E1", 3, 1) }, Element { span }, Element { pointEvent("E3", 9, 1) } });
    const EventSummaryContext context = ec->eventSummaryContext();
    // The summary context refers to the document and time layout of the editing context instead of
    // copying them, so it must not outlive them.
    EXPECT_EQ(&context.doc, &ec->doc());
    EXPECT_EQ(&context.time, &ec->layout().time());
    const std::optional<double> first = context.trackTopY(eventID("E1"));
    const std::optional<double> second = context.trackTopY(eventID("E2"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // An id without a place in the layout gives no value, not a position of zero.
    EXPECT_EQ(context.trackTopY(eventID("E9")), std::nullopt);

    // The summary context was made before this filter. Its lookup still follows the new pass: the
    // span E2 loses its track, while the point E3 keeps one.
    ec->applyEventFilter({ u"point"_s, EventFilter::isType(EventDurationType::point), FilteringOptions() });
    ec->layout().performLayout();
    EXPECT_EQ(context.trackTopY(eventID("E2")), std::nullopt) << "filtered out";
    EXPECT_TRUE(context.trackTopY(eventID("E3")));
}

TEST(PresentError, DescribedErrorsGiveMessageAndSuggestion)
{
    DataDrivenEditingHost host;
    host.presentError(Error(u"d"_s, 1, u"The file is gone."_s, u"Try another."_s));
    EXPECT_EQ(host.lastAlertMessage, u"The file is gone."_s);
    // A plain exception has no description of its own, so its what() text becomes the message.
    host.presentError(std::runtime_error("plain failure"));
    EXPECT_EQ(host.lastAlertMessage, u"plain failure"_s);
    host.presentError(InputError(InputError::ErrorType::unknownTerm(u"zz"_s)));
    EXPECT_EQ(
        host.lastAlertMessage, InputError(InputError::ErrorType::unknownTerm(u"zz"_s)).errorDescription());
}

// Keeps what the alert was given.
class AlertRecordingHost final : public QuietHost {
public:
    QString message;
    std::optional<QString> informative;
    QList<AlertChoice> choices;
    // Kept so that a test can play the part of the user and dismiss the alert when it likes.
    std::function<void()> cancel;

    void presentAlert(const QString& m, const std::optional<QString>& i, const QList<AlertChoice>& c,
        const std::function<void()>& onCancel) override
    {
        message = m;
        informative = i;
        choices = c;
        cancel = onCancel;
    }
};

TEST(PresentError, ChoiceTellsTheCompletionWhetherItWasTaken)
{
    AlertRecordingHost host;
    host.presentError(std::runtime_error("oops"));
    EXPECT_EQ(host.message, u"oops"_s);
    EXPECT_EQ(host.informative, std::nullopt);
    EXPECT_TRUE(host.choices.isEmpty());

    QList<bool> answers;
    // The suggestion becomes the informative text and the given title becomes the single choice.
    host.presentErrorWithChoice(Error(u"d"_s, 2, u"Headers differ."_s, u"Merge first."_s),
        u"Merge and Convert"_s, [&](bool taken) { answers.append(taken); });
    EXPECT_EQ(host.informative, u"Merge first."_s);
    ASSERT_EQ(host.choices.size(), 1);
    EXPECT_EQ(host.choices.first().title, u"Merge and Convert"_s);
    // Taking the choice and cancelling are both tried on one alert: the action answers true, the
    // cancel callback false, and each answers once.
    host.choices.first().action();
    host.cancel();
    EXPECT_EQ(answers, (QList<bool> { true, false }));
}

} // namespace
} // namespace vellumark
