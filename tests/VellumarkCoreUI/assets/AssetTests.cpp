/*
 * Exercises the lookup of images by symbol, by asset name and by bundle folder, then their drawing
 * and their export as PNG files. Symbols resolve to an AssetImage, which either is a template that
 * takes the colour asked for or keeps its own colours; the tests tell these apart by reading
 * pixels from rendered bitmaps. Tests that need images from the application's own bundle use a
 * fixture that redirects the shared main directory and puts it back afterwards. The export tests
 * write into scratch folders and check file names, file count and pixel sizes.
 */
#include <VellumarkCoreUI/assets/AssetBundle.h>
#include <VellumarkCoreUI/assets/CoreAssets.h>
#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <ReZerereImages/CocoaImage.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Points the application's own images at a fixture folder for one test.
class VellumarkCoreUI_MainBundle : public ::testing::Test {
protected:
    // The main directory is shared by the whole process, so the old value is saved before it is
    // replaced. Without the restore in TearDown, later tests would look for images in the fixture
    // folder.
    void SetUp() override
    {
        m_previous = AssetBundle::main().directory();
        AssetBundle::setMainDirectory(test::testDataPath(QStringLiteral("assets/main")));
    }
    void TearDown() override { AssetBundle::setMainDirectory(m_previous); }

private:
    QString m_previous;
};

TEST(VellumarkCoreUI_VkSymbol, CatalogueHoldsThirtyNamedSymbolsWithoutTheThreeLeftOut)
{
    const auto& catalogue = VkSymbol::catalogue();
    EXPECT_EQ(catalogue.size(), 30u);
    // The three symbols exist as constants but must not be reachable by name, under whatever key
    // they might have been entered.
    for (const auto& [name, symbol] : catalogue) {
        EXPECT_NE(symbol, VkSymbol::openLink) << name.toStdString();
        EXPECT_NE(symbol, VkSymbol::textCursor) << name.toStdString();
        EXPECT_NE(symbol, VkSymbol::dpad) << name.toStdString();
    }
    // One sample for each kind of definition: a system symbol, a template asset and a custom
    // symbol. The catalogue name and the name of the image behind it may differ, as with nudge and
    // dpad.fill.
    EXPECT_EQ(catalogue.at(QStringLiteral("nudge")), VkSymbol::systemSymbol(QStringLiteral("dpad.fill")));
    EXPECT_EQ(catalogue.at(QStringLiteral("exampleCalendarDay")),
        VkSymbol::templateAsset(QStringLiteral("calendar.1")));
    EXPECT_EQ(
        catalogue.at(QStringLiteral("eventSpan")), VkSymbol::customSymbol(QStringLiteral("event.span")));
}

TEST(VellumarkCoreUI_VkSymbol, EveryNamedSymbolAndEveryCalendarDayHasAnImage)
{
    // Begins with the three symbols the catalogue leaves out, then adds its 30 entries and the 31
    // calendar days, 64 in all, so that a missing image file shows up here and not when the symbol
    // is first drawn.
    std::vector<VkSymbol> symbols { VkSymbol::textCursor, VkSymbol::dpad, VkSymbol::openLink };
    for (const auto& [name, symbol] : VkSymbol::catalogue())
        symbols.push_back(symbol);
    for (int day = 1; day <= 31; ++day)
        symbols.push_back(VkSymbol::calendarDay(day));
    for (const VkSymbol& symbol : symbols) {
        const AssetImage image = symbol.image();
        // The symbol name is added to each message because the loop would otherwise not say which
        // image failed.
        EXPECT_GT(image.size().width, 0) << symbol.definition.name.toStdString();
        EXPECT_TRUE(image.isTemplate()) << symbol.definition.name.toStdString();
        EXPECT_FALSE(symbol.declarativeImage().isNull()) << symbol.definition.name.toStdString();
    }
    // The day number goes into the asset name without padding or offset; the last day of a long
    // month is the upper end of the range.
    EXPECT_EQ(VkSymbol::calendarDay(31).definition,
        (VkSymbol::Definition { VkSymbol::Definition::Kind::templateAsset, QStringLiteral("calendar.31") }));
}

TEST(VellumarkCoreUI_VkSymbol, TemplateImageIsDrawnInTheGivenColour)
{
    // The point symbol is a filled diamond: its middle takes the colour.
    const QImage image = VkSymbol::eventPoint.image().bitmap(QSize(40, 40), QColor(0, 128, 255));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 128, 255));
    // The corner lies outside the diamond and must stay fully transparent, which shows that the
    // colour fills the shape and not the whole bitmap.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

TEST(VellumarkCoreUI_VkSymbol, ToolkitSymbolsAreDrawnFromTheSymbolSet)
{
    // The toolkit's symbol images come from these resources without any image plugin.
    const std::optional<CocoaImage> symbol
        = CocoaImage::systemSymbol(QStringLiteral("dpad.fill"), CocoaImage::SymbolWeight::regular, 12, Qt::red);
    ASSERT_TRUE(symbol);
    // The size is in points and follows the requested height of 12; rendering at scale 2 gives 24
    // pixels.
    EXPECT_EQ(symbol->size().height, 12);
    const QImage image = symbol->cgImage(2);
    EXPECT_EQ(image.height(), 24);
    // Looks for a single pixel of pure red and stops at the first one. Pixels on the edge of the
    // shape may be blended, so no fixed position is tested.
    bool anyRed = false;
    for (int y = 0; y < image.height() && !anyRed; ++y)
        for (int x = 0; x < image.width() && !anyRed; ++x)
            anyRed = image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(anyRed);
}

