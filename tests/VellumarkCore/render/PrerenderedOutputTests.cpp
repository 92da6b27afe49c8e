/*
 * Checks the area, image size, pixels and files that PrerenderedOutput produces for a layout and a
 * region. The geometry tests read documentRect and imageSize and look at whether the setters
 * report a change; the PNG tests read back pixels or a written file; the PDF test examines the
 * output with the external pdfinfo tool and by searching its bytes. One fixture layout has a
 * header panel and a time index, the other has neither, so that just the side paddings of 8 points
 * enter its expected numbers.
 */
#include "VellumarkCore/render/RenderFixture.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Region = PrerenderedOutput::RegionToRender;

const Colors::BackgroundColorMode white
    = Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1));

// Two nested levels of headers on the left, 97 + 97 + 2 × 3 = 200 points wide.
std::shared_ptr<Layout> leftPanelLayout()
{
    return drawnLayout([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            theme.documentStyle.leftHeaderWidths = { 97, 97 };
        });
        m.addOrReplace(titledSection("Outer"));
        // The inner section gives the panel its second level, and the events belong to it.
        m.addOrReplace(titledSection("Inner", QStringLiteral("Outer")));
        m.addOrReplace(titledEvent("a", 2, 20, QStringLiteral("Inner")));
        m.addOrReplace(titledEvent("b", 5, 5, QStringLiteral("Inner")));
    });
}

// No left panel and no time index: the document area is the region plus the side paddings.
std::shared_ptr<Layout> bareLayout()
{
    return drawnLayout([](TimelineDocument::Mutation& m) {
        // Without the index there is no height above the content, so the expected areas start at
        // the top of the region.
        m.updateTheme([](DocumentTheme& theme) { theme.documentStyle.hideAllDates = true; });
        m.addOrReplace(titledEvent("a", 2, 20));
    });
}

TEST(PrerenderedOutputGeometry, AllPlacesThePanelAndIndexLeftOfAndAboveTheContent)
{
    const auto layout = leftPanelLayout();
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 2.0, Region::all(), white);
    ASSERT_DOUBLE_EQ(output.leftPanelWidth(), 200);
    const double t = output.timeIndexHeight();
    ASSERT_GT(t, 0);
    const Rect content = layout->contentRect();
    // Left of the content lie the 200 points of the panel and a padding of 8, together 208; the
    // padding on the right brings the extra width to 216. The index takes the height t above zero,
    // and the height is at least 192. Only this rect is made integral; imageSize keeps the
    // fractional width.
    const Rect expected
        = Rect(content.minX() - 208, -t, content.width() + 216, std::max(192.0, content.height() + t))
              .integral();
    EXPECT_EQ(output.documentRect, expected);
    EXPECT_NEAR(output.imageSize.width, content.width() + 216, 1e-9);
    // Rounded up after scaling: a width of 500.3 points gives 1000.6 and thus 1001 pixels.
    EXPECT_EQ(output.pixelWidth(), int(std::ceil(2 * (content.width() + 216))));
}

TEST(PrerenderedOutputGeometry, ACanvasScalesTheAreaToFit)
{
    PrerenderedOutput output(
        *bareLayout(), { 600, 600 }, { 0, 0 }, 1.0, Region::bodyRect({ 0, 0, 1184, 300 }), white);
    // The region and its paddings measure 1184 + 16 = 1200 by 300. The canvas allows a factor of
    // 600 / 1200 = 0.5 across and 600 / 300 = 2 down; the smaller one keeps the shape and gives
    // 600 by 150. The document area itself stays unscaled.
    EXPECT_EQ(output.imageSize, (Size { 600, 150 }));
    EXPECT_EQ(output.documentRect, Rect(-8, 0, 1200, 300));
}

