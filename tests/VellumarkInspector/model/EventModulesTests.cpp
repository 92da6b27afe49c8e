/*
 * Exercises the inspector modules for an event's properties, graphic style, text style and
 * highlighting. The tests build a document, select events, request a module's items and check
 * which rows appear for that selection. Many then write through a row's setter and check the
 * document, together with the name under which the change was recorded. Names come from two
 * places: the recording environment collects edit names, and an intent log attached to the editing
 * context collects those of its commands. Rows are addressed by index, so a change in row order
 * affects many of the tests.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/PickerItem.h>
#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/NumberItems.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <VellumarkCore/elements/EventDurationType.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// The end day is simply day + days in the same month, with no carry, so callers choose values that
// stay inside it. For example, month 2, day 5 and 4 days run from 5 to 9 February 2021.
Event spanEvent(const char* id, int month, int day, int days)
{
    return Event::make(eventID(id), std::nullopt, DateValue(2021, month, day), DateValue(2021, month, day + days));
}

// Copies the titles out, so it can be given a temporary list straight from a module.
QStringList itemTitles(const InspectorItemList& items)
{
    QStringList titles;
    for (const AnyInspectorItem& item : items)
        titles.append(item.title());
    return titles;
}

// Selects only the events named in eventIDs; other elements are in the document but stay
// unselected, which the text position test relies on.
std::shared_ptr<EditingContext> selecting(QList<TimelineDocumentBuilderElement> elements, const QStringList& eventIDs)
{
    auto ec = contextWith(elements);
    Selection selection;
    for (const QString& id : eventIDs)
        selection.add(Selection::SelectedItem::event(DocumentElementID<Event>(id)));
    ec->setSel(selection);
    return ec;
}

TEST(EventPropertiesModule, MixedPointAndSpanShowStartAndEndBoundByTheEarlierStart)
{
    const auto ec = selecting({ { pointEvent("P1", 3, 10) }, { spanEvent("S1", 2, 5, 4) } },
        { QStringLiteral("P1"), QStringLiteral("S1") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = EventPropertiesModule().items(env);
    EXPECT_EQ(itemTitles(items), (QStringList { QStringLiteral("Title"), QStringLiteral("Type"), QStringLiteral("Start"),
                                     QStringLiteral("End"), QStringLiteral("Tags") }));
    // One point and one span have no type in common, so the picker reports multiple values.
    EXPECT_TRUE(items[1].itemAs<PickerItem<EventDurationType>>()->currentValue().isMultipleValues());
    // P1 starts on 10 March and S1 on 5 February. The end is bounded by the earlier of the two,
    // even though that lies before P1.
    EXPECT_EQ(items[3].itemAs<DateItem>()->lowerBound, DateValue(2021, 2, 5));
    EXPECT_EQ(items[3].itemAs<DateItem>()->role, DateValueRole::endOfSpan);
    // Takes Start from one build and End from another: the two rows must not share an id.
    EXPECT_NE(items[2].id, EventPropertiesModule().items(env)[3].id);
}

TEST(EventPropertiesModule, PointsShowOneDateAndTodayIsWrittenAsAFormula)
{
    const auto ec = selecting({ { pointEvent("P1", 3, 10) }, { pointEvent("P2", 3, 12) } },
        { QStringLiteral("P1"), QStringLiteral("P2") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = EventPropertiesModule().items(env);
    ASSERT_EQ(itemTitles(items), (QStringList { QStringLiteral("Title"), QStringLiteral("Type"), QStringLiteral("Date"),
                                     QStringLiteral("Tags") }));
    // The setter takes a formula, and it is stored as one: P2 ends up holding today() itself and
    // not the date it stands for at the moment.
    items[2].itemAs<DateItem>()->setter.set(DateFormula::today());
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Date") });
    EXPECT_EQ(ec->doc().events().lookup(eventID("P2"))->dateFormula, DateFormula::today());
}

TEST(EventPropertiesModule, TypeConvertsThroughTheConversionCommands)
{
    const auto ec = selecting({ { spanEvent("S1", 2, 5, 4) } }, { QStringLiteral("S1") });
    // The name is expected in the context's intent log, since changing the type runs a conversion
    // command there instead of a plain property edit.
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    EventPropertiesModule().items(env)[1].itemAs<PickerItem<EventDurationType>>()->setter.set(EventDurationType::point);
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Convert Span to Point") });
    EXPECT_TRUE(ec->doc().events().lookup(eventID("S1"))->isPoint());
}

TEST(EventPropertiesModule, TitleRenamesOnlyTheSelectedEvents)
{
    const auto ec = contextWith({ { section("A") }, { pointEvent("P1", 3, 10, RichText::empty(), sectionID("A")) } });
    Selection selection;
    // The event and the section that contains it are selected together, which lets the test show
    // that the title row leaves the section alone.
    selection.selectedItems.insert(Selection::SelectedItem::event(eventID("P1")));
    selection.selectedItems.insert(Selection::SelectedItem::section(sectionID("A")));
    ec->setSel(selection);
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const InspectorItemList items = EventPropertiesModule().items(env);
    // Only the last two titles are compared: the Section row comes just before Tags when the event
    // belongs to a section. It is a display item showing the section's title.
    ASSERT_EQ(itemTitles(items).mid(items.size() - 2), (QStringList { QStringLiteral("Section"), QStringLiteral("Tags") }));
    EXPECT_EQ(items[items.size() - 2].itemAs<StringDisplayItem>()->value,
        SelectionAttributeValue<QString>::commonValue(QStringLiteral("A")));
    items[0].itemAs<StringItem>()->setter.set(QStringLiteral("Launch"));
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Event Title") });
    EXPECT_EQ(ec->doc().events().lookup(eventID("P1"))->title.string(), QStringLiteral("Launch"));
    // The section is part of the selection too, yet it keeps its title "A" after the rename.
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("A"))->title.string(), QStringLiteral("A"));
}

TEST(EventPropertiesModule, TagsAreTheUnionAndChangesGoToTheTagCommand)
{
    Event first = pointEvent("P1", 3, 10);
    first.tags = { QStringLiteral("a"), QStringLiteral("b") };
    Event second = pointEvent("P2", 3, 11);
    second.tags = { QStringLiteral("b"), QStringLiteral("c") };
    const auto ec = selecting({ { first }, { second } }, { QStringLiteral("P1"), QStringLiteral("P2") });
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    // The items own what itemAs points into: keep them while the item is read.
    const InspectorItemList items = EventPropertiesModule().items(env);
    const TagsItem* tags = items.last().itemAs<TagsItem>();
    ASSERT_TRUE(tags);
    // P1 has a and b, P2 has b and c; the row shows each tag found on at least one event, without
    // marking which are shared.
    EXPECT_EQ(tags->tags, (QSet<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    // The first set is added and the second removed, on each event's own tags. P2 goes from {b, c}
    // to {c, d}; writing the displayed union back would have given it a as well.
    tags->updater({ QStringLiteral("d") }, { QStringLiteral("b") });
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Event Tags") });
    EXPECT_EQ(ec->doc().events().lookup(eventID("P2"))->tags, (QSet<QString> { QStringLiteral("c"), QStringLiteral("d") }));
}

TEST(EventPropertiesModule, LipsumAppendsToEachEventsOwnDescription)
{
    Event first = pointEvent("P1", 3, 10);
    first.description = RichText::fromString(QStringLiteral("One. "));
    const auto ec = selecting({ { first }, { pointEvent("P2", 3, 11) } }, { QStringLiteral("P1"), QStringLiteral("P2") });
    RecordingEnvironment env(ec);
    const InspectorItemList debug = EventPropertiesModule().debugItems(env);
    EXPECT_EQ(itemTitles(debug), (QStringList { QStringLiteral("ID"), QStringLiteral("Section ID"),
                                     QStringLiteral("Date Formula"), QStringLiteral("End Formula"),
                                     QStringLiteral("Assigned Track"), QStringLiteral("Graphic Rect"),
                                     QStringLiteral("Text Rect"), QStringLiteral("Text Truncated"),
                                     QStringLiteral("Test Tools") }));
    // Runs the first action of the Test Tools row, which is the last debug row.
    debug.last().itemAs<ActionBarItem>()->actions.first().action();
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Append Lorem Ipsum to Description") });
    const QString lipsum = RichText::loremIpsumFull().string();
    // The text is appended per event: P1 keeps its "One. " in front, while P2, which had no
    // description, gets the filler text alone. Writing one shared result to both would fail here.
    EXPECT_EQ(ec->doc().events().lookup(eventID("P1"))->description.string(), QStringLiteral("One. ") + lipsum);
    EXPECT_EQ(ec->doc().events().lookup(eventID("P2"))->description.string(), lipsum);
}

// The point icon colour: keeping the icon's colours is the automatic choice.
struct KeepColorCase {
    const char* name;
    // One event is created for each flag, in order, so the length of the list also sets how many
    // events are selected.
    QList<bool> keep;
    SelectionAttributeValue<ColorChoice> shown;
};

// Serves as the stored colour in the style tests, distinct from the automatic choice so that the
// two can be told apart.
const ColorChoice teal = ColorChoice::color(Color::sRGB(0, 0.5, 0.5, 1));

class KeepColor : public ::testing::TestWithParam<KeepColorCase> { };

TEST_P(KeepColor, Shown)
{
    const KeepColorCase& c = GetParam();
    QList<TimelineDocumentBuilderElement> elements;
    QStringList ids;
    // Gives the events the ids P0, P1 and so on, on consecutive days from 10 March.
    for (qsizetype i = 0; i < c.keep.size(); ++i) {
        const QByteArray id = "P" + QByteArray::number(i);
        elements.append({ pointEvent(id.constData(), 3, int(10 + i)) });
        ids.append(QString::fromLatin1(id));
    }
    const auto ec = selecting(elements, ids);
    for (qsizetype i = 0; i < c.keep.size(); ++i) {
        // A style change applies to the current selection, so each event is selected alone to
        // receive its own flag.
        Selection one;
        one.add(Selection::SelectedItem::event(DocumentElementID<Event>(ids[i])));
        ec->setSel(one);
        // Writes two style fields in one call, each value followed by the key path it goes to. The
        // colour is teal for every event, whatever its flag.
        ec->changeEventStyle(c.keep[i], WritableKeyPath<EventStyle, bool>(&EventStyle::pointShapeKeepColor), teal,
            WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::timeboxColor));
    }
    // The loop above leaves only the last event selected; the whole set must be selected again
    // before the items are read.
    Selection all;
    for (const QString& id : ids)
        all.add(Selection::SelectedItem::event(DocumentElementID<Event>(id)));
    ec->setSel(all);
    RecordingEnvironment env(ec);
    const InspectorItemList items = PointGraphicStyleModule().items(env);
    const ColorItem* color = items[1].itemAs<ColorItem>();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->value, c.shown);
    EXPECT_EQ(color->autoColorName, QStringLiteral("Original Image Color"));
}

// Teal is stored in all cases, so the flag alone decides what is shown. With true and true the row
// reads automatic and hides the teal; with true and false it reads multiple values although the
// stored colours are equal.
INSTANTIATE_TEST_SUITE_P(PointGraphicStyleModule, KeepColor,
    ::testing::Values(KeepColorCase { "KeptIsAutomatic", { true, true },
                          SelectionAttributeValue<ColorChoice>::commonValue(ColorChoice::automatic()) },
        KeepColorCase { "NotKeptIsTheColour", { false }, SelectionAttributeValue<ColorChoice>::commonValue(teal) },
        KeepColorCase { "MixedIsMultiple", { true, false }, SelectionAttributeValue<ColorChoice>::multipleValues() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointGraphicStyleModule, AColourClearsKeepingAutomaticKeepsTheStoredColour)
{
    const auto ec = selecting({ { pointEvent("P1", 3, 10) } }, { QStringLiteral("P1") });
    // Starts with the flag on and teal stored, so that picking red has both a flag to clear and a
    // colour to replace.
    ec->changeEventStyle(true, WritableKeyPath<EventStyle, bool>(&EventStyle::pointShapeKeepColor), teal,
        WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::timeboxColor));
    // Created after the setup change above, so the log holds only the two changes made through the
    // colour row.
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const PointGraphicStyleModule module;
    const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
    module.items(env)[1].itemAs<ColorItem>()->setter.set(red);
    // Looks the effective style up again on each call and returns a copy, so every check sees the
    // latest write.
    const auto style = [&] { return *ec->doc().effectiveEventStyle(eventID("P1")); };
    EXPECT_FALSE(style().pointShapeKeepColor);
    EXPECT_EQ(style().timeboxColor, red);
    // Automatic only turns the flag back on. Red stays stored, so the earlier colour is not lost
    // while the icon shows its own.
    module.items(env)[1].itemAs<ColorItem>()->setter.set(ColorChoice::automatic());
    EXPECT_TRUE(style().pointShapeKeepColor);
    EXPECT_EQ(style().timeboxColor, red);
    // Each write is one command, including the first, which changes both the flag and the colour.
    EXPECT_EQ(log.intents, (QStringList { QStringLiteral("Change Event Style"), QStringLiteral("Change Event Style") }));
    const InspectorItemList items = module.items(env);
    const auto* size = items[2].itemAs<OptionalNumberItem<double>>();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->params, (NumberItemParams<double> { 10, 400, 0.5, 1 }));
    // A size of 0 is the sentinel, and the value that replaces it is read from the theme's
    // document style instead of being fixed in the module.
    EXPECT_EQ(size->sentinelValue, 0);
    EXPECT_EQ(size->replacementValue, ec->doc().theme().documentStyle.eventPointHeight);
}

TEST(SpanGraphicStyleModule, ShapesOnlyForFullHeightBarsAndTheColourIsNamedGraphicColor)
{
    const auto ec = selecting({ { spanEvent("S1", 2, 5, 4) } }, { QStringLiteral("S1") });
    RecordingEnvironment env(ec);
    const SpanGraphicStyleModule module;
    EXPECT_EQ(itemTitles(module.items(env)), (QStringList { QStringLiteral("Bar Type"), QStringLiteral("Start Shape"),
                                                 QStringLiteral("End Shape"), QStringLiteral("Color"),
                                                 QStringLiteral("Pattern") }));
    // Leaving the full-height layout drops the two shape rows. Color moves from index 3 to index
    // 1, so the items must be requested again before the next write.
    module.items(env)[0].itemAs<PickerItem<SpanEventVerticalLayout>>()->setter.set(SpanEventVerticalLayout::thinAtTop);
    const InspectorItemList thin = module.items(env);
    EXPECT_EQ(itemTitles(thin), (QStringList { QStringLiteral("Bar Type"), QStringLiteral("Color"),
                                    QStringLiteral("Pattern") }));
    thin[1].itemAs<ColorItem>()->setter.set(teal);
    // The edit name says "Graphic Color" although the row itself is titled only "Color".
    EXPECT_EQ(env.editNames, (QStringList { QStringLiteral("Change Bar Type"), QStringLiteral("Change Graphic Color") }));
}

TEST(EventTextStyleModule, PointEventsOfferNoInsidePositions)
{
    const auto ec = selecting({ { pointEvent("P1", 3, 10) }, { spanEvent("S1", 2, 5, 4) } }, { QStringLiteral("P1") });
    // Stores an inside position on a point event, a value its picker does not offer, to see what
    // is shown in its place.
    ec->changeEventStyle(EventTitlePositioning::insideCentered,
        WritableKeyPath<EventStyle, EventTitlePositioning>(&EventStyle::titlePositioning));
    RecordingEnvironment env(ec);
    // Builds the items for whatever is selected at the time of the call. The list stays in a local
    // while the position item is read, and the result holds copies, so it outlives the list.
    const auto positions = [&] {
        const InspectorItemList items = EventTextStyleModule(QStringLiteral("Title Text")).items(env);
        EXPECT_FALSE(items[0].displayAttributes.isTitleVisible);
        const auto* position = items[2].itemAs<PickerItem<EventTitlePositioning>>();
        QList<EventTitlePositioning> offered;
        for (const auto& choice : position->menuChoices())
            offered.append(choice.value);
        return std::pair(position->currentValue(), offered);
    };
    const auto [shown, offered] = positions();
    // The stored insideCentered is shown as afterGraphic, so the current value is one of the three
    // choices on offer.
    EXPECT_EQ(shown, SelectionAttributeValue<EventTitlePositioning>::commonValue(EventTitlePositioning::afterGraphic));
    EXPECT_EQ(offered, (QList<EventTitlePositioning> { EventTitlePositioning::beforeGraphic,
                           EventTitlePositioning::afterGraphic, EventTitlePositioning::hidden }));
    Selection both;
    both.add(Selection::SelectedItem::event(eventID("P1")));
    both.add(Selection::SelectedItem::event(eventID("S1")));
    ec->setSel(both);
    // Adding a span to the selection is enough to bring the inside positions back: six choices
    // instead of three, even with the point event still selected.
    EXPECT_EQ(positions().second.size(), 6);
}

TEST(EventHighlightingModule, VerticalRangeOnlyWithAColour)
{
    const auto ec = selecting({ { spanEvent("S1", 2, 5, 4) } }, { QStringLiteral("S1") });
    RecordingEnvironment env(ec);
    const EventHighlightingModule module(QStringLiteral("Date Range Highlighting"));
    // Without a highlight colour there is nothing to position, so the range row is left out. This
    // list keeps its single row after the write below; the new row appears only in a fresh one.
    const InspectorItemList off = module.items(env);
    ASSERT_EQ(itemTitles(off), QStringList { QStringLiteral("Color") });
    const auto* color = off[0].itemAs<OptionalColorItem>();
    // The colour offered first is a light blue with an alpha of 0.4. It is a suggestion held by
    // the item, separate from the colour set next.
    EXPECT_EQ(color->initialDefaultColor, ColorChoice::color(Color::sRGB(0.5, 0.5, 1.0, 0.4)));
    color->setter.set(teal);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Date Range Highlight Color") });
    EXPECT_EQ(itemTitles(module.items(env)), (QStringList { QStringLiteral("Color"), QStringLiteral("Vertical Range") }));
}

} // namespace
} // namespace vellumark
