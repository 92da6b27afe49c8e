/*
 * Renders canvas layers into small images, without a window, and checks what they draw. The icon
 * layer is given a recording image, so the rectangle and colour it passes on can be compared
 * exactly. The text layer takes a title frame from a real layout and is judged by its pixels, with
 * and without a background map, and after its frame is removed.
 */
#include "VellumarkCore/render/RenderFixture.h"

#include <VellumarkCoreUI/layers/PointIconLayer.h>
#include <VellumarkCoreUI/layers/TextFrameLayer.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// An icon that records where it was asked to draw.
class RecordingIcon final : public LoadedImage {
public:
    // Mutable because draw() is const in the interface but has to add to the record.
    mutable std::vector<std::pair<Rect, std::optional<Color>>> draws;

    ImageID id() const override { return ImageID(QStringLiteral("recording"), false); }
    QString utiForExport() const override { return {}; }
    std::optional<QByteArray> exportData() const override { return std::nullopt; }
    bool isTemplate() const override { return true; }
    FractionalInsets fractionalInsets() const override { return {}; }
    ImageInsets insets(const Rect&) const override { return {}; }
    void draw(QPainter&, const std::optional<Color>& replacementColor, const Rect& rect) const override
    {
        draws.emplace_back(rect, replacementColor);
    }
    std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber&) const override
    {
        // Works only on an object owned by a shared_ptr, so the icon has to be created with
        // make_shared.
        return shared_from_this();
    }
};

// Starts from a fully transparent image, so whatever the layer paints shows in the alpha channel;
// isBlank relies on this.
QImage rendered(const ViewLayer& layer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.render(painter);
    return image;
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// An inset of 4 on each side turns the 24 by 24 bounds into 16 by 16 at (4, 4).
TEST(PointIconLayer, DrawsItsIconInsetIntoItsBoundsWithTheReplacementColour)
{
    const auto icon = std::make_shared<RecordingIcon>();
    const Color orange = Color::sRGB(1, 0.5, 0);
    PointIconLayer layer(icon, 4, orange);
    layer.frame = Rect(0, 0, 24, 24);
    rendered(layer, { 24, 24 });
    ASSERT_EQ(icon->draws.size(), 1u);
    EXPECT_EQ(icon->draws[0].first, Rect(4, 4, 16, 16));
    EXPECT_EQ(icon->draws[0].second, orange);

    // In the superlayer the layer lies where its frame says.
    PointIconLayer plain(icon, 0, std::nullopt);
    plain.frame = Rect(30, 10, 12, 12);
    // The icon records the rectangle as passed, without the painter's transform. With the bounds
    // origin equal to the frame origin, both coordinate systems agree.
    plain.boundsOrigin = { 30, 10 };
    rendered(plain, { 60, 30 });
    // The icon is shared with the first layer, whose draw is still entry 0.
    EXPECT_EQ(icon->draws[1].first, Rect(30, 10, 12, 12));
    EXPECT_FALSE(icon->draws[1].second);
}

// The title frame of a laid-out event, as the layout engine set it.
TextFrame laidOutTitle()
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Harvest festival", day2020(1, 10), day2020(1, 10)));
    });
    const std::optional<PositionedEvent> event = layout->positionedEvent(EventID("Harvest festival"));
    // Returned by value, since the layout it comes from is released at the end of this function.
    return *event->textFrame;
}

TEST(TextFrameLayer, TakesTheFramesCoordinatesAndDrawsOnlyWithABackgroundMap)
{
    const TextFrame title = laidOutTitle();
    ASSERT_FALSE(title.lines.empty());
    TextFrameLayer layer;
    layer.frame.origin = { 0, 0 };
    const int displays = layer.displayCount;
    layer.setTextFrame(title);
    EXPECT_EQ(layer.displayCount, displays + 1);
    // The layer is 5 points larger than the text frame on each side, and its bounds start at the
    // grown frame's corner, so the text keeps its layout coordinates.
    EXPECT_EQ(Rect(layer.boundsOrigin, layer.frame.size), title.frame.insetBy(-5, -5));

    // Rounded up so that a fractional last row or column still fits in the image.
    const QSize size(int(std::ceil(layer.frame.size.width)), int(std::ceil(layer.frame.size.height)));
    EXPECT_TRUE(isBlank(rendered(layer, size))) << "no background map";

    // A map alone asks for no display; drawn, the text reads against it.
    layer.backgroundMap = BackgroundMap(Color::sRGB(0.1, 0.1, 0.3), title.frame.insetBy(-5, -5));
    EXPECT_EQ(layer.displayCount, displays + 1);
    const QImage onDark = rendered(layer, size);
    EXPECT_FALSE(isBlank(onDark));
    // Automatic text on a dark background is light.
    int lightest = 0;
    for (int y = 0; y < onDark.height(); ++y)
        for (int x = 0; x < onDark.width(); ++x)
            lightest = std::max(lightest, qGray(onDark.pixel(x, y)));
    // The background colour comes to about 26, 26, 77, which qGray weighs to 34. A value above 200
    // can therefore come only from light text.
    EXPECT_GT(lightest, 200);

    // An explicit colour takes precedence over the automatic one.
    layer.foregroundColor = ColorChoice::color(Color::sRGB(1, 0, 0));
    const QImage red = rendered(layer, size);
    bool anyRed = false;
    // Glyph edges are blended, so one clearly red pixel is enough; the low green value rules out
    // the light text of before.
    for (int y = 0; y < red.height() && !anyRed; ++y)
        for (int x = 0; x < red.width() && !anyRed; ++x)
            anyRed = qRed(red.pixel(x, y)) > 200 && qGreen(red.pixel(x, y)) < 60;
    EXPECT_TRUE(anyRed);

    // Removing the frame also resets size and bounds origin, while the background map stays set.
    layer.setTextFrame(std::nullopt);
    EXPECT_EQ(layer.frame.size, Size());
    EXPECT_EQ(layer.boundsOrigin, Point());
    EXPECT_TRUE(isBlank(rendered(layer, size)));
}

} // namespace
} // namespace vellumark::test
