#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Selecting all events, sections or images.
class SelectionActions final : public DocumentActionHandlerOf<SelectionActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SelectionActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
