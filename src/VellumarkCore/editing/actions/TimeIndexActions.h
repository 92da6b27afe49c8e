#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Showing and hiding the dates of the time index.
class TimeIndexActions final : public DocumentActionHandlerOf<TimeIndexActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeIndexActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
