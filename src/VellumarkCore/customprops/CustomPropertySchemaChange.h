#pragma once

#include "VellumarkCore/customprops/CustomPropertyDef.h"
#include "VellumarkCore/elements/DocumentElementID.h"

#include <QList>

namespace vellumark {

// What applying an edited list of definitions changes: the new list to store
// and what happened to each definition, for updating every event's values.
struct CustomPropertySchemaChange {
    using ID = DocumentElementID<CustomPropertyDef>;

    // The new list, each definition's sequence its position, a maximum below
    // the minimum raised to it.
    QList<CustomPropertyDef> postimage;
    // New identifiers, in the new list's order.
    QList<ID> addedIDs;
    // Old definitions that are gone, in the old list's order.
    QList<CustomPropertyDef> removed;
    // Old versions of kept definitions whose name or type changed, in the old order.
    QList<CustomPropertyDef> modified;
    // Kept definitions that moved relative to the others, in the new order.
    QList<ID> rearrangedIDs;

    CustomPropertySchemaChange() = default;
    // Identifiers are expected to be unique within each list.
    CustomPropertySchemaChange(const QList<CustomPropertyDef>& old, const QList<CustomPropertyDef>& new_);

    // The postimage is not looked at.
    bool isEmpty() const
    {
        return addedIDs.isEmpty() && removed.isEmpty() && modified.isEmpty() && rearrangedIDs.isEmpty();
    }

    bool operator==(const CustomPropertySchemaChange&) const = default;
};

} // namespace vellumark
