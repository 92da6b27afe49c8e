/*
 * Lays out and paints the cells, section headers and drop bar of the icon grid. No function keeps
 * state between calls: geometry is worked out afresh from the item rectangle and font, so one font
 * has to serve both sizing and painting. An icon passes through shownShape and renderShape to
 * become a pixmap, which the caller hands to paintItem with a colour from highlightColor. The
 * paint functions leave their pen, brush, font and hints set on the painter.
 */
#include "VellumarkApp/icons/PointShapeItemVC.h"

#include <ReZerereImages/LoadedImage.h>
#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace vellumark {

QSize PointShapeItemVC::itemSize(PointShapesMode mode, const QFont& font)
{
    if (mode == PointShapesMode::shapePicking)
        return QSize(int(boxSize), int(boxSize));
    const QFontMetricsF metrics(font);
    const int width = int(std::ceil(metrics.horizontalAdvance(longTitleSample))) + 54;
    // The taller of box and title decides the height: a font 17 high gives 29, so the box's 32
    // wins and the item is 44; a font 24 high gives 36 and an item of 48.
    const double titleHeight = metrics.height() + 2 * titleInset + 4;
    return QSize(width, int(std::ceil(std::max(boxSize, titleHeight) + 2 * itemInset)));
}

QRectF PointShapeItemVC::boxRect(PointShapesMode mode, const QRectF& item)
{
    if (mode == PointShapesMode::shapePicking)
        return QRectF(item.topLeft(), QSizeF(boxSize, boxSize));
    return QRectF(item.left() + itemInset, item.center().y() - boxSize / 2, boxSize, boxSize);
}

QRectF PointShapeItemVC::titleRect(const QRectF& item, const QFont& font)
{
    const double height = QFontMetricsF(font).height() + 2 * titleInset;
    const double left = item.left() + itemInset + boxSize + itemInset;
    // An item from 0 to 200 has its title box from 44 to 194, centred on the same line as the
    // icon's box.
    return QRectF(left, item.center().y() - height / 2, item.right() - itemInset - left, height);
}

// Transparent doubles as the "not selected" signal that paintItem reads from the alpha. Both
// colours come from the Active group, so only gridFocused, not the window's state, switches
// between them.
QColor PointShapeItemVC::highlightColor(const QPalette& palette, bool selected, bool gridFocused)
{
    if (!selected)
        return Qt::transparent;
    if (gridFocused)
        return palette.color(QPalette::Active, QPalette::Highlight);
    // The unemphasized selection: the accent colour's calm relative.
    return palette.color(QPalette::Active, QPalette::Mid);
}

QColor PointShapeItemVC::tintColor(const QPalette& palette)
{
    // "Tint-Picker-Item": the text colour, a little softened, in both appearances.
    QColor tint = palette.color(QPalette::Active, QPalette::Text);
    tint.setAlphaF(0.85f);
    return tint;
}

// An icon without a picture passes through as null, since the cast of a null pointer fails too.
std::shared_ptr<const LoadedImage> PointShapeItemVC::shownShape(const PointIcon& icon)
{
    // A placeholder draws nothing; an empty cell would look like no icon.
    if (dynamic_cast<const PlaceholderImage*>(icon.shape.get()))
        return VectorImage::failureToLoad();
    return icon.shape;
}

// Tint and pixel ratio are baked into the result, so a kept pixmap is stale once either changes.
// An icon without a picture gives a null pixmap, which paintItem skips.
QPixmap PointShapeItemVC::renderShape(const PointIcon& icon, const QColor& tint, qreal devicePixelRatio)
{
    const std::shared_ptr<const LoadedImage> shape = shownShape(icon);
    if (!shape)
        return {};
    const int side = int(std::ceil(2 * shapeSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const Rect area { 0, 0, double(side), double(side) };
        shape->draw(painter, shape->fittedDrawingRect(area));
        if (shape->isTemplate()) {
            // Source-in keeps the picture's coverage and replaces its colours; the tint's own
            // alpha multiplies in, so a half-covered pixel ends at 0.5 * 0.85 = 0.425.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // At a ratio of 1.5 the image is 72 pixels wide and is marked 3, which makes it 24 points
    // again.
    pixmap.setDevicePixelRatio(devicePixelRatio * 2);
    return pixmap;
}

void PointShapeItemVC::paintItem(QPainter& painter, PointShapesMode mode, const QRectF& item,
    const QPixmap& shape, const QString& title, const QColor& highlight, const QPalette& palette,
    const QFont& font, bool editingTitle)
{
    const QRectF box = boxRect(mode, item);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!shape.isNull())
        painter.drawPixmap(box.adjusted(boxInset, boxInset, -boxInset, -boxInset), shape, QRectF(shape.rect()));
    if (highlight.alpha() > 0) {
        QPen pen(highlight, borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path moves in by half the width, 1 point, to keep the
        // border within the box. The radius shrinks to 3 so that the outer edge still curves at 4.
        const double half = borderWidth / 2;
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);
    }
    // While its title is edited, a library item keeps its icon and border but gets neither title
    // nor fill.
    if (mode == PointShapesMode::shapePicking || editingTitle)
        return;
    const QRectF titleBox = titleRect(item, font);
    const bool selected = highlight.alpha() > 0;
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawRoundedRect(titleBox, cornerRadius, cornerRadius);
    }
    painter.setFont(font);
    painter.setPen(selected ? QColor(Qt::white) : palette.color(QPalette::Text));
    const QRectF textRect = titleBox.adjusted(titleInset, 0, -titleInset, 0);
    const QString elided = QFontMetricsF(font).elidedText(title, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}

QFont PointShapeSectionHeaderView::font(PointShapesMode mode, const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    if (mode != PointShapesMode::shapePicking)
        font.setPointSizeF(base.pointSizeF() * 1.5);
    return font;
}

int PointShapeSectionHeaderView::height(const QFont& base)
{
    // Measured with the library font in either mode, so the picker's smaller title is centred in a
    // band with room to spare.
    return int(std::ceil(QFontMetricsF(font(PointShapesMode::libraryManagement, base)).height() + 2 * inset));
}

void PointShapeSectionHeaderView::paint(QPainter& painter, const QRectF& rect, PointShapesMode mode,
    const QString& libraryTitle, const QPalette& palette, const QFont& base)
{
    QColor band = palette.color(QPalette::Window);
    band.setAlphaF(0.96f);
    painter.fillRect(rect, band);
    painter.setFont(font(mode, base));
    painter.setPen(palette.color(QPalette::WindowText));
    const QRectF textRect = rect.adjusted(inset + 2, inset, -inset, -inset);
    // The title is measured with the font just set on the painter, so setFont has to come first.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(painter.font()).elidedText(libraryTitle, Qt::ElideRight, textRect.width()));
}

void InterItemGapView::paint(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Active, QPalette::Highlight));
    // Half the bar's width as radius rounds its ends fully, given a rectangle 3 points wide.
    painter.drawRoundedRect(rect, width / 2, width / 2);
}

} // namespace vellumark
