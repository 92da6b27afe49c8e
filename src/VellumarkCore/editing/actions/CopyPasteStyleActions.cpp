#include "VellumarkCore/editing/actions/CopyPasteStyleActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> CopyPasteStyleActions::handledActions()
{
    return {
        QStringLiteral("qv_copyStyle:"),
        QStringLiteral("qv_pasteStyle:"),
        QStringLiteral("qv_copySectionStyle:"),
        QStringLiteral("qv_pasteSectionStyle:"),
        QStringLiteral("qv_pasteHexColor:"),
    };
}

bool CopyPasteStyleActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying {
        QStringLiteral("qv_pasteStyle:"),
        QStringLiteral("qv_pasteSectionStyle:"),
        QStringLiteral("qv_pasteHexColor:"),
    };
    return modifying.contains(action);
}

} // namespace vellumark
