#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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
    QString Resolve(const QString& action, const QString& parameter, const QVariantMap& parameters,
        const QDBusMessage& message, QVariantMap& detail);
    QStringList Options(
        const QString& action, const QString& parameter, const QVariantMap& query, const QDBusMessage& message);
    QString Describe(const QDBusMessage& message);

private:
    bool refuseForeignCaller(const QDBusMessage& message);
    void replyWithError(const QDBusMessage& message, const QString& text);

    AutomationService* m_service;
};

} // namespace vellumark
