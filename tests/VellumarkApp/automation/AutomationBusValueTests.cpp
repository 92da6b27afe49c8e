/*
 * Checks that values handed to the automation service over D-Bus arrive typed and read back as the
 * in-process answer has them. One fixture sends Perform calls to the real service from a second
 * connection; the other sends lists to an echo object that reads and rewrites them, so a value
 * passes through plainAutomationValue and busAutomationValue in both directions. Both fixtures put
 * their bus up first, then the object that answers, then the client, and take the client down by
 * name again. The last part builds lists by hand in two older layouts and expects the reader to
 * give the same references.
 */
#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <Platform/automation/AutomationBus.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <functional>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Puts the fixture's service on a private bus and talks to it from a second connection, so a test
// can set the in-process answer of perform beside the one performOverBus brings back.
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
        // The optional's copy goes first: QtDBus closes a named connection only when no
        // QDBusConnection object refers to it any more, so disconnecting by name alone would leave
        // it open.
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("vellumark-test-client"));
        EventActionsTest::TearDown();
    }

    // The raw reply of a Perform sent over the bus.
    QDBusMessage performOverBus(const QString& action, const QVariantMap& parameters)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            automationServiceName, automationObjectPath, automationInterfaceName, QStringLiteral("Perform"));
        // The parameters are made ready for the bus first and wrapped in a QVariant, so the call
        // has exactly two arguments, a name and one map.
        message.setArguments({ action, QVariant(busAutomationMap(parameters)) });
        // The service answers in this same process, so a blocking call would stop the event loop
        // that has to handle it. The call is sent without waiting and runUntil turns the loop
        // until the reply is there.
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
    // Compound values stay undecoded in a QDBusArgument and give their D-Bus signature, such as
    // "a(ssssxasasas)". Values that QtDBus has already decoded give their Qt type name instead, so
    // a plain string shows as "QString" and not as "s".
    QMap<QString, QString> signatures;
    // The outputs are the reply's second argument. They are walked by hand because reading them
    // through plainAutomationValue would lose the signatures this function is after.
    const QDBusArgument outputs = reply.arguments().value(1).value<QDBusArgument>();
    outputs.beginMap();
    while (!outputs.atEnd()) {
        outputs.beginMapEntry();
        QString name;
        // Each value in the dictionary is wrapped in a variant, and the wrapper must be read as
        // such before the type inside can be asked for.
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
    // An array of runs: each has four strings and one 64-bit number that hold for the whole run,
    // then three string columns with an entry per reference. The older layout further down has a
    // column of numbers, "ax", at its end instead of the single "x".
    EXPECT_EQ(outputSignatures(reply).value(QStringLiteral("events")), QStringLiteral("a(ssssxasasas)"));

    // The action answers the typed list; read typed, the bus gives that list back.
    const QVariant made = inProcess.outputs.value(QStringLiteral("events"));
    ASSERT_EQ(made.metaType(), QMetaType::fromType<AutomationEventStructList>());
    // The form argument chooses what event references become: typed gives the struct list, while
    // the call without it further down gives maps. Both read the same reply, so a difference
    // between them can only come from the reading.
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
        // From map to event and back to a map: equality here means that no key is lost, added or
        // changed in type on the way.
        EXPECT_EQ(map.toMap(), shortcutEventValue(shortcutEventFromValue(map))) << map.toMap().value("identifier").toString().toStdString();
    }
    EXPECT_EQ(shortcutEventFromValue(maps.value(0)).originFile, plan);
}

TEST_F(AutomationBusValues, OneEventTravelsAsAStructAndOtherMapsAsDictionaries)
{
    const QVariantMap parameters { { QStringLiteral("document"), fileValue(plan) }, { QStringLiteral("type"), qlonglong(1) },
        { QStringLiteral("title"), QStringLiteral("Later") }, { QStringLiteral("date"), dateValue(2024, 3, 9) } };
    // AddEvent answers a single reference under "event", not a list, so there is no run to share
    // its columns with and it travels as one struct: three strings, the 64-bit type, three
    // strings.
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
    // A list follows its elements: one map that is not an event's is enough to keep this list an
    // ordinary QVariantList.
    EXPECT_EQ(busAutomationValue(QVariantList { extra }).metaType(), QMetaType::fromType<QVariantList>());
}

// Answers every call with its first argument read as plain values (event
// references typed) and made ready for the bus again, as the service does.
class EchoObject final : public QDBusVirtualObject {
public:
    // Empty, as no caller here asks for a description. The handler does not look at the interface
    // or method name either, so whatever is called on the path gets the echo.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Here a list in an older form is read. The reply is then written by busAutomationValue,
        // whatever form came in, so the sender does not get its own bytes back.
        const QVariant plain = plainAutomationValue(message.arguments().value(0), AutomationEventForm::typed);
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(busAutomationValue(plain)))));
        // True tells QtDBus that the message is dealt with; false would make it answer the caller
        // with an error of its own.
        return true;
    }
};

