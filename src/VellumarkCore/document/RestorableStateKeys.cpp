#include "VellumarkCore/document/RestorableStateKeys.h"

#include <QStringList>

namespace vellumark {

std::optional<bool> IsEditingRestorableStateKey::read(const RestorableState& state) const
{
    const QVariant value = state.plistOnlyStorage.value(plistkey);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

void IsEditingRestorableStateKey::write(RestorableState& state, const std::optional<bool>& value) const
{
    if (value)
        state.plistOnlyStorage.insert(plistkey, *value);
    else
        state.plistOnlyStorage.remove(plistkey);
}

std::optional<SelectionRestorableStateKey::Value> SelectionRestorableStateKey::read(
    const RestorableState& state) const
{
    const QVariant value = state.plistOnlyStorage.value(plistkey);
    if (value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    Value items;
    for (const QString& text : value.toStringList()) {
        const QString id = text.mid(2);
        if (text.startsWith(u"e:"))
            items.append(Selection::SelectedItem::event(Selection::EventID(id)));
        else if (text.startsWith(u"s:"))
            items.append(Selection::SelectedItem::section(Selection::SectionID(id)));
        else if (text.startsWith(u"i:"))
            items.append(Selection::SelectedItem::embeddedObject(Selection::EmbeddedObjectID(id)));
    }
    return items;
}

void SelectionRestorableStateKey::write(RestorableState& state, const std::optional<Value>& value) const
{
    if (!value || value->isEmpty() || value->size() > plistCutoff) {
        state.plistOnlyStorage.remove(plistkey);
        return;
    }
    QStringList texts;
    texts.reserve(value->size());
    for (const Selection::SelectedItem& item : *value)
        texts.append(item.debugDescription());
    state.plistOnlyStorage.insert(plistkey, texts);
}

std::optional<QString> EventFilterStringRestorableStateKey::read(const RestorableState& state) const
{
    const auto it = state.storage.constFind(xmlattr);
    if (it == state.storage.cend())
        return std::nullopt;
    return it.value();
}

void EventFilterStringRestorableStateKey::write(
    RestorableState& state, const std::optional<QString>& value) const
{
    if (value)
        state.storage.insert(xmlattr, *value);
    else
        state.storage.remove(xmlattr);
}

std::optional<bool> EventFilterHideEmptySectionsRestorableStateKey::read(const RestorableState& state) const
{
    const auto it = state.storage.constFind(xmlattr);
    if (it == state.storage.cend())
        return std::nullopt;
    return !it.value().isEmpty();
}

void EventFilterHideEmptySectionsRestorableStateKey::write(
    RestorableState& state, const std::optional<bool>& value) const
{
    // False is kept as an empty text, which the attribute form leaves out.
    if (value)
        state.storage.insert(xmlattr, *value ? QStringLiteral("true") : QString());
    else
        state.storage.remove(xmlattr);
}

namespace {

std::optional<double> viewStateNumberEntry(const RestorableState& state, const QString& key)
{
    const auto it = state.storage.constFind(key);
    if (it == state.storage.cend())
        return std::nullopt;
    bool ok = false;
    const double value = it.value().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void writeViewStateNumberEntry(RestorableState& state, const QString& key, const std::optional<double>& value)
{
    if (value)
        state.storage.insert(key, QString::number(*value, 'g', 17));
    else
        state.storage.remove(key);
}

} // namespace

std::optional<DateValue> CenterDateRestorableStateKey::read(const RestorableState& state) const
{
    const auto it = state.storage.constFind(xmlattr);
    if (it == state.storage.cend())
        return std::nullopt;
    try {
        return DateValue::fromISOText(it.value());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void CenterDateRestorableStateKey::write(RestorableState& state, const std::optional<DateValue>& value) const
{
    if (value)
        state.storage.insert(xmlattr, value->debugDescription());
    else
        state.storage.remove(xmlattr);
}

std::optional<double> VerticalScrollRestorableStateKey::read(const RestorableState& state) const
{
    return viewStateNumberEntry(state, xmlattr);
}

void VerticalScrollRestorableStateKey::write(RestorableState& state, const std::optional<double>& value) const
{
    writeViewStateNumberEntry(state, xmlattr, value);
}

std::optional<double> MagnificationRestorableStateKey::read(const RestorableState& state) const
{
    return viewStateNumberEntry(state, xmlattr);
}

void MagnificationRestorableStateKey::write(RestorableState& state, const std::optional<double>& value) const
{
    writeViewStateNumberEntry(state, xmlattr, value);
}

} // namespace vellumark
