/*
 * Moves the selection from a single selected section to a neighbour. One table ties the four
 * selectors to directions and serves lookups both ways, while the layout decides which section is
 * adjacent. Availability and execution ask the same adjacentSection query, so a command reported
 * as ready has a target as long as selection and layout stay the same.
 */
#include "VellumarkCore/editing/actions/SectionNavigationActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/layout/Layout.h>

#include <array>
#include <utility>

namespace vellumark {

namespace {

const std::array<std::pair<QString, StepDirection>, 4>& selectorDirections()
{
    // Built once, on the first call. A new direction added here is also reported by handledActions
    // and found by both lookups.
    static const std::array<std::pair<QString, StepDirection>, 4> table { {
        { QStringLiteral("qv_moveUpwardInSections:"), StepDirection::up },
        { QStringLiteral("qv_moveDownwardInSections:"), StepDirection::down },
        { QStringLiteral("qv_moveLeftwardInSections:"), StepDirection::left },
        { QStringLiteral("qv_moveRightwardInSections:"), StepDirection::right },
    } };
    return table;
}

} // namespace

QList<ActionSelector> SectionNavigationActions::handledActions()
{
    QList<ActionSelector> selectors;
    for (const auto& [selector, direction] : selectorDirections())
        selectors.append(selector);
    return selectors;
}

bool SectionNavigationActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

// An empty result means the selector is not in the table; availabilityForAction then leaves the
// answer to the base class, and performAction does nothing.
std::optional<StepDirection> SectionNavigationActions::directionOf(const ActionSelector& action)
{
    for (const auto& [selector, direction] : selectorDirections()) {
        if (selector == action)
            return direction;
    }
    return std::nullopt;
}

ActionSelector SectionNavigationActions::selectorOf(StepDirection direction)
{
    for (const auto& [selector, step] : selectorDirections()) {
        if (step == direction)
            return selector;
    }
    return {};
}

ActionAvailability SectionNavigationActions::availabilityForAction(const ActionSelector& action) const
{
    const std::optional<StepDirection> direction = directionOf(action);
    if (!direction)
        return DocumentActionHandler::availabilityForAction(action);
    return adjacentSection(*direction) ? ActionAvailability::ready : ActionAvailability::unready;
}

void SectionNavigationActions::performAction(const ActionSelector& action, QObject*)
{
    if (const std::optional<StepDirection> direction = directionOf(action))
        selectAdjacentSection(*direction);
}

void SectionNavigationActions::selectAdjacentSection(StepDirection direction)
{
    const std::optional<DocumentElementID<Section>> neighbour = adjacentSection(direction);
    if (!neighbour)
        return;
    // Starting from an empty selection drops whatever else was selected, events included.
    Selection selection;
    selection.select(Selection::SelectedItem::section(*neighbour));
    ec()->setSel(selection);
    host()->scroll(
        ScrollRequest { ScrollRequest::SelectionToVisible { selection }, std::nullopt, true, false });
}

std::optional<DocumentElementID<Section>> SectionNavigationActions::adjacentSection(
    StepDirection direction) const
{
    // Only sections are counted, so selected events don't get in the way. None or several
    // sections, or no layout yet, give no neighbour.
    const QList<Selection::SectionID> sections = ec()->sel().selectedSectionIDs();
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (sections.size() != 1 || !layout)
        return std::nullopt;
    return layout->adjacentSection(direction, sections.first());
}

} // namespace vellumark