const QString echoPath = QStringLiteral("/test/Echo");

// Leaves the service and its documents out: only the conversions and the bus stand between the
// value sent and the value compared.
class EventListWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QtDBus can write a type of the program's own only once it is registered, so this comes
        // before the first value is sent.
        registerAutomationBusTypes();
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(bus.connection().registerVirtualObject(echoPath, &echo));
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("vellumark-test-wire-client"));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        // The echo is declared after the bus and so destroyed before it. Its path is taken off the
        // connection while both still exist.
        bus.connection().unregisterObject(echoPath);
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("vellumark-test-wire-client"));
    }

    // The echo's reply to the value.
    QDBusMessage echoed(const QVariant& value)
    {
        // Addressed to the connection's unique name, so the echo needs no service name of its own
        // on the bus.
        QDBusMessage message = QDBusMessage::createMethodCall(
            bus.connection().baseService(), echoPath, QStringLiteral("test.Echo"), QStringLiteral("Echo"));
        message.setArguments({ QVariant::fromValue(QDBusVariant(value)) });
        QDBusPendingCall pending = client->asyncCall(message);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    PrivateBus bus;
    EchoObject echo;
    std::optional<QDBusConnection> client;
};

// Identifier and file are taken as given and need not agree, which lets a case pair an identifier
// with another file or with none. The file's name is the part after the last slash, "Trip
// #2.vellumark" for "/work/Trip #2.vellumark"; without a file, name and type stay empty too.
AutomationEventStruct reference(const QString& identifier, const QString& file, qint64 type = 0)
{
    return { identifier, QStringLiteral("Title of ") + identifier, QStringLiteral("3 March 2024"), type, file,
        file.isEmpty() ? QString() : file.section(u'/', -1), file.isEmpty() ? QString() : QStringLiteral("com.marrowby.vellumark.doc") };
}

struct WireCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores
    // only.
    const char* name;
    AutomationEventStructList events;
};

class EventListsOnTheWire : public EventListWire, public ::testing::WithParamInterface<WireCase> { };

// A list goes out as runs and comes back the same list, in order, whatever
// its documents, files and identifiers.
TEST_P(EventListsOnTheWire, ComeBackAsTheSameList)
{
    const QDBusMessage reply = echoed(QVariant::fromValue(GetParam().events));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QVariant typed = plainAutomationValue(reply.arguments().value(0), AutomationEventForm::typed);
    // Holds for the empty list as well: with no element to look at, the array's signature alone
    // has to tell that it is a list of events.
    ASSERT_EQ(typed.metaType(), QMetaType::fromType<AutomationEventStructList>());
    EXPECT_EQ(typed.value<AutomationEventStructList>(), GetParam().events);
    // The expected maps are made from the structs directly, without the bus, so an error made
    // alike in writing and reading would still show.
    QVariantList maps;
    for (const AutomationEventStruct& event : GetParam().events)
        maps.append(plainAutomationEventMap(event));
    EXPECT_EQ(plainAutomationValue(reply.arguments().value(0)).toList(), maps);
}

const QString planFile = QStringLiteral("/work/Plan.vellumark");
const QString tripFile = QStringLiteral("/work/Trip #2.vellumark");
const QString planURL = QStringLiteral("file:///work/Plan.vellumark#");
const QString tripURL = QStringLiteral("file:///work/Trip%20%232.vellumark#");

// The types 0, 7, 0 of one document cannot share a run with a single number, so that list must be
// split and joined again in order. The turns case returns to a document after another one and has
// an "E1" in both. The last case has identifiers without "#", with several, empty, and a URL
// without its file, none of which may be tidied on the way.
INSTANTIATE_TEST_SUITE_P(Cases, EventListsOnTheWire,
    ::testing::Values(WireCase { "Empty", {} },
        WireCase { "OneDocument",
            { reference(planURL + "E1", planFile), reference(planURL + "E2", planFile, 7), reference(planURL + "E10", planFile) } },
        WireCase { "WithoutAFile", { reference("#E1", {}), reference("#E2", {}) } },
        WireCase { "DocumentsTakingTurns",
            { reference(planURL + "E1", planFile), reference(tripURL + "E1", tripFile), reference(planURL + "E2", planFile),
                reference("#E3", {}), reference(tripURL + "E4", tripFile) } },
        WireCase { "IdentifiersOfOtherShapes",
            { reference("E1", planFile), reference(planURL + "E2", planFile), reference("##E3#", planFile),
                reference(QString(), planFile), reference(planURL + "E4", QString()) } }),
    [](const auto& info) { return std::string(info.param.name); });

