/*
 * Gives the scripting tests a fixture that sends D-Bus calls to the registered service and unpacks
 * the answers. get() and set() build on call() through the standard Properties interface, value()
 * unwraps what get() brings back, and the static helpers pull error texts and object paths out of
 * a reply. Service and client share one process, so the event loop has to keep turning while a
 * call is waiting.
 */
#pragma once

// The scripting objects on a private bus, called from a second connection
// of the test (calls to the program's own connection would not travel).

#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/automation/scripting/ScriptingObjects.h>

#include <Platform/automation/AutomationBus.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace vellumark::test {

class ScriptingBusTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(service.registerOn(bus.connection()));
        // The service is registered before the client connects, so the first call of a test
        // already finds its name on the bus.
        client.emplace(QDBusConnection::connectToBus(bus.address(), QStringLiteral("scripting-test-client")));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        // The handle goes first, because Qt keeps a named connection open while a QDBusConnection
        // still refers to it. Left open, the name would give the next test this old connection
        // instead of one to its own bus.
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("scripting-test-client"));
    }

    // Calls the member and waits for the answer.
    QDBusMessage call(const QString& path, const QString& interface, const QString& member,
        const QList<QVariant>& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(automationServiceName, path, interface, member);
        message.setArguments(arguments);
        // A blocking call would stop the loop in which the service answers, so the call is
        // asynchronous and runUntil() turns the loop. The limit of 60000 is in milliseconds.
        QDBusPendingCall pending = client->asyncCall(message, 60000);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    QDBusMessage get(const QString& path, const QString& interface, const QString& property)
    {
        return call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            { interface, property });
    }
    QVariant value(const QString& path, const QString& interface, const QString& property)
    {
        // An error reply fails the expectation but does not end the test; the caller then gets an
        // invalid QVariant.
        const QDBusMessage reply = get(path, interface, property);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QDBusMessage set(
        const QString& path, const QString& interface, const QString& property, const QVariant& value)
    {
        // Properties.Set takes its value as a D-Bus variant, hence the QDBusVariant: 250.0 travels
        // as a variant holding a double.
        return call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            { interface, property, QVariant::fromValue(QDBusVariant(value)) });
    }

    // "<number>: <text>" of a script error; empty for any other answer.
    static QString scriptError(const QDBusMessage& reply)
    {
        return reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == ScriptingObjects::errorName
            ? reply.errorMessage()
            : QString();
    }

    static QStringList paths(const QDBusMessage& reply)
    {
        // Meant for method replies, whose first argument is the list itself; a property reply has
        // it inside a variant. The list may arrive still marshalled as a QDBusArgument or already
        // converted, so both forms are read.
        QStringList list;
        const QVariant first = reply.arguments().value(0);
        QList<QDBusObjectPath> objects;
        if (first.metaType() == QMetaType::fromType<QDBusArgument>())
            objects = qdbus_cast<QList<QDBusObjectPath>>(first.value<QDBusArgument>());
        else
            objects = first.value<QList<QDBusObjectPath>>();
        for (const QDBusObjectPath& path : objects)
            list.append(path.path());
        return list;
    }
    static QString objectPath(const QDBusMessage& reply)
    {
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }

    PrivateBus bus;
    // Empty until SetUp() connects it; being optional lets TearDown() drop the handle before the
    // connection is closed.
    std::optional<QDBusConnection> client;
};

inline const QString applicationInterface = QStringLiteral("app.vellumark.Application");
inline const QString documentInterface = QStringLiteral("app.vellumark.Document");
inline const QString eventInterface = QStringLiteral("app.vellumark.Event");
inline const QString sectionInterface = QStringLiteral("app.vellumark.Section");
inline const QString windowInterface = QStringLiteral("app.vellumark.Window");

} // namespace vellumark::test
