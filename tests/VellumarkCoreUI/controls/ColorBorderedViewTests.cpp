/*
 * Checks where a bordered view places its content and where it paints its coloured band. Each
 * parameterised case lays the view out in a wider container, compares positions and sizes, then
 * renders it onto white and samples single pixels. A further test examines the outline of the band
 * directly, without any widget.
 */
#include <VellumarkCoreUI/controls/ColorBorderedView.h>

#include "support/CaseNames.h"

#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A fixed-size block of content.
QWidget* block(int width, int height)
{
    auto* widget = new QWidget;
    widget->setFixedSize(width, height);
    return widget;
}

// Only children are drawn, not the background of the widget, so each spot the view does not paint
// stays white. With the default flags the palette's background colour could replace the white the
// tests look for.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Opaque, so it comes back unchanged from the premultiplied image and can be compared exactly.
const QColor band(255, 0, 0);

// The content origin follows from the other numbers: x is leading thickness plus leading padding,
// y is top thickness plus vertical padding. For the L-shaped band that is 4 + 4 = 8 and 4 + 2 = 6.
struct BorderCase {
    std::string name;
    ColorBorderedView::Style style;
    double leadingPadding, verticalPadding, leadingThickness, topThickness;
    QPoint contentOrigin;
    bool topBandDrawn;
};

void PrintTo(const BorderCase& c, std::ostream* os)
{
    *os << c.name;
}

class BorderedContent : public ::testing::TestWithParam<BorderCase> { };

TEST_P(BorderedContent, ContentSitsAfterTheBandAndTheBandSpansTheView)
{
    const BorderCase& c = GetParam();
    // In a container wider than the content: the view fills the width.
    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = block(30, 12);
    auto* view = new ColorBorderedView(
        c.style, band, c.leadingPadding, c.verticalPadding, c.leadingThickness, c.topThickness, content);
    layout->addWidget(view);
    // The stretch takes the spare height of the container, so the view keeps its own height and
    // only its width is filled.
    layout->addStretch(1);
    container.resize(200, 60);
    container.show();
    // Applies the layout at once; the geometry is read below without running the event loop.
    layout->activate();

    EXPECT_EQ(view->width(), 200);
    EXPECT_EQ(content->pos(), c.contentOrigin);
    // The vertical padding counts twice, above and below, while the top thickness counts once: 4 +
    // 2 × 2 + 12 = 20 for the L-shaped band.
    EXPECT_EQ(view->height(), int(c.topThickness + 2 * c.verticalPadding) + 12);

    const QImage image = rendered(*view);
    const int middleY = view->height() / 2;
    // A band of at least 2 has a pixel in its middle to sample, for example x = 3 for a thickness
    // of 6. The case without a band skips this check.
    if (c.leadingThickness >= 2) {
        EXPECT_EQ(image.pixelColor(int(c.leadingThickness / 2), middleY), band);
    }
    // Just past the band on the lowest row, still before the content begins, so the band must not
    // be wider than its thickness.
    EXPECT_EQ(image.pixelColor(int(c.leadingThickness) + 1, view->height() - 1), QColor(Qt::white));
    // Close to the right end of the 200 pixels and on the top row, a spot only a top band can
    // colour. With the plain leading style a top thickness of 5 moves the content down but leaves
    // this pixel white.
    const QColor trailingTop = image.pixelColor(198, 0);
    if (c.topBandDrawn) {
        EXPECT_EQ(trailingTop, band) << "the top band reaches the trailing edge";
    } else {
        EXPECT_EQ(trailingTop, QColor(Qt::white));
    }
}

INSTANTIATE_TEST_SUITE_P(VellumarkCoreUI, BorderedContent,
    ::testing::Values(
        BorderCase { "leading_bar", ColorBorderedView::Style::leading, 8, 1, 6, 0, QPoint(14, 1), false },
        BorderCase { "leading_bar_keeps_the_top_space", ColorBorderedView::Style::leading, 8, 1, 6, 5,
            QPoint(14, 6), false },
        BorderCase {
            "l_shaped_band", ColorBorderedView::Style::leadingAndTop, 4, 2, 4, 4, QPoint(8, 6), true },
        BorderCase {
            "no_leading_thickness", ColorBorderedView::Style::leading, 8, 0, 0, 0, QPoint(8, 0), false }),
    test::PrintedName {});

TEST(VellumarkCoreUI_ColorBorderedView, BandOutlines)
{
    const QRectF rect(0, 0, 100, 20);
    const QPainterPath leading = ColorBorderedView::bandPath(ColorBorderedView::Style::leading, rect, 6, 4);
    EXPECT_EQ(leading.boundingRect(), QRectF(0, 0, 6, 20));
    // A closed rectangle consists of one move and four lines. The top thickness of 4 has no part
    // in this style.
    EXPECT_EQ(leading.elementCount(), 5);
    const QPainterPath ell = ColorBorderedView::bandPath(ColorBorderedView::Style::leadingAndTop, rect, 6, 4);
    EXPECT_EQ(ell.boundingRect(), rect);
    // The three points lie in the top strip, in the open area below it, and near the foot of the
    // leading bar, so together they tell an L from a filled rectangle with the same bounds.
    EXPECT_TRUE(ell.contains(QPointF(90, 2)));
    EXPECT_FALSE(ell.contains(QPointF(90, 10)));
    EXPECT_TRUE(ell.contains(QPointF(3, 18)));
}

} // namespace
} // namespace vellumark
