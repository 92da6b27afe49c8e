#pragma once

#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/ShapeLayer.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <QList>
#include <QTransform>
#include <QUrl>

class QImage;
class QColor;
class QPainter;

namespace vellumark {

class TypesetLine;

// The one drawing surface of the renderer, over a QPainter: a state stack,
// clipping, fills, strokes and text lines with the line rules timeline drawing
// is written against. Strokes default to flat caps and miter joins, dash
// lengths and phase are in points whatever the width, and a zero or negative
// width strokes nothing. Strokes go through the SVG renderer's stroker so that
// hairlines and dashes look the same on bitmaps and in PDF.
class DrawingContext {
public:
    explicit DrawingContext(QPainter& painter);

    QPainter& painter() const { return m_painter; }

    void save();
    void restore();

    // Intersects the clip with the rectangle (user space).
    void clipTo(const Rect& rect);

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // User space to device pixels (or PDF points).
    QTransform deviceTransform() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    // Lengths in points; an empty list is a solid line.
    void setLineDash(const QList<double>& lengths, double phase);
    // Dash (with the phase reduced to the pattern), colour and width of the
    // gridline style; false, with nothing changed, for none.
    bool setLineStyle(const GridlineStyle& style, double phase, const Color& color);
    // The stroke as set: dash lengths and phase in points, width, colour.
    const QList<double>& lineDash() const { return m_stroke.dashes; }
    double lineDashPhase() const { return m_stroke.phase; }
    double lineWidth() const { return m_stroke.width; }
    const Color& strokeColor() const { return m_stroke.color; }

    void fillRect(const Rect& rect);
    void fillRect(const Rect& rect, const Color& color);
    void strokeSegment(Point from, Point to);
    void strokeRect(const Rect& rect);
    void strokePath(const QPainterPath& path);

    // The image scaled into the rectangle, under the current transformation.
    void drawImage(const QImage& image, const Rect& rect);
    // A set line with the start of its baseline at origin, in the fill colour
    // where its runs take the colour of the context.
    void drawTextLine(const TypesetLine& line, Point origin);
    // Fills and strokes the layer's path (inside its mask), then its sublayers.
    void drawShapeLayer(const ShapeLayer& layer);

    // Writes a link annotation over the rectangle (user space) when the
    // surface is a PDF and the address is http, https or mailto; false otherwise.
    bool addLink(const Rect& rect, const QUrl& url);
    static bool isLinkableURL(const QUrl& url);

private:
    void fillAxisAlignedDashes(Point from, Point to);
    void strokeAxisAlignedNatively(Point from, Point to, const QColor& color);
    void strokeLayerPath(const ShapeLayer& layer);

    struct Stroke {
        Color color = Color::sRGB(0, 0, 0, 1);
        double width = 1;
        QList<double> dashes;
        double phase = 0;
    };

    QPainter& m_painter;
    Color m_fill = Color::sRGB(0, 0, 0, 1);
    Stroke m_stroke;
    QList<std::pair<Color, Stroke>> m_stack;
};

} // namespace vellumark
