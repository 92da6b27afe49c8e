/*
 * Paints the named pictures into a square image, giving shapes as fractions of the side so that
 * they scale to any pixel size. appImageAsset checks the name and size, hands a painter to the
 * matching draw function and sets the device pixel ratio once painting is over. appIconAsset wraps
 * the same picture, and a null image becomes a null icon.
 */
#include "VellumarkApp/welcome/AppImageAssets.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace vellumark {

namespace {

// A page with a folded corner filling the square of side s.
QPainterPath pagePath(double s)
{
    // At a side of 100 the page spans x 22 to 78 and y 10 to 90, and the cut corner runs from (62,
    // 10) to (78, 26).
    const double left = s * 0.22;
    const double right = s * 0.78;
    const double top = s * 0.1;
    const double bottom = s * 0.9;
    const double fold = s * 0.16;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(right - fold, top);
    path.lineTo(right, top + fold);
    path.lineTo(right, bottom);
    path.lineTo(left, bottom);
    path.closeSubpath();
    return path;
}

void drawDocument(QPainter& p, double s, const QColor& ink)
{
    p.setPen(QPen(ink, s * 0.04, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The white brush stays set on the painter after this call, so a caller that wants an unfilled
    // shape next must clear it, as drawLocked does.
    p.setBrush(Qt::white);
    p.drawPath(pagePath(s));
}

void drawLocked(QPainter& p, double s)
{
    const QColor ink(90, 90, 96);
    drawDocument(p, s, ink);
    const QRectF body(s * 0.36, s * 0.48, s * 0.28, s * 0.22);
    p.setPen(QPen(ink, s * 0.04));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. At a side
    // of 100 its ends stand at y 47, just above the body's top at 48, and the width of the strokes
    // closes the gap.
    p.drawArc(QRectF(s * 0.4, s * 0.34, s * 0.2, s * 0.26), 0, 180 * 16);
    p.setBrush(ink);
    p.drawRoundedRect(body, s * 0.03, s * 0.03);
}

void drawBad(QPainter& p, double s)
{
    drawDocument(p, s, QColor(90, 90, 96));
    const QColor red(200, 50, 40);
    p.setPen(QPen(red, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.38, s * 0.42), QPointF(s * 0.62, s * 0.66));
    p.drawLine(QPointF(s * 0.62, s * 0.42), QPointF(s * 0.38, s * 0.66));
}

// A rounded box in the accent colour with a white symbol inside.
void drawBoxed(QPainter& p, double s, const QString& symbol)
{
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.22, s * 0.22);
    const QPen pen(Qt::white, s * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (symbol == QLatin1String("doc")) {
        p.drawPath(pagePath(s).translated(0, 0));
        p.drawLine(QPointF(s * 0.34, s * 0.55), QPointF(s * 0.66, s * 0.55));
        p.drawLine(QPointF(s * 0.34, s * 0.7), QPointF(s * 0.58, s * 0.7));
    } else if (symbol == QLatin1String("folder")) {
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.3);
        path.lineTo(s * 0.42, s * 0.3);
        path.lineTo(s * 0.48, s * 0.38);
        path.lineTo(s * 0.8, s * 0.38);
        path.lineTo(s * 0.8, s * 0.74);
        path.lineTo(s * 0.2, s * 0.74);
        path.closeSubpath();
        p.drawPath(path);
    } else if (symbol == QLatin1String("questionmark.circle")) {
        p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        QFont font = p.font();
        font.setPixelSize(int(s * 0.4));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    } else if (symbol == QLatin1String("star")) {
        QPainterPath star;
        for (int index = 0; index < 10; ++index) {
            // Ten points, 36 degrees apart, alternate between the outer and the inner radius. The
            // first angle is straight up because y grows downwards: at a side of 100 it gives (50,
            // 20). The centre lies a little low, at 0.52, since the star reaches further above it
            // than below.
            const double radius = (index % 2 == 0 ? 0.32 : 0.14) * s;
            const double angle = -M_PI / 2 + index * M_PI / 5;
            const QPointF point(s * 0.5 + radius * std::cos(angle), s * 0.52 + radius * std::sin(angle));
            if (index == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.drawPath(star);
    } else if (symbol == QLatin1String("gearshape")) {
        p.drawEllipse(QRectF(s * 0.32, s * 0.32, s * 0.36, s * 0.36));
        for (int index = 0; index < 8; ++index) {
            const double angle = index * M_PI / 4;
            // Each of the eight teeth starts on the circle's rim, whose radius is 0.18 of the
            // side, and ends at 0.3, with 45 degrees between them.
            p.drawLine(QPointF(s * 0.5 + s * 0.18 * std::cos(angle), s * 0.5 + s * 0.18 * std::sin(angle)),
                QPointF(s * 0.5 + s * 0.3 * std::cos(angle), s * 0.5 + s * 0.3 * std::sin(angle)));
        }
    }
}

} // namespace

QImage appImageAsset(const QString& name, int sizeInPoints, double devicePixelRatio)
{
    const QString boxedPrefix = QStringLiteral("sfs-boxed-");
    const bool known = name == QLatin1String("Icon-Locked-Document")
        || name == QLatin1String("Icon-Bad-Document") || name.startsWith(boxedPrefix);
    if (!known || sizeInPoints <= 0)
        return {};
    // Rounded up so that a fractional ratio does not cut the picture short: 15 points at 1.5 give
    // 23 pixels.
    const int pixels = int(std::ceil(sizeInPoints * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = pixels;
    if (name == QLatin1String("Icon-Locked-Document"))
        drawLocked(painter, side);
    else if (name == QLatin1String("Icon-Bad-Document"))
        drawBad(painter, side);
    else
        drawBoxed(painter, side, name.mid(boxedPrefix.size()));
    painter.end();
    // Set only after painting: a painter opened on an image with a ratio of 2 would scale its
    // coordinates by 2, while the draw functions already measure in pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon appIconAsset(const QString& name, int sizeInPoints)
{
    const QImage image = appImageAsset(name, sizeInPoints);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace vellumark
