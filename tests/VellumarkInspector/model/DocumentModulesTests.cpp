/*
 * Builds the item lists of the document modules over small documents, uses the items' setters and
 * compares the document style, the layout's flag and the names of the edits. A list's shape
 * depends on the state at the time it is built, so each test prepares the document first, then
 * asks for the items, and asks again after a change that could alter them. The environment shares
 * its context with the test, which is why an edit made through an item can be read back from the
 * document directly.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/PickerItem.h>
#include <VellumarkInspector/PropertyAccess.h>
#include <VellumarkInspector/kinds/NumberItems.h>
#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

const auto titleProperty = DocumentProperty<QString>::metadata(DocumentMetadataKey::BuiltIn::dc_title);

QStringList titlesOf(const InspectorItemList& items)
{
    QStringList titles;
    for (const AnyInspectorItem& item : items)
        titles.append(item.title());
    return titles;
}

TEST(DocumentPropertiesModule, TitleEditsOnlyTheDocumentTitleInOneNamedEdit)
{
    const auto ec = contextWith({ { section("S1") }, { pointEvent("P1", 1, 1) } });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentPropertiesModule(QString()).items(env);
    // The module's lone item has an empty identifier, unlike the positions such as "0." in modules
    // made of several parts. The assertion is fatal because the first item is read next.
    ASSERT_EQ(idsOf(items), QStringList { QString() });
    EXPECT_EQ(items[0].displayAttributes.tooltip,
        QStringLiteral("A free-form title string, stored within the document, and not displayed on the timeline"));
    const StringItem* title = items[0].itemAs<StringItem>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title, QStringLiteral("Title"));
    // A copy of the style from before the edit, to show that a change of title leaves the theme
    // alone.
    const DocumentStyle styleBefore = ec->doc().theme().documentStyle;
    title->setter.set(QStringLiteral("Voyages"));
    // One entry means one edit, named after the item's title with "Change " in front.
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Title") });
    // Read back through the property and not through the item, so the check covers what is stored
    // in the document.
    EXPECT_EQ(PropertyAccess::value(*ec, titleProperty), SelectionAttributeValue<QString>::commonValue(QStringLiteral("Voyages")));
    EXPECT_EQ(ec->doc().theme().documentStyle, styleBefore);
    // A fresh build reads the stored title.
    EXPECT_EQ(DocumentPropertiesModule(QString()).items(env)[0].itemAs<StringItem>()->value,
        SelectionAttributeValue<QString>::commonValue(QStringLiteral("Voyages")));
}

TEST(DocumentBackgroundColorsModule, FourColoursInOrderWithTheirParameters)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentBackgroundColorsModule(QStringLiteral("Background Colors")).items(env);
    EXPECT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2."),
                                QStringLiteral("3.") }));
    EXPECT_EQ(titlesOf(items), (QStringList { QStringLiteral("Main"), QStringLiteral("The Past"),
                                   QStringLiteral("Weekends"), QStringLiteral("Highlighted Range") }));
    const ColorItem* main = items[0].itemAs<ColorItem>();
    const ColorItem* range = items[3].itemAs<ColorItem>();
    // Both pointers are used below, so an item of another type has to end the test here.
    ASSERT_TRUE(main && range);
    EXPECT_EQ(main->autoColorName, QStringLiteral("Use System Theme"));
    // The main background offers a named automatic colour and no alpha, while the highlighted
    // range is the reverse: alpha, but no automatic choice.
    EXPECT_FALSE(main->allowsAlpha);
    EXPECT_EQ(main->value, SelectionAttributeValue<ColorChoice>::commonValue(ec->doc().theme().documentStyle.backgroundColor));
    EXPECT_FALSE(range->autoColorName);
    EXPECT_TRUE(range->allowsAlpha);
    // Weekends may have no colour at all, so this is the optional kind of item, which also carries
    // a colour to start from when it is switched on.
    const OptionalColorItem* weekends = items[2].itemAs<OptionalColorItem>();
    ASSERT_TRUE(weekends);
    EXPECT_EQ(weekends->initialDefaultColor, ColorChoice::color(Color::sRGB(0.7, 0.7, 0.7, 0.2)));
    for (const AnyInspectorItem& item : items)
        EXPECT_FALSE(item.displayAttributes.isSubItem) << item.title().toStdString();
}

TEST(DocumentBackgroundColorsModule, ClearingThePastStoresNoColourInOneNamedEdit)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    // The preparing edit is made on the document before the environment exists, so the list of
    // edit names below holds only what the setter did.
    ec->doc().update(QStringLiteral("set"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.pastHighlightColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
        });
    });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentBackgroundColorsModule(QStringLiteral("Background Colors")).items(env);
    const OptionalColorItem* past = items[1].itemAs<OptionalColorItem>();
    ASSERT_TRUE(past);
    // The colour to start from is a fixed translucent grey, although the document holds red at
    // this moment.
    EXPECT_EQ(past->initialDefaultColor, ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 0.2)));
    past->setter.set(std::nullopt);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change The Past") });
    // Clearing stores an empty optional; no transparent colour or default is written in its place.
    EXPECT_FALSE(ec->doc().theme().documentStyle.pastHighlightColor);
}

TEST(DocumentEventPlacementModule, TwoPlacesLeftEdgeFirstOneNamedEdit)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentEventPlacementModule(QStringLiteral("Point Events")).items(env);
    ASSERT_EQ(idsOf(items), QStringList { QString() });
    const PickerItem<bool>* place = items[0].itemAs<PickerItem<bool>>();
    ASSERT_TRUE(place);
    // The order of the labels is part of the check, since the menu shows its choices in this
    // order.
    QStringList labels;
    for (const PickerItemChoice<bool>& choice : place->menuChoices())
        labels.append(choice.label);
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Left edge of day"), QStringLiteral("Middle of day") }));
    place->setter.set(true);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Place at") });
    EXPECT_TRUE(ec->doc().theme().documentStyle.placePointEventsAtMidpoint);
}

TEST(DocumentVerticalLayoutModule, ThreeSizesWithTheirRangesAndOnlyTheirField)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    RecordingEnvironment env(ec);
    const DocumentVerticalLayoutModule module(QStringLiteral("Sizes & Spacing"));
    const InspectorItemList items = module.items(env);
    EXPECT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2.") }));
    QList<NumberItemParams<double>> params;
    for (const AnyInspectorItem& item : items)
        params.append(item.itemAs<NumberItem<double>>()->params);
    // Compared as one list in item order, so mixing up the middle size, whose first number is 0,
    // with its neighbours, which have 10, would fail.
    EXPECT_EQ(params, (QList<NumberItemParams<double>> { { 10, 400, 0.5, 1 }, { 0, 400, 0.5, 1 }, { 10, 400, 0.5, 1 } }));
    // The expected style is a copy with a single field changed. Comparing whole styles then also
    // catches a setter that writes to one of the other two sizes.
    DocumentStyle expected = ec->doc().theme().documentStyle;
    expected.eventPointHeight = 31.5;
    items[2].itemAs<NumberItem<double>>()->setter.set(31.5);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Point Icon Size") });
    EXPECT_EQ(ec->doc().theme().documentStyle, expected);
    // A changed value must not change the identifiers, so a list built after the edit can be
    // matched with the one before it.
    EXPECT_EQ(idsOf(module.items(env)), idsOf(items));
}

// Today highlight: the list's shape by the layout's flag and the style.
struct TodayCase {
    const char* name;
    // Kept in the layout and not in the document, which is why the test sets it apart from the
    // style.
    bool highlighted;
    TodayHighlightStyle style;
    QStringList ids;
    QStringList titles;
};

class TodayHighlightShapes : public ::testing::TestWithParam<TodayCase> { };

TEST_P(TodayHighlightShapes, ItemsAndIdentifiers)
{
    const TodayCase& c = GetParam();
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    ec->doc().update(QStringLiteral("set"), [&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.todayHighlightStyle = c.style; });
    });
    // The flag is set before the items are built, because it decides how many there are.
    layoutOf(*ec).setTodayHighlighted(c.highlighted);
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentTodayHighlighterModule(QStringLiteral("Today Highlight")).items(env);
    EXPECT_EQ(idsOf(items), c.ids);
    EXPECT_EQ(titlesOf(items), c.titles);
    const OptionalColorItem* color = items[0].itemAs<OptionalColorItem>();
    ASSERT_TRUE(color);
    const ColorChoice stored = ec->doc().theme().documentStyle.todayHighlightColor;
    // The colour to start from is the stored one, so switching the highlight on again brings back
    // the last colour.
    EXPECT_EQ(color->initialDefaultColor, stored);
    // While the highlight is off the item shows no colour, although the document still stores one.
    EXPECT_EQ(color->value,
        SelectionAttributeValue<std::optional<ColorChoice>>::commonValue(
            c.highlighted ? std::optional(stored) : std::nullopt));
}

// Switched off, only the colour remains. Switched on, the entries under "1.?" appear, and the
// width, which has a further "?" in its identifier, needs the line style as well. The entries
// common to line and fill keep their identifiers, so changing the style only adds or removes the
// width.
INSTANTIATE_TEST_SUITE_P(DocumentTodayHighlighterModule, TodayHighlightShapes,
    ::testing::Values(TodayCase { "Off", false, TodayHighlightStyle::line, { QStringLiteral("0.") },
                          { QStringLiteral("Color") } },
        TodayCase { "OnWithLine", true, TodayHighlightStyle::line,
            { QStringLiteral("0."), QStringLiteral("1.?.0.0."), QStringLiteral("1.?.1.1."), QStringLiteral("1.?.2.2.?.") },
            { QStringLiteral("Color"), QStringLiteral("Vertical Range"), QStringLiteral("Style"),
                QStringLiteral("Width") } },
        TodayCase { "OnWithFill", true, TodayHighlightStyle::fill,
            { QStringLiteral("0."), QStringLiteral("1.?.0.0."), QStringLiteral("1.?.1.1.") },
            { QStringLiteral("Color"), QStringLiteral("Vertical Range"), QStringLiteral("Style") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentTodayHighlighterModule, AColourIsOneEditAndHighlightsNoneOnlySwitchesOff)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    RecordingEnvironment env(ec);
    const DocumentTodayHighlighterModule module(QStringLiteral("Today Highlight"));
    const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
    // One set does two things here: it stores the colour in the document and switches the
    // highlight on in the layout, under a single edit name.
    module.items(env)[0].itemAs<OptionalColorItem>()->setter.set(red);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Set Today Highlight Style") });
    EXPECT_EQ(ec->doc().theme().documentStyle.todayHighlightColor, red);
    EXPECT_TRUE(layoutOf(*ec).isTodayHighlighted());

    const InspectorItemList on = module.items(env);
    // Colour, vertical range, style and width, since the style is still line; the fatal check
    // guards the indexed reads below.
    ASSERT_EQ(on.size(), 4);
    const PickerItem<HighlightVerticalExtent>* range = on[1].itemAs<PickerItem<HighlightVerticalExtent>>();
    ASSERT_TRUE(range);
    QStringList labels;
    for (const auto& choice : range->menuChoices())
        labels.append(choice.label);
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Full Height"), QStringLiteral("Below Header"),
                          QStringLiteral("In Header") }));
    EXPECT_EQ(on[3].itemAs<NumberItem<double>>()->params, (NumberItemParams<double> { 0.5, 100, 0.5, 1 }));

    on[0].itemAs<OptionalColorItem>()->setter.set(std::nullopt);
    // Still the one edit from before: clearing the colour writes nothing to the document, so red
    // stays stored and only the layout's flag goes off.
    EXPECT_EQ(env.editNames.size(), 1);
    EXPECT_EQ(ec->doc().theme().documentStyle.todayHighlightColor, red);
    EXPECT_FALSE(layoutOf(*ec).isTodayHighlighted());
}

// Sections and rows: the list's shape by header placement and depth.
struct SectionsCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    // Number of section levels nested in one another, where 0 means no sections at all.
    int depth;
    QStringList ids;
    QStringList titles;
};

QList<TimelineDocumentBuilderElement> nestedSections(int depth)
{
    // The point event is there at every depth, so the document is never empty even without
    // sections.
    QList<TimelineDocumentBuilderElement> elements { { pointEvent("P1", 1, 1) } };
    // Four names are available, so a depth above 4 would read past the array.
    static const char* names[] = { "S0", "S1", "S2", "S3" };
    // Each section takes the one before it as its parent: depth 3 gives S0 at the top, S1 inside
    // S0 and S2 inside S1.
    for (int level = 0; level < depth; ++level)
        elements.append({ section(names[level], std::nullopt,
            level == 0 ? std::nullopt : std::optional(sectionID(names[level - 1]))) });
    return elements;
}

class SectionsAndRowsShapes : public ::testing::TestWithParam<SectionsCase> { };

TEST_P(SectionsAndRowsShapes, ItemsAndIdentifiers)
{
    const SectionsCase& c = GetParam();
    const auto ec = contextWith(nestedSections(c.depth));
    ec->doc().update(QStringLiteral("set"), [&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.toplevelSectionHeaderStyle = c.headers; });
    });
    // Confirms that the builder produced the intended nesting, without which the expected lists
    // would say nothing about depth.
    ASSERT_EQ(ec->doc().sectionTreeDepth(), c.depth);
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentSectionsAndDividersModule(QStringLiteral("Sections and Rows")).items(env);
    EXPECT_EQ(idsOf(items), c.ids);
    EXPECT_EQ(titlesOf(items), c.titles);
    // Only the divider pickers below the top level are sub-items, such as "Subsections" and "Level
    // 3". The header items hold other types, so the cast already rules them out, and the two
    // top-level dividers are ruled out by title.
    for (const AnyInspectorItem& item : items)
        EXPECT_EQ(item.displayAttributes.isSubItem,
            item.title() != QStringLiteral("Section Dividers") && item.itemAs<PickerItem<GridlineStyle>>()
                && item.title() != QStringLiteral("Row Dividers"))
            << item.title().toStdString();
}

// The header height, under "1.?", appears only with headers above. The section dividers, under
// "2.?", need headers on the left and at least one section, and there is one for each level: depth
// 3 gives Section Dividers, Subsections and Level 3. The row dividers keep the identifier "3."
// whatever comes before them, so the position in the list and the identifier are different things.
INSTANTIATE_TEST_SUITE_P(DocumentSectionsAndDividersModule, SectionsAndRowsShapes,
    ::testing::Values(
        SectionsCase { "Above", ToplevelSectionHeaderStyle::headerAbove, 3,
            { QStringLiteral("0."), QStringLiteral("1.?."), QStringLiteral("3.") },
            { QStringLiteral("Section Headers"), QStringLiteral("Header Height"), QStringLiteral("Row Dividers") } },
        SectionsCase { "LeftDepth0", ToplevelSectionHeaderStyle::headerOnLeft, 0,
            { QStringLiteral("0."), QStringLiteral("3.") },
            { QStringLiteral("Section Headers"), QStringLiteral("Row Dividers") } },
        SectionsCase { "LeftDepth1", ToplevelSectionHeaderStyle::headerOnLeft, 1,
            { QStringLiteral("0."), QStringLiteral("2.?.[0].l.l."), QStringLiteral("3.") },
            { QStringLiteral("Section Headers"), QStringLiteral("Section Dividers"), QStringLiteral("Row Dividers") } },
        SectionsCase { "LeftDepth3", ToplevelSectionHeaderStyle::headerOnLeft, 3,
            { QStringLiteral("0."), QStringLiteral("2.?.0.[0].l.l."), QStringLiteral("2.?.1.[1].l.r."),
                QStringLiteral("2.?.2.[2].r."), QStringLiteral("3.") },
            { QStringLiteral("Section Headers"), QStringLiteral("Section Dividers"), QStringLiteral("Subsections"),
                QStringLiteral("Level 3"), QStringLiteral("Row Dividers") } }),
    [](const auto& info) { return std::string(info.param.name); });

void putHeadersOnLeft(EditingContext& ec)
{
    // The tests of single levels depend on this, as the level dividers are not listed while the
    // headers are above.
    ec.doc().update(QStringLiteral("set"), [&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
    });
}

TEST(DocumentSectionsAndDividersModule, LevelTooltipAndHeaderPicker)
{
    const auto ec = contextWith(nestedSections(3));
    putHeadersOnLeft(*ec);
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentSectionsAndDividersModule(QStringLiteral("Sections and Rows")).items(env);
    // One header picker, three level dividers and the row dividers make five, so index 3 is the
    // third level.
    ASSERT_EQ(items.size(), 5);
    // The text names both the level divided and the level that contains it, here 3 and 2.
    EXPECT_EQ(items[3].displayAttributes.tooltip,
        QStringLiteral("Dividing lines to draw between \u201Clevel 3\u201D subsections within their containing "
                       "\u201Clevel 2\u201D sections"));
    EXPECT_EQ(items[0].displayAttributes.tooltip, QStringLiteral("Section headers next to sections in a column"));
    const auto* headers = items[0].itemAs<PickerItem<ToplevelSectionHeaderStyle>>();
    ASSERT_TRUE(headers);
    QStringList labels;
    for (const auto& choice : headers->menuChoices())
        labels.append(choice.label);
    // The menu starts with On Left, so its order is checked along with its labels.
    EXPECT_EQ(labels, (QStringList { QStringLiteral("On Left"), QStringLiteral("Above") }));
    EXPECT_EQ(headers->currentValue(),
        SelectionAttributeValue<ToplevelSectionHeaderStyle>::commonValue(ToplevelSectionHeaderStyle::headerOnLeft));
    EXPECT_EQ(items[1].itemAs<PickerItem<GridlineStyle>>()->menuChoices().size(), 19);
}

// A level's divider written into the per-level list, which never ends in none.
struct DividerCase {
    const char* name;
    QList<GridlineStyle> before;
    // Counted from 0 for the top sections, so 2 means the item titled Level 3.
    int level;
    GridlineStyle chosen;
    // The whole stored list after the edit, including its length.
    QList<GridlineStyle> after;
};

class DividerLevels : public ::testing::TestWithParam<DividerCase> { };

TEST_P(DividerLevels, StoredList)
{
    const DividerCase& c = GetParam();
    const auto ec = contextWith(nestedSections(3));
    putHeadersOnLeft(*ec);
    ec->doc().update(QStringLiteral("set"), [&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.sectionDividerGridStyles = c.before; });
    });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentSectionsAndDividersModule(QStringLiteral("Sections and Rows")).items(env);
    // Item 0 is the header picker, so the divider of a level stands one place further on: level 2
    // is item 3.
    const auto* divider = items[1 + c.level].itemAs<PickerItem<GridlineStyle>>();
    ASSERT_TRUE(divider);
    divider->setter.set(c.chosen);
    EXPECT_EQ(ec->doc().theme().documentStyle.sectionDividerGridStyles, c.after);
    // The edit is named after the item's title, "Change Level 3" for level 2, and is recorded even
    // where the stored list stays the same.
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change ") + items[1 + c.level].title() });
}

// Setting level 2 on an empty list first fills levels 0 and 1 with none. Setting level 1 of none,
// solid 4 to none leaves two entries of none, and since trailing ones are dropped the list ends up
// empty. None for level 2 of a list with one entry adds nothing, so solid 2 stays alone.
INSTANTIATE_TEST_SUITE_P(DocumentSectionsAndDividersModule, DividerLevels,
    ::testing::Values(DividerCase { "Level2OnAnEmptyList", {}, 2, GridlineStyle::solid(4),
                          { GridlineStyle::none(), GridlineStyle::none(), GridlineStyle::solid(4) } },
        DividerCase { "NoneAtLevel1OfNoneSolid4", { GridlineStyle::none(), GridlineStyle::solid(4) }, 1,
            GridlineStyle::none(), {} },
        DividerCase { "NoneBeyondTheEnd", { GridlineStyle::solid(2) }, 2, GridlineStyle::none(),
            { GridlineStyle::solid(2) } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentSectionsAndDividersModule, HeadersGoThroughTheSectionCommands)
{
    const auto ec = contextWith(nestedSections(1));
    putHeadersOnLeft(*ec);
    // Created after the headers were put on the left, so the preparing edit is not in the log.
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const DocumentSectionsAndDividersModule module(QStringLiteral("Sections and Rows"));
    module.items(env)[0].itemAs<PickerItem<ToplevelSectionHeaderStyle>>()->setter.set(
        ToplevelSectionHeaderStyle::headerAbove);
    EXPECT_EQ(ec->doc().theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerAbove);
    // The change is named by the section command and its chosen value, not by "Change " and the
    // item's title as with the other pickers.
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Set Section Headers Above") });
    // The list is built again because the new placement changes its shape: item 1 is now the
    // header height, where a section divider stood before.
    const InspectorItemList above = module.items(env);
    EXPECT_EQ(above[0].displayAttributes.tooltip,
        QStringLiteral("Section headers as horizontal dividers across the document"));
    EXPECT_EQ(above[1].itemAs<NumberItem<double>>()->params, (NumberItemParams<double> { 15, 100, 0.5, 1 }));
}

} // namespace
} // namespace vellumark