TEST(PrerenderedOutputGeometry, ASmallAreaIsEnlargedToTheMinimumDocumentSize)
{
    PrerenderedOutput output(
        *bareLayout(), { 0, 0 }, { 0, 0 }, 1.0, Region::bodyRect({ 10, 20, 10, 10 }), white);
    // With paddings the area is only 26 by 10 points, so both sides are raised to the minimum. The
    // corner stays at 10 - 8 = 2 and 20, which means that the area grows to the right and
    // downwards.
    EXPECT_EQ(output.imageSize, (Size { 256, 192 }));
    EXPECT_EQ(output.documentRect, Rect(2, 20, 256, 192));
}

TEST(PrerenderedOutputGeometry, DateRangesInEitherOrderGiveTheSameArea)
{
    const auto layout = bareLayout();
    PrerenderedOutput forward(*layout, { 0, 0 }, { 0, 0 }, 1.0, Region::dateRange(jan(3), jan(30)), white);
    PrerenderedOutput backward(*layout, { 0, 0 }, { 0, 0 }, 1.0, Region::dateRange(jan(30), jan(3)), white);
    EXPECT_EQ(forward.documentRect, backward.documentRect);
    EXPECT_EQ(forward.imageSize, backward.imageSize);
    // The left edge comes from the earlier date, less the padding, and is rounded down to a whole
    // point.
    EXPECT_NEAR(forward.documentRect.minX(), std::floor(layout->time().xForDate(jan(3)) - 8), 1e-9);
}

TEST(PrerenderedOutputGeometry, AnAreaOfTheSameSizeKeepsTheGeometryButMovesTheIndex)
{
    PrerenderedOutput output(
        *bareLayout(), { 0, 0 }, { 0, 0 }, 1.0, Region::bodyRect({ 0, 0, 400, 300 }), white);
    const Rect before = output.documentRect;
    // The result tells whether the geometry changed. Both regions give 416 by 300, so it is false
    // and documentRect keeps its old origin, although the region has moved by 100 points.
    EXPECT_FALSE(output.setRegionToRender(Region::bodyRect({ 100, 0, 400, 300 })));
    EXPECT_EQ(output.documentRect, before);
    // The index does follow the move, to 100 - 8 = 92; the tolerance leaves room for rounding to a
    // point.
    EXPECT_NEAR(output.layout()->time().timeIndexRange().lowerBound, 92, 1.0);
    // A new width does change the geometry: 800 + 16 = 816.
    EXPECT_TRUE(output.setRegionToRender(Region::bodyRect({ 0, 0, 800, 300 })));
    EXPECT_EQ(output.documentRect, Rect(-8, 0, 816, 300));
}

TEST(PrerenderedOutputGeometry, PixelSizesBelowAPointOrWithinAQuarterPointChangeNothing)
{
    PrerenderedOutput output(
        *bareLayout(), { 500, 500 }, { 0, 0 }, 2.0, Region::bodyRect({ 0, 0, 800, 300 }), white);
    const Size before = output.imageSize;
    // At 2 pixels per point, 1 pixel is half a point, too small to be accepted.
    EXPECT_FALSE(output.setPixelWidth(1));
    // 1000 pixels are 500 points, the width that the canvas already gives the image.
    EXPECT_FALSE(output.setPixelWidth(1000));
    EXPECT_EQ(output.imageSize, before);
    EXPECT_TRUE(output.setPixelWidth(400));
    // 400 pixels at 2 per point.
    EXPECT_EQ(output.imageSize.width, 200);
    // The second call runs only after the first has reported a change, and it then has to report
    // none.
    EXPECT_FALSE(output.setCanvasToAuto() && output.setCanvasToAuto())
        << "a second switch to auto does nothing";
    EXPECT_TRUE(output.isCanvasAuto());
}

