#include "VellumarkCore/customprops/CustomPropertySet.h"

#include "VellumarkCore/elements/DocumentCheckProblemHandling.h"

#include <algorithm>

namespace vellumark {

void CustomPropertySet::checkValues(const QHash<ID, CustomPropertyDef>& definitions,
    const DocumentElementID<Event>& eventID, DocumentCheckProblemHandling& problemHandler)
{
    // By identifier, so that the report lines come in a fixed order.
    QList<ID> ids = props.keys();
    std::sort(ids.begin(), ids.end());
    QHash<ID, CustomPropertyValue> kept;
    for (const ID& id : std::as_const(ids)) {
        const auto definition = definitions.constFind(id);
        if (definition == definitions.cend()) {
            problemHandler.error(eventID.rawValue + QStringLiteral(": extra property ") + id.rawValue);
            continue;
        }
        const CustomPropertyType::CoercionResult coerced = definition->type.coerce(props.value(id));
        switch (coerced.kind) {
        case CustomPropertyType::CoercionResult::Kind::value:
            kept.insert(id, *coerced.value);
            break;
        case CustomPropertyType::CoercionResult::Kind::noValue:
            break;
        case CustomPropertyType::CoercionResult::Kind::incompatible:
            problemHandler.error(eventID.rawValue + QStringLiteral(": property ") + id.rawValue
                + QStringLiteral(" incompatible with expected type ") + definition->type.textForm());
            break;
        }
    }
    props = std::move(kept);
}

} // namespace vellumark
