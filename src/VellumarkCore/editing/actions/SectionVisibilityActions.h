#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <QList>

#include <optional>

namespace vellumark {

// Expanding, collapsing, hiding and showing sections. Only the sections'
// states change; events keep their sections throughout.
class SectionVisibilityActions final : public DocumentActionHandlerOf<SectionVisibilityActions> {
public:
    using SectionID = DocumentElementID<Section>;

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionVisibilityActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // For the header's disclosure button: the listed collapsed sections
    // become normal (normal ones collapsed) in one edit, "Expand Section"
    // or "Collapse Section"; nothing for an empty list or while the context
    // is not editing. Sections the document no longer holds are skipped.
    void collapseSection(const QList<SectionID>& ids);
    void expandSection(const QList<SectionID>& ids);

private:
    // The selected sections the live document holds, in selection order.
    QList<SectionID> selectedSections() const;
    // Every section whose state is `from` (all sections: any listed one)
    // gets `to`, in one commit under the intent.
    void replaceStates(const QString& intent, std::optional<Section::State> from, Section::State to,
        const std::optional<QList<SectionID>>& only);
    void hideSelectedSections();
    void unhideAllSubsections();
};

} // namespace vellumark
