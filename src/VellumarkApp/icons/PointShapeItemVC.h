#pragma once

#include <VellumarkCore/icons/PointIcon.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QPalette;

namespace vellumark {

// How the icon grid works: managing the library, or picking one icon.
enum class PointShapesMode { libraryManagement, shapePicking };

// The cells of the icon grid, drawn by the grid: an icon in a 32-point box
// with curved corners whose border marks the selection; in the library the
// icon's title beside it, in the picker the box alone. Also the section
// header of the picker and the gap indicator of drops.
struct PointShapeItemVC {
    // The icon inside its box; the box adds 4 points on every side.
    static constexpr double shapeSize = 24;
    static constexpr double boxInset = 4;
    static constexpr double boxSize = shapeSize + 2 * boxInset;
    static constexpr double borderWidth = 2;
    static constexpr double cornerRadius = 4;
    // Around the box and title of a library item.
    static constexpr double itemInset = 6;
    static constexpr double titleInset = 4;
    static inline const QString longTitleSample = QStringLiteral("Long Point Event Title");

    // Library items are all as wide as a long title allows, rounded up, plus 54.
    static QSize itemSize(PointShapesMode mode, const QFont& font);
    // The box and, for library items, the title, in an item's rectangle.
    static QRectF boxRect(PointShapesMode mode, const QRectF& item);
    static QRectF titleRect(const QRectF& item, const QFont& font);

    // The selection colour: the accent colour while the grid has the focus,
    // the unemphasized one otherwise, none when not selected.
    static QColor highlightColor(const QPalette& palette, bool selected, bool gridFocused);
    // Colours template icons.
    static QColor tintColor(const QPalette& palette);

    // The icon drawn at twice its shown size (times the device pixel ratio);
    // template icons tinted by source-in compositing.
    static QPixmap renderShape(const PointIcon& icon, const QColor& tint, qreal devicePixelRatio);
    // The picture that stands for the icon: its own, or the failure face when
    // its picture did not load; none when it has no picture.
    static std::shared_ptr<const LoadedImage> shownShape(const PointIcon& icon);

    static void paintItem(QPainter& painter, PointShapesMode mode, const QRectF& item, const QPixmap& shape,
        const QString& title, const QColor& highlight, const QPalette& palette, const QFont& font,
        bool editingTitle);
};

// The header of an icon set in the picker: the set's title, bold.
struct PointShapeSectionHeaderView {
    static inline const QString placeholder = QStringLiteral("<section header>");
    static constexpr double inset = 4;
    static QFont font(PointShapesMode mode, const QFont& base);
    // Every band is as high as a header in the library style.
    static int height(const QFont& base);
    static void paint(QPainter& painter, const QRectF& rect, PointShapesMode mode, const QString& libraryTitle,
        const QPalette& palette, const QFont& base);
};

// Where dropped icons would go: a bar in the selection colour between two items.
struct InterItemGapView {
    static constexpr double width = 3;
    static void paint(QPainter& painter, const QRectF& rect, const QPalette& palette);
};

} // namespace vellumark
