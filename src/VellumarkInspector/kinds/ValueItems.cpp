/*
 * Works out what an edit in a size field or a tag field amounts to, without writing anything
 * itself. The width and height entries share one helper that derives the whole new size, while the
 * tag field is compared with the tags it showed.
 */
#include "VellumarkInspector/kinds/ValueItems.h"

#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <algorithm>

namespace vellumark {

namespace {

// The entered side clamped, the other following it when the ratio is kept.
std::optional<QSizeF> rectSizeForEntry(const RectSizeItem& item, double entered, bool isWidth)
{
    // A mixed selection has no single size to scale from; this test also guards the dereference
    // below.
    if (!item.value.isCommonValue())
        return std::nullopt;
    const QSizeF current = *item.value.value();
    const double minimum = isWidth ? item.minimumSize.width() : item.minimumSize.height();
    // The maximum is applied last, so it wins over a larger minimum.
    const double side = std::min(std::max(entered, minimum), RectSizeItem::maximumDimension);
    const double old = isWidth ? current.width() : current.height();
    const double other = isWidth ? current.height() : current.width();
    // With 200 x 100 and an entered width of 300, the height becomes 100 * 300 / 200 = 150. An old
    // side of 0 has no ratio, so the other side stays.
    const double newOther = item.preserveAspectRatio && old > 0 ? other * side / old : other;
    return isWidth ? QSizeF(side, newOther) : QSizeF(newOther, side);
}

} // namespace

std::optional<QSizeF> RectSizeItem::sizeForWidthEntry(double width) const
{
    return rectSizeForEntry(*this, width, true);
}

std::optional<QSizeF> RectSizeItem::sizeForHeightEntry(double height) const
{
    return rectSizeForEntry(*this, height, false);
}

TagsItem::TagsItem(
    QString title, const DocumentProperty<QSet<QString>>& tagsOf, const InspectorEnvironment& environment, Updater updater)
    : title(std::move(title))
    , tags(environment.reduceValues(tagsOf, QSet<QString> {},
          [](QSet<QString> all, const QSet<QString>& more) { return all.unite(more); }))
    , updater(std::move(updater))
{
}

std::optional<std::pair<QSet<QString>, QSet<QString>>> TagsItem::changeFor(const QSet<QString>& entered) const
{
    // With tags {a, b} and entered {b, c}, c is added and a is removed.
    QSet<QString> added = entered;
    added.subtract(tags);
    QSet<QString> removed = tags;
    removed.subtract(entered);
    if (added.isEmpty() && removed.isEmpty())
        return std::nullopt;
    return std::pair(std::move(added), std::move(removed));
}

} // namespace vellumark
