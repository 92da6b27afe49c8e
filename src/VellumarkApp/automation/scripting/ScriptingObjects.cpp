/*
 * Exports the application to D-Bus as a tree of documents, events, sections and windows. Calls
 * enter at handleMessage, which refuses other users, has resolve turn the path into a Target,
 * opens a ScriptCommand to collect errors and passes on to readProperty, writeProperty or
 * callMethod; the Outcome they give decides the reply. Events and sections are looked up in the
 * live documents at each call, while documents and windows carry the number in their path as a
 * dynamic property. The interface tables feed introspection and GetAll, but the handlers compare
 * names themselves, so both must change together.
 */
#include "VellumarkApp/automation/scripting/ScriptingObjects.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"
#include "VellumarkApp/automation/scripting/ScriptDates.h"
#include "VellumarkApp/automation/scripting/ScriptableEvent.h"
#include "VellumarkApp/automation/scripting/ScriptableSection.h"
#include "VellumarkApp/automation/scripting/WindowScriptability.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/welcome/WelcomeWindowController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariant>

#include <unicode/ucal.h>

#include <cctype>

#include <unistd.h>

namespace vellumark {

namespace {

const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The dynamic property that holds the number of a document or window. It lives on the object and
// goes away with it, so no table of pointers has to be kept in step.
const char* const numberProperty = "vellumarkScriptingNumber";

// The writable flag only shapes the introspection text; writeProperty decides by itself what can
// be set.
struct PropertySpec {
    const char* name;
    const char* signature;
    bool writable;
};

// Each string is the D-Bus signature of one argument, and an empty one means there is none.
// interfaceXML writes at most one element per direction, so a method with two inputs needs a
// change there as well.
struct MethodSpec {
    const char* name;
    const char* in;
    const char* out;
};

struct InterfaceSpec {
    const char* name;
    QList<PropertySpec> properties;
    QList<MethodSpec> methods;
};

const InterfaceSpec applicationInterface { "app.vellumark.Application",
    { { "fullVersionString", "s", false } },
    { { "Date", "s", "s" }, { "Documents", "", "ao" }, { "Windows", "", "ao" } } };
const InterfaceSpec documentInterface { "app.vellumark.Document", {},
    { { "Events", "", "ao" }, { "Sections", "", "ao" }, { "EventWithUniqueID", "s", "o" },
        { "EventNamed", "s", "o" }, { "InsertEvent", "a{sv}", "o" }, { "InsertSection", "a{sv}", "o" },
        { "RemoveEventAt", "i", "" }, { "RemoveSectionAt", "i", "" } } };
// Dates travel as text, and empty text stands for no date. A text written to eventID is accepted
// but leaves the stored event as it is; sectionID below behaves the same way.
const InterfaceSpec eventInterface { "app.vellumark.Event",
    { { "eventID", "s", true }, { "title", "s", true }, { "eventDescription", "s", true },
        { "startDate", "s", true }, { "endDate", "s", true } },
    {} };
const InterfaceSpec sectionInterface { "app.vellumark.Section",
    { { "sectionID", "s", true }, { "sectionTitle", "s", true }, { "sectionDescription", "s", true },
        { "sectionState", "u", true } },
    { { "Events", "", "ao" }, { "EventWithUniqueID", "s", "o" }, { "EventNamed", "s", "o" },
        { "InsertEvent", "a{sv}", "o" }, { "RemoveEventAt", "i", "" } } };
const InterfaceSpec windowInterface { "app.vellumark.Window",
    { { "isInspectorVisible", "b", true }, { "qv_eventFilterString", "s", true },
        { "qv_isQuickAddVisible", "b", true }, { "percentZoom", "d", true }, { "centerDate", "s", true },
        { "todayLine", "b", true }, { "qv_selectedEvents", "ao", true }, { "scriptableTimeScale", "d", true },
        { "scriptableTimeUnit", "u", true }, { "scriptableTimeIndexConfig", "s", true } },
    {} };

// Names and signatures go in without XML escaping, so the tables must hold only characters that
// may stand in an attribute value.
QString interfaceXML(const InterfaceSpec& spec)
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(spec.name));
    for (const PropertySpec& property : spec.properties) {
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                   .arg(QLatin1String(property.name), QLatin1String(property.signature),
                       property.writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
    }
    for (const MethodSpec& method : spec.methods) {
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(method.name));
        // The first character of an empty signature is its terminating zero, so no element is
        // written for it.
        if (*method.in)
            xml += QStringLiteral("      <arg direction=\"in\" type=\"%1\"/>\n")
                       .arg(QLatin1String(method.in));
        if (*method.out)
            xml += QStringLiteral("      <arg direction=\"out\" type=\"%1\"/>\n")
                       .arg(QLatin1String(method.out));
        xml += QStringLiteral("    </method>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

// The element type matters: Qt sends this list as "ao", while a list of strings would go out as
// "as" and contradict the interface tables.
QList<QDBusObjectPath> objectPaths(const QList<QString>& paths)
{
    QList<QDBusObjectPath> list;
    list.reserve(paths.size());
    for (const QString& path : paths)
        list.append(QDBusObjectPath(path));
    return list;
}

// A value of the bus as a plain one: structures inside variants arrive as
// QDBusArgument.
QVariantMap mapArgument(const QVariant& value)
{
    // A value of any other type gives an empty map below, which looks like a map without entries,
    // so a caller has to check the type first, as callMethod does.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

// An empty list is a proper value and differs from none, which writeProperty answers as bad
// arguments.
std::optional<QList<QDBusObjectPath>> pathListArgument(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>())
        return value.value<QList<QDBusObjectPath>>();
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // The signature is tested before the cast because qdbus_cast returns a plain list and has
        // no way to say that the content was of another type.
        if (argument.currentSignature() == u"ao")
            return qdbus_cast<QList<QDBusObjectPath>>(argument);
    }
    return std::nullopt;
}

// The day of a script's date text; "" is none. A text that is no date reports -1700.
std::optional<std::optional<DateValue>> dateArgument(const QString& text)
{
    // The outer optional tells whether the text could be read, the inner one whether it names a
    // day. Empty text gives a set outer value with nothing inside, which clears a date; unreadable
    // text gives no outer value, and the error is then already on the command.
    if (text.isEmpty())
        return std::optional<DateValue>();
    const std::optional<DateValue> day = scriptDateValue(text);
    if (!day) {
        reportScriptError(
            ScriptErrorNumber::dateOutOfRange, QStringLiteral("Can't make \"%1\" into a date").arg(text));
        return std::nullopt;
    }
    return std::optional<DateValue>(day);
}

// A missing day and a day without a text form both become the empty string, the same text that
// dateArgument reads as no date.
QString dateText(const std::optional<DateValue>& day)
{
    return day ? scriptDateText(*day).value_or(QString()) : QString();
}

// Forwards the bus's calls below one path to the objects. Qt delivers them
// on the thread the bus object lives on: the main thread.
class ScriptingBusObject final : public QDBusVirtualObject {
public:
    explicit ScriptingBusObject(ScriptingObjects& objects)
        : m_objects(objects)
    {
    }
    QString introspect(const QString& path) const override { return m_objects.introspect(path); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        return m_objects.handleMessage(message, connection);
    }

private:
    // A plain reference is enough, since the ScriptingObjects that makes this object also owns it.
    ScriptingObjects& m_objects;
};

} // namespace

// What a path stands for at the moment of one call. The document is set for a document and its
// elements, elementID for events and sections only, window for windows only. A failed lookup below
// an open document leaves the document set while kind stays none, so callers have to test kind and
// not the pointer.
struct ScriptingObjects::Target {
    enum class Kind { none, application, documents, document, event, section, windows, window };
    Kind kind = Kind::none;
    std::shared_ptr<TimelineNSDocument> document;
    QString elementID;
    QWidget* window = nullptr;
};

ScriptingObjects::ScriptingObjects(TimelineDocumentController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
}

ScriptingObjects::~ScriptingObjects()
{
    // The paths are withdrawn here, before the members are destroyed, because the bus objects
    // refer back to this one and a later call would otherwise reach them.
    if (m_connection) {
        m_connection->unregisterObject(applicationPath);
        m_connection->unregisterObject(documentsPath, QDBusConnection::UnregisterTree);
        m_connection->unregisterObject(windowsPath, QDBusConnection::UnregisterTree);
    }
}

bool ScriptingObjects::registerOn(QDBusConnection connection)
{
    // Kept before the first export, so that the destructor also withdraws the paths exported
    // before a later one failed.
    m_connection = connection;
    for (const QString& path : { applicationPath, documentsPath, windowsPath }) {
        auto object = std::make_unique<ScriptingBusObject>(*this);
        // SubPath sends calls for each path below to the same object, which is why documents,
        // events and windows are not registered one by one.
        if (!connection.registerVirtualObject(path, object.get(), QDBusConnection::SubPath)) {
            logError(QStringLiteral("automation: could not export the scripting objects at ") + path);
            return false;
        }
        m_objects.push_back(std::move(object));
    }
    return true;
}

// A D-Bus path element may hold only ASCII letters, digits and underscores, so each other byte of
// the UTF-8 text becomes an underscore and two upper-case hex digits: "a-b" gives "a_2Db", and
// "é", the bytes C3 A9, gives "_C3_A9". The underscore itself is kept, so an identifier "a_2Db" is
// written the same way as "a-b"; resolve deals with this by comparing against the stored
// identifiers.
QString ScriptingObjects::escapedID(QStringView id)
{
    QString escaped;
    escaped.reserve(id.size());
    for (const char byte : id.toUtf8()) {
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '_';
        // The byte goes through quint8 before it is widened. A signed char holding C3 would
        // otherwise turn into FFFFFFC3 and give eight digits instead of two.
        if (kept)
            escaped.append(QLatin1Char(byte));
        else
            escaped += QStringLiteral("_%1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return escaped;
}

// Gives one possible reading of a path element, with each escape taken as a byte. The bytes are
// decoded together at the end, because a character such as "é" is spread over two escapes and
// neither is valid UTF-8 alone.
QString ScriptingObjects::unescapedID(QStringView element)
{
    QByteArray bytes;
    bytes.reserve(element.size());
    for (qsizetype index = 0; index < element.size(); ++index) {
        // Both digits must be present: in "_41" the index 0 plus 2 is below the length 3, so it is
        // an escape, while in "_4" it equals the length 2 and the underscore is taken literally.
        if (element[index] == u'_' && index + 2 < element.size() && isxdigit(element[index + 1].toLatin1())
            && isxdigit(element[index + 2].toLatin1())) {
            bool ok = false;
            const uint byte = element.mid(index + 1, 2).toUInt(&ok, 16);
            if (ok) {
                bytes.append(char(byte));
                // With the step of the loop itself this passes over all three characters of the
                // escape.
                index += 2;
                continue;
            }
        }
        bytes.append(element[index].toLatin1());
    }
    return QString::fromUtf8(bytes);
}

// Assigns a number the first time an object is asked for and returns the same one afterwards. The
// counter only moves forward, so a path that a client has kept does not come to name another
// document after the first is closed.
int ScriptingObjects::numberOf(QObject& object, int& nextNumber)
{
    const QVariant number = object.property(numberProperty);
    if (number.isValid())
        return number.toInt();
    const int assigned = nextNumber++;
    object.setProperty(numberProperty, assigned);
    return assigned;
}

// The cast is there for the dynamic property alone: making a path can give the document its number
// but does not touch its contents.
QString ScriptingObjects::documentPath(const TimelineNSDocument& document)
{
    return documentsPath + QLatin1Char('/')
        + QString::number(numberOf(const_cast<TimelineNSDocument&>(document), m_nextDocumentNumber));
}

QString ScriptingObjects::eventPath(const TimelineNSDocument& document, const QString& eventID)
{
    return documentPath(document) + QStringLiteral("/event/") + escapedID(eventID);
}

QString ScriptingObjects::sectionPath(const TimelineNSDocument& document, const QString& sectionID)
{
    return documentPath(document) + QStringLiteral("/section/") + escapedID(sectionID);
}

// Windows have a counter of their own, so the same number can stand for one document and one
// window, which need not belong together.
QString ScriptingObjects::windowPath(QWidget* window)
{
    return windowsPath + QLatin1Char('/') + QString::number(numberOf(*window, m_nextWindowNumber));
}

QList<std::shared_ptr<TimelineNSDocument>> ScriptingObjects::documents() const
{
    return m_controller.documents();
}

// Lists document windows in the order of their documents and then the welcome window. The order
// matters, as resolve hands out new numbers along this list.
QList<QWidget*> ScriptingObjects::windows() const
{
    QList<QWidget*> list;
    for (const std::shared_ptr<TimelineNSDocument>& document : m_controller.documents()) {
        if (TimelineNSWindowController* window = document->window())
            list.append(window);
    }
    // A hidden welcome window is left out, so its path stops resolving; the number stays on the
    // object and fits again if the same window is shown later.
    if (WelcomeWindowController* welcome = WelcomeWindowController::existing();
        welcome && welcome->isVisible())
        list.append(welcome);
    return list;
}

// Finds what a path names right now. A path that fits nothing comes back with kind none rather
// than an error, and the callers decide what that means for them.
ScriptingObjects::Target ScriptingObjects::resolve(const QString& path)
{
    Target target;
    if (path == applicationPath) {
        target.kind = Target::Kind::application;
        return target;
    }
    // Numbers are given in list order to what a client has not seen yet.
    const auto numbered = [](const QString& text, QObject& object) {
        // Texts are compared, not numbers, so only the form written by documentPath or windowPath
        // fits; "01" does not reach number 1.
        const QVariant number = object.property(numberProperty);
        return number.isValid() && QString::number(number.toInt()) == text;
    };
    // Numbering comes before the comparison, so a path can be used without asking for the
    // Documents or Windows list first. introspect also relies on it, since it reads the numbers
    // without assigning any.
    for (const std::shared_ptr<TimelineNSDocument>& document : documents())
        numberOf(*document, m_nextDocumentNumber);
    for (QWidget* window : windows())
        numberOf(*window, m_nextWindowNumber);
    if (path == windowsPath) {
        target.kind = Target::Kind::windows;
        return target;
    }
    // The slash is part of the prefix, so a longer name that merely begins like the windows path
    // is not taken for one of its children. A deeper path such as "3/x" matches no number and
    // stays unresolved.
    if (path.startsWith(windowsPath + QLatin1Char('/'))) {
        const QString number = path.mid(windowsPath.size() + 1);
        for (QWidget* window : windows()) {
            if (numbered(number, *window)) {
                target.kind = Target::Kind::window;
                target.window = window;
            }
        }
        return target;
    }
    if (path == documentsPath) {
        target.kind = Target::Kind::documents;
        return target;
    }
    if (!path.startsWith(documentsPath + QLatin1Char('/')))
        return target;
    const QStringList parts = path.mid(documentsPath.size() + 1).split(QLatin1Char('/'));
    for (const std::shared_ptr<TimelineNSDocument>& document : documents()) {
        if (numbered(parts[0], *document))
            target.document = document;
    }
    // One part names a document and three name an element, as in "4/event/a_2Db". Other lengths
    // name nothing.
    if (!target.document || (parts.size() != 1 && parts.size() != 3))
        return target;
    if (parts.size() == 1) {
        target.kind = Target::Kind::document;
        return target;
    }
    const TimelineDocument& doc = target.document->ec().doc();
    const QString& element = parts[2];
    // Shared by events and sections, whose identifier types differ; makeID supplies the right one.
    // The answer is the stored identifier and not the text of the path.
    const auto find = [&](const auto& collection, auto makeID) -> std::optional<QString> {
        // "_" stands for itself and starts an escape: try both readings,
        // then any identifier that is written this way.
        for (const QString& candidate : { unescapedID(element), element }) {
            // The reading must exist in the collection and also be written exactly like this
            // element. For "a_2Db" the first reading is "a-b", and "a_2Db" itself is tried next.
            // The second test turns down "_2d" as a way to write "-", because escapedID gives
            // upper-case digits.
            if (collection.contains(makeID(candidate)) && escapedID(candidate) == element)
                return candidate;
        }
        // Catches identifiers that mix both cases. The identifier "a_2Db-c" is written
        // "a_2Db_2Dc"; unescaping gives "a-b-c" and the plain reading gives the element text, so
        // neither finds it. This walks the whole collection and is therefore the last resort.
        for (const auto& item : collection.inOrder()) {
            if (escapedID(item.id.rawValue()) == element)
                return item.id.rawValue();
        }
        return std::nullopt;
    };
    if (parts[1] == u"event") {
        if (const std::optional<QString> id
            = find(doc.events(), [](const QString& text) { return DocumentElementID<Event>(text); })) {
            target.kind = Target::Kind::event;
            target.elementID = *id;
        }
    } else if (parts[1] == u"section") {
        if (const std::optional<QString> id
            = find(doc.sections(), [](const QString& text) { return DocumentElementID<Section>(text); })) {
            target.kind = Target::Kind::section;
            target.elementID = *id;
        }
    }
    return target;
}

// Returns only what goes inside the node element, which handleMessage writes around it. Events and
// sections are not listed below their document; a client gets their paths from the Events and
// Sections methods.
QString ScriptingObjects::introspect(const QString& path)
{
    const Target target = resolve(path);
    QString xml;
    switch (target.kind) {
    case Target::Kind::none:
        return {};
    case Target::Kind::application:
        xml = interfaceXML(applicationInterface);
        break;
    case Target::Kind::documents:
        for (const std::shared_ptr<TimelineNSDocument>& document : documents()) {
            const QVariant number = document->property(numberProperty);
            // resolve has just given each listed document its number, so reading the property is
            // enough here.
            if (number.isValid())
                xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(number.toInt());
        }
        break;
    case Target::Kind::document:
        xml = interfaceXML(documentInterface)
            + QStringLiteral("  <node name=\"event\"/>\n  <node name=\"section\"/>\n");
        break;
    case Target::Kind::event:
        xml = interfaceXML(eventInterface);
        break;
    case Target::Kind::section:
        xml = interfaceXML(sectionInterface);
        break;
    case Target::Kind::windows:
        for (QWidget* window : windows()) {
            const QVariant number = window->property(numberProperty);
            if (number.isValid())
                xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(number.toInt());
        }
        break;
    case Target::Kind::window:
        xml = interfaceXML(windowInterface);
        break;
    }
    return xml;
}

// The service of an incoming message is the unique bus name of its sender. Asking the bus for the
// user behind it blocks until it answers, so the result is kept for each name. That holds because
// a bus does not hand out a unique name twice, nor does a connection change its user. A query that
// fails counts as not allowed.
bool ScriptingObjects::isLocalUserCall(const QDBusMessage& message, const QDBusConnection& connection)
{
    auto known = m_callerAllowed.constFind(message.service());
    if (known == m_callerAllowed.constEnd()) {
        const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
        known = m_callerAllowed.insert(message.service(), uid.isValid() && uid.value() == uint(::getuid()));
    }
    return *known;
}

// True means that the error reply has been sent and the caller must stop there.
bool ScriptingObjects::refuseForeignCaller(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (isLocalUserCall(message, connection))
        return false;
    connection.send(message.createErrorReply(
        QDBusError::AccessDenied, QStringLiteral("Calls from other users are refused")));
    return true;
}

// Turns the paths a script hands over into event identifiers, keeping order and repetitions. One
// path that cannot be an event's makes the whole result none, so a selection is not set from part
// of a list.
std::optional<QList<QString>> ScriptingObjects::eventIDsOfPaths(const QList<QDBusObjectPath>& paths)
{
    QList<QString> ids;
    for (const QDBusObjectPath& path : paths) {
        const QString text = path.path();
        // This is the path that callMethod returns for no event; skipping it lets a script pass
        // such an answer straight back in.
        if (text == u"/")
            continue;
        const Target target = resolve(text);
        if (target.kind == Target::Kind::event) {
            ids.append(target.elementID);
            continue;
        }
        // An event that is gone is still named by its path.
        const QStringList parts = text.mid(documentsPath.size() + 1).split(QLatin1Char('/'));
        // The parts are worked out before the prefix is tested, which is possible because mid
        // gives an empty text past the end and split then still gives one part.
        if (!text.startsWith(documentsPath + QLatin1Char('/')) || parts.size() != 3 || parts[1] != u"event")
            return std::nullopt;
        // With no stored event to decide between the two readings of an underscore, the unescaped
        // one is used.
        ids.append(unescapedID(parts[2]));
    }
    return ids;
}

// The outcome starts as answered and changes only when control runs past the switch, so a return
// inside a case counts as a value found. An unknown name and an element that has disappeared both
// end as unknownMember. Errors met while reading go to the current script command, not into the
// outcome.
QVariant ScriptingObjects::readProperty(const Target& target, const QString& name, Outcome& outcome)
{
    outcome = Outcome::answered;
    switch (target.kind) {
    case Target::Kind::application:
        if (name == u"fullVersionString")
            return QvBundleProperties::fullVersionString();
        break;
    case Target::Kind::event:
        if (const std::optional<ScriptableEvent> event
            = ScriptableEvent::make(target.elementID, target.document)) {
            if (name == u"eventID")
                return event->eventID;
            if (name == u"title")
                return event->eventTitle;
            if (name == u"eventDescription")
                return event->eventDescription;
            if (name == u"startDate")
                return dateText(event->startDate);
            if (name == u"endDate")
                return dateText(event->endDate);
        }
        break;
    case Target::Kind::section:
        if (const std::optional<ScriptableSection> section
            = ScriptableSection::make(target.elementID, target.document)) {
            if (name == u"sectionID")
                return section->sectionID;
            if (name == u"sectionTitle")
                return section->sectionTitle;
            if (name == u"sectionDescription")
                return section->sectionDescription;
            // The variant has to hold exactly uint for Qt to send it as "u", the type given in
            // sectionInterface.
            if (name == u"sectionState")
                return QVariant::fromValue(uint(section->sectionState));
        }
        break;
    case Target::Kind::window: {
        QWidget* window = target.window;
        if (name == u"isInspectorVisible")
            return WindowScriptability::isInspectorVisible(window);
        if (name == u"qv_eventFilterString")
            return WindowScriptability::eventFilterString(window);
        if (name == u"qv_isQuickAddVisible")
            return WindowScriptability::isQuickAddVisible(window);
        if (name == u"percentZoom")
            return WindowScriptability::percentZoom(window);
        if (name == u"centerDate")
            return WindowScriptability::centerDate(window);
        if (name == u"todayLine")
            return WindowScriptability::todayLine(window);
        if (name == u"qv_selectedEvents") {
            QList<QString> paths;
            if (const std::shared_ptr<TimelineNSDocument> document = WindowScriptability::document(window)) {
                for (const QString& id : WindowScriptability::selectedEventIDs(window))
                    paths.append(eventPath(*document, id));
            } else {
                // The result is dropped, as no path can be built without a document and the answer
                // is an empty list. The call stays so that anything it reports on the command
                // still reaches the reply.
                WindowScriptability::selectedEventIDs(window);
            }
            return QVariant::fromValue(objectPaths(paths));
        }
        if (name == u"scriptableTimeScale")
            return WindowScriptability::timeScale(window);
        if (name == u"scriptableTimeUnit")
            return QVariant::fromValue(uint(WindowScriptability::timeUnit(window)));
        if (name == u"scriptableTimeIndexConfig")
            return WindowScriptability::timeIndexConfig(window);
        break;
    }
    case Target::Kind::none:
    case Target::Kind::documents:
    case Target::Kind::document:
    case Target::Kind::windows:
        break;
    }
    outcome = Outcome::unknownMember;
    return {};
}

// Looks at the name before the type, so a wrong name gives unknownMember and a known one with the
// wrong type gives badArguments. Events and sections are changed in a fresh proxy that is then
// committed. A refused commit is still answered here, because the refusal stands on the running
// command and handleMessage reads it from there.
ScriptingObjects::Outcome ScriptingObjects::writeProperty(
    const Target& target, const QString& name, const QVariant& value)
{
    const bool isText = value.metaType() == QMetaType::fromType<QString>();
    const bool isBool = value.metaType() == QMetaType::fromType<bool>();
    // Clients choose the numeric type themselves, so an integer is also taken where a property is
    // listed as "d", and a double where it is listed as "u". Bytes and 16-bit integers are not.
    const bool isNumber = value.metaType() == QMetaType::fromType<double>()
        || value.metaType() == QMetaType::fromType<int>() || value.metaType() == QMetaType::fromType<uint>()
        || value.metaType() == QMetaType::fromType<qlonglong>()
        || value.metaType() == QMetaType::fromType<qulonglong>();
    switch (target.kind) {
    case Target::Kind::application:
        if (name == u"fullVersionString")
            return Outcome::readOnly;
        break;
    case Target::Kind::event: {
        std::optional<ScriptableEvent> event = ScriptableEvent::make(target.elementID, target.document);
        if (!event)
            break;
        const QStringList keys { QStringLiteral("eventID"), QStringLiteral("title"),
            QStringLiteral("eventDescription"), QStringLiteral("startDate"), QStringLiteral("endDate") };
        if (!keys.contains(name))
            break;
        if (!isText)
            return Outcome::badArguments;
        const QString text = value.toString();
        if (name == u"eventID")
            return Outcome::answered; // stored in a proxy that ends with the call
        if (name == u"title") {
            event->eventTitle = text;
        } else if (name == u"eventDescription") {
            event->eventDescription = text;
        } else {
            // Unreadable text counts as answered although nothing is written: the date error is on
            // the command and becomes the reply. Empty text gets past this test and clears the
            // date.
            const std::optional<std::optional<DateValue>> day = dateArgument(text);
            if (!day)
                return Outcome::answered;
            (name == u"startDate" ? event->startDate : event->endDate) = *day;
        }
        event->commit(*target.document);
        return Outcome::answered;
    }
    case Target::Kind::section: {
        std::optional<ScriptableSection> section = ScriptableSection::make(target.elementID, target.document);
        if (!section)
            break;
        if (name == u"sectionState") {
            if (!isNumber)
                return Outcome::badArguments;
            // The value is narrowed to 32 bits without a range check. An int of -1 becomes
            // FFFFFFFF, which stateOfCode reads as normal.
            section->sectionState = std::uint32_t(value.toULongLong());
        } else if (name == u"sectionTitle" || name == u"sectionDescription" || name == u"sectionID") {
            if (!isText)
                return Outcome::badArguments;
            // Handled like eventID: the text is taken and no commit follows.
            if (name == u"sectionID")
                return Outcome::answered;
            (name == u"sectionTitle" ? section->sectionTitle : section->sectionDescription)
                = value.toString();
        } else {
            break;
        }
        section->commit(*target.document);
        return Outcome::answered;
    }
    case Target::Kind::window: {
        QWidget* window = target.window;
        // Runs the setter only when the type fits, and does so before it returns, so the lambdas
        // can capture locals by reference. What goes wrong inside a setter is left to the command.
        const auto needs = [&](bool fits, const std::function<void()>& write) {
            if (!fits)
                return Outcome::badArguments;
            write();
            return Outcome::answered;
        };
        if (name == u"isInspectorVisible")
            return needs(isBool, [&] { WindowScriptability::setInspectorVisible(window, value.toBool()); });
        if (name == u"qv_eventFilterString")
            return needs(
                isText, [&] { WindowScriptability::setEventFilterString(window, value.toString()); });
        if (name == u"qv_isQuickAddVisible")
            return needs(isBool, [&] { WindowScriptability::setQuickAddVisible(window, value.toBool()); });
        if (name == u"percentZoom")
            return needs(isNumber, [&] { WindowScriptability::setPercentZoom(window, value.toDouble()); });
        if (name == u"centerDate") {
            return needs(isText, [&] {
                // Both levels must be set before the double dereference. Unreadable text has
                // already been reported, and empty text names no day to move to, so the window
                // stays where it is in both cases.
                if (const std::optional<std::optional<DateValue>> day = dateArgument(value.toString());
                    day && *day)
                    WindowScriptability::setCenterDate(window, **day);
            });
        }
        if (name == u"todayLine")
            return needs(isBool, [&] { WindowScriptability::setTodayLine(window, value.toBool()); });
        if (name == u"qv_selectedEvents") {
            const std::optional<QList<QDBusObjectPath>> paths = pathListArgument(value);
            // None here means either that the value is no list of paths or that one path is not an
            // event's; both are bad arguments. The lambda below dereferences ids only after that
            // test has passed.
            const std::optional<QList<QString>> ids = paths ? eventIDsOfPaths(*paths) : std::nullopt;
            return needs(ids.has_value(), [&] { WindowScriptability::setSelectedEventIDs(window, *ids); });
        }
        if (name == u"scriptableTimeScale")
            return needs(isNumber, [&] { WindowScriptability::setTimeScale(window, value.toDouble()); });
        if (name == u"scriptableTimeUnit")
            return needs(isNumber,
                [&] { WindowScriptability::setTimeUnit(window, std::uint32_t(value.toULongLong())); });
        if (name == u"scriptableTimeIndexConfig")
            return needs(isText, [&] { WindowScriptability::setTimeIndexConfig(window, value.toString()); });
        break;
    }
    case Target::Kind::none:
    case Target::Kind::documents:
    case Target::Kind::document:
    case Target::Kind::windows:
        break;
    }
    return Outcome::unknownMember;
}

// Looks the member up by the kind of object. The result stays invalid for a method that returns
// nothing, and handleMessage then sends a reply without arguments. Documents and sections share
// one branch because both offer the event methods.
ScriptingObjects::Outcome ScriptingObjects::callMethod(
    const Target& target, const QString& member, const QList<QVariant>& arguments, QVariant& result)
{
    // A missing argument and one of another type both give none. Nothing is converted, so the
    // number 7 is not taken for the text "7", which toString alone would allow.
    const auto text = [&](qsizetype index) -> std::optional<QString> {
        if (index >= arguments.size() || arguments[index].metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        return arguments[index].toString();
    };
    const auto integer = [&](qsizetype index) -> std::optional<int> {
        // Only the D-Bus type "i" passes, as the interface tables say; an unsigned or 64-bit index
        // is refused.
        if (index >= arguments.size() || arguments[index].metaType() != QMetaType::fromType<int>())
            return std::nullopt;
        return arguments[index].toInt();
    };
    const auto properties = [&](qsizetype index) -> std::optional<QVariantMap> {
        if (index >= arguments.size())
            return std::nullopt;
        const QVariant& argument = arguments[index];
        // The map can arrive still packed or already as a QVariantMap, so both types pass. Others
        // are stopped here, because mapArgument would turn them into an empty map and the
        // insertion would go ahead without properties.
        if (argument.metaType() != QMetaType::fromType<QDBusArgument>()
            && argument.metaType() != QMetaType::fromType<QVariantMap>())
            return std::nullopt;
        return mapArgument(argument);
    };
    // Fills the result and gives the outcome in one go, so that a case can return the call
    // directly.
    const auto paths = [&](const QList<QString>& ids, bool sections) {
        QList<QString> list;
        list.reserve(ids.size());
        for (const QString& id : ids)
            list.append(sections ? sectionPath(*target.document, id) : eventPath(*target.document, id));
        result = QVariant::fromValue(objectPaths(list));
        return Outcome::answered;
    };
    const auto eventObject = [&](const std::optional<ScriptableEvent>& event) {
        // A D-Bus object path cannot be empty, so "/" stands for no event.
        result = QVariant::fromValue(
            QDBusObjectPath(event ? eventPath(*target.document, event->eventID) : QStringLiteral("/")));
        return Outcome::answered;
    };
    // The make command's properties, into a proxy of no document (or, with
    // "object", a copy of that event object).
    const auto eventProxy = [&](const QVariantMap& values) -> std::optional<ScriptableEvent> {
        ScriptableEvent event;
        // Handled before the loop so that the other entries replace the copied values. A
        // QVariantMap is sorted by key, and "endDate" and "eventID" come before "object"; copying
        // inside the loop would overwrite what they had just set.
        if (values.contains(QStringLiteral("object"))) {
            const QVariant object = values.value(QStringLiteral("object"));
            if (object.metaType() != QMetaType::fromType<QDBusObjectPath>())
                return std::nullopt;
            // The path may lead into another document. The copy then carries that document along,
            // and insertion uses it to bring the event in as a new one.
            const Target source = resolve(object.value<QDBusObjectPath>().path());
            std::optional<ScriptableEvent> existing = source.kind == Target::Kind::event
                ? ScriptableEvent::make(source.elementID, source.document)
                : std::nullopt;
            if (!existing)
                return std::nullopt;
            event = *existing;
        }
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key() == u"object")
                continue;
            if (it.value().metaType() != QMetaType::fromType<QString>())
                return std::nullopt;
            const QString value = it.value().toString();
            if (it.key() == u"eventID") {
                event.eventID = value;
            } else if (it.key() == u"title") {
                event.eventTitle = value;
            } else if (it.key() == u"eventDescription") {
                event.eventDescription = value;
            } else if (it.key() == u"startDate" || it.key() == u"endDate") {
                const std::optional<std::optional<DateValue>> day = dateArgument(value);
                // The partly filled event is returned instead of none, since none would be
                // answered as bad arguments in place of the date error. InsertEvent tests the
                // command before it uses the event.
                if (!day)
                    return event;
                (it.key() == u"startDate" ? event.startDate : event.endDate) = *day;
            } else {
                // An unknown key refuses the whole call, so a misspelled property name is noticed
                // rather than dropped.
                return std::nullopt;
            }
        }
        return event;
    };

    switch (target.kind) {
    case Target::Kind::application:
        if (member == u"Date") {
            const std::optional<QString> code = text(0);
            if (!code)
                return Outcome::badArguments;
            // Without a text the result is the empty string. If the command failed, handleMessage
            // sends its error and this string is not used.
            result = performDateCommand(*code, ucal_getNow()).value_or(QString());
            return Outcome::answered;
        }
        if (member == u"Documents") {
            QList<QString> list;
            for (const std::shared_ptr<TimelineNSDocument>& document : documents())
                list.append(documentPath(*document));
            result = QVariant::fromValue(objectPaths(list));
            return Outcome::answered;
        }
        if (member == u"Windows") {
            QList<QString> list;
            for (QWidget* window : windows())
                list.append(windowPath(window));
            result = QVariant::fromValue(objectPaths(list));
            return Outcome::answered;
        }
        break;
    case Target::Kind::document:
    case Target::Kind::section: {
        const bool isSection = target.kind == Target::Kind::section;
        std::optional<ScriptableSection> section;
        if (isSection) {
            // The target only names the section; the proxy made here has the methods used below.
            // If the section cannot be found, the member counts as unknown.
            section = ScriptableSection::make(target.elementID, target.document);
            if (!section)
                break;
        }
        if (member == u"Events")
            return paths(isSection ? section->eventIDs() : ScriptableEvents::ids(*target.document), false);
        // The test for a section keeps members that belong to documents from answering on a
        // section's path; such a call falls through to unknownMember.
        if (member == u"Sections" && !isSection)
            return paths(ScriptableSections::ids(*target.document), true);
        if (member == u"EventWithUniqueID" || member == u"EventNamed") {
            const std::optional<QString> key = text(0);
            if (!key)
                return Outcome::badArguments;
            if (member == u"EventWithUniqueID")
                return eventObject(isSection ? section->eventWithUniqueID(*key)
                                             : ScriptableEvents::withUniqueID(target.document, *key));
            return eventObject(
                isSection ? section->eventNamed(*key) : ScriptableEvents::named(target.document, *key));
        }
        if (member == u"InsertEvent") {
            const std::optional<QVariantMap> values = properties(0);
            std::optional<ScriptableEvent> event = values ? eventProxy(*values) : std::nullopt;
            if (!event)
                return Outcome::badArguments;
            // A date that could not be read must stop the call here, before the document changes.
            // The command is the one opened by handleMessage, and answered makes it send the error
            // held there.
            if (ScriptCommand::current()->failed())
                return Outcome::answered;
            // The event is passed by reference and the commit puts the stored identifier into it,
            // so the path returned below names the event as the document holds it.
            const bool inserted = isSection ? section->insertEvent(*event)
                                            : ScriptableEvents::insert(*target.document, *event);
            return eventObject(inserted ? event : std::nullopt);
        }
        if (member == u"InsertSection" && !isSection) {
            const std::optional<QVariantMap> values = properties(0);
            if (!values)
                return Outcome::badArguments;
            ScriptableSection made;
            for (auto it = values->begin(); it != values->end(); ++it) {
                const bool isText = it.value().metaType() == QMetaType::fromType<QString>();
                // A new section takes its state only as "u", while writeProperty accepts other
                // numbers too. A known key with the wrong type runs through the whole chain and
                // ends as bad arguments, just like an unknown key.
                if (it.key() == u"sectionState" && it.value().metaType() == QMetaType::fromType<uint>())
                    made.sectionState = it.value().toUInt();
                else if (it.key() == u"sectionID" && isText)
                    made.sectionID = it.value().toString();
                else if (it.key() == u"sectionTitle" && isText)
                    made.sectionTitle = it.value().toString();
                else if (it.key() == u"sectionDescription" && isText)
                    made.sectionDescription = it.value().toString();
                else
                    return Outcome::badArguments;
            }
            ScriptableSections::insert(*target.document, made);
            // By now the insertion has put the identifier of the stored section into the proxy, so
            // the path is built from that and not from what the script sent.
            result = QVariant::fromValue(
                QDBusObjectPath(made.sectionID.isEmpty() ? QStringLiteral("/")
                                                         : sectionPath(*target.document, made.sectionID)));
            return Outcome::answered;
        }
        if (member == u"RemoveEventAt" || (member == u"RemoveSectionAt" && !isSection)) {
            const std::optional<int> index = integer(0);
            if (!index)
                return Outcome::badArguments;
            // The document members come first; for the rest the section's own list or the
            // document's list decides what the position means. A position beyond the end changes
            // nothing and is still answered without an error.
            if (member == u"RemoveSectionAt")
                ScriptableSections::removeAt(*target.document, *index);
            else if (isSection)
                section->removeEventAt(*index);
            else
                ScriptableEvents::removeAt(*target.document, *index);
            return Outcome::answered;
        }
        break;
    }
    case Target::Kind::none:
    case Target::Kind::documents:
    case Target::Kind::event:
    case Target::Kind::windows:
    case Target::Kind::window:
        break;
    }
    return Outcome::unknownMember;
}

bool ScriptingObjects::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // False leaves the message to Qt. Each method call past this point is answered here, so the
    // function returns true from then on.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Comes before introspection and the lookup, so another user learns nothing about open
    // documents, not even whether a path exists.
    if (refuseForeignCaller(message, connection))
        return true;
    const auto send = [&](const QDBusMessage& reply) {
        connection.send(reply);
        return true;
    };
    const QString& member = message.member();
    const QList<QVariant> arguments = message.arguments();
    // Answered before the path is tested, so a path that names nothing yields an empty node
    // instead of an error.
    if (message.interface() == introspectableInterface && member == u"Introspect") {
        return send(message.createReply(
            QString(QStringLiteral(
                        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n")
                + introspect(message.path()) + QStringLiteral("</node>\n"))));
    }
    const Target target = resolve(message.path());
    if (target.kind == Target::Kind::none)
        return send(message.createErrorReply(
            QDBusError::UnknownObject, QStringLiteral("No such object ") + message.path()));

    // The outcome is looked at first and the command second: a wrong name or type is reported as
    // such, and a script error is sent only for a member that was found and called properly.
    const auto answer = [&](const ScriptCommand& command, Outcome outcome, const QVariant& result) {
        switch (outcome) {
        case Outcome::unknownMember:
            return send(message.createErrorReply(
                QDBusError::UnknownMethod, QStringLiteral("No such method or property")));
        case Outcome::badArguments:
            return send(
                message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid arguments")));
        case Outcome::readOnly:
            return send(message.createErrorReply(
                QDBusError::PropertyReadOnly, QStringLiteral("The property is read-only")));
        case Outcome::answered:
            break;
        }
        // A call can be answered and still have failed, for example on an unreadable date. The
        // error then takes the place of the result.
        if (command.failed())
            return send(message.createErrorReply(errorName, command.errorMessage()));
        return send(result.isValid() ? message.createReply(result) : message.createReply());
    };

    if (message.interface() == propertiesInterface) {
        // For a list that is too short, value gives an invalid variant and the name is empty; this
        // lets GetAll, which has a single argument, pass this line.
        const QString name = arguments.value(1).toString();
        if (member == u"Get" && arguments.size() == 2) {
            // The command must exist before the read, since errors are reported on the current
            // one, and must last until answer has looked at it.
            ScriptCommand command(QStringLiteral("Get"));
            Outcome outcome = Outcome::answered;
            const QVariant value = readProperty(target, name, outcome);
            // Get is defined to return a variant, so the value is wrapped once more; without this
            // it would go out with its bare type.
            return answer(command, outcome, QVariant::fromValue(QDBusVariant(value)));
        }
        if (member == u"Set" && arguments.size() == 3) {
            ScriptCommand command(QStringLiteral("Set"));
            // The new value arrives wrapped in a variant. It is unwrapped here because
            // writeProperty compares the types of plain values.
            const QVariant value = arguments[2].value<QDBusVariant>().variant();
            return answer(command, writeProperty(target, name, value), {});
        }
        if (member == u"GetAll" && arguments.size() == 1) {
            // Stays null for a document and for the lists of documents and windows, which have no
            // properties; they answer with an empty map and not with an error.
            const InterfaceSpec* spec = nullptr;
            switch (target.kind) {
            case Target::Kind::application:
                spec = &applicationInterface;
                break;
            case Target::Kind::event:
                spec = &eventInterface;
                break;
            case Target::Kind::section:
                spec = &sectionInterface;
                break;
            case Target::Kind::window:
                spec = &windowInterface;
                break;
            default:
                break;
            }
            QVariantMap all;
            if (spec) {
                for (const PropertySpec& property : spec->properties) {
                    // Each read is a command of its own, so one that fails leaves out its property only.
                    ScriptCommand command(QStringLiteral("Get"));
                    Outcome outcome = Outcome::answered;
                    const QVariant value = readProperty(target, QLatin1String(property.name), outcome);
                    if (outcome == Outcome::answered && !command.failed())
                        all.insert(QLatin1String(property.name), value);
                }
            }
            return send(message.createReply(QVariant::fromValue(all)));
        }
        // A known member with the wrong number of arguments ends here as well.
        return send(
            message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + member));
    }

    // Edits made during the call take their undo name from this command, and answer reads its
    // error afterwards, so it has to live from before the call until the reply is sent.
    ScriptCommand command(member);
    QVariant result;
    const Outcome outcome = callMethod(target, member, arguments, result);
    return answer(command, outcome, result);
}

} // namespace vellumark