TEST(PrerenderedOutputGeometry, AMinimumImageSizeWithAnUnboundedCanvasEnlargesTheImage)
{
    PrerenderedOutput output(
        *bareLayout(), { 0, 0 }, { 1000, 1000 }, 1.0, Region::bodyRect({ 0, 0, 10, 10 }), white);
    // The area is first raised to 256 by 192. Reaching 1000 both ways takes the larger factor,
    // 1000 / 192 = 5.21 and not 1000 / 256 = 3.91, so the height becomes exactly 1000 and the
    // width about 1333.
    EXPECT_NEAR(output.imageSize.width, 256 * 1000.0 / 192, 1e-6);
    EXPECT_NEAR(output.imageSize.height, 1000, 1e-6);
}

TEST(PrerenderedOutputGeometry, ADocumentAloneDrawsAsItsLaidOutLayout)
{
    const auto layout = leftPanelLayout();
    PrerenderedOutput copied(*layout, { 0, 0 }, { 0, 0 }, 1.0, Region::all(), white);
    PrerenderedOutput alone(layout->documentPointer(), { 0, 0 }, { 0, 0 }, 1.0, Region::all(), white);
    // Its own layout at the document's own time scale.
    Layout fresh(layout->documentPointer());
    // This layout is handed over ready-made and so has to be laid out here, whereas the output
    // built from the document alone gets no layout from the caller. The two must still agree down
    // to the pixel.
    fresh.performLayout();
    PrerenderedOutput expected(fresh, { 0, 0 }, { 0, 0 }, 1.0, Region::all(), white);
    EXPECT_NE(alone.layout(), copied.layout());
    EXPECT_EQ(alone.documentRect, expected.documentRect);
    EXPECT_EQ(alone.imageSize, expected.imageSize);
    EXPECT_EQ(alone.renderToImage(), expected.renderToImage());
}

TEST(PrerenderedOutputGeometry, AThumbnailShowsAtMost1024By768PointsWithoutGridlines)
{
    const auto layout = leftPanelLayout();
    const auto ec = EditingContext::forDocument(layout->documentPointer());
    const Color grey = Color::sRGB(0.5, 0.5, 0.5);
    // The canvas and the largest region have the same 4 to 3 shape, so a full area of 1024 by 768
    // points shrinks by 4 to exactly 256 by 192.
    PrerenderedOutput thumbnail
        = PrerenderedOutput::thumbnailRenderer(*ec, { 256, 192 }, { 64, 48 }, 2.0, grey);
    EXPECT_TRUE(thumbnail.suppressGridlines);
    EXPECT_EQ(thumbnail.regionToRender(), Region::maximumSize({ 1024, 768 }));
    EXPECT_EQ(thumbnail.autoBackgroundColorMode, Colors::BackgroundColorMode::autoUsesReplacementColor(grey));
    EXPECT_LE(thumbnail.imageSize.width, 256);
    EXPECT_LE(thumbnail.imageSize.height, 192);
    EXPECT_LE(thumbnail.documentRect.width(), 1024);
    // The window's layout is copied, never drawn from.
    EXPECT_NE(thumbnail.layout().get(), ec->wholeLayout().get());
    // The image counts pixels, 2 per point, so it may be up to 512 wide while imageSize stays
    // within 256.
    const QImage image = thumbnail.renderToImage();
    EXPECT_EQ(image.width(), thumbnail.pixelWidth());
}

TEST(PrerenderedOutputPNG, States144DotsPerInchAndItsSizeIsEstimatedExactly)
{
    PrerenderedOutput output(*leftPanelLayout(), { 0, 0 }, { 0, 0 }, 2.0, Region::all(), white);
    // Removes itself and the written file when the test ends, so the file has to be read before
    // then.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    output.renderAndWrite(path);
    QImageReader reader(path);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(output.pixelWidth(), output.pixelHeight()));
    // PNG states its resolution per meter; 144 dots per inch divided by 0.0254 meters are about
    // 5669.
    EXPECT_EQ(read.dotsPerMeterX(), PrerenderedOutput::pngDotsPerMeter);
    EXPECT_EQ(read.dotsPerMeterY(), PrerenderedOutput::pngDotsPerMeter);
    // The estimate gets a newly rendered image, so equal sizes also need both renderings to encode
    // to the same number of bytes.
    EXPECT_EQ(PrerenderedOutput::estimatePNGSize(output.renderToImage()), QFileInfo(path).size());
}

