/*
 * Builds a text from a selection by walking its item identifiers in the order the selection gives
 * them and putting a short kind prefix before each identifier's raw value. An empty selection
 * yields just the leading "selection: ".
 */
#include "VellumarkApp/window/SelectionLogText.h"

#include <VellumarkCore/editing/Selection.h>

namespace vellumark {

QString selectionLogText(const Selection& selection)
{
    QString text = QStringLiteral("selection: ");
    for (const auto& id : selection.selectedItemIDs()) {
        if (const auto* event = std::get_if<Selection::EventID>(&id))
            text += QStringLiteral("ev:") + event->rawValue();
        else if (const auto* section = std::get_if<Selection::SectionID>(&id))
            text += QStringLiteral("se:") + section->rawValue();
        else if (const auto* object = std::get_if<Selection::EmbeddedObjectID>(&id))
            text += QStringLiteral("eo:") + object->rawValue();
    }
    return text;
}

} // namespace vellumark
