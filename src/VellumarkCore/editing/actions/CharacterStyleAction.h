#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

class TimelineDocument;

// Underlining the titles of the selected events and sections; the window
// makes one directly (it answers no selector).
class CharacterStyleAction final : public DocumentActionHandlerOf<CharacterStyleAction> {
public:
    enum class Change { toggleUnderline };

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("CharacterStyleAction"); }

    // One commit "Change Text Style"; nothing in read-only mode.
    void toggleUnderlineOfSelection();
    // Each selected title decides by itself: underlined at its first
    // character loses the underline, else the whole title gains it.
    void applyToggleUnderline(TimelineDocument& workingCopy) const;
};

} // namespace vellumark
