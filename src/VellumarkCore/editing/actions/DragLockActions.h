#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Locking events against dragging.
class DragLockActions final : public DocumentActionHandlerOf<DragLockActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("DragLockActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Ready with at least one selected event; off, on or mixed by the
    // selected events' locks (a missing event counts as mixed).
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Locks the selected events when none is locked, else unlocks them all.
    void toggleDragLock();
};

} // namespace vellumark
