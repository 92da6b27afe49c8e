#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Copying and pasting styles and colours.
class CopyPasteStyleActions final : public DocumentActionHandlerOf<CopyPasteStyleActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("CopyPasteStyleActions"); }
    static QList<ActionSelector> handledActions();
    // Pasting a style or colour changes the document; copying does not.
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
