#include <VellumarkCoreUI/overlays/RubberBandView.h>

#include <QGuiApplication>
#include <QPalette>

namespace vellumark {

RubberBandView::RubberBandView(const Rect& frame)
    : LayerHostingView<PathShapeLayer>(frame)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RubberBandView::setRubberBand(const std::optional<Rect>& rubberBand)
{
    m_rubberBand = rubberBand;
    setNeedsUpdateLayer();
}

void RubberBandView::prepare(PathShapeLayer& layer)
{
    // The highlight of the moment the band is first shown.
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).toRgb();
    layer.strokeColor = highlight;
    layer.lineWidth = 2;
    QColor fill = highlight;
    fill.setAlphaF(0.1f);
    layer.fillColor = fill;
}

void RubberBandView::updateLayer(PathShapeLayer& layer)
{
    layer.path = QPainterPath();
    if (m_rubberBand && !m_rubberBand->isNull())
        layer.path.addRect(m_rubberBand->toQRectF());
}

} // namespace vellumark
