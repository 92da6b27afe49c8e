#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/PickerItem.h>
#include <VellumarkInspector/PropertyAccess.h>
#include <VellumarkInspector/kinds/NumberItems.h>
#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace {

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
    ASSERT_EQ(idsOf(items), QStringList { QString() });
    EXPECT_EQ(items[0].displayAttributes.tooltip,
        QStringLiteral("A free-form title string, stored within the document, and not displayed on the timeline"));
    const StringItem* title = items[0].itemAs<StringItem>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title, QStringLiteral("Title"));
    const DocumentStyle styleBefore = ec->doc().theme().documentStyle;
    title->setter.set(QStringLiteral("Voyages"));
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Title") });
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
    ASSERT_TRUE(main && range);
    EXPECT_EQ(main->autoColorName, QStringLiteral("Use System Theme"));
    EXPECT_FALSE(main->allowsAlpha);
    EXPECT_EQ(main->value, SelectionAttributeValue<ColorChoice>::commonValue(ec->doc().theme().documentStyle.backgroundColor));
    EXPECT_FALSE(range->autoColorName);
    EXPECT_TRUE(range->allowsAlpha);
    const OptionalColorItem* weekends = items[2].itemAs<OptionalColorItem>();
    ASSERT_TRUE(weekends);
    EXPECT_EQ(weekends->initialDefaultColor, ColorChoice::color(Color::sRGB(0.7, 0.7, 0.7, 0.2)));
    for (const AnyInspectorItem& item : items)
        EXPECT_FALSE(item.displayAttributes.isSubItem) << item.title().toStdString();
}

TEST(DocumentBackgroundColorsModule, ClearingThePastStoresNoColourInOneNamedEdit)
{
    const auto ec = contextWith({ { pointEvent("P1", 1, 1) } });
    ec->doc().update(QStringLiteral("set"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.pastHighlightColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
        });
    });
    RecordingEnvironment env(ec);
    const InspectorItemList items = DocumentBackgroundColorsModule(QStringLiteral("Background Colors")).items(env);
    const OptionalColorItem* past = items[1].itemAs<OptionalColorItem>();
    ASSERT_TRUE(past);
    EXPECT_EQ(past->initialDefaultColor, ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 0.2)));
    past->setter.set(std::nullopt);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change The Past") });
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
    EXPECT_EQ(params, (QList<NumberItemParams<double>> { { 10, 400, 0.5, 1 }, { 0, 400, 0.5, 1 }, { 10, 400, 0.5, 1 } }));
    DocumentStyle expected = ec->doc().theme().documentStyle;
    expected.eventPointHeight = 31.5;
    items[2].itemAs<NumberItem<double>>()->setter.set(31.5);
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Point Icon Size") });
    EXPECT_EQ(ec->doc().theme().documentStyle, expected);
    EXPECT_EQ(idsOf(module.items(env)), idsOf(items));
}

} // namespace
} // namespace vellumark
