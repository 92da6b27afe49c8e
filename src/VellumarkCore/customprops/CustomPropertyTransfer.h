#pragma once

#include "VellumarkCore/customprops/CustomPropertyDef.h"
#include "VellumarkCore/customprops/CustomPropertySet.h"
#include "VellumarkCore/elements/DocumentElementCollection.h"

#include <QHash>
#include <QList>

#include <functional>

namespace vellumark {

// Custom property values carried from one document's events into another
// document, where the same identifier may name another property or none.
//
// A source property's values go to the target's property of exactly the
// same name (case counts: "Owner" and "owner" stay apart) whose type holds
// every carried value of it as it is (texts under a text type, numbers
// within a number type's bounds); of several such, the one with the
// source's identifier, else the first in schema order. A source property
// the target has no such property for is added to it with the source's
// name and type, under a fresh identifier, after the target's own. Values
// of identifiers the source does not define are left out.
// Whether the value belongs under the type as it is: a text under the
// string type, a number within the bounds under a number type (the digits
// shown do not matter). Nothing is converted.
bool customPropertyTypeCanHold(const CustomPropertyType& type, const CustomPropertyValue& value);

class CustomPropertyTransfer {
public:
    using ID = DocumentElementID<CustomPropertyDef>;

    // `sets`: every set to be carried; only the properties they use count.
    CustomPropertyTransfer(const QList<CustomPropertyDef>& source,
        const QList<const CustomPropertySet*>& sets,
        const DocumentElementCollection<CustomPropertyDef>& target, const std::function<ID()>& allocateID);

    // The definitions to add to the target, in the source's order.
    const QList<CustomPropertyDef>& added() const { return m_added; }
    // How many values were left out for want of a definition in the source.
    qsizetype undefinedValues() const { return m_undefinedValues; }
    // The set with its values under the target's identifiers.
    CustomPropertySet carried(const CustomPropertySet& set) const;

private:
    QHash<ID, ID> m_targetIDs;
    QList<CustomPropertyDef> m_added;
    qsizetype m_undefinedValues = 0;
};

} // namespace vellumark
