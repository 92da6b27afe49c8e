#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Setting and applying the default styles.
class StyleDefaultsActions final : public DocumentActionHandlerOf<StyleDefaultsActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("StyleDefaultsActions"); }
    static QList<ActionSelector> handledActions();
    // The default styles are part of the document's theme.
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
