/*
 * Wraps a drawing function in an icon engine, so that an icon is painted by running the function
 * at the size asked for instead of stretching stored pixels. drawnImage() hands the engine to a
 * QIcon, which owns it from then on.
 */
#include <VellumarkCore/styles/DrawnImage.h>

#include <ReZerereImages/PaintedIconEngine.h>

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace vellumark {

namespace {

class DrawnIconEngine final : public PaintedIconEngine {
public:
    DrawnIconEngine(Size size, std::function<void(QPainter&, const Rect&)> draw)
        : m_size(size)
        , m_draw(std::move(draw))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        if (!painter || !m_draw)
            return;
        painter->save();
        // Drawings are made for a context that always smooths its edges.
        painter->setRenderHint(QPainter::Antialiasing);
        // Moving comes before scaling so that the offset is not scaled too. A 20 by 10 image
        // painted into a 40 by 40 area at (5, 5) is scaled by 2 and 4, and its corner (20, 10)
        // lands on (45, 45).
        painter->translate(rect.topLeft());
        // The drawing is made for the image's own size; scale to the area asked for.
        if (m_size.width > 0 && m_size.height > 0)
            painter->scale(rect.width() / m_size.width, rect.height() / m_size.height);
        m_draw(*painter, Rect(0, 0, m_size.width, m_size.height));
        painter->restore();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(qRound(m_size.width), qRound(m_size.height)) };
    }
    // The copy gets its own std::function, so state the drawing captured by value is copied with
    // it.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_size, m_draw); }

private:
    Size m_size;
    std::function<void(QPainter&, const Rect&)> m_draw;
};

} // namespace

QIcon drawnImage(Size size, std::function<void(QPainter&, const Rect&)> draw)
{
    return QIcon(new DrawnIconEngine(size, std::move(draw)));
}

Color labelTextColor()
{
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text).toRgb();
    return Color::sRGB(text.redF(), text.greenF(), text.blueF(), text.alphaF());
}

} // namespace vellumark
