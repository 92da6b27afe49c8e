#include "VellumarkCore/editing/actions/EventNavigationActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> EventNavigationActions::handledActions()
{
    return {
        QStringLiteral("qv_gotoFirstEvent:"),
        QStringLiteral("qv_gotoPrevEvent:"),
        QStringLiteral("qv_gotoNextEvent:"),
        QStringLiteral("qv_gotoLastEvent:"),
        QStringLiteral("qv_gotoFirstEventInSection:"),
        QStringLiteral("qv_gotoPreviousEventInSection:"),
        QStringLiteral("qv_gotoNextEventInSection:"),
        QStringLiteral("qv_gotoLastEventInSection:"),
        QStringLiteral("qv_toggleSelectedEventBookmark:"),
        QStringLiteral("qv_bookmarkSelectedEvent:"),
        QStringLiteral("qv_unbookmarkSelectedEvent:"),
        QStringLiteral("qv_clearBookmarks:"),
    };
}

bool EventNavigationActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying {
        QStringLiteral("qv_toggleSelectedEventBookmark:"),
        QStringLiteral("qv_bookmarkSelectedEvent:"),
        QStringLiteral("qv_unbookmarkSelectedEvent:"),
        QStringLiteral("qv_clearBookmarks:"),
    };
    return modifying.contains(action);
}

} // namespace vellumark
