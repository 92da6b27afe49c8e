#pragma once

// The activity a document window advertises for continuing on another
// device, held in memory: its type, user info and required user-info keys.
// No transport carries it off this machine yet; the entries are what a
// receiver reads back.

#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace vellumark {

struct RestorableState;

struct UserActivity {
    // "com.marrowby.vellumark.editing" for a document window.
    QString activityType;
    // None until the first entry is added.
    std::optional<QVariantMap> userInfo;
    std::optional<QSet<QString>> requiredUserInfoKeys;
    bool isEligibleForHandoff = false;

    bool operator==(const UserActivity&) const = default;
};

inline const QString editingUserActivityType = QStringLiteral("com.marrowby.vellumark.editing");
// The user-info keys of the two document locators.
inline const QString exampleNameUserInfoKey = QStringLiteral("QvExampleName");
inline const QString documentURLUserInfoKey = QStringLiteral("documentURL");

// Makes the entries' keys required (joining the keys already required), then
// adds the entries, replacing the values of keys already present.
void addRequiredUserInfoEntries(UserActivity& activity, const QVariantMap& entries);

void setUserActivityExampleName(UserActivity& activity, const QString& name);
// The example name; none without user info or when the value is not a string.
std::optional<QString> exampleNameFromUserActivity(const UserActivity& activity);

void setUserActivityDocumentURL(UserActivity& activity, const QUrl& url);
// The document URL; none without user info or when the value is not a URL.
std::optional<QUrl> documentURLFromUserActivity(const UserActivity& activity);

// Fills a document window's activity: an example document is offered with
// its name and the display state's entries; any other document is not
// offered (no shared document store exists to find its file elsewhere) and
// gets no entries.
void fillEditingUserActivity(
    UserActivity& activity, const std::optional<QString>& exampleName, const RestorableState& state);

} // namespace vellumark
