#include "VellumarkCore/document/AppRestorableStateKeys.h"

#include "VellumarkCore/document/RestorableStateCodecs.h"

#include <VellumarkCore/fileformat/ColorIO.h>

#include <ReZerere/logging/Log.h>

#include <cmath>
#include <limits>

namespace vellumark {

namespace {

void putBoolEntry(QVariantMap& plist, const QString& key, const std::optional<bool>& value)
{
    if (value)
        plist.insert(key, *value);
    else
        plist.remove(key);
}

} // namespace

std::optional<Color> LastAutoBackgroundColorRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const auto found = attributes.constFind(xmlattr);
    if (found == attributes.cend())
        return std::nullopt;
    const std::optional<Color> color = decodeColorAttribute(found.value());
    if (!color)
        logError(QStringLiteral("display-state: illegal color for ") + xmlattr + QStringLiteral(": ") + found.value());
    return color;
}

void LastAutoBackgroundColorRestorableStateKey::encodeXML(
    const std::optional<Color>& value, DisplayStateAttributes& attributes) const
{
    const std::optional<QString> text = value ? encodeColorAttribute(*value) : std::nullopt;
    if (text)
        attributes.insert(xmlattr, *text);
    else
        attributes.remove(xmlattr);
}

std::optional<bool> IsInspectorVisibleRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    return plistBool(plist.value(plistkey));
}

void IsInspectorVisibleRestorableStateKey::encodePlist(const std::optional<bool>& value, QVariantMap& plist) const
{
    putBoolEntry(plist, plistkey, value);
}

std::optional<double> InspectorSplitPositionRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<double> value = plistNumber(plist.value(plistkey));
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

void InspectorSplitPositionRestorableStateKey::encodePlist(
    const std::optional<double>& value, QVariantMap& plist) const
{
    if (value)
        plist.insert(plistkey, *value);
    else
        plist.remove(plistkey);
}

std::optional<int> InspectorActiveGroupRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<double> value = plistNumber(plist.value(plistkey));
    if (!value || !std::isfinite(*value) || std::trunc(*value) != *value
        || *value < double(std::numeric_limits<int>::min()) || *value > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*value);
}

void InspectorActiveGroupRestorableStateKey::encodePlist(const std::optional<int>& value, QVariantMap& plist) const
{
    if (value)
        plist.insert(plistkey, qint64(*value));
    else
        plist.remove(plistkey);
}

std::optional<bool> IsLeftPanelMinimizedRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    return plistBool(plist.value(plistkey));
}

void IsLeftPanelMinimizedRestorableStateKey::encodePlist(const std::optional<bool>& value, QVariantMap& plist) const
{
    putBoolEntry(plist, plistkey, value);
}

} // namespace vellumark
