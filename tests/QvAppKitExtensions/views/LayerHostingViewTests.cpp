#include <QvAppKitExtensions/views/DrawnPath.h>
#include <QvAppKitExtensions/views/LayerHostingView.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// A needle: a shape layer whose colour follows the view's state.
class NeedleView : public LayerHostingView<PathShapeLayer> {
public:
    using LayerHostingView::LayerHostingView;

    int prepared = 0;
    int updates = 0;

    void setColor(QColor color)
    {
        m_color = color;
        setNeedsUpdateLayer();
    }

protected:
    void prepare(PathShapeLayer& layer) override
    {
        ++prepared;
        layer.lineWidth = 2;
    }
    void updateLayer(PathShapeLayer& layer) override
    {
        ++updates;
        layer.strokeColor = m_color;
        layer.path = QPainterPath();
        layer.path.moveTo(5, 0);
        layer.path.lineTo(5, bounds().size.height);
    }

private:
    QColor m_color = Qt::red;
};

class ForgetfulView : public LayerHostingView<ViewLayer> {
public:
    using LayerHostingView::LayerHostingView;
};

TEST(LayerHostingView, UpdatesItsLayerOncePerPassAfterChanges)
{
    NeedleView view({ 0, 0, 10, 20 });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.prepared, 1);
    EXPECT_EQ(view.updates, 1);
    ASSERT_NE(view.layer(), nullptr);
    EXPECT_EQ(view.layer()->strokeColor, QColor(Qt::red));

    view.setColor(Qt::blue);
    view.setColor(Qt::green);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.updates, 2);
    EXPECT_EQ(view.prepared, 1);
    EXPECT_EQ(view.layer()->strokeColor, QColor(Qt::green));
    EXPECT_EQ(view.layer()->displayCount, 2);
}

TEST(LayerHostingView, OpacityReachesTheLayer)
{
    NeedleView view({ 0, 0, 10, 20 });
    view.requireLayer();
    view.setOpaque(true);
    EXPECT_TRUE(view.layer()->opaque);
    view.setOpaque(false);
    EXPECT_FALSE(view.layer()->opaque);
}

TEST(LayerHostingView, MissingUpdateIsLoggedEveryTime)
{
    const QString message
        = u"|SNO] update(layer:) should be overridden in a layer-backed view and should not call super"_s;
    const int before = test::timesLogged(message);
    ForgetfulView view({ 0, 0, 10, 10 });
    QCoreApplication::sendPostedEvents();
    view.setNeedsUpdateLayer();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(test::timesLogged(message), before + 2);
    EXPECT_FALSE(view.layer()->backgroundColor);
}

TEST(LayerHostingView, PaintsItsLayerInBoundsCoordinates)
{
    NeedleView view({ 0, 0, 10, 20 });
    view.setBounds({ -5, 0, 10, 20 });
    QCoreApplication::sendPostedEvents();
    // The needle at x = 5 in bounds starting at -5 lies 10 pixels in: off the view.
    EXPECT_NE(view.grab().toImage().pixelColor(5, 10), QColor(Qt::red));
    view.setBounds({ 0, 0, 10, 20 });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.grab().toImage().pixelColor(5, 10), QColor(Qt::red));
}

struct DrawnPathCase {
    std::string name;
    bool emptyPath;
    std::optional<QColor> stroke;
    std::optional<QColor> fill;
    bool makesLayer;
};

void PrintTo(const DrawnPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawnPathLayers : public ::testing::TestWithParam<DrawnPathCase> { };

TEST_P(DrawnPathLayers, OnlyPathsThatDrawMakeLayers)
{
    const DrawnPathCase& c = GetParam();
    DrawnPath drawn;
    drawn.lineWidth = 3;
    drawn.strokeColor = c.stroke;
    drawn.fillColor = c.fill;
    if (!c.emptyPath)
        drawn.path.addRect(10, 10, 20, 5);
    const std::unique_ptr<PathShapeLayer> layer = drawn.makeShapeLayer();
    EXPECT_EQ(layer != nullptr, c.makesLayer);
    EXPECT_EQ(drawn.intersects({ 0, 0, 15, 12 }), c.makesLayer);
    if (layer) {
        EXPECT_EQ(layer->strokeColor, c.stroke);
        EXPECT_EQ(layer->fillColor, c.fill);
        EXPECT_EQ(layer->lineWidth, 3);
        EXPECT_FALSE(layer->lineDashPattern);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DrawnPathLayers,
    ::testing::Values(DrawnPathCase { "stroked", false, QColor(Qt::black), std::nullopt, true },
        DrawnPathCase { "filled only", false, std::nullopt, QColor(Qt::blue), true },
        DrawnPathCase { "no colours", false, std::nullopt, std::nullopt, false },
        DrawnPathCase { "empty path", true, QColor(Qt::black), QColor(Qt::blue), false }),
    test::PrintedName {});

TEST(DrawnPath, IntersectsByTheCurveNotItsControlPoints)
{
    DrawnPath drawn;
    drawn.fillColor = Qt::black;
    drawn.path.moveTo(0, 0);
    drawn.path.cubicTo(0, 100, 10, 100, 10, 0);
    // The control points reach y = 100; the curve only y = 75.
    EXPECT_TRUE(drawn.intersects({ 0, 70, 10, 4 }));
    EXPECT_FALSE(drawn.intersects({ 0, 80, 10, 10 }));
}

TEST(PathShapeLayer, DashesAreInPoints)
{
    PathShapeLayer layer;
    layer.frame = { 0, 0, 40, 4 };
    layer.lineWidth = 2;
    layer.strokeColor = Qt::black;
    layer.lineDashPattern = std::vector<double> { 6, 4 };
    layer.path.moveTo(0, 2);
    layer.path.lineTo(40, 2);
    QImage image(40, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.render(painter);
    painter.end();
    // 6 points on, 4 off, whatever the width.
    EXPECT_EQ(image.pixelColor(1, 2).alpha(), 255);
    EXPECT_EQ(image.pixelColor(5, 2).alpha(), 255);
    EXPECT_EQ(image.pixelColor(7, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(11, 2).alpha(), 255);
}

} // namespace
} // namespace vellumark
