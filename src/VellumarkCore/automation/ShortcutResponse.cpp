/*
 * Builds the answers of automation actions and of parameter resolution as plain structs. The
 * factories for failures put their text under "errorString", while a success with a message goes
 * through `addMessage`, which gathers lines under "message". Resolution answers pair an outcome
 * with a value, a list of values or a reason.
 */
#include <VellumarkCore/automation/ShortcutResponse.h>

namespace vellumark {

ShortcutResponse ShortcutResponse::errorWithMessage(const QString& errorString)
{
    return { 100, { { QStringLiteral("errorString"), errorString } } };
}

ShortcutResponse ShortcutResponse::failureWithMessage(qint64 code, const QString& errorString)
{
    return { code, { { QStringLiteral("errorString"), errorString } } };
}

ShortcutResponse ShortcutResponse::unknownSection(const QString& sectionName)
{
    return { 101,
        { { QStringLiteral("sectionName"), sectionName },
            { QStringLiteral("errorString"),
                QStringLiteral("\"section\" names no section of the timeline: “%1”").arg(sectionName) } } };
}

ShortcutResponse ShortcutResponse::successWithMessage(const QString& message, QVariantMap outputs)
{
    ShortcutResponse response { 4, std::move(outputs) };
    // Outputs passed in with a "message" of their own keep it as the first line.
    response.addMessage(message);
    return response;
}

void ShortcutResponse::addMessage(const QString& text)
{
    const QString key = QStringLiteral("message");
    const QString earlier = outputs.value(key).toString();
    // "A" followed by "B" becomes "A", a line break and "B"; an empty earlier text leaves no blank
    // line in front.
    outputs.insert(key, earlier.isEmpty() ? text : earlier + u'\n' + text);
}

ShortcutResolution ShortcutResolution::success(QVariant value) { return { Outcome::success, std::move(value) }; }

ShortcutResolution ShortcutResolution::needsValue() { return { Outcome::needsValue, {} }; }

ShortcutResolution ShortcutResolution::confirmationRequired(QVariant value)
{
    return { Outcome::confirmationRequired, std::move(value) };
}

ShortcutResolution ShortcutResolution::unsupported(qint64 reason) { return { Outcome::unsupported, {}, reason }; }

ShortcutResolution ShortcutResolution::disambiguation(QVariantList values)
{
    return { Outcome::disambiguation, QVariant(std::move(values)) };
}

QString shortcutResolutionOutcomeName(ShortcutResolution::Outcome outcome)
{
    switch (outcome) {
    case ShortcutResolution::Outcome::success:
        return QStringLiteral("success");
    case ShortcutResolution::Outcome::needsValue:
        return QStringLiteral("needsValue");
    case ShortcutResolution::Outcome::confirmationRequired:
        return QStringLiteral("confirmationRequired");
    case ShortcutResolution::Outcome::unsupported:
        return QStringLiteral("unsupported");
    case ShortcutResolution::Outcome::disambiguation:
        return QStringLiteral("disambiguation");
    }
    // Reached only by a value outside the enumeration. With no default label in the switch, a
    // compiler can warn when a new outcome has no name here.
    return QStringLiteral("unsupported");
}

} // namespace vellumark
