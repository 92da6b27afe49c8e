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

} // namespace vellumark
