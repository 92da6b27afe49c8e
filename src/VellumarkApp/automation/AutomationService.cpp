/*
 * Checks automation calls from the message bus, runs them through the action handlers and sends
 * the answers back. A call enters at a slot of the adaptor, which turns away other users and
 * converts the arguments before passing them to the service; the service checks the action and its
 * parameters before a handler sees them. Performing an action answers later, from the handler's
 * completion, while the other slots return their answer directly. The adaptor sends through the
 * service's m_connection, so registerOn() has to set it before calls can be served.
 */
#include "VellumarkApp/automation/AutomationService.h"

#include "VellumarkApp/automation/AutomationAdaptor.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/automation/ShortcutEnumerations.h>

#include <Platform/automation/AutomationBus.h>

#include <ReZerere/logging/Log.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QJsonDocument>

namespace vellumark {

namespace {

// Compares exact types and converts nothing: the text "5" is no integer, and 2.0 is none either,
// though a signed integer passes as a floating-point number. For a list the caller checks item by
// item.
bool valueHasKind(const QVariant& value, const ShortcutValueField& field)
{
    const QMetaType type = value.metaType();
    switch (field.kind) {
    case ShortcutValueKind::string:
        return type == QMetaType::fromType<QString>();
    case ShortcutValueKind::date:
        return type == QMetaType::fromType<QVariantMap>() && isAutomationDateMap(value.toMap());
    case ShortcutValueKind::file:
        return type == QMetaType::fromType<QVariantMap>();
    case ShortcutValueKind::event:
        // An event reference names its event; another dictionary would read
        // as a reference to nothing.
        return type == QMetaType::fromType<QVariantMap>()
            && value.toMap().value(QStringLiteral("identifier")).metaType() == QMetaType::fromType<QString>();
    case ShortcutValueKind::integer:
    case ShortcutValueKind::enumeration:
        return type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>()
            || type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>();
    case ShortcutValueKind::floatingPoint:
        return type == QMetaType::fromType<double>() || type == QMetaType::fromType<qlonglong>()
            || type == QMetaType::fromType<int>();
    case ShortcutValueKind::boolean:
        return type == QMetaType::fromType<bool>();
    }
    return false;
}

// Only success goes without words: a failure that carries no text gets one
// naming the action and the code.
ShortcutResponse withFailureText(const QString& action, ShortcutResponse response)
{
    const QString key = QStringLiteral("errorString");
    if (response.code == qint64(ShortcutResponseCode::success) || !response.outputs.value(key).toString().isEmpty())
        return response;
    // The pointer is used unchecked because perform() has refused unknown actions before any
    // response exists. A code without a name gives a text such as "AddEvent failed with code 99
    // (unknown)".
    const std::optional<QLatin1StringView> name = shortcutActionNamed(action)->responseCodeName(response.code);
    response.outputs.insert(key,
        QStringLiteral("%1 failed with code %2 (%3)")
            .arg(action, QString::number(response.code), name ? QString(*name) : QStringLiteral("unknown")));
    return response;
}

} // namespace

// Members are initialised in the order the class declares them, so it has to declare
// m_autocleanup, m_handling and m_handlers in this order for each to receive a finished object.
AutomationService::AutomationService(TimelineDocumentController& controller)
    : m_autocleanup(controller)
    , m_handling(controller, m_autocleanup)
    , m_handlers(makeAutomationActionHandlers(m_handling))
    , m_scripting(controller)
{
    // Done in the constructor, so that the types are known before registerOn() exports anything.
    registerAutomationBusTypes();
}

AutomationService::~AutomationService()
{
    // Set only once the object has been exported, so a service that never reached the bus has
    // nothing to withdraw.
    if (m_connection)
        m_connection->unregisterObject(automationObjectPath);
}

// Returns the text for the first thing wrong, or nothing when the call may go on. Only parameters
// that were given are checked; one left out passes here and is left to the handler, as addEvent()
// does for its title.
std::optional<QString> AutomationService::refusal(const QString& action, const QVariantMap& parameters) const
{
    const ShortcutAction* definition = shortcutActionNamed(action);
    if (!definition || !m_handlers.contains(action))
        return QStringLiteral("Unknown action \"%1\"").arg(action);
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const ShortcutValueField* field = definition->parameter(it.key());
        if (!field)
            return QStringLiteral("%1 has no parameter \"%2\"").arg(action, it.key());
        bool fits = true;
        // An array parameter may come as a list, whose items must all fit (an empty list does), or
        // as one plain value, which takes the other branch. A list for a parameter that is no
        // array also goes there and fails, as no kind accepts a list.
        if (field->isArray && it.value().metaType() == QMetaType::fromType<QVariantList>()) {
            for (const QVariant& item : it.value().toList())
                fits = fits && valueHasKind(item, *field);
        } else {
            fits = valueHasKind(it.value(), *field);
        }
        // Being a number is not enough for an enumeration: the number must be one of its values.
        if (fits && field->kind == ShortcutValueKind::enumeration) {
            const ShortcutEnumeration* enumeration = shortcutEnumerationNamed(QString(field->enumeration));
            fits = enumeration && enumeration->contains(it.value().toLongLong());
        }
        if (!fits)
            return ShortcutParameters::wrongKindText(it.key(), *field);
    }
    return std::nullopt;
}

