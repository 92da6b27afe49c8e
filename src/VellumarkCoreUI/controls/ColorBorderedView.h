#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace vellumark {

// Content set beside a coloured band: a bar along the leading edge, or an L
// along the leading and top edges. The band, outlined by a quarter point of
// the text colour, spans the whole height (and for the L the whole width);
// the view takes all the width offered and keeps its content at the leading
// edge.
class ColorBorderedView : public QWidget {
    Q_OBJECT

public:
    enum class Style { leading, leadingAndTop };

    ColorBorderedView(Style style, QColor color, double leadingPadding, double verticalPadding,
        double leadingThickness, double topThickness, QWidget* content, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QColor color() const { return m_color; }
    QWidget* content() const { return m_content; }

    // The band's outline in a rectangle.
    static QPainterPath bandPath(
        Style style, const QRectF& rect, double leadingThickness, double topThickness);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QColor m_color;
    double m_leadingThickness;
    double m_topThickness;
    QWidget* m_content;
};

} // namespace vellumark
