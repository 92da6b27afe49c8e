#include <VellumarkCoreUI/controls/FloatingCircleButton.h>
#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>
#include <VellumarkCoreUI/controls/FloatingControlGroup.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include "ControlSupport.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

FloatingCircleButton* makeButton()
{
    return new FloatingCircleButton(QStringLiteral("Go"), VkSymbol::goToNext);
}

// The widget's own drawing; its shadow, which its parent draws, is left out.
QImage renderedStrip(QWidget& widget)
{
    if (widget.graphicsEffect())
        widget.graphicsEffect()->setEnabled(false);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(VellumarkCoreUI_FloatingControls, OutsideAnyWrapperButtonsAreZeroAndStripsOnlyTheirPadding)
{
    FloatingControlGroup group(QStringLiteral("alone"), 4);
    FloatingCircleButton* button = makeButton();
    group.addControl(button);
    EXPECT_EQ(floatingButtonSize(button), QSizeF(0, 0));
    EXPECT_EQ(button->sizeHint(), QSize(0, 0));
    EXPECT_EQ(group.sizeHint().height(), 4);
}

TEST(VellumarkCoreUI_FloatingControls, ProbeHeightGivesASquareButtonSize)
{
    auto* content = new QWidget;
    content->setFixedSize(50, 20);
    FloatingControlWrapper wrapper(content);
    ASSERT_TRUE(test::showWrapped(wrapper));
    // The natural probe: symbols as high as a line of semibold body text, 8 points round them.
    const QSizeF natural = FloatingControlWrapper::probeSize(wrapper.font());
    EXPECT_EQ(wrapper.computedButtonSize(), QSizeF(std::ceil(natural.height()), std::ceil(natural.height())));

    wrapper.probe()->resize(40, 30);
    EXPECT_EQ(wrapper.computedButtonSize(), QSizeF(30, 30));
    EXPECT_EQ(wrapper.size(), QSize(50, 20)) << "the probe never sizes the wrapper";
}

TEST(VellumarkCoreUI_FloatingControls, ButtonOutsideAStripDrawsAStripOfItsOwn)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    FloatingCircleButton* lone = makeButton();
    layout->addWidget(lone);
    auto* group = new FloatingControlGroup(QStringLiteral("row"), 0);
    FloatingCircleButton* grouped = makeButton();
    group->addControl(grouped);
    layout->addWidget(group);
    FloatingControlWrapper wrapper(row);
    ASSERT_TRUE(test::showWrapped(wrapper));

    const QSizeF button = wrapper.computedButtonSize();
    EXPECT_TRUE(lone->drawsOwnStrip());
    EXPECT_FALSE(grouped->drawsOwnStrip());
    EXPECT_EQ(lone->sizeHint(), QSize(int(button.width()) + 4, int(button.height()) + 4));
    EXPECT_EQ(grouped->sizeHint(), QSize(int(button.width()), int(button.height())));
    EXPECT_EQ(group->sizeHint(), QSize(int(button.width()) + 4, int(button.height()) + 4));
}

TEST(VellumarkCoreUI_FloatingControls, StripInsideAStripStillDrawsItsCapsule)
{
    auto* outer = new FloatingControlGroup(QStringLiteral("outer"), 0);
    auto* inner = new FloatingControlGroup(QStringLiteral("inner"), 0);
    FloatingCircleButton* button = makeButton();
    inner->addControl(button);
    outer->addControl(inner);
    FloatingControlWrapper wrapper(outer);
    ASSERT_TRUE(test::showWrapped(wrapper));
    ASSERT_TRUE(test::processEventsUntil([&] { return inner->height() > 4; }));
    EXPECT_FALSE(button->drawsOwnStrip());
    // The capsule's fill shows at the inner strip's middle edge, beside the symbol.
    const QImage image = renderedStrip(*inner);
    EXPECT_NE(image.pixelColor(1, inner->height() / 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "a capsule leaves its corners out";
}

TEST(VellumarkCoreUI_FloatingControls, PressedWinsOverHovering)
{
    FloatingCircleButton* button = makeButton();
    FloatingControlWrapper wrapper(button);
    ASSERT_TRUE(test::showWrapped(wrapper));
    EXPECT_EQ(button->highlight(), FloatingCircleButton::Highlight::none);
    QHoverEvent hoverEnter(
        QEvent::HoverEnter, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), QPointF(-1, -1));
    QCoreApplication::sendEvent(button, &hoverEnter);
    EXPECT_EQ(button->highlight(), FloatingCircleButton::Highlight::hover);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->highlight(), FloatingCircleButton::Highlight::pressed);
    QTest::mouseRelease(button, Qt::LeftButton);
    QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &hoverLeave);
    EXPECT_EQ(button->highlight(), FloatingCircleButton::Highlight::none);
}

TEST(VellumarkCoreUI_FloatingControls, NameDoesNotChangeTheLook)
{
    FloatingControlGroup first(QStringLiteral("first"), 2);
    FloatingControlGroup second(std::nullopt, 2);
    first.resize(60, 24);
    second.resize(60, 24);
    const QImage image = renderedStrip(first);
    EXPECT_NE(image.pixelColor(30, 12), QColor(Qt::white));
    EXPECT_EQ(image, renderedStrip(second));
}

// A canvas of white with one black vertical line: what lies beneath a strip.
class LinedCanvas : public QWidget {
public:
    using QWidget::QWidget;
    int lineX = 0;
    // Its paint events: the window's repaints and the renderings of what
    // lies beneath the strips over it.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(lineX, 0, 1, height()), Qt::black);
    }
};

