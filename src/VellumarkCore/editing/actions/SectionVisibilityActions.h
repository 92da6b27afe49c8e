#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <QList>

namespace vellumark {

// Expanding, collapsing, hiding and showing sections.
class SectionVisibilityActions final : public DocumentActionHandlerOf<SectionVisibilityActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionVisibilityActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Sets each listed section collapsed (normal for expand) in one edit,
    // "Collapse Section" or "Expand Section"; nothing for an empty list.
    // Sections the document no longer holds are skipped.
    void collapseSection(const QList<DocumentElementID<Section>>& ids);
    void expandSection(const QList<DocumentElementID<Section>>& ids);
};

} // namespace vellumark
