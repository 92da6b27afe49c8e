#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/editing/DocumentTemplate.h"

namespace vellumark {

// Applying the theme of a document template: the document keeps its
// contents and takes the template's whole theme in one undoable edit; the
// template's time display then applies to the window's layout (not undone).
class DocumentTemplateActions final : public DocumentActionHandlerOf<DocumentTemplateActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("DocumentTemplateActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    void performAction(const ActionSelector& action, QObject* sender) override;

    // Asks the host for a template; no choice, no effect.
    void applyThemeFromTemplate();
    // Throws the loader's error, with the document and layout unchanged.
    void applyTheme(const DocumentTemplate& documentTemplate);
};

} // namespace vellumark