// The strip's capsule shows what lies beneath it, blurred: a sharp line
// under it spreads into its neighbours and still shows through the tint.
TEST(VellumarkCoreUI_FloatingControls, StripShowsWhatLiesBeneathBlurred)
{
    QWidget host;
    host.resize(200, 60);
    auto* canvas = new LinedCanvas(&host);
    canvas->setGeometry(host.rect());
    canvas->lineX = 100;
    FloatingControlGroup* group = new FloatingControlGroup(QStringLiteral("over"), 0, &host);
    group->setGeometry(40, 10, 120, 40);
    group->graphicsEffect()->setEnabled(false);
    group->raise();
    host.show();
    QCoreApplication::processEvents();

    const QImage shown = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y = 30;
    const int onLine = qGray(shown.pixel(100, y));
    const int near = qGray(shown.pixel(103, y));
    const int far = qGray(shown.pixel(70, y));
    // Outside the strip the canvas is as drawn.
    EXPECT_EQ(qGray(shown.pixel(20, y)), 255);
    EXPECT_EQ(qGray(shown.pixel(100, 5)), 0);
    // Beneath it the line is softened and spread, and shows through the tint.
    EXPECT_GT(onLine, 0);
    EXPECT_LT(onLine, far);
    EXPECT_LT(near, far);
    // Away from the line, only the tint over white.
    EXPECT_GT(far, 200);
}

// Two strips side by side in a row over a lined canvas, as the view
// controls lie over the timeline.
struct RowOverCanvas {
    QWidget host;
    LinedCanvas* canvas = new LinedCanvas(&host);
    QWidget* row = new QWidget(&host);
    FloatingControlGroup* left = new FloatingControlGroup(QStringLiteral("left"), 0, row);
    FloatingControlGroup* right = new FloatingControlGroup(QStringLiteral("right"), 0, row);

    RowOverCanvas()
    {
        host.resize(300, 80);
        canvas->setGeometry(host.rect());
        row->setGeometry(20, 10, 260, 60);
        left->setGeometry(0, 10, 120, 40);
        right->setGeometry(130, 10, 120, 40);
        for (FloatingControlGroup* group : { left, right }) {
            group->graphicsEffect()->setEnabled(false);
            group->setObjectName(*group->name());
        }
        row->raise();
    }

    // What the window shows, as its last repaint left it.
    QImage shown() const
    {
        return host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The column of the darkest pixel across a strip's middle (in the host's coordinates),
    // or -1 when the strip shows no line at all.
    static int darkestColumn(const QImage& image, const QWidget* group)
    {
        const QRect strip(group->mapTo(group->window(), QPoint()), group->size());
        const int y = strip.center().y();
        int darkest = -1;
        int lightest = 0;
        for (int x = strip.left() + 4; x < strip.right() - 4; ++x) {
            const int gray = qGray(image.pixel(x, y));
            lightest = std::max(lightest, gray);
            if (darkest < 0 || gray < qGray(image.pixel(darkest, y)))
                darkest = x;
        }
        return lightest - qGray(image.pixel(darkest, y)) > 4 ? darkest : -1;
    }
};

// Each strip's backdrop follows the canvas beneath it from one repaint to
// the next, and a row's strips share one rendering of what lies beneath
// without changing what each shows.
TEST(VellumarkCoreUI_FloatingControls, StripBackdropsFollowTheCanvasBeneathThem)
{
    RowOverCanvas fixture;
    fixture.canvas->lineX = 100;
    fixture.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.host, 30000));
    QCoreApplication::processEvents();
    // The first repaint renders what lies beneath the row once for both
    // strips, as every later one does, and shows the same.
    const int firstPaints = std::exchange(fixture.canvas->paints, 0);
    const QImage first = fixture.shown();
    fixture.host.repaint();
    EXPECT_EQ(fixture.canvas->paints, 2) << "the canvas drawn, then rendered once beneath the row";
    EXPECT_EQ(firstPaints, fixture.canvas->paints);
    EXPECT_EQ(fixture.shown(), first);

    struct Case {
        const char* name;
        int lineX;
        int underLeft;
        int underRight;
    };
    const Case cases[] = {
        { "under the left strip", 80, 80, -1 },
        { "under the right strip", 220, -1, 220 },
        { "under neither", 5, -1, -1 },
        { "under the left strip again", 120, 120, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.canvas->lineX = c.lineX;
        fixture.canvas->update();
        QCoreApplication::processEvents();
        // The blur may move the darkest pixel a little off the line.
        const auto expectLine = [](const QImage& image, const QWidget* group, int lineX) {
            const int column = RowOverCanvas::darkestColumn(image, group);
            if (lineX < 0)
                EXPECT_EQ(column, -1) << "a line beneath the " << group->objectName().toStdString();
            else
                EXPECT_NEAR(column, lineX, 2);
        };
        const QImage shown = fixture.shown();
        expectLine(shown, fixture.left, c.underLeft);
        expectLine(shown, fixture.right, c.underRight);
        // Drawn again within the same turn, as a synchronous repaint does.
        fixture.canvas->lineX = c.lineX + 10;
        fixture.canvas->repaint();
        const QImage again = fixture.shown();
        expectLine(again, fixture.left, c.underLeft < 0 ? -1 : c.underLeft + 10);
        expectLine(again, fixture.right, c.underRight < 0 ? -1 : c.underRight + 10);
    }
}

} // namespace
} // namespace vellumark
