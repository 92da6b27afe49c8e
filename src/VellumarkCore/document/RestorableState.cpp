/*
 * Moves the record between memory and its stored forms, leaving the format of each value to a key
 * object. Decoding asks the registered keys one by one what they find in the source; encoding goes
 * through the stored entries and asks the key instance kept with each value.
 */
#include "VellumarkCore/document/RestorableState.h"

#include "VellumarkCore/document/RestorableStateKeys.h"
#include "VellumarkCore/document/UserActivity.h"

namespace vellumark {

void RestorableState::decodeFromXML(const DisplayStateAttributes& attributes)
{
    for (const std::shared_ptr<const RestorableStateKey>& key : RestorableStateKeys::all()) {
        std::any value = key->decodeXMLErased(attributes);
        // Replaces the kept key instance along with the value, so a later encoding uses the
        // registered key's names.
        if (value.has_value())
            storage.insert_or_assign(key->storageKey(), StorageValue { std::move(value), key });
    }
}

void RestorableState::encodeForXML(DisplayStateAttributes& attributes) const
{
    for (const auto& [type, entry] : storage)
        entry.impl->encodeXMLErased(entry.value, attributes);
}

void RestorableState::decodeFromPlist(const QVariantMap& plist)
{
    for (const std::shared_ptr<const RestorableStateKey>& key : RestorableStateKeys::all()) {
        std::any value = key->decodePlistErased(plist);
        if (value.has_value())
            storage.insert_or_assign(key->storageKey(), StorageValue { std::move(value), key });
    }
}

void RestorableState::encodeForPlist(QVariantMap& plist) const
{
    for (const auto& [type, entry] : storage)
        entry.impl->encodePlistErased(entry.value, plist);
}

void RestorableState::fromUserActivity(const UserActivity& activity)
{
    if (activity.userInfo)
        decodeFromPlist(*activity.userInfo);
}

void RestorableState::addToUserActivity(UserActivity& activity) const
{
    // Encoded into a map of its own, since a key may remove its name from the map it is given; the
    // activity's existing entries are not exposed to that.
    QVariantMap entries;
    encodeForPlist(entries);
    addRequiredUserInfoEntries(activity, entries);
}

} // namespace vellumark
