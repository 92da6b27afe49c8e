#pragma once

#include "VellumarkCore/customprops/CustomPropertyDef.h"
#include "VellumarkCore/customprops/CustomPropertyType.h"
#include "VellumarkCore/customprops/CustomPropertyValue.h"
#include "VellumarkCore/elements/DocumentElementID.h"

#include <ReZerere/collections/SortedFlatMap.h>

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

class DocumentCheckProblemHandling;
struct Event;

// One event's custom property values, by definition identifier. The set does
// not know the schema: it may hold values for unknown definitions or of the
// other kind than the definition's type; the typed accessors log those.
struct CustomPropertySet {
    using ID = DocumentElementID<CustomPropertyDef>;

    using Values = SortedFlatMap<ID, CustomPropertyValue>;

    // Sorted by identifier: an event holds a few values at most, and a map
    // of them takes one small allocation (none when empty).
    Values props;

    // The shared empty set that new events start with.
    static const CustomPropertySet& empty();

    // The text of the entry; nothing without one or for a number (logged).
    std::optional<QString> string(const ID& id) const;
    // An absent or empty text removes the entry.
    void setString(const std::optional<QString>& text, const ID& id);

    // The number of the entry; nothing without one or for a text (logged).
    std::optional<double> number(const ID& id) const;
    // Ignored for a string type; an absent value removes the entry, any other
    // is clamped to the type's bounds (not rounded).
    void setNumber(std::optional<double> value, const ID& id, const CustomPropertyType& type);

    // Drops the values of removed definitions, and brings the values of
    // definitions whose type changed into the new type (dropping those that
    // cannot be brought over).
    void applySchemaChange(const QList<CustomPropertyDef>& postimage, const QList<CustomPropertyDef>& removed,
        const QList<CustomPropertyDef>& modified);

    // Keeps only the values that fit the definitions, each brought to its
    // definition's type. A value without a definition, or one its type
    // cannot take, is an error naming the event; it is dropped whether or
    // not the handler repairs. A value that comes to nothing (an empty text)
    // is dropped silently.
    void checkValues(const QHash<ID, CustomPropertyDef>& definitions, const DocumentElementID<Event>& eventID,
        DocumentCheckProblemHandling& problemHandler);

    bool operator==(const CustomPropertySet&) const = default;
};

} // namespace vellumark
