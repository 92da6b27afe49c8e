/*
 * Rebuilds an event's values against the schema. Each entry is looked up, coerced to its
 * definition's type and collected in a separate list, which replaces props after the loop, so
 * props is not altered while it is being read.
 */
#include "VellumarkCore/customprops/CustomPropertySet.h"

#include "VellumarkCore/elements/DocumentCheckProblemHandling.h"

namespace vellumark {

void CustomPropertySet::checkValues(const QHash<ID, CustomPropertyDef>& definitions,
    const DocumentElementID<Event>& eventID, DocumentCheckProblemHandling& problemHandler)
{
    // The entries come by identifier, so that the report lines come in a
    // fixed order.
    QList<Values::Entry> kept;
    kept.reserve(props.size());
    for (const auto& [id, value] : props.entries()) {
        const auto definition = definitions.constFind(id);
        if (definition == definitions.cend()) {
            problemHandler.error(eventID.rawValue() + QStringLiteral(": extra property ") + id.rawValue());
            continue;
        }
        const CustomPropertyType::CoercionResult coerced = definition->type.coerce(value);
        switch (coerced.kind) {
        case CustomPropertyType::CoercionResult::Kind::value:
            // Clamping counts as success: under number(0,0,10) a stored text "12" is kept as the
            // number 10, with no error reported.
            kept.append({ id, *coerced.value });
            break;
        // An empty text under the string type ends here; under a number type it is coerced to a
        // clamped 0 and kept.
        case CustomPropertyType::CoercionResult::Kind::noValue:
            break;
        case CustomPropertyType::CoercionResult::Kind::incompatible:
            problemHandler.error(eventID.rawValue() + QStringLiteral(": property ") + id.rawValue()
                + QStringLiteral(" incompatible with expected type ") + definition->type.textForm());
            break;
        }
    }
    props = Values::fromEntries(std::move(kept));
}

} // namespace vellumark