std::optional<QString> AutomationService::perform(const QString& action, const QVariantMap& parameters,
    IntentHandling::Completion completion, const std::optional<ShortcutFileSaving>& saving)
{
    // With a text returned the completion is not called; otherwise the answer comes through the
    // completion alone.
    if (std::optional<QString> refused = refusal(action, parameters))
        return refused;
    // Counted only after the refusal, which never reaches the completion that counts down again.
    ++m_callsInFlight;
    ShortcutParameters readParameters(parameters);
    // Set only when the program writes the files itself; otherwise the parameters keep the limit
    // they start with.
    if (saving)
        readParameters.setFileOutputLimit(maximumShortcutFileBytes);
    m_handlers.value(action).perform(readParameters,
        [this, action, saving, completion = std::move(completion)](const ShortcutResponse& response) {
            // Counted down first, so that the completion and the receivers of callFinished no
            // longer see this call as running. A handler must therefore call this exactly once.
            --m_callsInFlight;
            completion(deliverableShortcutResponse(withFailureText(action, response), saving));
            Q_EMIT callFinished();
        });
    return std::nullopt;
}

std::variant<ShortcutResolution, QString> AutomationService::resolve(
    const QString& action, const QString& parameter, const QVariantMap& parameters)
{
    if (std::optional<QString> refused = refusal(action, parameters))
        return *refused;
    if (!shortcutActionNamed(action)->parameter(parameter))
        return QStringLiteral("%1 has no parameter \"%2\"").arg(action, parameter);
    // refusal() has established that the action has a handler, so the lookup adds no empty entry.
    const AutomationActionHandler& handler = m_handlers[action];
    std::optional<ShortcutResolution> resolution;
    try {
        if (handler.resolve)
            resolution = handler.resolve(parameter, ShortcutParameters(parameters));
    } catch (const IntentFailure& failure) {
        // A value that cannot be read, such as a date that is no day.
        Q_EMIT callFinished();
        return failure.text();
    }
    // Questions are not counted in m_callsInFlight, but their end is signalled like that of an
    // action, also when reading a value fails. A refused question signals nothing.
    Q_EMIT callFinished();
    // A handler without a resolve function, or one that does not resolve this parameter, ends as
    // unsupported with reason 0, which the adaptor passes on without a reason.
    return resolution.value_or(ShortcutResolution::unsupported(0));
}

std::variant<QStringList, QString> AutomationService::options(
    const QString& action, const QString& parameter, const QVariantMap& query)
{
    // The query is not a set of action parameters, so only the action's name is checked here.
    if (std::optional<QString> refused = refusal(action, {}))
        return *refused;
    if (!shortcutActionNamed(action)->parameter(parameter))
        return QStringLiteral("%1 has no parameter \"%2\"").arg(action, parameter);
    const AutomationActionHandler& handler = m_handlers[action];
    std::optional<QString> searchTerm;
    // A search term of another type is treated as absent rather than refused.
    if (query.value(QStringLiteral("searchTerm")).metaType() == QMetaType::fromType<QString>())
        searchTerm = query.value(QStringLiteral("searchTerm")).toString();
    std::optional<QStringList> choices;
    if (handler.options)
        choices = handler.options(parameter, ShortcutParameters(), searchTerm);
    Q_EMIT callFinished();
    // An action that offers no choices answers an empty list, just like a search that matches
    // nothing.
    return choices.value_or(QStringList());
}

// Answers true also when the name is still held by another program and this one waits in the
// queue.
bool AutomationService::registerOn(QDBusConnection connection, NameRequest request)
{
    if (!connection.isConnected()) {
        logMessage(QStringLiteral("automation: no session bus, the automation service is off"));
        return false;
    }
    // Owned by this service as its child, and attached before registerObject(), which exports the
    // adaptors of the object.
    new AutomationAdaptor(this);
    if (!connection.registerObject(automationObjectPath, this, QDBusConnection::ExportAdaptors)) {
        logError(QStringLiteral("automation: could not export the automation object"));
        return false;
    }
    // Kept before the name is requested, since calls may follow as soon as it is granted and the
    // adaptor uses the connection without checking for one.
    m_connection = connection;
    // The scripting objects answer on the same name.
    m_scripting.registerOn(connection);
    // The name is taken last, so that whoever finds it finds the objects behind it. Without
    // queueing, a name already owned makes the request fail at once; once held, it cannot be taken
    // over by a later program.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = connection.interface()->registerService(automationServiceName,
            request == NameRequest::queue ? QDBusConnectionInterface::QueueService
                                          : QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
        logError(QStringLiteral("automation: could not take the name ") + automationServiceName
            + QStringLiteral(": ")
            + (reply.isValid() ? QStringLiteral("another program has it") : reply.error().message()));
        return false;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceQueued) {
        logMessage(QStringLiteral("automation: another program serves ") + automationServiceName
            + QStringLiteral("; this one serves once it leaves"));
    }
    return true;
}

