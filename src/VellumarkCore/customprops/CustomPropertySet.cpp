/*
 * Reads, writes and migrates one event's values in a map keyed by definition identifier. The typed
 * readers look an entry up and return nothing both for a missing key and for a value of the other
 * kind, so only the log tells these apart. The writers remove the key when there is no value to
 * store. After a schema edit, applySchemaChange first drops the removed definitions' entries, then
 * coerces those whose type changed.
 */
#include "VellumarkCore/customprops/CustomPropertySet.h"

#include <ReZerere/logging/Log.h>

#include <algorithm>

namespace vellumark {

using namespace Qt::StringLiterals;

const CustomPropertySet& CustomPropertySet::empty()
{
    static const CustomPropertySet set;
    return set;
}

std::optional<QString> CustomPropertySet::string(const ID& id) const
{
    const auto it = props.constFind(id);
    if (it == props.cend())
        return std::nullopt;
    if (const QString* text = it->stringValue())
        return *text;
    logSNO(u"key "_s + id.rawValue() + u" expected string"_s);
    return std::nullopt;
}

void CustomPropertySet::setString(const std::optional<QString>& text, const ID& id)
{
    if (!text || text->isEmpty())
        props.remove(id);
    else
        props.insert(id, CustomPropertyValue::string(*text));
}

std::optional<double> CustomPropertySet::number(const ID& id) const
{
    const auto it = props.constFind(id);
    if (it == props.cend())
        return std::nullopt;
    if (const std::optional<double> value = it->numberValue())
        return value;
    logSNO(u"key "_s + id.rawValue() + u" expected double"_s);
    return std::nullopt;
}

void CustomPropertySet::setNumber(std::optional<double> value, const ID& id, const CustomPropertyType& type)
{
    // This return comes before the removal, so under a string type even an absent value leaves the
    // entry in place.
    if (!type.isNumber())
        return;
    if (!value)
        props.remove(id);
    else
        props.insert(id, CustomPropertyValue::number(type.clamped(*value)));
}

void CustomPropertySet::applySchemaChange(const QList<CustomPropertyDef>& postimage,
    const QList<CustomPropertyDef>& removed, const QList<CustomPropertyDef>& modified)
{
    for (const CustomPropertyDef& definition : removed)
        props.remove(definition.id);
    for (const CustomPropertyDef& old : modified) {
        const auto now = std::find_if(postimage.cbegin(), postimage.cend(),
            [&](const CustomPropertyDef& definition) { return definition.id == old.id; });
        // Edits that leave the type alone, such as a new name, need no work on the values.
        if (now == postimage.cend() || now->type == old.type)
            continue;
        const auto entry = props.constFind(old.id);
        if (entry == props.cend())
            continue;
        // The result owns its value, so entry is no longer needed once props changes below. Going
        // from text to number, "12" becomes 12, while "abc" is incompatible and its entry is
        // dropped.
        const CustomPropertyType::CoercionResult result = now->type.coerce(*entry);
        if (result.kind == CustomPropertyType::CoercionResult::Kind::value)
            props.insert(old.id, *result.value);
        else
            props.remove(old.id);
    }
}

} // namespace vellumark
