/*
 * Writes and reads the entries of a window's activity. Both setters go through one function that
 * adds an entry together with its required key, and the getters accept a value only if it has the
 * type its setter stored.
 */
#include "VellumarkCore/document/UserActivity.h"

#include "VellumarkCore/document/RestorableState.h"

namespace vellumark {

void addRequiredUserInfoEntries(UserActivity& activity, const QVariantMap& entries)
{
    // An empty map of entries still turns an absent key set and user info into empty ones.
    QSet<QString> keys = activity.requiredUserInfoKeys.value_or(QSet<QString>());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        keys.insert(it.key());
    activity.requiredUserInfoKeys = std::move(keys);

    QVariantMap info = activity.userInfo.value_or(QVariantMap());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        info.insert(it.key(), it.value());
    activity.userInfo = std::move(info);
}

void setUserActivityExampleName(UserActivity& activity, const QString& name)
{
    addRequiredUserInfoEntries(activity, { { exampleNameUserInfoKey, name } });
}

std::optional<QString> exampleNameFromUserActivity(const UserActivity& activity)
{
    if (!activity.userInfo)
        return std::nullopt;
    const QVariant value = activity.userInfo->value(exampleNameUserInfoKey);
    // A missing key gives an invalid variant and leaves here too. Nothing is converted: a stored
    // number 5 is refused, not read as "5".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void setUserActivityDocumentURL(UserActivity& activity, const QUrl& url)
{
    // Stored as a QUrl, since the getter refuses a plain string.
    addRequiredUserInfoEntries(activity, { { documentURLUserInfoKey, QVariant(url) } });
}

std::optional<QUrl> documentURLFromUserActivity(const UserActivity& activity)
{
    if (!activity.userInfo)
        return std::nullopt;
    const QVariant value = activity.userInfo->value(documentURLUserInfoKey);
    if (value.typeId() != QMetaType::QUrl)
        return std::nullopt;
    return value.toUrl();
}

void fillEditingUserActivity(
    UserActivity& activity, const std::optional<QString>& exampleName, const RestorableState& state)
{
    // Only the flag changes here; entries already in the activity stay.
    if (!exampleName) {
        activity.isEligibleForHandoff = false;
        return;
    }
    setUserActivityExampleName(activity, *exampleName);
    activity.isEligibleForHandoff = true;
    state.addToUserActivity(activity);
}

} // namespace vellumark
