#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Moving between events and bookmarking them.
class EventNavigationActions final : public DocumentActionHandlerOf<EventNavigationActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("EventNavigationActions"); }
    static QList<ActionSelector> handledActions();
    // Bookmarks are stored in the document; moving between events is not.
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
