#pragma once

// How an automation action names one event of one timeline document, so that
// another action can find it again: the document's file URL, "#", the event's
// identifier.

#include <VellumarkCore/automation/ShortcutResponse.h>
#include <VellumarkCore/elements/DocumentElementID.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vellumark {

struct Event;

// The event reference handed between actions. `type` is a ShortcutEventType
// raw value that the program neither sets nor reads (0).
struct ShortcutEvent {
    QString identifier;
    QString displayString;
    QString subtitle;
    qint64 type = 0;
    // The document file holding the event; empty for a document without one.
    QString originFile;

    friend bool operator==(const ShortcutEvent&, const ShortcutEvent&) = default;
};

// The text that stands for a document file in identifiers: its fully encoded
// file URL ("#" in the path becomes "%23"), empty without a file.
QString shortcutDocumentURLText(const QString& filePath);

// "file:///…/Plan.vellumark#E12", or "#E12" for a document without a file.
QString shortcutEventIdentifier(const QString& documentFilePath, const DocumentElementID<Event>& eventID);

// The events, in input order and with repeats, that the identifiers name in
// the document at `documentFilePath` (empty: no file) for which `hasEvent`
// holds. The event part is the last piece between "#"s; an identifier without
// "#" is an event identifier on its own. An identifier whose document part
// names another document's URL is passed over, so that a list mixing
// documents never reaches a namesake of another document's event. The
// identifiers that name no event go to `notFound`, each once, in order.
QList<DocumentElementID<Event>> resolveShortcutEventIdentifiers(const QString& documentFilePath,
    const QStringList& identifiers, const std::function<bool(const DocumentElementID<Event>&)>& hasEvent,
    QStringList* notFound = nullptr);

// An event reference as a value of the bus: "identifier", "displayString",
// "subtitle", "type" and, with a file, "originFile" as a file value ("path",
// "name", "type" the document type). Reading takes what is there; a value
// that is not a map gives a reference without identifier.
QVariantMap shortcutEventValue(const ShortcutEvent& event);
ShortcutEvent shortcutEventFromValue(const QVariant& value);

// The resolution answers of an event parameter.
ShortcutResolution shortcutEventResolvedSuccess(const ShortcutEvent& event);
ShortcutResolution shortcutEventDisambiguation(const QList<ShortcutEvent>& events);
ShortcutResolution shortcutEventConfirmationRequired(const std::optional<ShortcutEvent>& event);

} // namespace vellumark
