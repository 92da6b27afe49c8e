#pragma once

#include "VellumarkCore/customprops/CustomPropertyType.h"
#include "VellumarkCore/elements/DocumentElementID.h"

#include <QString>

#include <cstdint>

namespace vellumark {

// One definition of the document's schema of custom event properties.
struct CustomPropertyDef {
    DocumentElementID<CustomPropertyDef> id;
    // The position in the schema; the collection order.
    std::int64_t sequence = 0;
    // What the user sees, and what filter expressions name the property by.
    QString name;
    CustomPropertyType type;

    static bool sortsBefore(const CustomPropertyDef& a, const CustomPropertyDef& b)
    {
        return a.sequence < b.sequence;
    }

    bool operator==(const CustomPropertyDef&) const = default;
};

} // namespace vellumark
