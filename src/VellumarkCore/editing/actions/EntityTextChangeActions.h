#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/editing/Selection.h"

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

// Title edits from the inspector: the text becomes the title of every
// selected element of one kind (events or sections) in one commit; the
// others in the selection keep theirs. Made directly by the inspector.
class EntityTextChangeActions final : public DocumentActionHandlerOf<EntityTextChangeActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("EntityTextChangeActions"); }

    void setTitle(Selection::SelectedItem::Kind kind, const QString& text);
    // "Change Event Title", "Change Title of 3 Sections", ...
    static QString titleChangeIntent(const Selection::Items& selectedItems);
    // An empty title takes the text on one line; otherwise the shared
    // leading part keeps its formatting.
    static RichText newTitle(const RichText& current, const QString& text);
};

} // namespace vellumark
