#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>

#include <QList>
#include <QString>

namespace vellumark {

class TimelineDocument;

// What copied events' custom property values mean where they come from:
// the definitions they name there, and which open document that is. Pasted
// into another document, the values are matched to its properties by name
// and type (CustomPropertyTransfer); pasted back into the same one, they stay
// as they are.
struct ClippedProperties {
    // The source document's identity; empty when it has none.
    QString sourceDocument;
    // In the source's schema order.
    QList<CustomPropertyDef> definitions;

    // An open document is known by the name of its change router, unique to
    // it while it is open, in this process or another; a document without
    // one (a scratch copy) has none.
    static QString identityOf(const TimelineDocument& document);
    // Both known and equal.
    bool isFrom(const TimelineDocument& document) const;

    bool operator==(const ClippedProperties&) const = default;
};

} // namespace vellumark
