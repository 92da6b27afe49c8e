/*
 * Combines lists of items into one flat list, putting a marker for each level of structure in
 * front of the identifiers. Inner lists are built first, so the outermost marker ends up leftmost.
 * Items are copied with a longer identifier; the input lists stay as they are.
 */
#include "VellumarkInspector/items/InspectorItemListBuilder.h"

namespace vellumark {

namespace {

// The identifiers of a choice's or an optional's part: one item takes the
// marker alone, several also their position.
InspectorItemList markingItemListPart(const InspectorItemList& part, const QString& marker)
{
    // A lone item "" becomes "?."; two items "0." and "1." become "?.0.0." and "?.1.1.".
    if (part.size() == 1)
        return { part.first().prefixingID(marker) };
    InspectorItemList result;
    result.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i)
        result.append(part.at(i).prefixingID(marker + QLatin1Char('.') + QString::number(i)));
    return result;
}

} // namespace

InspectorItemList InspectorItemListBuilder::buildBlock(const QList<InspectorItemList>& parts)
{
    if (parts.isEmpty())
        return {};
    // A single statement adds no level.
    if (parts.size() == 1)
        return parts.first();
    InspectorItemList result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // An empty part still uses up its number, so later statements keep their identifiers when
        // an optional one disappears.
        for (const AnyInspectorItem& item : parts.at(i))
            result.append(item.prefixingID(QString::number(i)));
    }
    return result;
}

InspectorItemList InspectorItemListBuilder::buildOptional(const std::optional<InspectorItemList>& part)
{
    return part ? markingItemListPart(*part, QStringLiteral("?")) : InspectorItemList {};
}

InspectorItemList InspectorItemListBuilder::buildEitherFirst(const InspectorItemList& part)
{
    return markingItemListPart(part, QStringLiteral("l"));
}

InspectorItemList InspectorItemListBuilder::buildEitherSecond(const InspectorItemList& part)
{
    return markingItemListPart(part, QStringLiteral("r"));
}

InspectorItemList InspectorItemListBuilder::buildArray(const QList<InspectorItemList>& parts)
{
    InspectorItemList result;
    // Unlike a block, a single pass is marked too, so "[0]." stays when a second pass is added.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString marker = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        for (const AnyInspectorItem& item : parts.at(i))
            result.append(item.prefixingID(marker));
    }
    return result;
}

} // namespace vellumark
