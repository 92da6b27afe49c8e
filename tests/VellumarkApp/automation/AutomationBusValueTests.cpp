#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <Platform/automation/AutomationBus.h>

#include <QDBusArgument>
#include <QDBusPendingCall>

using namespace vellumark;
using namespace vellumark::test;

namespace {

class AutomationBusValues : public EventActionsTest {
protected:
    void SetUp() override
    {
        EventActionsTest::SetUp();
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(service.registerOn(bus.connection()));
        // A connection of its own, as another program's: calls to the
        // service's own connection would not leave the process.
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("vellumark-test-client"));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("vellumark-test-client"));
        EventActionsTest::TearDown();
    }

    // The raw reply of a Perform sent over the bus.
    QDBusMessage performOverBus(const QString& action, const QVariantMap& parameters)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            automationServiceName, automationObjectPath, automationInterfaceName, QStringLiteral("Perform"));
        message.setArguments({ action, QVariant(busAutomationMap(parameters)) });
        QDBusPendingCall pending = client->asyncCall(message);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    PrivateBus bus;
    std::optional<QDBusConnection> client;
};

// The outputs' dictionary: each name with the signature its value travels in.
QMap<QString, QString> outputSignatures(const QDBusMessage& reply)
{
    QMap<QString, QString> signatures;
    const QDBusArgument outputs = reply.arguments().value(1).value<QDBusArgument>();
    outputs.beginMap();
    while (!outputs.atEnd()) {
        outputs.beginMapEntry();
        QString name;
        QDBusVariant value;
        outputs >> name >> value;
        const QVariant inner = value.variant();
        signatures.insert(name,
            inner.metaType() == QMetaType::fromType<QDBusArgument>() ? inner.value<QDBusArgument>().currentSignature()
                                                                      : QString::fromLatin1(inner.typeName()));
        outputs.endMapEntry();
    }
    outputs.endMap();
    return signatures;
}

TEST_F(AutomationBusValues, EventListsTravelTypedAndReadBackAsInProcess)
{
    const QVariantMap parameters { { QStringLiteral("document"), fileValue(plan) } };
    const ShortcutResponse inProcess = perform(QStringLiteral("FindEvents"), parameters);
    ASSERT_EQ(inProcess.code, 4);
    ASSERT_EQ(inProcess.outputs.value(QStringLiteral("events")).toList().size(), 5);

    const QDBusMessage reply = performOverBus(QStringLiteral("FindEvents"), parameters);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(outputSignatures(reply).value(QStringLiteral("events")), QStringLiteral("a(sssxsss)"));

    // The action answers the typed list; read typed, the bus gives that list back.
    const QVariant made = inProcess.outputs.value(QStringLiteral("events"));
    ASSERT_EQ(made.metaType(), QMetaType::fromType<AutomationEventStructList>());
    const QVariant typed
        = plainAutomationValue(reply.arguments().value(1), AutomationEventForm::typed).toMap().value(QStringLiteral("events"));
    ASSERT_EQ(typed.metaType(), QMetaType::fromType<AutomationEventStructList>());
    EXPECT_EQ(typed.value<AutomationEventStructList>(), made.value<AutomationEventStructList>());

    // Read as maps, the answer is the references' plain maps, the same the
    // typed list converts to, each as one event's value always was.
    const QVariantList maps = plainAutomationValue(reply.arguments().value(1)).toMap().value(QStringLiteral("events")).toList();
    EXPECT_EQ(maps, typed.toList());
    EXPECT_EQ(maps, made.toList());
    for (const QVariant& map : maps) {
        ASSERT_EQ(map.metaType(), QMetaType::fromType<QVariantMap>());
        EXPECT_EQ(map.toMap(), shortcutEventValue(shortcutEventFromValue(map))) << map.toMap().value("identifier").toString().toStdString();
    }
    EXPECT_EQ(shortcutEventFromValue(maps.value(0)).originFile, plan);
}

TEST_F(AutomationBusValues, OneEventTravelsAsAStructAndOtherMapsAsDictionaries)
{
    const QVariantMap parameters { { QStringLiteral("document"), fileValue(plan) }, { QStringLiteral("type"), qlonglong(1) },
        { QStringLiteral("title"), QStringLiteral("Later") }, { QStringLiteral("date"), dateValue(2024, 3, 9) } };
    const QDBusMessage reply = performOverBus(QStringLiteral("AddEvent"), parameters);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(outputSignatures(reply).value(QStringLiteral("event")), QStringLiteral("(sssxsss)"));
    const QVariantMap event = plainAutomationValue(reply.arguments().value(1)).toMap().value(QStringLiteral("event")).toMap();
    const ShortcutEvent added = shortcutEventFromValue(event);
    EXPECT_EQ(event, shortcutEventValue(added));
    EXPECT_EQ(added.displayString, QStringLiteral("Later"));
    EXPECT_EQ(added.originFile, plan);

    // A map of another shape, even with an event's keys, stays a dictionary.
    const QVariantMap extra { { QStringLiteral("identifier"), QStringLiteral("x") },
        { QStringLiteral("displayString"), QStringLiteral("y") }, { QStringLiteral("subtitle"), QString() },
        { QStringLiteral("type"), 0 } };
    EXPECT_EQ(busAutomationValue(extra).metaType(), QMetaType::fromType<QVariantMap>()) << "an int type is not the event shape";
    EXPECT_EQ(busAutomationValue(QVariantList { extra }).metaType(), QMetaType::fromType<QVariantList>());
}

} // namespace
