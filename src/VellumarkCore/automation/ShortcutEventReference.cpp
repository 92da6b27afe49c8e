/*
 * Turns events of a timeline document into reference text and back, and packs events as values for
 * the answers of parameter resolution. Writing joins the document's encoded URL, "#" and the raw
 * event identifier. Reading splits at the last "#" that has text after it, compares the front part
 * with the URL of the document at hand and lets the caller's `hasEvent` decide on the rest. Both
 * directions build the URL with the same function, since documents are compared as plain text.
 */
#include <VellumarkCore/automation/ShortcutEventReference.h>

#include <VellumarkCore/module/Identifiers.h>

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace vellumark {

QString shortcutDocumentURLText(const QString& filePath)
{
    if (filePath.isEmpty())
        return {};
    return QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
}

QString shortcutEventIdentifier(const QString& documentFilePath, const DocumentElementID<Event>& eventID)
{
    return shortcutDocumentURLText(documentFilePath) + u'#' + eventID.rawValue();
}

namespace {

std::optional<DocumentElementID<Event>> resolveShortcutEventIdentifier(const QString& documentURL,
    const QString& identifier, const std::function<bool(const DocumentElementID<Event>&)>& hasEvent)
{
    // The event part follows the last "#" that has text after it.
    qsizetype end = identifier.size();
    while (end > 0 && identifier.at(end - 1) == u'#')
        --end;
    if (end == 0)
        return std::nullopt;
    // Searching back from `end - 1` skips the "#"s cut off above: in "#E12##" `end` is 4, `hash`
    // is 0 and the event part is "E12". Without a "#" `hash` is -1, and the same arithmetic yields
    // the whole text.
    const qsizetype hash = identifier.lastIndexOf(u'#', end - 1);
    const QStringView eventPart = QStringView(identifier).mid(hash + 1, end - hash - 1);
    if (hash >= 0) {
        QStringView documentPart = QStringView(identifier).left(hash);
        while (documentPart.endsWith(u'#'))
            documentPart.chop(1);
        // An empty document part fits whatever document is asked, so "#E12" also matches in a
        // document with a file. Without a file `documentURL` is empty, and an identifier that
        // names a document is refused.
        if (!documentPart.isEmpty() && documentPart != documentURL)
            return std::nullopt;
    }
    DocumentElementID<Event> id(eventPart.toString());
    if (!hasEvent(id))
        return std::nullopt;
    return id;
}

} // namespace

QList<DocumentElementID<Event>> resolveShortcutEventIdentifiers(const QString& documentFilePath,
    const QStringList& identifiers, const std::function<bool(const DocumentElementID<Event>&)>& hasEvent,
    QStringList* notFound)
{
    const QString documentURL = shortcutDocumentURLText(documentFilePath);
    // A list may name one event many times: each identifier is read once.
    QHash<QString, std::optional<DocumentElementID<Event>>> known;
    QList<DocumentElementID<Event>> resolved;
    resolved.reserve(identifiers.size());
    for (const QString& identifier : identifiers) {
        auto found = known.constFind(identifier);
        if (found == known.cend()) {
            // Failures are kept too, so a repeated unknown identifier asks `hasEvent` once and
            // reaches `notFound` once.
            found = known.insert(identifier, resolveShortcutEventIdentifier(documentURL, identifier, hasEvent));
            if (!*found && notFound)
                notFound->append(identifier);
        }
        if (*found)
            resolved.append(**found);
    }
    return resolved;
}

QVariantMap shortcutEventValue(const ShortcutEvent& event)
{
    QVariantMap value { { QStringLiteral("identifier"), event.identifier },
        { QStringLiteral("displayString"), event.displayString }, { QStringLiteral("subtitle"), event.subtitle },
        { QStringLiteral("type"), event.type } };
    if (!event.originFile.isEmpty()) {
        value.insert(QStringLiteral("originFile"),
            QVariantMap { { QStringLiteral("path"), event.originFile },
                { QStringLiteral("name"), QFileInfo(event.originFile).fileName() },
                { QStringLiteral("type"), Identifiers::documentTypeIdentifier } });
    }
    return value;
}

ShortcutEvent shortcutEventFromValue(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    ShortcutEvent event;
    event.identifier = map.value(QStringLiteral("identifier")).toString();
    event.displayString = map.value(QStringLiteral("displayString")).toString();
    event.subtitle = map.value(QStringLiteral("subtitle")).toString();
    event.type = map.value(QStringLiteral("type")).toLongLong();
    // Only the path is read back; the file's name and type are made anew on writing.
    event.originFile = map.value(QStringLiteral("originFile")).toMap().value(QStringLiteral("path")).toString();
    return event;
}

ShortcutResolution shortcutEventResolvedSuccess(const ShortcutEvent& event)
{
    return ShortcutResolution::success(shortcutEventValue(event));
}

ShortcutResolution shortcutEventDisambiguation(const QList<ShortcutEvent>& events)
{
    QVariantList values;
    for (const ShortcutEvent& event : events)
        values.append(shortcutEventValue(event));
    return ShortcutResolution::disambiguation(values);
}

ShortcutResolution shortcutEventConfirmationRequired(const std::optional<ShortcutEvent>& event)
{
    // Without an event the value is an invalid QVariant rather than a map of empty strings.
    return ShortcutResolution::confirmationRequired(event ? QVariant(shortcutEventValue(*event)) : QVariant());
}

} // namespace vellumark
