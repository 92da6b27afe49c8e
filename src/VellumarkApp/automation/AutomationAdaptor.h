#pragma once

#include "VellumarkApp/automation/ShortcutFileOutput.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vellumark {

class AutomationService;

// The bus face of the automation service. Calls from another user's
// processes are refused; actions answer by delayed replies, since documents
// open on worker threads.
class AutomationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vellumark.Automation")
public:
    explicit AutomationAdaptor(AutomationService* service);

public Q_SLOTS:
    int Perform(const QString& action, const QVariantMap& parameters, const QDBusMessage& message,
        QVariantMap& outputs);
    // Perform, with the answer's files written by the program where `saving`
    // says ("path": a folder or a file's path; "replace": whether a file
    // there may be replaced) and answered by their paths.
    int PerformSaving(const QString& action, const QVariantMap& parameters, const QVariantMap& saving,
        const QDBusMessage& message, QVariantMap& outputs);
    QString Resolve(const QString& action, const QString& parameter, const QVariantMap& parameters,
        const QDBusMessage& message, QVariantMap& detail);
    QStringList Options(
        const QString& action, const QString& parameter, const QVariantMap& query, const QDBusMessage& message);
    QString Describe(const QDBusMessage& message);

private:
    bool refuseForeignCaller(const QDBusMessage& message);
    void replyWithError(const QDBusMessage& message, const QString& text);
    void performAndReply(const QString& action, const QVariantMap& parameters,
        const std::optional<ShortcutFileSaving>& saving, const QDBusMessage& message);

    AutomationService* m_service;
};

} // namespace vellumark
