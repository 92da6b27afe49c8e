#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;
class QDBusObjectPath;
class QDBusVirtualObject;
class QWidget;

namespace vellumark {

class TimelineDocumentController;
class TimelineNSDocument;

// The scripting objects on the automation bus name:
//   /app/vellumark/Application          app.vellumark.Application
//   /app/vellumark/document/N           app.vellumark.Document
//   /app/vellumark/document/N/event/ID  app.vellumark.Event
//   /app/vellumark/document/N/section/ID app.vellumark.Section
//   /app/vellumark/window/N             app.vellumark.Window
// Documents and windows keep their number while they live; event and
// section objects are made afresh from the path for every call, so each call
// sees the document as it is. Identifier characters outside [A-Za-z0-9_]
// are written "_XX" (each UTF-8 byte in hexadecimal); the path "/" is no
// object. Each call runs as one script command: a reported error answers
// the bus error app.vellumark.ScriptError, "<number>: <text>". Main thread only.
class ScriptingObjects final : public QObject {
    Q_OBJECT
public:
    static inline const QString errorName = QStringLiteral("app.vellumark.ScriptError");
    static inline const QString applicationPath = QStringLiteral("/app/vellumark/Application");
    static inline const QString documentsPath = QStringLiteral("/app/vellumark/document");
    static inline const QString windowsPath = QStringLiteral("/app/vellumark/window");

    explicit ScriptingObjects(TimelineDocumentController& controller, QObject* parent = nullptr);
    ~ScriptingObjects() override;

    // Exports the objects on the connection; false (logged) when that fails.
    bool registerOn(QDBusConnection connection);

    static QString escapedID(QStringView id);
    // The text an escaped path element stands for, reading every "_XX" as a byte.
    static QString unescapedID(QStringView element);

    QString documentPath(const TimelineNSDocument& document);
    QString eventPath(const TimelineNSDocument& document, const QString& eventID);
    QString sectionPath(const TimelineNSDocument& document, const QString& sectionID);
    QString windowPath(QWidget* window);
    // The open documents and the windows, in the controller's order (the
    // welcome window last, while shown).
    QList<std::shared_ptr<TimelineNSDocument>> documents() const;
    QList<QWidget*> windows() const;

    // Answers one call (for the bus objects).
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection);
    // Whether the call comes from this user's processes; asked of the bus
    // once per caller (a connection's unique name is never given again), for
    // these objects and the automation service alike.
    bool isLocalUserCall(const QDBusMessage& message, const QDBusConnection& connection);
    QString introspect(const QString& path);

private:
    struct Target;
    enum class Outcome { answered, unknownMember, badArguments, readOnly };
    Target resolve(const QString& path);
    QVariant readProperty(const Target& target, const QString& name, Outcome& outcome);
    Outcome writeProperty(const Target& target, const QString& name, const QVariant& value);
    Outcome callMethod(
        const Target& target, const QString& member, const QList<QVariant>& arguments, QVariant& result);
    // The event identifiers of event object paths; none when one is not such a path.
    std::optional<QList<QString>> eventIDsOfPaths(const QList<QDBusObjectPath>& paths);
    // The object's number, given on first sight: documents and windows count apart.
    int numberOf(QObject& object, int& nextNumber);
    bool refuseForeignCaller(const QDBusMessage& message, const QDBusConnection& connection);

    TimelineDocumentController& m_controller;
    std::vector<std::unique_ptr<QDBusVirtualObject>> m_objects;
    std::optional<QDBusConnection> m_connection;
    int m_nextDocumentNumber = 1;
    int m_nextWindowNumber = 1;
    QHash<QString, bool> m_callerAllowed;
};

} // namespace vellumark
