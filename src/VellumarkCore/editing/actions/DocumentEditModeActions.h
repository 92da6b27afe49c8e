#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Switching between editing and read-only viewing.
class DocumentEditModeActions final : public DocumentActionHandlerOf<DocumentEditModeActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("DocumentEditModeActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Unready while a built-in example is shown; on while the document is read-only.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;
};

} // namespace vellumark
