#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/DocumentElementID.h>

#include <ReZerere/values/SharedEnumerations.h>

#include <optional>

namespace vellumark {

struct Section;

// Moving the selection from the one selected section to its neighbour in
// the section tree: up, down, out to the enclosing section, into the first
// subsection. Only the selection changes, so read-only documents allow them.
class SectionNavigationActions final : public DocumentActionHandlerOf<SectionNavigationActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionNavigationActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);
    // The direction of one of the four selectors.
    static std::optional<StepDirection> directionOf(const ActionSelector& action);
    static ActionSelector selectorOf(StepDirection direction);

    // Ready when exactly one section is selected (other kinds aside) and the
    // layout has a neighbour for it in that direction.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Selects the neighbour alone and asks the host to reveal it; nothing
    // without one.
    void selectAdjacentSection(StepDirection direction);

private:
    std::optional<DocumentElementID<Section>> adjacentSection(StepDirection direction) const;
};

} // namespace vellumark
