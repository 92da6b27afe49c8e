/*
 * Exercises the handlers that change events in place: merging spans, converting between points and
 * spans, setting titles and toggling underline. The tests build a small document, set the
 * selection on its context, run a handler and then read the events, sections, theme or selection
 * back from that same context. An undo log created just before the command records the intents
 * posted from then on, so it shows both that a command is one step and that a refused command
 * posts nothing. Rules with many variants are written as parameter tables.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/CharacterStyleAction.h>
#include <VellumarkCore/editing/actions/EntityTextChangeActions.h>
#include <VellumarkCore/editing/actions/MergeEventsAction.h>
#include <VellumarkCore/editing/actions/PointSpanConversionActions.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// A lambda rather than a shared object, so each call hands out a fresh host. Tests that read
// something back from the host keep a local one instead.
const auto host = [] { return std::make_shared<DataDrivenEditingHost>(); };

// Spans S1 (Jan 1-10) and S2 (Jan 5 - Feb 1) in A, S3 in B, point P1 in A.
std::shared_ptr<EditingContext> mergeSample()
{
    // S3 (Jan 3-4) lies inside the dates of S1, so when the two cannot be merged it is their
    // sections that prevent it, not a gap in time.
    return contextWith({ Element { section("A", 0) }, Element { section("B", 3) },
        Element { spanEvent("S1", DateValue(2020, 1, 1), DateValue(2020, 1, 10), sectionID("A")) },
        Element { spanEvent("S2", DateValue(2020, 1, 5), DateValue(2020, 2, 1), sectionID("A")) },
        Element { spanEvent("S3", DateValue(2020, 1, 3), DateValue(2020, 1, 4), sectionID("B")) },
        Element { pointEvent("P1", 1, 2, RichText::empty(), sectionID("A")) } });
}

struct MergeAvailabilityCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    ActionAvailability expected;
};

class MergeAvailability : public ::testing::TestWithParam<MergeAvailabilityCase> { };

TEST_P(MergeAvailability, NeedsSeveralSpansOfOneSection)
{
    auto ec = mergeSample();
    Selection selection;
    // The items arrive as a QList from the table, so the selection is filled directly instead of
    // through selectionOf, which the other tests call with a braced list.
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    ec->setSel(selection);
    EXPECT_EQ(MergeEventsAction(ec, host()).availabilityForAction(u"qv_mergeSelectedEvents:"_s),
        GetParam().expected);
}

// Merging needs at least two items, and every one of them must be an existing span in the same
// section. S9 is not in the sample, and adding section A spoils a selection whose two spans would
// qualify alone. The last argument supplies the test names, which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Table, MergeAvailability,
    ::testing::Values(
        MergeAvailabilityCase { "two_spans", { ev("S1"), ev("S2") }, ActionAvailability::ready },
        MergeAvailabilityCase { "different_sections", { ev("S1"), ev("S3") }, ActionAvailability::unready },
        MergeAvailabilityCase { "span_and_point", { ev("S1"), ev("P1") }, ActionAvailability::unready },
        MergeAvailabilityCase { "one_span", { ev("S1") }, ActionAvailability::unready },
        MergeAvailabilityCase { "missing_event", { ev("S1"), ev("S9") }, ActionAvailability::unready },
        MergeAvailabilityCase {
            "with_a_section", { ev("S1"), ev("S2"), sec("A") }, ActionAvailability::unready }),
    ByName {});

TEST(MergeEventsAction, MergedSpanRunsFromFirstStartToLastEndAndIsOneUndoStep)
{
    auto ec = mergeSample();
    // S2 has the later end, so its zigzag end style is the one the merged span should show. The
    // style is set before the undo log exists and therefore does not appear among the recorded
    // intents.
    ec->doc().update(u"ends"_s, [](const TimelineDocument::Mutation& m) {
        m.updateEventStyle(
            eventID("S2"), [](EventStyle& style) { style.rightEndStyle = SpanEventEndStyle::zigzag; });
    });
    // S2 is selected first on purpose: the survivor is S1 because it starts earlier (Jan 1 against
    // Jan 5), whatever the selection order.
    ec->setSel(selectionOf({ ev("S2"), ev("S1") }));
    UndoLog undo(ec->doc());
    EXPECT_EQ(MergeEventsAction(ec, host()).mergeSelectedEvents(), eventID("S1"));

    const Event merged = *ec->doc().events().lookup(eventID("S1"));
    EXPECT_EQ(merged.date, DateValue(2020, 1, 1));
    // The later of the two ends wins: Feb 1 from S2 over Jan 10 from S1.
    EXPECT_EQ(merged.end, DateValue(2020, 2, 1));
    EXPECT_EQ(merged.title.string(), u"S1"_s);
    EXPECT_FALSE(ec->doc().events().contains(eventID("S2")));
    EXPECT_EQ(ec->doc().theme().eventStyle(eventID("S1"), EventDurationType::span).rightEndStyle,
        SpanEventEndStyle::zigzag);
    // The selection shrinks to the survivor, so it no longer refers to the removed S2.
    EXPECT_EQ(ec->sel(), selectionOf({ ev("S1") }));
    EXPECT_EQ(undo.intents, QStringList { u"Merge Events"_s });
    // A single undo must bring back both halves of the merge: the old end of S1 and the removed
    // S2.
    undo.undoLast();
    EXPECT_EQ(ec->doc().events().lookup(eventID("S1"))->end, DateValue(2020, 1, 10));
    EXPECT_TRUE(ec->doc().events().contains(eventID("S2")));
}

TEST(MergeEventsAction, AnEndRelativeToItsOwnStartBecomesAPlainDate)
{
    Event relative = spanEvent("S2", DateValue(2020, 1, 5), DateValue(2020, 1, 15), sectionID("A"));
    // Ten days after its own start of Jan 5 gives Jan 15. Copied unchanged to S1, which starts on
    // Jan 1, the same formula would give Jan 11, so the merge has to store the computed date.
    relative.endFormula = DateFormula::adding(10, TimeUnit::day, DateFormula::eventStartDate());
    auto ec = contextWith({ Element { section("A", 0) },
        Element { spanEvent("S1", DateValue(2020, 1, 1), DateValue(2020, 1, 10), sectionID("A")) },
        Element { relative } });
    ec->setSel(selectionOf({ ev("S1"), ev("S2") }));
    MergeEventsAction(ec, host()).mergeSelectedEvents();
    const Event merged = *ec->doc().events().lookup(eventID("S1"));
    EXPECT_EQ(merged.endFormula, DateFormula::fromDateValue(DateValue(2020, 1, 15)));
    EXPECT_EQ(merged.end, DateValue(2020, 1, 15));
}

TEST(MergeEventsAction, EqualStartsKeepTheFirstSelected)
{
    auto ec = contextWith({ Element { spanEvent("S1", DateValue(2020, 1, 1), DateValue(2020, 1, 10)) },
        Element { spanEvent("S2", DateValue(2020, 1, 1), DateValue(2020, 1, 20)) } });
    // Both spans start on Jan 1, so the start cannot decide and the selection order does: S2
    // survives.
    ec->setSel(selectionOf({ ev("S2"), ev("S1") }));
    EXPECT_EQ(MergeEventsAction(ec, host()).mergeSelectedEvents(), eventID("S2"));
    EXPECT_EQ(ec->doc().events().count(), 1);
}

TEST(MergeEventsAction, NoSpansLogsAndChangesNothing)
{
    auto ec = mergeSample();
    ec->setSel(selectionOf({ ev("P1") }));
    UndoLog undo(ec->doc());
    // The counter has to exist before the call, since it reports the messages added after its
    // creation. A point does not count as mergeable, which leaves zero events to merge.
    LogCounter logged(u"can't merge zero events"_s);
    EXPECT_EQ(MergeEventsAction(ec, host()).mergeSelectedEvents(), std::nullopt);
    EXPECT_EQ(logged.added(), 1);
    EXPECT_TRUE(undo.intents.isEmpty());
}

struct ConversionCase {
    const char* name;
    // A pointer to the style that the style functions return by reference. The styles must outlive
    // the table, which does not copy them.
    const TimeIndexStyle* indexStyle;
    DateValue expectedEnd;
};

class PointToSpan : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(PointToSpan, LastsOneDisplayUnit)
{
    auto ec = contextWith({ Element { pointEvent("P1", 5, 3) } });
    // The unit comes from the time index configuration of the layout, so it has to be set before
    // the conversion runs.
    layoutOf(*ec).modifyTime([](TimeLayout& time) { time.setIndexConfig(*GetParam().indexStyle, false); });
    ec->setSel(selectionOf({ ev("P1") }));
    // This local host hides the lambda of the same name, because the scroll request is read from
    // it below.
    auto host = std::make_shared<DataDrivenEditingHost>();
    UndoLog undo(ec->doc());
    PointSpanConversionActions(ec, host).convertPointToSpan();
    const Event span = *ec->doc().events().lookup(eventID("P1"));
    EXPECT_EQ(span.date, DateValue(2021, 5, 3));
    EXPECT_EQ(span.end, GetParam().expectedEnd);
    // The end is stored as a fixed date, not as an offset from the start.
    EXPECT_EQ(span.endFormula, DateFormula::fromDateValue(GetParam().expectedEnd));
    EXPECT_EQ(undo.intents, QStringList { u"Convert Point to Span"_s });
    ASSERT_TRUE(host->lastScrollRequest);
    EXPECT_EQ(host->lastScrollRequest->destination,
        ScrollRequest::Destination(ScrollRequest::SelectionToVisible { ec->sel() }));
    EXPECT_TRUE(host->lastScrollRequest->animated);
}

// From May 3, 2021, one day leads to May 4, one month to June 3 and one year to May 3, 2022.
INSTANTIATE_TEST_SUITE_P(Table, PointToSpan,
    ::testing::Values(ConversionCase { "days", &TimeIndexStyle::dayStyle(), DateValue(2021, 5, 4) },
        ConversionCase { "months", &TimeIndexStyle::monthStyle(), DateValue(2021, 6, 3) },
        ConversionCase { "years", &TimeIndexStyle::yearStyle(), DateValue(2022, 5, 3) }),
    ByName {});

TEST(PointSpanConversion, EachCommandConvertsOnlyTheOtherKind)
{
    // The date given here gives way to the today formula. The expected day is later read from the
    // document instead of being written down, so the test does not depend on when it runs.
    Event today = pointEvent("P2", 1, 1);
    today.dateFormula = DateFormula::today();
    auto ec = contextWith({ Element { pointEvent("P1", 5, 3) },
        Element { spanEvent("S1", DateValue(2021, 5, 3), DateValue(2021, 6, 10)) }, Element { today } });
    auto h = host();
    ec->setSel(selectionOf({ ev("P1"), ev("S1") }));
    // One handler serves the whole test. It works on the shared context, so it sees the later
    // selection changes without being created again.
    PointSpanConversionActions handler(ec, h);
    EXPECT_EQ(handler.availabilityForAction(u"qv_convertPointToSpan:"_s), ActionAvailability::ready);
    EXPECT_EQ(handler.availabilityForAction(u"qv_convertSpanToPoint:"_s), ActionAvailability::ready);

    handler.convertSpanToPoint();
    const Event point = *ec->doc().events().lookup(eventID("S1"));
    // A point is an event whose end formula refers to its own start, so the end falls back from
    // June 10 to May 3.
    EXPECT_EQ(point.endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(point.end, DateValue(2021, 5, 3));
    EXPECT_EQ(point.dateFormula, DateFormula::fromDateValue(DateValue(2021, 5, 3)));
    // P1 and S1 are still selected, but both are points now, which leaves nothing for this command
    // to convert.
    EXPECT_EQ(handler.availabilityForAction(u"qv_convertSpanToPoint:"_s), ActionAvailability::unready);

    // A start relative to today is fixed to the day it computed to.
    const DateValue todaysDate = ec->doc().events().lookup(eventID("P2"))->date;
    ec->setSel(selectionOf({ ev("P2") }));
    handler.convertPointToSpan();
    EXPECT_EQ(ec->doc().events().lookup(eventID("P2"))->dateFormula, DateFormula::fromDateValue(todaysDate));

    ec->setSel(selectionOf({ sec("A") }));
    EXPECT_EQ(handler.availabilityForAction(u"qv_convertPointToSpan:"_s), ActionAvailability::unready);
}

struct TitleIntentCase {
    const char* name;
    QList<Selection::SelectedItem> items;
    QString intent;
};

class TitleIntents : public ::testing::TestWithParam<TitleIntentCase> { };

TEST_P(TitleIntents, NameTheChange)
{
    EXPECT_EQ(EntityTextChangeActions::titleChangeIntent(Selection::Items::from(GetParam().items)),
        GetParam().intent);
}

// One item names its kind, several of one kind add the count, and a mixture or an image falls back
// to the general wording. The ids need no document, because the intent is worked out from the
// items alone.
INSTANTIATE_TEST_SUITE_P(Table, TitleIntents,
    ::testing::Values(TitleIntentCase { "event", { ev("E1") }, u"Change Event Title"_s },
        TitleIntentCase { "section", { sec("A") }, u"Change Section Title"_s },
        TitleIntentCase { "events", { ev("E1"), ev("E2") }, u"Change Title of 2 Events"_s },
        TitleIntentCase { "sections", { sec("A"), sec("B"), sec("C") }, u"Change Title of 3 Sections"_s },
        TitleIntentCase { "mixed", { ev("E1"), sec("A") }, u"Change Title"_s },
        TitleIntentCase { "image", { img("O1") }, u"Change Title"_s }),
    ByName {});

TEST(EntityTextChangeActions, SetsTheTitleOfEachElementOfTheKindKeepingTheSharedPrefixFormatting)
{
    RichText bold = RichText::fromString(u"Big day"_s);
    const Font boldFont = Font::withFamily(u"DejaVu Sans"_s, 20, boldTrait);
    bold.setFont(boldFont);
    auto ec
        = contextWith({ Element { section("A", 0) }, Element { pointEvent("E1", 1, 1, bold, sectionID("A")) },
            Element { pointEvent("E2", 1, 2, RichText::empty(), sectionID("A")) } });
    ec->setSel(selectionOf({ ev("E1"), ev("E2"), sec("A") }));
    UndoLog undo(ec->doc());
    // E1 shares the prefix "Big" with the new text. The whole result is expected in the one bold
    // font, so the part after the prefix takes on that formatting too.
    EntityTextChangeActions(ec, host()).setTitle(Selection::SelectedItem::Kind::event, u"Big\nnight"_s);

    // Three items are selected, but the count covers the two events, since the section is not of
    // the requested kind.
    EXPECT_EQ(undo.intents, QStringList { u"Change Title of 2 Events"_s });
    const RichText e1 = ec->doc().events().lookup(eventID("E1"))->title;
    EXPECT_EQ(e1.string(), u"Big\nnight"_s);
    EXPECT_EQ(e1.fontsInUse(), QList<Font> { boldFont });
    // An empty title takes the text on one line.
    EXPECT_EQ(ec->doc().events().lookup(eventID("E2"))->title.string(), u"Big night"_s);
    // The selected section is not an event: its title stays.
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("A"))->title.string(), u"A"_s);
    EntityTextChangeActions(ec, host()).setTitle(Selection::SelectedItem::Kind::section, u"Act"_s);
    EXPECT_EQ(undo.intents.last(), u"Change Section Title"_s);
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("A"))->title.string(), u"Act"_s);
    EXPECT_EQ(e1.string(), u"Big\nnight"_s);
}

TEST(EntityTextChangeActions, OnlyAnImageSelectedChangesNothing)
{
    auto ec = contextWith({ Element { pointEvent("E1", 1, 1) }, Element { imageOn("O1", "E1") } });
    ec->setSel(selectionOf({ img("O1") }));
    UndoLog undo(ec->doc());
    // The image sits on E1, yet selecting it does not make E1 a target for the title.
    EntityTextChangeActions(ec, host()).setTitle(Selection::SelectedItem::Kind::event, u"x"_s);
    EXPECT_TRUE(undo.intents.isEmpty());
}

bool startsUnderlined(const RichText& title)
{
    bool underlined = false;
    title.enumerateAttributeRanges(std::nullopt, [&](TextRange range, const AttributeDictionary& attributes) {
        // The run that begins at 0 holds the first character. A missing attribute and a stored 0
        // both mean no underline, and an empty title leaves the result false.
        if (range.start == 0) {
            const qint64* style = attributes.get<qint64>(AttributeKey::underlineStyle);
            underlined = style && *style != 0;
        }
    });
    return underlined;
}

TEST(CharacterStyleAction, TogglesEachTitleByItsFirstCharacter)
{
    RichText partly = RichText::fromString(u"Word rest"_s);
    // Underlines characters 0 to 3, "Word", and leaves " rest" plain, so the title is only partly
    // underlined.
    partly.transformAttribute(AttributeKey::underlineStyle, TextRange { 0, 4 },
        [](const AttributeValue*) { return std::optional<AttributeValue>(qint64(1)); });
    auto ec = contextWith({ Element { section("A", 0) },
        Element { pointEvent("E1", 1, 1, RichText::fromString(u"Plain"_s), sectionID("A")) },
        Element { pointEvent("E2", 1, 2, partly, sectionID("A")) },
        Element { pointEvent("E3", 1, 3, RichText::empty(), sectionID("A")) },
        Element { imageOn("O1", "E1") } });
    ec->setSel(selectionOf({ ev("E1"), ev("E2"), ev("E3"), sec("A"), img("O1") }));
    UndoLog undo(ec->doc());
    // Each title is toggled on its own: E1 and section A start plain and gain the underline, while
    // E2 starts underlined and loses it. The empty E3 stays empty.
    CharacterStyleAction(ec, host()).toggleUnderlineOfSelection();

    EXPECT_EQ(undo.intents, QStringList { u"Change Text Style"_s });
    EXPECT_TRUE(startsUnderlined(ec->doc().events().lookup(eventID("E1"))->title));
    EXPECT_TRUE(startsUnderlined(ec->doc().sections().lookup(sectionID("A"))->title));
    const RichText e2 = ec->doc().events().lookup(eventID("E2"))->title;
    EXPECT_FALSE(startsUnderlined(e2));
    EXPECT_EQ(e2.string(), u"Word rest"_s);
    EXPECT_TRUE(ec->doc().events().lookup(eventID("E3"))->title.isEmpty());

    CharacterStyleAction(ec, host()).toggleUnderlineOfSelection();
    EXPECT_FALSE(startsUnderlined(ec->doc().events().lookup(eventID("E1"))->title));
}

TEST(CharacterStyleAction, ReadOnlyOrNothingSelectedChangesNothing)
{
    auto ec = contextWith({ Element { pointEvent("E1", 1, 1, RichText::fromString(u"Plain"_s)) } });
    UndoLog undo(ec->doc());
    LogCounter logged(u"tried to apply underline to time index"_s);
    CharacterStyleAction(ec, host()).toggleUnderlineOfSelection();
    // Read before the second attempt, so the one message belongs to the call with nothing
    // selected. The second call has a selection but meets a read-only context.
    EXPECT_EQ(logged.added(), 1);
    ec->setSel(selectionOf({ ev("E1") }));
    ec->setIsEditing(false);
    CharacterStyleAction(ec, host()).toggleUnderlineOfSelection();
    EXPECT_TRUE(undo.intents.isEmpty());
}

} // namespace
} // namespace vellumark
