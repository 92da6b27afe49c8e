/*
 * Draws small documents built in code and compares each picture with a PNG stored in the test data
 * folder. A GoldenCase supplies the document, an optional change to its layout and a scale; the
 * parameterized test renders the result over white at one pixel per point, then either writes the
 * expected picture or counts the pixels that differ from it. The functions after the test each
 * fill one document, and the list at the end ties them to the names of their pictures.
 */
#include "VellumarkCore/render/RenderFixture.h"

#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Set to regenerate the expected images; look at each one before committing it.
constexpr const char* regenerateVariable = "VELLUMARK_REGENERATE_GOLDEN_IMAGES";

constexpr Color navy = Color::sRGB(0.05, 0.1, 0.4);
constexpr Color paleYellow = Color::sRGB(1, 0.95, 0.6);

// The name serves both as the file name of the picture and as the suffix of the test's name, so it
// may hold only letters, digits and underscores.
struct GoldenCase {
    const char* name;
    std::function<void(TimelineDocument::Mutation&)> build;
    // Runs on the finished layout, for state that the document does not hold. Null draws the
    // layout as it came.
    std::function<void(Layout&)> adjust = nullptr;
    // Points per month of the month axis.
    double scale = 150;
};

QString goldenPath(const char* name)
{
    // The macro has to expand to a string literal, because it is joined with the rest at compile
    // time.
    return QStringLiteral(VELLUMARK_TEST_DATA_DIR "/render/%1.png").arg(QString::fromUtf8(name));
}

// The share of pixels whose channels differ by more than the tolerance.
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    // Both images must have the same size and 32-bit pixels: rows are read as QRgb, and b is
    // indexed within the bounds of a. The caller converts both and compares their sizes first.
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // One channel beyond the tolerance is enough, and the pixel counts once. At a
            // tolerance of 40, a red of 100 against 140 still matches and against 141 differs.
            // Alpha is not compared.
            if (std::abs(qRed(rowA[x]) - qRed(rowB[x])) > tolerance
                || std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) > tolerance
                || std::abs(qBlue(rowA[x]) - qBlue(rowB[x])) > tolerance)
                ++differing;
        }
    }
    return double(differing) / double(qint64(a.width()) * a.height());
}

class GoldenImages : public testing::TestWithParam<GoldenCase> { };

TEST_P(GoldenImages, MatchTheExpectedPicture)
{
    const GoldenCase& c = GetParam();
    const auto layout = drawnLayout(c.build, c.scale);
    if (c.adjust) {
        c.adjust(*layout);
        // Lays out again so that the output is built from a layout that includes the change.
        layout->performLayout();
    }
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 1.0, PrerenderedOutput::RegionToRender::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)));
    const QImage image = output.renderToImage().convertToFormat(QImage::Format_RGB32);
    const QString path = goldenPath(c.name);
    // Only the presence of the variable is tested, so even an empty value regenerates. The skip
    // ends the test here; otherwise the picture would be compared with itself.
    if (std::getenv(regenerateVariable)) {
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
        GTEST_SKIP() << "regenerated " << path.toStdString();
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    // A file that is missing or can't be decoded gives a null image, which stays null when
    // converted.
    ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString() << "; set " << regenerateVariable;
    ASSERT_EQ(image.size(), expected.size());
    const double share = differingShare(image, expected, 40);
    // Up to 0.2 percent of the pixels may differ, which is 1000 pixels in a picture of 1000 by
    // 500.
    if (share > 0.002)
        image.save(QDir::temp().filePath(QStringLiteral("%1-actual.png").arg(QString::fromUtf8(c.name))));
    EXPECT_LE(share, 0.002) << "differing pixels; the actual image is in the temporary folder";
}

void spansAndPoints(TimelineDocument::Mutation& m)
{
    m.addOrReplace(titledEvent("Dark span", day2020(1, 20), day2020(3, 10)));
    m.addOrReplace(titledEvent("Point", day2020(3, 20), day2020(3, 20)));
    m.addOrReplace(titledEvent("Pale span", day2020(2, 10), day2020(4, 25)));
    // Styles are changed by ID once the events are in the document; the IDs equal the titles given
    // above.
    m.updateEventStyle(
        EventID("Dark span"), [](EventStyle& style) { style.timeboxColor = ColorChoice::color(navy); });
    m.updateEventStyle(
        EventID("Pale span"), [](EventStyle& style) { style.timeboxColor = ColorChoice::color(paleYellow); });
}

void headersOnLeft(TimelineDocument::Mutation& m)
{
    m.updateTheme([](DocumentTheme& theme) {
        theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        theme.documentStyle.trackGridStyle = GridlineStyle::dotted(4);
        theme.documentStyle.sectionDividerGridStyles = { GridlineStyle::solid(4), GridlineStyle::dashed(4) };
        // One width for each of the two levels of headers: Europe and Asia on the outer one,
        // France and Spain on the inner one.
        theme.documentStyle.leftHeaderWidths = { 90, 70 };
    });
    m.addOrReplace(titledSection("Europe"));
    m.addOrReplace(titledSection("France", QStringLiteral("Europe")));
    m.addOrReplace(titledSection("Spain", QStringLiteral("Europe")));
    m.addOrReplace(titledSection("Asia"));
    m.addOrReplace(titledEvent("Paris", day2020(1, 10), day2020(2, 20), QStringLiteral("France")));
    m.addOrReplace(titledEvent("Lyon", day2020(2, 1), day2020(3, 28), QStringLiteral("France")));
    m.addOrReplace(titledEvent("Madrid", day2020(2, 15), day2020(2, 15), QStringLiteral("Spain")));
    m.addOrReplace(titledEvent("Tokyo", day2020(3, 1), day2020(4, 20), QStringLiteral("Asia")));
}

void darkIndex(TimelineDocument::Mutation& m)
{
    m.updateTheme([](DocumentTheme& theme) {
        DocumentStyle::TimelineHeaderStyle& header = theme.documentStyle.timelineHeader;
        // No text color is set, so the picture shows which one the index uses over navy by itself.
        header.backgroundColor = ColorChoice::color(navy);
        header.horizontalBorders
            = { TimeIndexHorizontalLineStyle::top, TimeIndexHorizontalLineStyle::bottom };
        header.horizontalBorderStyle = GridlineStyle::dashed(4);
    });
    m.addOrReplace(titledEvent("Under a dark index", day2020(1, 20), day2020(4, 16)));
}

void highlightUnderTitle(TimelineDocument::Mutation& m)
{
    m.updateTheme(
        [](DocumentTheme& theme) { theme.documentStyle.adhocHighlightColor = ColorChoice::color(navy); });
    // The highlight starts on 1 February, 7 days after this event. At 150 points a month that is
    // about 34 points, near enough for the title to run across the edge.
    m.addOrReplace(titledEvent("Title across a highlight edge", day2020(1, 25), day2020(1, 25)));
    m.addOrReplace(titledEvent("Later", day2020(3, 20), day2020(3, 20)));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenImages,
    testing::Values(GoldenCase { "spans_and_points", &spansAndPoints },
        GoldenCase { "headers_on_left", &headersOnLeft }, GoldenCase { "dark_time_index", &darkIndex },
        GoldenCase { "title_over_highlight", &highlightUnderTitle,
            [](Layout& layout) { layout.setHighlightRange(DateRange(day2020(2, 1), day2020(2, 20))); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark::test
