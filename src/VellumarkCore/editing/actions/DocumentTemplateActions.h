#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/editing/DocumentTemplate.h"

namespace vellumark {

struct DocumentTheme;
struct RestorableState;

// Applying the theme of a document template: the document keeps its
// contents and takes the template's whole theme, and the window's layout
// the template's time display, in one undoable step. A template with
// headers above each section, applied to a document with subsections,
// first asks whether to merge the subsections into their outermost
// sections or to keep the document's header placement.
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

    // How the template's section header placement is taken.
    enum class HeaderPlacement { fromTemplate, mergingSubsections, keptFromDocument };

private:
    static void commitTheme(const std::shared_ptr<EditingContext>& context,
        const std::shared_ptr<EditingHost>& windowHost, const DocumentTheme& templateTheme,
        const RestorableState& displayState, HeaderPlacement placement);
};

} // namespace vellumark
