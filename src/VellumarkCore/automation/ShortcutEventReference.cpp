#include <VellumarkCore/automation/ShortcutEventReference.h>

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

QList<DocumentElementID<Event>> resolveShortcutEventIdentifiers(const QString& documentFilePath,
    const QStringList& identifiers, const std::function<bool(const DocumentElementID<Event>&)>& hasEvent)
{
    const QString documentURL = shortcutDocumentURLText(documentFilePath);
    QList<DocumentElementID<Event>> resolved;
    for (const QString& identifier : identifiers) {
        // The event part follows the last "#" that has text after it.
        qsizetype end = identifier.size();
        while (end > 0 && identifier.at(end - 1) == u'#')
            --end;
        if (end == 0)
            continue;
        const qsizetype hash = identifier.lastIndexOf(u'#', end - 1);
        const QStringView eventPart = QStringView(identifier).mid(hash + 1, end - hash - 1);
        if (hash >= 0) {
            QStringView documentPart = QStringView(identifier).left(hash);
            while (documentPart.endsWith(u'#'))
                documentPart.chop(1);
            if (!documentPart.isEmpty() && documentPart != documentURL)
                continue;
        }
        DocumentElementID<Event> id(eventPart.toString());
        if (hasEvent(id))
            resolved.append(std::move(id));
    }
    return resolved;
}

} // namespace vellumark
