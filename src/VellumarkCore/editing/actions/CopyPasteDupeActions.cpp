#include "VellumarkCore/editing/actions/CopyPasteDupeActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> CopyPasteDupeActions::handledActions()
{
    return {
        QStringLiteral("cut:"),
        QStringLiteral("copy:"),
        QStringLiteral("qv_copyAsPlainText:"),
        QStringLiteral("paste:"),
        QStringLiteral("qv_pasteAtPoint:"),
        QStringLiteral("qv_pasteIntoSection:"),
        QStringLiteral("qv_duplicateEvent:"),
        QStringLiteral("qv_duplicateSelectedItem:"),
    };
}

bool CopyPasteDupeActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying {
        QStringLiteral("cut:"),
        QStringLiteral("paste:"),
        QStringLiteral("qv_pasteAtPoint:"),
        QStringLiteral("qv_pasteIntoSection:"),
        QStringLiteral("qv_duplicateEvent:"),
        QStringLiteral("qv_duplicateSelectedItem:"),
    };
    return modifying.contains(action);
}

} // namespace vellumark