TEST(PrerenderedOutputPNG, ATransparentBitmapHasNoBackgroundsAndNoCorner)
{
    PrerenderedOutput output(*leftPanelLayout(), { 0, 0 }, { 0, 0 }, 1.0, Region::all(), white);
    output.transparentBackground = true;
    const QImage image = output.renderToImage();
    EXPECT_TRUE(image.hasAlphaChannel());
    // The point near the top left lies where the header panel and the time index meet; the one
    // near the bottom right lies in the body, clear of the events.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << "corner";
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 3, image.height() - 3)), 0) << "body";
    // The flag is read at each rendering, so the same output can serve for both images.
    output.transparentBackground = false;
    const QImage opaque = output.renderToImage();
    // The opaque corner shows the replacement color given as the background mode.
    EXPECT_EQ(opaque.pixel(2, 2), qRgb(255, 255, 255));
}

QString pdfInfo(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Records the failure without leaving the function, since the fatal GoogleTest macros can't be
    // used in one that returns a value.
    if (tool.isEmpty())
        ADD_FAILURE() << "pdfinfo (poppler-utils, installed by scripts/setup) is missing";
    QProcess process;
    process.start(tool, { path });
    // Waits up to 30 seconds for the tool to end, so that its whole output is there to be read.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrerenderedOutputPDF, OnePageOfTheImageSizeWithTitleCreatorAndWebLinks)
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_title, QStringLiteral("Field Notes") } });
        // Two schemes that may become links in the PDF and two that may not.
        const std::pair<const char*, const char*> linked[]
            = { { "web", "https://example.com/w" }, { "mail", "mailto:someone@example.com" },
                  { "file", "file:///etc/passwd" }, { "ftp", "ftp://example.com/f" } };
        int day = 2;
        for (const auto& [id, url] : linked) {
            Event event = titledEvent(QString::fromUtf8(id), day, day + 3);
            event.title.setLink(QUrl(QString::fromUtf8(url)));
            m.addOrReplace(event);
            // Each event covers day to day + 3, so the next one starts a day after it: 2 to 5, 6
            // to 9, 10 to 13 and 14 to 17. None of the titles shares its dates with another.
            day += 4;
        }
    });
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 3.0, Region::all(), white);
    const QByteArray pdf = output.renderToPDF();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    const QString info = pdfInfo(path);
    // pdfinfo pads its labels to a column, hence the flexible space; the line break makes sure
    // that nothing follows the title.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Field Notes\n"))))
        << info.toStdString();
    // Asks for at least two words without fixing them, so that the text after the first word can
    // change.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+\\S.* \\S+\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))));
    // The page is measured in points rounded up, so the 3 pixels per point given above must not
    // show in it.
    const QString pageSize = QStringLiteral("Page size:\\s+%1 x %2 pts")
                                 .arg(QString::number(std::ceil(output.imageSize.width)),
                                     QString::number(std::ceil(output.imageSize.height)));
    EXPECT_TRUE(info.contains(QRegularExpression(pageSize))) << info.toStdString() << pageSize.toStdString();
    // Only the web and mail links become annotations. This and the searches below read raw bytes
    // and so rely on the annotations being written uncompressed. The ftp link is covered by the
    // count alone.
    EXPECT_EQ(pdf.count("/Subtype /Link"), 2);
    EXPECT_TRUE(pdf.contains("https://example.com/w"));
    EXPECT_TRUE(pdf.contains("mailto:someone@example.com"));
    EXPECT_FALSE(pdf.contains("file:///etc/passwd"));
}

} // namespace
} // namespace vellumark::test
