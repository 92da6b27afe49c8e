/*
 * Wraps items into lines with one pass over their ideal sizes, run without a callback to measure
 * and with one to position. Both heightForWidth() and setGeometry() feed that pass the width
 * inside the margins, so the height asked for and the lines drawn agree at the same width. Sizes
 * are gathered again on each call, not cached.
 */
#include <QvAppKitExtensions/declarative/FlowLayout.h>

#include <QWidget>

#include <cmath>
#include <limits>

namespace vellumark {

FlowLayout::FlowLayout(double spacing, bool distributeHorizontalSpaceToFill, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_distribute(distributeHorizontalSpaceToFill)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt() gives null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSizeF FlowLayout::arrange(std::optional<double> proposedWidth, const std::vector<QSizeF>& idealSizes,
    double spacing, bool distributeHorizontalSpaceToFill,
    const std::function<void(std::size_t, double, double)>& place)
{
    const double limit = proposedWidth ? *proposedWidth : std::numeric_limits<double>::infinity();
    const bool distributionAsked = distributeHorizontalSpaceToFill && proposedWidth.has_value();
    // The widest item is sought through front(), which needs at least one size.
    bool distribute = distributionAsked && !idealSizes.empty();
    double cellWidth = 0;
    if (distribute) {
        double widest = idealSizes.front().width();
        for (const QSizeF& size : idealSizes) {
            if (size.width() > widest)
                widest = size.width();
        }
        // Two points are held back so that the last cell passes the strict fit test.
        const double columns = std::max(1.0, std::floor((limit - 2 + spacing) / (spacing + widest)));
        // With a limit of 300, spacing 8 and a widest item of 90, three columns fit and each gets
        // (298 - 16) / 3 = 94, so the last ends at 298.
        cellWidth = ((limit - 2) - spacing * (columns - 1)) / columns;
    }

    double x = 0;
    double lineY = 0;
    double maxX = 0;
    double bottom = 0;
    for (std::size_t i = 0; i < idealSizes.size(); ++i) {
        const QSizeF& size = idealSizes[i];
        const double countedWidth = distribute ? cellWidth : size.width();
        double cellStart = x;
        if (x != 0) {
            x += spacing;
            // The test is strict: two items 46 wide with spacing 8 end exactly at 100 and take two
            // lines in a width of 100. A wrapped item is not tested again, so one wider than the
            // limit still gets placed.
            if (x + countedWidth < limit) {
                cellStart = x;
            } else {
                // `bottom` is the lowest edge so far, so the new line clears the tallest item
                // above it.
                lineY = bottom + spacing;
                x = 0;
                cellStart = 0;
            }
        }
        if (place)
            place(i, cellStart + countedWidth / 2, lineY);
        x = cellStart + countedWidth;
        maxX = std::max(maxX, x);
        bottom = std::max(bottom, lineY + size.height());
    }
    return QSizeF(distributionAsked ? limit : maxX, bottom);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

std::vector<QSizeF> FlowLayout::idealSizes() const
{
    std::vector<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem* item : m_items)
        sizes.emplace_back(item->isEmpty() ? QSize() : item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    return int(std::ceil(arrange(inner, idealSizes(), m_spacing, m_distribute).height())) + margins.top()
        + margins.bottom();
}

// Without a proposed width the limit is infinite and nothing wraps, so the hint is one line
// holding all items.
QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF size = arrange(std::nullopt, idealSizes(), m_spacing, false);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())))
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Lines can shrink to one item each, so the widest minimum sets the width, not the sum.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const std::vector<QSizeF> sizes = idealSizes();
    // Each item is anchored at the top centre of its cell and keeps its own size.
    arrange(double(inner.width()), sizes, m_spacing, m_distribute,
        [&](std::size_t i, double centreX, double lineY) {
            const QSizeF& size = sizes[i];
            // The callback gives a centre, not a left edge: an item 60 wide in a first cell of 94
            // starts at 47 - 30 = 17.
            const QPointF topLeft(inner.x() + centreX - size.width() / 2, inner.y() + lineY);
            m_items[qsizetype(i)]->setGeometry(QRectF(topLeft, size).toAlignedRect());
        });
}

} // namespace vellumark
