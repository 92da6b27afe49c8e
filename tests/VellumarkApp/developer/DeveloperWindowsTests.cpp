/*
 * Tests two windows for developers and the helper that shows files in the file manager. The colour
 * tester is driven through its field and judged by the text colours of its boxes; the image
 * inspector is fed pasteboards built in memory and judged by what its fields say. The last test
 * gives the file manager helper two functions that record their calls, so no other program is
 * started.
 */
#include <VellumarkApp/developer/DeveloperWindows.h>
#include <VellumarkApp/desktop/RevealInFileManager.h>

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QvAppKitExtensions/containers/QvBox.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// QLabel draws its text in the WindowText role, so this is the colour a reader sees.
QColor textColorOf(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

QColor expectedText(const QColor& background, double bias)
{
    const QColor rgb = background.toRgb();
    // The expected colour comes from the shared contrast function, so these tests check which bias
    // the window uses, not the contrast rule itself.
    return contrastingBlackOrWhite(Color::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()), bias)
        .toQColor();
}

// The palette colour whose black-or-white choice differs between the two biases.
qsizetype colourThatFlips(double a, double b)
{
    const QList<QColor>& palette = DocumentTheme::themeColorPalette();
    for (qsizetype i = 0; i < palette.size(); ++i)
        if (expectedText(palette[i], a) != expectedText(palette[i], b))
            return i;
    // No such colour. The caller must check for this before using the result as an index.
    return -1;
}

TEST(AutoColorTester, StartsAtItsBiasWhileTheFieldShowsZeroAndZeroRecolours)
{
    AutoColorTesterVC tester;
    const QList<QColor>& palette = DocumentTheme::themeColorPalette();
    ASSERT_EQ(tester.boxes().size(), palette.size());
    EXPECT_EQ(tester.textses().first()->text(), QStringLiteral("abcde"));
    EXPECT_EQ(tester.biasField()->text(), QStringLiteral("0"));
    // Most useful is a box whose text colour changes between the starting bias and 0; a box that
    // looks the same with both could not show which one is in use.
    const qsizetype flips = colourThatFlips(AutoColorTesterVC::initialLightnessBias, 0);
    ASSERT_GE(flips, 0) << "no palette colour tells the biases apart";
    // The field says 0, yet the boxes are still coloured with the starting bias.
    EXPECT_EQ(textColorOf(tester.textses()[flips]), expectedText(palette[flips], -0.22));

    // Return applies the field's text even though nobody changed it, and with that the 0 takes
    // effect.
    QTest::keyClick(tester.biasField(), Qt::Key_Return);
    EXPECT_EQ(tester.lightnessBias(), 0.0);
    EXPECT_EQ(textColorOf(tester.textses()[flips]), expectedText(palette[flips], 0));
}

TEST(AutoColorTester, TheFieldRefusesValuesOutsideTheLimits)
{
    AutoColorTesterVC tester;
    tester.biasField()->clear();
    QTest::keyClicks(tester.biasField(), QStringLiteral("11"));
    tester.adjustBias();
    // A refused value leaves the bias as it was and does not move it to the nearest limit. The
    // -2.5 below is accepted unchanged.
    EXPECT_EQ(tester.lightnessBias(), AutoColorTesterVC::initialLightnessBias);
    tester.biasField()->setText(QStringLiteral("-2.5"));
    tester.adjustBias();
    EXPECT_EQ(tester.lightnessBias(), -2.5);
}

CocoaPasteboard pasteboardWith(const QString& format, const QByteArray& data)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(format, data);
    // Ownership of the data moves into the pasteboard.
    return CocoaPasteboard::wrapping(std::move(mime));
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into the byte array, so it holds the PNG file in memory once save
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct PasteCase {
    const char* name;
    QString format;
    QByteArray data;
    // The text expected in the type field; "--" means that no image is found and also selects the
    // checks for empty fields.
    QString type;
};

class ImagePastingTester : public ::testing::TestWithParam<PasteCase> { };

TEST_P(ImagePastingTester, ShowsTheKindOfTheFirstImage)
{
    const PasteCase& c = GetParam();
    PasteboardImageInspectorVC inspector;
    // Before the first refresh the field already shows the placeholder, so the same text
    // afterwards means that nothing was found.
    EXPECT_EQ(inspector.typeField()->text(), QStringLiteral("--"));
    inspector.refresh(pasteboardWith(c.format, c.data));
    EXPECT_EQ(inspector.typeField()->text(), c.type);
    if (c.type == QStringLiteral("--")) {
        EXPECT_TRUE(inspector.imageView()->pixmap().isNull());
        EXPECT_EQ(inspector.hashField()->text(), QStringLiteral("--"));
        EXPECT_EQ(inspector.altTextField()->text(), QStringLiteral("--"));
        EXPECT_EQ(inspector.sourceURLField()->text(), QStringLiteral("--"));
    } else {
        // The 4 by 4 bitmap and the 10 by 10 drawing are both shown at 256 by 256, whatever their
        // own size.
        EXPECT_EQ(inspector.imageView()->pixmap().size(), QSize(256, 256));
        // The hash must be present, but its value is not fixed, so the test does not depend on the
        // exact encoded bytes.
        EXPECT_FALSE(inspector.hashField()->text().isEmpty());
        EXPECT_NE(inspector.hashField()->text(), QStringLiteral("--"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImagePastingTester,
    ::testing::Values(PasteCase { "png", QStringLiteral("image/png"), pngBytes(), QStringLiteral("bitmap") },
        PasteCase { "svg", QStringLiteral("image/svg+xml"),
            QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                       R"(<rect width="10" height="10" fill="blue"/></svg>)"),
            QStringLiteral("svg") },
        PasteCase {
            "textOnly", QStringLiteral("text/plain"), QByteArray("just words"), QStringLiteral("--") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace VELLUMARK_FILE_SCOPE {

TEST(RevealInFileManagerTest, AsksTheFileManagerAndFallsBackToOpeningTheFolder)
{
    QList<QStringList> asked;
    QList<QUrl> opened;
    bool answers = true;
    // The first function asks the file manager and returns whether it answered; the second opens a
    // folder when it did not.
    RevealInFileManager reveal { [&](const QStringList& urls) {
                                    asked.append(urls);
                                    return answers;
                                },
        [&](const QUrl& folder) {
            opened.append(folder);
            return true;
        } };
    // With no files there is nothing to show: the result is false and the file manager is not even
    // asked.
    EXPECT_FALSE(reveal.reveal({}));
    EXPECT_TRUE(asked.isEmpty());

    EXPECT_TRUE(reveal.reveal({ QStringLiteral("/tmp/some folder/a b.vellumark") }));
    // Paths are passed on as file URLs, so each space becomes %20.
    EXPECT_EQ(asked, QList<QStringList> { { QStringLiteral("file:///tmp/some%20folder/a%20b.vellumark") } });
    EXPECT_TRUE(opened.isEmpty());

    // The first function captured this variable by reference, so the existing object now meets a
    // file manager that does not answer. It then opens the folder that holds the file, and the
    // result is still true because that worked.
    answers = false;
    EXPECT_TRUE(reveal.reveal({ QStringLiteral("/tmp/some folder/a b.vellumark") }));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/tmp/some folder")) });
}

} // namespace
