#pragma once

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace vellumark {

// An icon engine that draws its picture on demand at any size: pixmaps are
// painted through the subclass's paint() on a transparent ground.
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        if (pixmap.isNull())
            return pixmap;
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
};

} // namespace vellumark
