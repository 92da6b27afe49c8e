#include "VellumarkApp/welcome/DocumentPreviewImage.h"

#include "VellumarkApp/window/TimelineNSViewController.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QGuiApplication>

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// Titles keep their width at any scale, so the dates' span is scaled into
// the room the titles leave, a few passes until it settles.
void fitDrawnContent(Layout& layout, double width)
{
    const DateRange& range = layout.document().summary().document.dateRange;
    if (range.isNone())
        return;
    const DateValue start = *range.start();
    const DateValue end = *range.end();
    const QList<TimeIndexStyle> styles = layout.document().theme().timeIndexStyles.inOrder().toList();
    constexpr int passes = 6;
    for (int pass = 0; pass < passes; ++pass) {
        const TimeLayout& time = layout.time();
        const double span = time.xForDate(end) - time.xForDate(start);
        const double room = width - (layout.contentRect().width() - span);
        if (span <= 0 || room <= 0)
            return;
        const double factor = room / span;
        if (std::abs(factor - 1) < 0.01)
            return;
        const double before = time.timeScalePoints();
        layout.modifyTime([&](TimeLayout& changed) { changed.fitDateRange(factor, true, styles); });
        layout.performLayout();
        // At a bound of the scale's range nothing more changes.
        if (layout.time().timeScalePoints() == before)
            return;
    }
}

// Whether a new document's window, at its narrowest, shows any event at the
// view a template keeps: centred on its stored date at its stored
// magnification. A template that keeps no position opens fitted.
bool keptViewShowsAnyEvent(const Layout& layout, const RestorableState& state)
{
    const std::optional<DateValue> centre = state.value(CenterDateRestorableStateKey {});
    if (!centre)
        return false;
    const double width = TimelineNSViewController::initialViewSize({}).width()
        / state.value(MagnificationRestorableStateKey {}).value_or(1.0);
    const double minX = layout.time().xForDate(*centre) - width / 2;
    const Rect content = layout.contentRect();
    return !layout.positionedEventsIntersecting({ minX, content.minY(), width, content.height() }).isEmpty();
}

} // namespace

QImage renderDocumentPreview(LoadedDocumentContents loaded, Size canvasSize, double magnification,
    double pixelScale, Colors::BackgroundColorMode autoBackgroundColorMode, PreviewFraming framing)
{
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(std::move(loaded.document)));
    layout->applyDisplayState(loaded.displayState);
    layout->performLayout();
    if (framing == PreviewFraming::templateView)
        framing = keptViewShowsAnyEvent(*layout, loaded.displayState) ? PreviewFraming::storedDisplayState
                                                                       : PreviewFraming::wholeContent;
    if (framing == PreviewFraming::wholeContent) {
        // The output starts at the content's left edge, beyond the section
        // headers' column; a little room is kept on the right. Where the
        // titles alone are wider than that room (a wide header column, long
        // titles), the picture is drawn smaller until they fit.
        constexpr double rightMargin = 12;
        constexpr double smallestMagnification = 0.25;
        constexpr double magnificationStep = 0.9;
        for (;;) {
            const PrerenderedOutput measuring(
                layout, canvasSize, magnification, pixelScale, autoBackgroundColorMode);
            const double room = canvasSize.width / magnification - measuring.leftPanelWidth()
                - measuring.leftPadding - rightMargin;
            fitDrawnContent(*layout, room);
            if (layout->contentRect().width() <= room + 0.5 || magnification <= smallestMagnification)
                break;
            magnification = std::max(smallestMagnification, magnification * magnificationStep);
        }
    }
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
