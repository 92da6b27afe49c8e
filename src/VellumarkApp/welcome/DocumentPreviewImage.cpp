#include "VellumarkApp/welcome/DocumentPreviewImage.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QGuiApplication>
#include <QPalette>

namespace vellumark {

QImage renderDocumentPreview(LoadedDocumentContents loaded, Size canvasSize, double magnification,
    double pixelScale, Colors::BackgroundColorMode autoBackgroundColorMode)
{
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(std::move(loaded.document)));
    layout->applyDisplayState(loaded.displayState);
    layout->performLayout();
    PrerenderedOutput output(layout, canvasSize, magnification, pixelScale, autoBackgroundColorMode);
    QImage image = output.renderToImage();
    image.setDevicePixelRatio(pixelScale);
    return image;
}

Colors::BackgroundColorMode textBackgroundColorMode()
{
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    return Colors::BackgroundColorMode::autoUsesReplacementColor(
        Color::sRGB(base.redF(), base.greenF(), base.blueF(), base.alphaF()));
}

} // namespace vellumark
