#pragma once

#include <VellumarkCore/styles/ColorChoice.h>

#include <ReZerere/graphics/BackgroundMap.h>

#include <Platform/attributed/Font.h>
#include <Platform/geometry/Rect.h>

#include <QColor>
#include <QPointer>
#include <QRectF>

#include <functional>

class QPainter;
class QRect;
class QWidget;

namespace vellumark {

class QvNSTextView;

// Draws a text view's lines in colours chosen against what lies under them:
// each background region meeting the text gets the text clipped to it, in
// black or white (whichever contrasts more) or in the chosen colour. The
// owner of the text sets the three fields; the view asks for the drawing.
class ColorAdaptiveLayoutManager {
public:
    // The background under a rectangle given in bgview's coordinates (its
    // bounds coordinates when it is a CocoaView).
    std::function<BackgroundMap(const Rect&)> bgmapper;
    QPointer<QWidget> bgview;
    ColorChoice colorChoice = ColorChoice::automatic();

    // Whether drawing adapts at all (a mapper and its view are set).
    bool adapts() const { return bgmapper && bgview; }

    // Draws the view's text (and selection) region by region into its
    // viewport; false when it does not adapt and the view draws as usual.
    bool drawText(QPainter& painter, const QvNSTextView& view, const QRect& exposed) const;
    // The caret's colour for a caret rectangle in the view's viewport.
    QColor insertionPointColor(const QvNSTextView& view, const QRectF& caret) const;

    // From the top of a line to its baseline, for text in the font at one
    // pixel per point.
    double defaultBaselineOffsetForFont(const Font& font) const;

    // The rectangle of the viewport in bgview's coordinates, and back.
    Rect toBackground(const QvNSTextView& view, const QRectF& rect) const;
    QRectF fromBackground(const QvNSTextView& view, const Rect& rect) const;
};

} // namespace vellumark
