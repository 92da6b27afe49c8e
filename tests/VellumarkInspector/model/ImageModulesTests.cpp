/*
 * Checks what the inspector shows for selected images and what its setters write back. Each test
 * builds a context with three images attached to one event, selects some of them and asks a module
 * for its items through a RecordingEnvironment. Size tests must call place first, because the size
 * shown is taken from the positioned images of the layout and not from the stored width. Setters
 * commit to the context's document, so results are checked by looking the images up there again.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/PickerItem.h>
#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <VellumarkCore/styles/GridlineStyle.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

EmbeddedObject attached(const char* id, double width)
{
    EmbeddedObject object;
    object.id = DocumentElementID<EmbeddedObject>(QString::fromUtf8(id));
    object.anchor.event = eventID("P1");
    object.width = width;
    return object;
}

// I3 starts at a width of 80 while I1 and I2 start at 200, so a write to a selected image can be
// told from an image left as it was.
std::shared_ptr<EditingContext> withImages(std::initializer_list<Selection::SelectedItem> selected)
{
    auto ec = contextWith({ { pointEvent("P1", 3, 10) }, { attached("I1", 200) }, { attached("I2", 200) },
        { attached("I3", 80) } });
    ec->setSel(selectionOf(selected));
    return ec;
}

// Places the images as a layout pass would: at the given sizes.
void place(EditingContext& ec, const QList<std::pair<const char*, QSizeF>>& sizes)
{
    QList<PositionedImage>& placed = layoutOf(ec).positionedImages;
    // Whatever the layout held before is dropped, so an image missing from sizes counts as not
    // laid out. The cases "oneLaidOut" and "notLaidOut" rely on this.
    placed.clear();
    for (const auto& [id, size] : sizes) {
        PositionedImage image;
        // The lookup result is dereferenced unchecked, so each id must exist in the document;
        // withImages provides I1, I2 and I3.
        image.embed = *ec.doc().embeddedObjects().lookup(DocumentElementID<EmbeddedObject>(QString::fromUtf8(id)));
        image.rect = Rect(0, 0, size.width(), size.height());
        placed.append(image);
    }
}

// One layout and the size expected from it while I1 and I2 are selected.
struct SizeCase {
    const char* name;
    QList<std::pair<const char*, QSizeF>> placed;
    SelectionAttributeValue<QSizeF> shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name when a test fails,
// instead of the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ImageSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(ImageSize, ReadsTheLaidOutSizesOfTheSelectedImages)
{
    const auto ec = withImages({ img("I1"), img("I2") });
    place(*ec, GetParam().placed);
    RecordingEnvironment env(ec);
    const InspectorItemList items = ImageDisplayModule(QStringLiteral("Display")).items(env);
    // A module made of one statement gives its item an empty identifier, hence one empty string
    // here and not an empty list. The assertion also guards the access to items[0] below.
    ASSERT_EQ(idsOf(items), QStringList { QString() });
    const RectSizeItem* size = items[0].itemAs<RectSizeItem>();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->value, GetParam().shown);
    EXPECT_TRUE(size->preserveAspectRatio);
    EXPECT_EQ(size->minimumSize, QSizeF(1, 1));
}

// Selected images without a layout rectangle are skipped: in "oneLaidOut" I1 is absent, so the 200
// by 50 of I2 is the common value. I3 is not selected, so its 80 by 80 does not disturb "common"
// and leaves "notLaidOut" with no selection. The names become part of the test names, so they must
// be free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(ImageModules, ImageSize,
    ::testing::Values(SizeCase { "common", { { "I1", QSizeF(200, 100) }, { "I2", QSizeF(200, 100) }, { "I3", QSizeF(80, 80) } },
                          SelectionAttributeValue<QSizeF>::commonValue(QSizeF(200, 100)) },
        SizeCase { "differing", { { "I1", QSizeF(200, 100) }, { "I2", QSizeF(200, 50) } },
            SelectionAttributeValue<QSizeF>::multipleValues() },
        SizeCase { "oneLaidOut", { { "I2", QSizeF(200, 50) } }, SelectionAttributeValue<QSizeF>::commonValue(QSizeF(200, 50)) },
        SizeCase { "notLaidOut", { { "I3", QSizeF(80, 80) } }, SelectionAttributeValue<QSizeF>::noSelection() }),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(ImageModules, ASizeWritesOnlyTheWidthOfEachSelectedImage)
{
    const auto ec = withImages({ img("I1"), img("I3") });
    // Both selected images get the same size, since the setter below needs a common size to work
    // out the width.
    place(*ec, { { "I1", QSizeF(200, 100) }, { "I3", QSizeF(200, 100) } });
    RecordingEnvironment env(ec);
    const InspectorItemList items = ImageDisplayModule(QStringLiteral("Display")).items(env);
    const RectSizeItem* size = items[0].itemAs<RectSizeItem>();
    // The ratio is 200 to 100, so a height of 50 gives 100 by 50, and 100 is stored as the width
    // of both selected images. I3 goes from 80 to 100, which shows that the new width is absolute
    // and not scaled per image.
    size->setter.set(*size->sizeForHeightEntry(50));
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Size") });
    EXPECT_EQ(ec->doc().embeddedObjects().lookup(DocumentElementID<EmbeddedObject>(QStringLiteral("I1")))->width, 100);
    EXPECT_EQ(ec->doc().embeddedObjects().lookup(DocumentElementID<EmbeddedObject>(QStringLiteral("I3")))->width, 100);
    EXPECT_EQ(ec->doc().embeddedObjects().lookup(DocumentElementID<EmbeddedObject>(QStringLiteral("I2")))->width, 200);
}

TEST(ImageModules, SummaryOfThreeImagesIsOneEdit)
{
    const auto ec = withImages({ img("I1"), img("I2"), img("I3") });
    // The log has to exist before the setter runs. A single entry afterwards shows that all three
    // images were changed in one document update.
    IntentLog log(*ec);
    RecordingEnvironment env(ec);
    const InspectorItemList items = ImageMetadataModule(QStringLiteral("Info")).items(env);
    ASSERT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2.") }));
    EXPECT_EQ(items[2].title(), QStringLiteral("Copyright"));
    items[0].itemAs<StringItem>()->setter.set(QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Summary") });
    for (const char* id : { "I1", "I2", "I3" }) {
        const auto object = ec->doc().embeddedObjects().lookup(DocumentElementID<EmbeddedObject>(QString::fromUtf8(id)));
        EXPECT_EQ(object->imageMeta.altText, QStringLiteral("Harbour at dawn")) << id;
        EXPECT_TRUE(object->imageMeta.origin.isEmpty()) << id;
    }
    // The module is asked again because the earlier items carry the value read when they were
    // built.
    EXPECT_EQ(ImageMetadataModule(QStringLiteral("Info")).items(env)[0].itemAs<StringItem>()->value,
        SelectionAttributeValue<QString>::commonValue(QStringLiteral("Harbour at dawn")));
}

TEST(ImageModules, LineToEventNoneTouchesOnlyThatStyle)
{
    const auto ec = withImages({ img("I1") });
    // The preparation goes straight to the document and not through the environment, so editNames
    // later holds the setter's edit alone.
    ec->doc().update(QStringLiteral("Set up"), [](TimelineDocument::Mutation& copy) {
        copy.updateTheme([](DocumentTheme& theme) {
            theme.modifyImageStyle(DocumentElementID<EmbeddedObject>(QStringLiteral("I1")), [](EmbeddedImageStyle& style) {
                // The two lines differ in kind and width, so a setter that wrote to the wrong one,
                // or to both, would be noticed.
                style.anchorLineStyle = GridlineStyle { GridlineStyle::Kind::dashed, 2 };
                style.borderLineStyle = GridlineStyle { GridlineStyle::Kind::solid, 3 };
            });
        });
    });
    RecordingEnvironment env(ec);
    const InspectorItemList items = ImageDecorModule(QStringLiteral("Border & Connection")).items(env);
    ASSERT_EQ(items.size(), 3);
    const auto* line = items[0].itemAs<PickerItem<GridlineStyle>>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->menuChoices().size(), 19);
    line->setter.set(GridlineStyle::none());
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Line to Event") });
    const EmbeddedImageStyle style = ec->doc().theme().imageStyle(DocumentElementID<EmbeddedObject>(QStringLiteral("I1")));
    EXPECT_EQ(style.anchorLineStyle, GridlineStyle::none());
    EXPECT_EQ(style.borderLineStyle, (GridlineStyle { GridlineStyle::Kind::solid, 3 }));
}

} // namespace
} // namespace vellumark