// The adaptor.

AutomationAdaptor::AutomationAdaptor(AutomationService* service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
    setAutoRelaySignals(false);
}

// Answers true after sending the error itself, so a slot only has to return. Marking the message
// as delayed keeps Qt from sending the slot's empty return value as a second reply.
bool AutomationAdaptor::refuseForeignCaller(const QDBusMessage& message)
{
    const QDBusConnection& connection = *m_service->m_connection;
    if (m_service->m_scripting.isLocalUserCall(message, connection))
        return false;
    message.setDelayedReply(true);
    connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Calls from other users are refused")));
    return true;
}

void AutomationAdaptor::replyWithError(const QDBusMessage& message, const QString& text)
{
    message.setDelayedReply(true);
    m_service->m_connection->send(message.createErrorReply(QDBusError::InvalidArgs, text));
}

// The returned 0 and the unnamed map only give the slot its signature on the bus. The real code
// and outputs are sent by performAndReply(), in that same order.
int AutomationAdaptor::Perform(
    const QString& action, const QVariantMap& parameters, const QDBusMessage& message, QVariantMap&)
{
    if (refuseForeignCaller(message))
        return 0;
    performAndReply(action, parameters, std::nullopt, message);
    return 0;
}

int AutomationAdaptor::PerformSaving(const QString& action, const QVariantMap& parameters,
    const QVariantMap& saving, const QDBusMessage& message, QVariantMap&)
{
    if (refuseForeignCaller(message))
        return 0;
    const QVariant path = saving.value(QStringLiteral("path"));
    // Left out, it means that an existing file is not to be replaced; given as anything but a
    // boolean, even the text "true", it refuses the call.
    const QVariant replace = saving.value(QStringLiteral("replace"), false);
    if (path.metaType() != QMetaType::fromType<QString>() || !QDir::isAbsolutePath(path.toString())
        || replace.metaType() != QMetaType::fromType<bool>()) {
        replyWithError(message, QStringLiteral("The saving needs an absolute \"path\" and may say \"replace\" (true or false)"));
        return 0;
    }
    performAndReply(action, parameters, ShortcutFileSaving { path.toString(), replace.toBool() }, message);
    return 0;
}

void AutomationAdaptor::performAndReply(const QString& action, const QVariantMap& parameters,
    const std::optional<ShortcutFileSaving>& saving, const QDBusMessage& message)
{
    message.setDelayedReply(true);
    // The completion holds its own copies of the connection and the message, as it may run long
    // after the slot has returned.
    const QDBusConnection connection = *m_service->m_connection;
    const std::optional<QString> refused = m_service->perform(action, plainAutomationMap(parameters),
        [connection, message](const ShortcutResponse& response) {
            connection.send(message.createReply(
                { QVariant::fromValue(int(response.code)), QVariant(busAutomationMap(response.outputs)) }));
        },
        saving);
    // A refused call never runs the completion, so it is answered here and gets one reply, not
    // two.
    if (refused)
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, *refused));
}

QString AutomationAdaptor::Resolve(const QString& action, const QString& parameter, const QVariantMap& parameters,
    const QDBusMessage& message, QVariantMap& detail)
{
    if (refuseForeignCaller(message))
        return {};
    const auto answer = m_service->resolve(action, parameter, plainAutomationMap(parameters));
    if (const QString* refused = std::get_if<QString>(&answer)) {
        replyWithError(message, *refused);
        return {};
    }
    const ShortcutResolution& resolution = std::get<ShortcutResolution>(answer);
    // Checked before detail is filled, so a value that is too large becomes an error rather than a
    // partial answer.
    if (shortcutAnswerSize(resolution.value) > maximumShortcutAnswerBytes) {
        replyWithError(message, shortcutAnswerTooLargeText());
        return {};
    }
    if (resolution.value.isValid())
        detail.insert(QStringLiteral("value"), busAutomationValue(resolution.value));
    // Reason 0 means that the handler gave none, so the entry is left out.
    if (resolution.outcome == ShortcutResolution::Outcome::unsupported && resolution.reason != 0)
        detail.insert(QStringLiteral("reason"), qlonglong(resolution.reason));
    return shortcutResolutionOutcomeName(resolution.outcome);
}

QStringList AutomationAdaptor::Options(
    const QString& action, const QString& parameter, const QVariantMap& query, const QDBusMessage& message)
{
    if (refuseForeignCaller(message))
        return {};
    const auto answer = m_service->options(action, parameter, plainAutomationMap(query));
    if (const QString* refused = std::get_if<QString>(&answer)) {
        replyWithError(message, *refused);
        return {};
    }
    return std::get<QStringList>(answer);
}

QString AutomationAdaptor::Describe(const QDBusMessage& message)
{
    if (refuseForeignCaller(message))
        return {};
    // The whole action table is sent as one JSON text, whichever actions have handlers.
    return QString::fromUtf8(shortcutActionTableJSON());
}

} // namespace vellumark
