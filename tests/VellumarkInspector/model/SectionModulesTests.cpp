/*
 * Runs the section inspector modules against small documents built in memory and checks both what
 * they show and what they write back. Each test fills a context, selects sections, wraps the
 * context in a RecordingEnvironment and asks a module for its item list. Items are found by their
 * position in that list, so a changed order of rows breaks the tests. Writes go through an item's
 * setter or updater; the result is then read from the document, and the names of the edits from
 * the log or the environment.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

Section titled(const char* id, const char* title)
{
    Section s = section(id);
    s.title = RichText::fromString(QString::fromUtf8(title));
    return s;
}

// The selection is set after the context has been filled, so the items it names already exist in
// the document. Their ids must match those given to the elements.
std::shared_ptr<EditingContext> selectingSections(
    const QList<TimelineDocumentBuilderElement>& elements, std::initializer_list<Selection::SelectedItem> items)
{
    auto ec = contextWith(elements);
    ec->setSel(selectionOf(items));
    return ec;
}

// A theme patch storing a section's own style.
TimelineDocumentBuilderElement sectionStyle(const char* id, std::function<void(SectionStyle&)> change)
{
    // The patch may run after this function has returned, so both captures are copies. For id only
    // the pointer is copied, so pass a string literal or something else that outlives the patch.
    return { TimelineDocumentBuilderElement::ThemePatch([id, change](DocumentTheme& theme) {
        theme.modifySectionStyle(sectionID(id), change);
    }) };
}

// The first section is titled "Early" in both cases, so secondTitle alone decides the outcome:
// "Early" again gives a common value, "Other" gives multipleValues.
struct SectionTitleCase {
    const char* name;
    const char* secondTitle;
    SelectionAttributeValue<QString> shown;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SectionTitleCase& c, std::ostream* os) { *os << c.name; }

class SectionTitle : public ::testing::TestWithParam<SectionTitleCase> { };

TEST_P(SectionTitle, ShowsTheCommonTextAndTypingRetitlesBothInOneEdit)
{
    // An event is selected along with the two sections to show that the module leaves it alone:
    // the edit below counts 2 items, not 3.
    const auto ec = selectingSections(
        { { titled("A", "Early") }, { titled("B", GetParam().secondTitle) }, { pointEvent("P1", 3, 10) } },
        { sec("A"), sec("B"), ev("P1") });
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const InspectorItemList items = SectionPropertiesModule().items(env);
    ASSERT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1.") }));
    // This points into items, so the list has to live as long as title is used. The module itself
    // was a temporary and is already gone; its setter works without it.
    const StringItem* title = items[0].itemAs<StringItem>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->value, GetParam().shown);
    title->setter.set(QStringLiteral("Late"));
    // The whole list is compared, not its last entry, so a separate edit for each section would
    // fail here.
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Title of 2 Sections") });
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("A"))->title.string(), QStringLiteral("Late"));
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("B"))->title.string(), QStringLiteral("Late"));
    // The selected event keeps its own title.
    EXPECT_EQ(ec->doc().events().lookup(eventID("P1"))->title.string(), QString());
}

INSTANTIATE_TEST_SUITE_P(SectionModules, SectionTitle,
    ::testing::Values(SectionTitleCase { "alike", "Early", SelectionAttributeValue<QString>::commonValue(QStringLiteral("Early")) },
        SectionTitleCase { "differing", "Other", SelectionAttributeValue<QString>::multipleValues() }),
    [](const ::testing::TestParamInfo<SectionTitleCase>& info) { return std::string(info.param.name); });

TEST(SectionModules, RemovingATagTakesItFromTheSectionThatHadItOnly)
{
    Section a = section("A");
    a.tags = { QStringLiteral("a") };
    Section b = section("B");
    b.tags = { QStringLiteral("b") };
    const auto ec = selectingSections({ { a }, { b } }, { sec("A"), sec("B") });
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const InspectorItemList items = SectionPropertiesModule().items(env);
    const TagsItem* tags = items[1].itemAs<TagsItem>();
    ASSERT_TRUE(tags);
    // The row shows the union of the tags of both sections, {a} and {b} giving {a, b}.
    EXPECT_EQ(tags->tags, (QSet<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    // Asking for {b} while {a, b} is shown yields a change that only takes "a" away. The result is
    // optional, hence the check before it is dereferenced.
    const auto change = tags->changeFor({ QStringLiteral("b") });
    ASSERT_TRUE(change);
    tags->updater(change->first, change->second);
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Section Tags") });
    // A goes from {a} to empty and B stays at {b}. Had the updater written the wanted set to each
    // section, A would now hold "b", which it never had.
    EXPECT_TRUE(ec->doc().sections().lookup(sectionID("A"))->tags.isEmpty());
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("B"))->tags, QSet<QString> { QStringLiteral("b") });
}

TEST(SectionModules, DebugItemsShowTheIdentifiers)
{
    // B is a child of A and the only section selected, so the two rows must differ: its own id is
    // B and its parent's is A.
    const auto ec = selectingSections({ { section("A") }, { section("B", std::nullopt, sectionID("A")) } }, { sec("B") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = SectionPropertiesModule().debugItems(env);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title(), QStringLiteral("ID"));
    EXPECT_EQ(items[0].itemAs<StringDisplayItem>()->value, SelectionAttributeValue<QString>::commonValue(QStringLiteral("B")));
    EXPECT_EQ(items[1].title(), QStringLiteral("Parent ID"));
    EXPECT_EQ(items[1].itemAs<StringDisplayItem>()->value, SelectionAttributeValue<QString>::commonValue(QStringLiteral("A")));
    EXPECT_TRUE(items[0].itemAs<StringDisplayItem>()->canWrap);
}

struct StandardColorsCase {
    const char* name;
    bool first;
    bool second;
    SelectionAttributeValue<bool> shown;
    // The expected ids of the complete list: the switch alone, or the switch followed by three
    // colour rows.
    QStringList ids;
};
void PrintTo(const StandardColorsCase& c, std::ostream* os) { *os << c.name; }

class StandardColors : public ::testing::TestWithParam<StandardColorsCase> { };

TEST_P(StandardColors, AddThreeColourRowsOnlyWhenCommonOn)
{
    const StandardColorsCase& c = GetParam();
    // The style patches come after the sections they refer to. They give A and B separate flags,
    // which makes the mixed case possible.
    const auto ec = selectingSections(
        { { section("A") }, { section("B") },
            sectionStyle("A", [&](SectionStyle& style) { style.preferCommonEventColors = c.first; }),
            sectionStyle("B", [&](SectionStyle& style) { style.preferCommonEventColors = c.second; }) },
        { sec("A"), sec("B") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = SectionEventStyleOverrideModule().items(env);
    EXPECT_EQ(idsOf(items), c.ids);
    EXPECT_EQ(items[0].itemAs<SwitchItem>()->value, c.shown);
    // One switch and three colours make 4 items, so only the "bothOn" case enters here. The other
    // cases have no colour rows to look at.
    if (items.size() == 4) {
        EXPECT_EQ(items[1].itemAs<ColorItem>()->autoColorName, QStringLiteral("Header Color"));
        EXPECT_EQ(items[3].itemAs<ColorItem>()->autoColorName, QStringLiteral("Automatic"));
        items[2].itemAs<ColorItem>()->setter.set(ColorChoice::color(Color::sRGB(1, 0, 0, 1)));
        EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Points") });
        // B is read rather than A to show that the write went beyond the first selected section.
        EXPECT_EQ(ec->doc().theme().sectionStyle(sectionID("B")).commonEventPointColor,
            ColorChoice::color(Color::sRGB(1, 0, 0, 1)));
    }
}

// A mixed selection is treated like one that is off: the switch shows multipleValues and no colour
// rows follow.
INSTANTIATE_TEST_SUITE_P(SectionModules, StandardColors,
    ::testing::Values(StandardColorsCase { "bothOn", true, true, SelectionAttributeValue<bool>::commonValue(true),
                          { QStringLiteral("0."), QStringLiteral("1.?.0."), QStringLiteral("1.?.1."), QStringLiteral("1.?.2.") } },
        StandardColorsCase { "mixed", true, false, SelectionAttributeValue<bool>::multipleValues(), { QStringLiteral("0.") } },
        StandardColorsCase { "bothOff", false, false, SelectionAttributeValue<bool>::commonValue(false), { QStringLiteral("0.") } }),
    [](const ::testing::TestParamInfo<StandardColorsCase>& info) { return std::string(info.param.name); });

TEST(SectionModules, StandardColorsSwitchWritesEachSectionsStyle)
{
    const auto ec = selectingSections({ { section("A") }, { section("B") } }, { sec("A"), sec("B") });
    RecordingEnvironment env(ec);
    SectionEventStyleOverrideModule().items(env)[0].itemAs<SwitchItem>()->setter.set(true);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Standard Colors") });
    // The items are built again because a list describes the document at the time of its making.
    // Four items also prove that both sections were written: with only A on, the selection would
    // be mixed and give 1.
    EXPECT_EQ(SectionEventStyleOverrideModule().items(env).size(), 4);
}

TEST(SectionModules, StyleAndDescriptionItemsCarryTheirDefaults)
{
    const auto ec = selectingSections({ { section("A") } }, { sec("A") });
    RecordingEnvironment env(ec);
    const InspectorItemList body = SectionBodyStyleModule().items(env);
    ASSERT_EQ(idsOf(body), QStringList { QString() });
    const OptionalColorItem* background = body[0].itemAs<OptionalColorItem>();
    // Having no background is itself a value the selection agrees on, so it is reported as a
    // common nullopt and not as multipleValues. The white below is kept apart from it.
    EXPECT_EQ(background->value, SelectionAttributeValue<std::optional<ColorChoice>>::commonValue(std::nullopt));
    EXPECT_EQ(background->initialDefaultColor, ColorChoice::color(Color::sRGB(1, 1, 1, 1)));
    EXPECT_TRUE(background->allowsAlpha);

    const InspectorItemList header = SectionHeadingStyleModule().items(env);
    ASSERT_EQ(header.size(), 3);
    EXPECT_FALSE(header[0].displayAttributes.isTitleVisible);
    EXPECT_FALSE(header[1].itemAs<ColorItem>()->allowsAlpha);
    EXPECT_FALSE(header[2].itemAs<ColorItem>()->autoColorName);
    header[2].itemAs<ColorItem>()->setter.set(ColorChoice::color(Color::sRGB(0, 1, 0, 1)));
    // The body items were only read, so this is the first edit recorded and the whole list can be
    // compared. The description check further down has to use last(), as this name is still in the
    // list.
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Background") });

    const InspectorItemList description = SectionDescriptionModule().items(env);
    ASSERT_EQ(idsOf(description), QStringList { QString() });
    EXPECT_FALSE(description[0].displayAttributes.isTitleVisible);
    EXPECT_TRUE(SectionDescriptionModule().canPopOut());
    description[0].itemAs<NotesItem>()->setter.set(RichText::fromString(QStringLiteral("Notes")));
    EXPECT_EQ(env.editNames.last(), QStringLiteral("Change Description"));
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("A"))->description.string(), QStringLiteral("Notes"));
}

} // namespace
} // namespace vellumark
