#pragma once

#include <VellumarkCore/document/RestorableStateKey.h>

#include <QVariantMap>

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace vellumark {

struct UserActivity;

// A window's display state: a sparse record of typed entries, one per key
// type (see RestorableStateKeys.h). It travels as the attributes of a
// document's "display-state" element, as a property-list dictionary (the
// user's defaults, the Handoff activity) and in memory.
struct RestorableState {
    using StorageKey = std::type_index;
    struct StorageValue {
        // Always of the value type of `impl`.
        std::any value;
        // The key instance that stored the value: encoding uses its names.
        std::shared_ptr<const RestorableStateKey> impl;

        bool operator==(const StorageValue& other) const
        {
            return impl->storageKey() == other.impl->storageKey() && impl->valuesEqual(value, other.value);
        }
    };

    std::map<StorageKey, StorageValue> storage;
    // Set by the document reader on the state of a template: keys ignored in
    // templates then read as absent. Never written or read back in any form.
    bool isFromTemplate = false;

    bool isEmpty() const { return storage.empty(); }

    // The key's value; absent when none is stored, or when the key is
    // ignored in templates and this record came from one.
    template <class Key> std::optional<typename Key::Value> value(const Key& key) const
    {
        if (key.isIgnoredInTemplates() && isFromTemplate)
            return std::nullopt;
        const auto found = storage.find(key.storageKey());
        if (found == storage.end())
            return std::nullopt;
        return Key::unerase(found->second.value);
    }

    // A present value replaces the entry of the key's type, kept with this
    // key instance; an absent one removes the entry.
    template <class Key> void setValue(const std::optional<typename Key::Value>& value, const Key& key)
    {
        if (!value) {
            storage.erase(key.storageKey());
            return;
        }
        storage.insert_or_assign(key.storageKey(), StorageValue { std::any(*value), key.copy() });
    }

    // Each key of RestorableStateKeys::all() in order reads the attributes;
    // what a key reads replaces its entry, what it refuses (logged) or misses
    // leaves the entry as it was. Attributes no key reads are ignored.
    void decodeFromXML(const DisplayStateAttributes& attributes);
    // Every entry, ignored-in-template ones included, under the names of the
    // key that stored it.
    void encodeForXML(DisplayStateAttributes& attributes) const;
    // As decodeFromXML, from a property list laid over this record; values of
    // an unexpected kind read as absent without a message.
    void decodeFromPlist(const QVariantMap& plist);
    void encodeForPlist(QVariantMap& plist) const;

    // Reads the activity's user info, when it has one, over this record.
    void fromUserActivity(const UserActivity& activity);
    // Adds the property-list entries to the activity as required entries.
    void addToUserActivity(UserActivity& activity) const;

    bool operator==(const RestorableState&) const = default;
};

} // namespace vellumark
