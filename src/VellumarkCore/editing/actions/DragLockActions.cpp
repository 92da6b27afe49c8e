#include "VellumarkCore/editing/actions/DragLockActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> DragLockActions::handledActions()
{
    return {
        QStringLiteral("vellumark_toggleDragLock:"),
    };
}

bool DragLockActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying {
        QStringLiteral("vellumark_toggleDragLock:"),
    };
    return modifying.contains(action);
}

} // namespace vellumark
