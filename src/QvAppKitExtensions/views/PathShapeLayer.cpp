#include <QvAppKitExtensions/views/PathShapeLayer.h>

#include <QPainter>

namespace vellumark {

void PathShapeLayer::drawContents(QPainter& painter) const
{
    if (path.isEmpty())
        return;
    if (fillColor)
        painter.fillPath(path, *fillColor);
    if (!strokeColor || lineWidth <= 0)
        return;
    QPen pen(*strokeColor, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (lineDashPattern && !lineDashPattern->empty()) {
        // Qt measures dashes in pen widths.
        QList<qreal> dashes;
        for (double length : *lineDashPattern)
            dashes.append(length / lineWidth);
        if (dashes.size() % 2 == 1)
            dashes += dashes;
        pen.setDashPattern(dashes);
    }
    painter.strokePath(path, pen);
}

} // namespace vellumark