// Runs as they travelled with a type per reference.
struct TypedColumnsRun {
    QString identifierPrefix;
    QString filePath;
    QString fileName;
    QString fileType;
    // The four lists are columns: entries at the same index belong to one reference.
    QStringList identifierTails;
    QStringList displayStrings;
    QStringList subtitles;
    QList<qint64> types;
};

// The order of the fields is the wire format: four strings, three string lists and a list of
// 64-bit numbers give "(ssssasasasax)". A changed order here must be changed in the reading
// operator too.
QDBusArgument& operator<<(QDBusArgument& argument, const TypedColumnsRun& run)
{
    argument.beginStructure();
    argument << run.identifierPrefix << run.filePath << run.fileName << run.fileType << run.identifierTails
             << run.displayStrings << run.subtitles << run.types;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both operators, so this one has to exist although the test itself
// only writes runs.
const QDBusArgument& operator>>(const QDBusArgument& argument, TypedColumnsRun& run)
{
    argument.beginStructure();
    argument >> run.identifierPrefix >> run.filePath >> run.fileName >> run.fileType >> run.identifierTails
        >> run.displayStrings >> run.subtitles >> run.types;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template and must stand outside any other namespace, which is why the
// surrounding one is closed before it and opened again after it.
Q_DECLARE_METATYPE(VELLUMARK_FILE_SCOPE::TypedColumnsRun)

namespace VELLUMARK_FILE_SCOPE {

struct OlderFormCase {
    const char* name;
    QString signature;
    // The events in that form.
    std::function<QDBusArgument(const AutomationEventStructList&)> write;
};

class OlderEventListForms : public EventListWire, public ::testing::WithParamInterface<OlderFormCase> { };

// Lists in the older forms are still read: a struct per reference, and
// runs with a type per reference (a run's columns of unequal length give
// the references all of them have).
TEST_P(OlderEventListForms, AreStillRead)
{
    const AutomationEventStructList events { reference(planURL + "E1", planFile), reference(planURL + "E2", planFile, 3),
        reference("#E3", {}) };
    const QDBusArgument older = GetParam().write(events);
    // Makes sure that the hand-built argument really is in the older layout. If a struct's fields
    // changed, the test would stop here and not pass on some other form.
    ASSERT_EQ(older.currentSignature(), GetParam().signature);
    const QDBusMessage reply = echoed(QVariant::fromValue(older));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(plainAutomationValue(reply.arguments().value(0), AutomationEventForm::typed).value<AutomationEventStructList>(),
        events);
}

INSTANTIATE_TEST_SUITE_P(Forms, OlderEventListForms,
    ::testing::Values(OlderFormCase { "StructPerReference", QStringLiteral("a(sssxsss)"),
                          [](const AutomationEventStructList& events) {
                              QDBusArgument older;
                              // The element type is given up front, as D-Bus needs the array's
                              // signature before its first element.
                              older.beginArray(QMetaType::fromType<AutomationEventStruct>());
                              for (const AutomationEventStruct& event : events)
                                  older << event;
                              older.endArray();
                              return older;
                          } },
        OlderFormCase { "RunsWithATypePerReference", QStringLiteral("a(ssssasasasax)"),
            [](const AutomationEventStructList& events) {
                // Done here because the type belongs to this test; beginArray below looks up its
                // signature by the registered type.
                qDBusRegisterMetaType<TypedColumnsRun>();
                // The first two in one run, one subtitle short of a third
                // reference; the last in a run of its own.
                TypedColumnsRun plan { planURL, planFile, QStringLiteral("Plan.vellumark"),
                    QStringLiteral("com.marrowby.vellumark.doc"), {}, {}, {}, {} };
                for (const AutomationEventStruct& event : events.mid(0, 2)) {
                    plan.identifierTails.append(event.identifier.mid(planURL.size()));
                    plan.displayStrings.append(event.displayString);
                    plan.subtitles.append(event.subtitle);
                    plan.types.append(event.type);
                }
                // Tails, titles and types now have three entries and subtitles two. The shortest
                // column decides, so "E9" must not appear and the two runs give 2 + 1 = 3
                // references.
                plan.identifierTails.append(QStringLiteral("E9"));
                plan.displayStrings.append(QStringLiteral("Cut short"));
                plan.types.append(0);
                const AutomationEventStruct& last = events[2];
                // "#E3" is split into the prefix "#" and the tail "E3". File path, name and type
                // stay empty, as reference() leaves them for an event without a file.
                const TypedColumnsRun unfiled { QStringLiteral("#"), {}, {}, {}, { last.identifier.mid(1) },
                    { last.displayString }, { last.subtitle }, { last.type } };
                QDBusArgument older;
                older.beginArray(QMetaType::fromType<TypedColumnsRun>());
                older << plan << unfiled;
                older.endArray();
                return older;
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