TEST(VellumarkCoreUI_VkSymbolDeathTest, SymbolWithoutImageStopsTheProcess)
{
    // In the threadsafe style the child process starts the test program anew and runs only this
    // test, instead of carrying on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second argument is a regular expression matched against the error output, so the message
    // has to name the symbol that could not be found.
    EXPECT_DEATH(VkSymbol::systemSymbol(QStringLiteral("no.such.symbol")).image(), "no.such.symbol");
}

// The same file is read in three ways: as a plain image, as a template, and through a symbol. The
// fixture image is red and 10 by 20, so sampling its middle pixel after asking for blue shows
// whether the colour was applied.
TEST_F(VellumarkCoreUI_MainBundle, AssetOnlyInTheApplicationsImagesIsFoundButNotForDeclarativeViews)
{
    const std::optional<AssetImage> plain = CoreAssets::image(QStringLiteral("OnlyInMain"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isTemplate());
    EXPECT_EQ(plain->size(), (Size { 10, 20 }));
    // Not a template: drawn in its own red whatever the colour asked for.
    EXPECT_EQ(plain->bitmap(QSize(10, 20), Qt::blue).pixelColor(5, 10), QColor(255, 0, 0));

    const std::optional<AssetImage> templated = CoreAssets::templateImage(QStringLiteral("OnlyInMain"));
    ASSERT_TRUE(templated);
    EXPECT_TRUE(templated->isTemplate());
    EXPECT_EQ(templated->bitmap(QSize(10, 20), Qt::blue).pixelColor(5, 10), QColor(0, 0, 255));

    const VkSymbol symbol = VkSymbol::templateAsset(QStringLiteral("OnlyInMain"));
    EXPECT_TRUE(symbol.image().isTemplate());
    // The symbol has an image for widgets, yet its declarative image is null when the asset is
    // found only in the main bundle. A caller of declarativeImage() has to allow for this.
    EXPECT_TRUE(symbol.declarativeImage().isNull());
    EXPECT_FALSE(CoreAssets::image(QStringLiteral("NotAnywhere")));
}

TEST(VellumarkCoreUI_CoreAssets, ModuleImagesComeFromTheModulesBundle)
{
    EXPECT_TRUE(CoreAssets::scaleCloserImage());
    EXPECT_TRUE(CoreAssets::scaleFartherImage());
    EXPECT_TRUE(CoreAssets::alignCenterImage().isTemplate());
    EXPECT_EQ(CoreAssets::titlePositionImages().size(), 6u);
    // The once-loaded images are template images; image() leaves them as they are.
    const std::optional<AssetImage> plus = CoreAssets::image(QStringLiteral("btn-plus"));
    ASSERT_TRUE(plus);
    EXPECT_FALSE(plus->isTemplate());
}

TEST(VellumarkCoreUI_AssetBundle, FindTakesTheFirstRootHoldingTheBundleFolder)
{
    // The test relies on each call giving a different folder although the name is the same; only
    // the second and third receive the bundle folder.
    const QString first = test::makeScratchFolder(QStringLiteral("roots"));
    const QString second = test::makeScratchFolder(QStringLiteral("roots"));
    const QString third = test::makeScratchFolder(QStringLiteral("roots"));
    QDir(second).mkdir(QStringLiteral("Some.bundle"));
    QDir(third).mkdir(QStringLiteral("Some.bundle"));
    const QString missing = first + QStringLiteral("/absent");

    // The search must pass over a root that does not exist and one without the bundle folder, then
    // stop at the second root without going on to the third.
    const std::optional<AssetBundle> found
        = AssetBundle::find({ missing, first, second, third }, QStringLiteral("Some.bundle"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->directory(), second + QStringLiteral("/Some.bundle"));
    EXPECT_FALSE(AssetBundle::find({ missing, first }, QStringLiteral("Some.bundle")));
    // A path that begins with a colon refers to Qt resources compiled into the program, so the
    // images of the module do not depend on a folder on disk.
    EXPECT_EQ(
        AssetBundle::coreUIModule().directory(), QStringLiteral(":/VellumarkCore_VellumarkCoreUI.bundle"));
}

// One export run and the file expected from it. The expected pixels are the fitted size of 16
// points times the scale.
struct ExportCase {
    std::string name;
    int scale;
    bool appendSuffix;
    QString expectedFile;
    int expectedPixels;
};

void PrintTo(const ExportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExportImages : public ::testing::TestWithParam<ExportCase> { };

TEST_P(ExportImages, WritesEachSymbolAsPNGNamedAfterItsCatalogueName)
{
    const ExportCase& c = GetParam();
    const QString folder = test::makeScratchFolder(QStringLiteral("export"));
    VkSymbol::exportImages(folder, c.scale, c.appendSuffix, Size { 16, 16 });
    // One file per catalogue entry. A lower count would mean that two symbols were written to the
    // same name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 30);
    const QString path = folder + u'/' + c.expectedFile;
    ASSERT_TRUE(QFileInfo::exists(path)) << c.expectedFile.toStdString();
    // The 20-point square symbol fitted into 16 × scale pixels.
    EXPECT_EQ(QImageReader(path).size(), QSize(c.expectedPixels, c.expectedPixels));
}

INSTANTIATE_TEST_SUITE_P(VellumarkCoreUI, ExportImages,
    ::testing::Values(ExportCase { "scale_2_with_suffix", 2, true, QStringLiteral("eventSpan@2x.png"), 32 },
        ExportCase { "scale_1_with_suffix", 1, true, QStringLiteral("eventSpan.png"), 16 },
        ExportCase { "scale_2_without_suffix", 2, false, QStringLiteral("eventSpan.png"), 32 }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
