#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Cut, copy, paste and duplicate.
class CopyPasteDupeActions final : public DocumentActionHandlerOf<CopyPasteDupeActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("CopyPasteDupeActions"); }
    static QList<ActionSelector> handledActions();
    // Copying leaves the document alone; everything else changes it.
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
