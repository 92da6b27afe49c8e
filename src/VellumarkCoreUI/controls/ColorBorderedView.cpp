/*
 * Places one widget beside a coloured band and paints that band. The constructor reserves the
 * band's room through the layout margins and paintEvent() draws with the same thicknesses, so the
 * two must stay in step for the content to keep clear of the band.
 */
#include <VellumarkCoreUI/controls/ColorBorderedView.h>

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vellumark {

ColorBorderedView::ColorBorderedView(Style style, QColor color, double leadingPadding, double verticalPadding,
    double leadingThickness, double topThickness, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_color(std::move(color))
    , m_leadingThickness(leadingThickness)
    , m_topThickness(topThickness)
    , m_content(content)
{
    // Adding the content to this layout makes the view its parent, so the view deletes it. Margins
    // are whole pixels: a thickness of 2.5 with a padding of 4 gives 7.
    auto* layout = new QHBoxLayout(this);
    // The top band's height is added above the content whatever the style.
    layout->setContentsMargins(int(std::round(leadingThickness + leadingPadding)),
        int(std::round(topThickness + verticalPadding)), 0, int(std::round(verticalPadding)));
    layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QPainterPath ColorBorderedView::bandPath(
    Style style, const QRectF& rect, double leadingThickness, double topThickness)
{
    // Corners run clockwise from the top left. In a 100 by 40 rectangle with thicknesses 4 and 3,
    // the L turns inward at (4, 3).
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    if (style == Style::leadingAndTop) {
        path.lineTo(rect.right(), rect.top());
        path.lineTo(rect.right(), rect.top() + topThickness);
        path.lineTo(rect.left() + leadingThickness, rect.top() + topThickness);
    } else {
        path.lineTo(rect.left() + leadingThickness, rect.top());
    }
    path.lineTo(rect.left() + leadingThickness, rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    return path;
}

void ColorBorderedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath band = bandPath(m_style, QRectF(rect()), m_leadingThickness, m_topThickness);
    QPen outline(palette().color(QPalette::WindowText), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    // Stroked before filling, so an opaque fill covers the inner half of the line. Along the
    // view's own edges the outer half is clipped away.
    painter.strokePath(band, outline);
    painter.fillPath(band, m_color);
}

} // namespace vellumark
