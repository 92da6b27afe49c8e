#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Creating, dividing, merging, grouping and duplicating sections.
class SectionManagementActions final : public DocumentActionHandlerOf<SectionManagementActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionManagementActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
