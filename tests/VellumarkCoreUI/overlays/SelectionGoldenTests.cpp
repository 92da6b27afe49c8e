#include "VellumarkCoreUI/overlays/OverlayFixture.h"

#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Set to regenerate the expected image; look at it before committing it.
constexpr const char* regenerateVariable = "VELLUMARK_REGENERATE_GOLDEN_IMAGES";

// The share of pixels whose channels differ by more than the tolerance.
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return double(differing) / double(qint64(a.width()) * a.height());
}

// A selected span with its title beside it and a picture hanging from it:
// the bar's outline on its halo, the end handles, the dashed title and
// picture outlines and the anchor line with its dot, over the drawn body.
TEST(SelectionGolden, SelectedEventOverTheDrawnBody)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Meeting", day2020(1, 10), day2020(2, 5)));
        m.updateEventStyle(EventID("Meeting"), [](EventStyle& style) {
            style.titlePositioning = EventTitlePositioning::afterGraphic;
            style.timeboxColor = ColorChoice::color(Color::sRGB(0.2, 0.5, 0.3));
        });
        EmbeddedObject picture = imageOn(
            QStringLiteral("Meeting"), QStringLiteral("O1"), solidBitmap(40, 24, QColor(200, 60, 40)));
        picture.offsetFromAnchor = { 60, 50 };
        m.addOrReplace(picture);
    });
    canvas.select({ Selection::SelectedItem::event(EventID("Meeting")) });
    canvas.updateBody();

    QImage image(canvas.host.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setTransform(canvas.body->boundsToWidget());
        const Selection selection = canvas.ec->sel();
        const QuartzDocumentRenderer renderer(canvas.layout, std::nullopt,
            ContentToDisplay { ContentToDisplay::allBodyContent },
            QuartzDocumentRenderer::SectionHeaderPolicy::omit, &selection,
            std::make_shared<ActiveRegionMap>(), false,
            Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)), {},
            &QuartzDocumentRenderer::identityAlignment, false);
        renderer.drawBody(canvas.body->bounds(), painter);
        painter.resetTransform();
        canvas.overlay->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }

    const QString path = QStringLiteral(VELLUMARK_TEST_DATA_DIR "/overlays/selected_event.png");
    if (std::getenv(regenerateVariable)) {
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
        GTEST_SKIP() << "regenerated " << path.toStdString();
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString() << "; set " << regenerateVariable;
    ASSERT_EQ(image.size(), expected.size());
    const double share = differingShare(image, expected, 40);
    if (share > 0.002)
        image.save(QDir::temp().filePath(QStringLiteral("selected_event-actual.png")));
    EXPECT_LE(share, 0.002) << "differing pixels; the actual image is in the temporary folder";
}

} // namespace
} // namespace vellumark::test
