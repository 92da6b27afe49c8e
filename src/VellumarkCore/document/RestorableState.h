#pragma once

#include <QHash>
#include <QMap>
#include <QString>

namespace vellumark {

// A window's remembered display state, as a document file carries it: the
// entries by their XML attribute names ("center-date", "filter", …) with
// their texts. Entries this build does not interpret are kept as they are,
// so that a document passes through a load and a save without losing them.
struct RestorableState {
    QMap<QString, QString> storage;
    // States of templates are applied differently by the window.
    bool isFromTemplate = false;

    bool isEmpty() const { return storage.isEmpty(); }

    // Adds one attribute per entry.
    void encodeForXML(QMap<QString, QString>& attributes) const;
    // Takes the entries from the attributes of a "display-state" element.
    void decodeFromXML(const QHash<QString, QString>& attributes);

    bool operator==(const RestorableState&) const = default;
};

} // namespace vellumark
