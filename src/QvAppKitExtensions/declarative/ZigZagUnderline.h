#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

class QPainter;

namespace vellumark {

// The corners of a zig-zag line along the bottom edge of `rect`: from the
// bottom-left corner, alternating between `zig` above the bottom and the bottom
// itself, one corner every `zig` points, ending at the last corner that does
// not pass the right edge. A rectangle narrower than `zig` gives only the start.
std::vector<QPointF> zigZagCorners(const QRectF& rect, double zig);

// Strokes the zig-zag of `rect` as the underline mark does, for views that
// paint many marks themselves rather than lay one widget over each.
void drawZigZag(QPainter& painter, const QRectF& rect, double zig, const QColor& color);

// The mark's colour: pink, or the secondary text colour of `palette` when
// colour must not carry the meaning.
QColor zigZagColor(const QPalette& palette, bool differentiateWithoutColor);

// A thin zig-zag underline mark drawn along the widget's bottom edge: pink, or
// the secondary text colour when colour must not carry the meaning.
class ZigZagUnderline : public QWidget {
public:
    explicit ZigZagUnderline(double zig = 3, QWidget* parent = nullptr);

    double zig() const { return m_zig; }
    void setDifferentiateWithoutColor(bool on);
    bool differentiateWithoutColor() const { return m_differentiateWithoutColor; }
    QColor lineColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_zig;
    bool m_differentiateWithoutColor = false;
};

} // namespace vellumark
