#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"
#include "VellumarkApp/automation/DocumentAutocleanup.h"
#include "VellumarkApp/automation/IntentHandling.h"
#include "VellumarkApp/automation/ShortcutFileOutput.h"
#include "VellumarkApp/automation/scripting/ScriptingObjects.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

class TimelineDocumentController;

// The automation actions, run in the program and offered on the session
// bus as `app.vellumark.Automation` at /app/vellumark/Automation. Main
// thread only.
class AutomationService final : public QObject {
    Q_OBJECT
public:
    explicit AutomationService(TimelineDocumentController& controller);
    ~AutomationService() override;

    IntentHandling& handling() { return m_handling; }
    DocumentAutocleanup& autocleanup() { return m_autocleanup; }
    ScriptingObjects& scripting() { return m_scripting; }

    // Runs the action with plain parameter values; a call the action table
    // refuses (unknown action or parameter, a value of the wrong kind)
    // answers the reason at once and runs nothing. The answer is one the bus
    // can carry: its files written where `saving` says, or an error for an
    // answer over the limit.
    std::optional<QString> perform(const QString& action, const QVariantMap& parameters,
        IntentHandling::Completion completion, const std::optional<ShortcutFileSaving>& saving = std::nullopt);
    // The answer of resolving a parameter ("unsupported" for a parameter the
    // action does not resolve), or the reason the call is refused.
    std::variant<ShortcutResolution, QString> resolve(
        const QString& action, const QString& parameter, const QVariantMap& parameters);
    // The choices for a parameter (none for one without choices), or the reason the call is refused.
    std::variant<QStringList, QString> options(
        const QString& action, const QString& parameter, const QVariantMap& query);

    // How the service name is asked for: taken only when free (a program
    // started for automation, which leaves otherwise), or queued for, so that
    // the name comes to this program as soon as the one holding it leaves.
    enum class NameRequest { ifFree, queue };
    // Exports the service on the connection and asks for the service name;
    // false (logged) when either fails. A queued request counts as success.
    bool registerOn(QDBusConnection connection, NameRequest request = NameRequest::ifFree);
    const std::optional<QDBusConnection>& connection() const { return m_connection; }
    // Calls not yet answered.
    int callsInFlight() const { return m_callsInFlight; }

Q_SIGNALS:
    // A call has been answered.
    void callFinished();

private:
    friend class AutomationAdaptor;
    std::optional<QString> refusal(const QString& action, const QVariantMap& parameters) const;

    DocumentAutocleanup m_autocleanup;
    IntentHandling m_handling;
    QHash<QString, AutomationActionHandler> m_handlers;
    ScriptingObjects m_scripting;
    std::optional<QDBusConnection> m_connection;
    int m_callsInFlight = 0;
};

} // namespace vellumark
