#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vellumark {

// A window's remembered display state, as a document file carries it: the
// entries by their XML attribute names ("center-date", "filter", …) with
// their texts. Entries this build does not interpret are kept as they are,
// so that a document passes through a load and a save without losing them.
struct RestorableState {
    QMap<QString, QString> storage;
    // States of templates are applied differently by the window.
    bool isFromTemplate = false;
    // Entries that no attribute of a document file holds (the editing flag,
    // the selection), in their property-list form by property-list key.
    QVariantMap plistOnlyStorage = {};

    bool isEmpty() const { return storage.isEmpty() && plistOnlyStorage.isEmpty(); }

    // A key's value (see RestorableStateKeys.h); nothing when the key is
    // absent or unreadable, or ignored in templates and this record came
    // from one.
    template <class Key> std::optional<typename Key::Value> value(const Key& key) const
    {
        if (Key::ignoredInTemplates && isFromTemplate)
            return std::nullopt;
        return key.read(*this);
    }
    // Stores a key's value; nothing removes the entry.
    template <class Key> void setValue(const std::optional<typename Key::Value>& value, const Key& key)
    {
        key.write(*this, value);
    }

    // Adds one attribute per entry of `storage`; a false hide-empty-sections
    // flag is written as no attribute.
    void encodeForXML(QMap<QString, QString>& attributes) const;
    // Takes the entries from the attributes of a "display-state" element.
    void decodeFromXML(const QHash<QString, QString>& attributes);

    bool operator==(const RestorableState&) const = default;
};

} // namespace vellumark
