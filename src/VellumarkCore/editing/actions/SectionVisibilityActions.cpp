/*
 * Moves sections between the normal, collapsed and hidden states, for a set of selectors and for
 * two methods that take section ids directly. availabilityForAction looks at section states or at
 * the selection to tell whether a command applies, and performAction maps the same selector to an
 * old state, a new state and an optional id list. These edits all end in replaceStates, which
 * gathers the matching ids and then writes them in one document update. When a command on the
 * selection is performed, selectedSections first drops the ids that the document no longer holds.
 */
#include "VellumarkCore/editing/actions/SectionVisibilityActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vellumark {

namespace {

const QString expandAllSelector = QStringLiteral("qv_expandAllSections:");
const QString collapseAllSelector = QStringLiteral("qv_collapseAllSections:");
const QString expandSelectedSelector = QStringLiteral("qv_expandSelectedSections:");
const QString collapseSelectedSelector = QStringLiteral("qv_collapseSelectedSections:");
const QString hideSectionSelector = QStringLiteral("qv_hideSection:");
const QString unhideAllSelector = QStringLiteral("qv_unhideAllSections:");
const QString unhideSubsectionsSelector = QStringLiteral("qv_unhideAllSubsections:");

// False for a document without sections, which leaves the three whole-document commands that ask
// here unready.
bool anySectionInState(const TimelineDocument& document, Section::State state)
{
    const auto& sections = document.sections();
    return std::any_of(
        sections.begin(), sections.end(), [state](const Section& section) { return section.state == state; });
}

// Bottom-up: a hidden section is ready; a leaf that is not hidden is
// hidden; otherwise ready when any subsection is ready, else unready.
ActionAvailability unhideSubsectionsAvailability(
    const Section& section, const QHash<DocumentElementID<Section>, QList<Section>>& children)
{
    // Tested before the children, so a hidden leaf is ready although nothing lies below it.
    if (section.state == Section::State::hidden)
        return ActionAvailability::ready;
    const auto below = children.constFind(section.id);
    if (below == children.constEnd())
        return ActionAvailability::hidden;
    for (const Section& child : *below)
        if (unhideSubsectionsAvailability(child, children) == ActionAvailability::ready)
            return ActionAvailability::ready;
    // Example: a normal parent with one normal leaf gets "hidden" back from the leaf, which is not
    // ready, so the parent ends up unready. The walk relies on parent links that form no cycle.
    return ActionAvailability::unready;
}

} // namespace

QList<ActionSelector> SectionVisibilityActions::handledActions()
{
    return { expandAllSelector, collapseAllSelector, expandSelectedSelector, collapseSelectedSelector,
        hideSectionSelector, unhideAllSelector, unhideSubsectionsSelector };
}

bool SectionVisibilityActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

QList<SectionVisibilityActions::SectionID> SectionVisibilityActions::selectedSections() const
{
    const TimelineDocument& document = ec()->doc();
    QList<SectionID> ids = ec()->sel().selectedSectionIDs();
    // The selection can name sections that are gone from the document. Callers dereference
    // lookup() on these ids without a check, so this filter has to stay; it works on a local copy
    // and leaves the selection itself alone.
    ids.removeIf([&](const SectionID& id) { return !document.sections().lookup(id); });
    return ids;
}

ActionAvailability SectionVisibilityActions::availabilityForAction(const ActionSelector& action) const
{
    const auto readyIf
        = [](bool ready) { return ready ? ActionAvailability::ready : ActionAvailability::unready; };
    const TimelineDocument& document = ec()->doc();
    if (action == expandAllSelector)
        return readyIf(anySectionInState(document, Section::State::collapsed));
    // Only normal sections count. With one collapsed and one hidden section there is nothing to
    // collapse, and performAction would likewise leave both as they are.
    if (action == collapseAllSelector)
        return readyIf(anySectionInState(document, Section::State::normal));
    if (action == unhideAllSelector)
        return readyIf(anySectionInState(document, Section::State::hidden));
    if (action == hideSectionSelector)
        return readyIf(!ec()->sel().selectedSectionIDs().isEmpty());

    const QList<SectionID> selected = selectedSections();
    if (action == expandSelectedSelector || action == collapseSelectedSelector) {
        const Section::State wanted
            = action == expandSelectedSelector ? Section::State::collapsed : Section::State::normal;
        // One match is enough: with a normal and a collapsed section selected, both expanding and
        // collapsing are ready, and each then changes only the section in its starting state.
        const bool any = std::any_of(selected.begin(), selected.end(),
            [&](const SectionID& id) { return document.sections().lookup(id)->state == wanted; });
        return any ? ActionAvailability::ready : ActionAvailability::hidden;
    }
    if (action == unhideSubsectionsSelector) {
        // Built once and shared by the walks from all the selected sections.
        const auto children = document.sections().childrenMap().byParent;
        // The strongest answer wins: ready returns at once, unready replaces hidden, and hidden
        // never replaces unready. A selected leaf plus a parent with only visible subsections
        // therefore gives unready, in either order.
        ActionAvailability result = ActionAvailability::hidden;
        for (const SectionID& id : selected) {
            const ActionAvailability value
                = unhideSubsectionsAvailability(*document.sections().lookup(id), children);
            if (value == ActionAvailability::ready)
                return value;
            if (value == ActionAvailability::unready)
                result = value;
        }
        return result;
    }
    return ActionAvailability::ready;
}

void SectionVisibilityActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == expandAllSelector)
        replaceStates(QStringLiteral("Expand All Sections"), Section::State::collapsed,
            Section::State::normal, std::nullopt);
    else if (action == collapseAllSelector)
        replaceStates(QStringLiteral("Collapse All Sections"), Section::State::normal,
            Section::State::collapsed, std::nullopt);
    else if (action == unhideAllSelector)
        replaceStates(QStringLiteral("Un-hide All Sections"), Section::State::hidden, Section::State::normal,
            std::nullopt);
    else if (action == expandSelectedSelector) {
        // Without this test an empty selection would still run a document update under the intent,
        // with no section to change.
        if (const QList<SectionID> selected = selectedSections(); !selected.isEmpty())
            replaceStates(QStringLiteral("Expand Section"), Section::State::collapsed, Section::State::normal,
                selected);
    } else if (action == collapseSelectedSelector) {
        if (const QList<SectionID> selected = selectedSections(); !selected.isEmpty())
            replaceStates(QStringLiteral("Collapse Section"), Section::State::normal,
                Section::State::collapsed, selected);
    } else if (action == hideSectionSelector)
        hideSelectedSections();
    else if (action == unhideSubsectionsSelector)
        unhideAllSubsections();
}

void SectionVisibilityActions::replaceStates(const QString& intent, std::optional<Section::State> from,
    Section::State to, const std::optional<QList<SectionID>>& only)
{
    // A missing list and an empty one differ: std::nullopt lets every section through, while an
    // empty list matches none. The set also absorbs ids listed twice.
    const QSet<SectionID> listed = only ? QSet<SectionID>(only->begin(), only->end()) : QSet<SectionID>();
    QList<SectionID> changing;
    // The ids are collected before the update starts, so the sections are not being changed while
    // they are walked. Walking the document rather than the list also skips listed ids that it
    // does not hold.
    for (const Section& section : ec()->doc().sections())
        if ((!only || listed.contains(section.id)) && (!from || section.state == *from))
            changing.append(section.id);
    ec()->doc().update(intent, [&](const TimelineDocument::Mutation& mutation) {
        for (const SectionID& id : changing)
            mutation.updateSection(id, [to](Section& section) { section.state = to; });
    });
}

void SectionVisibilityActions::hideSelectedSections()
{
    const QList<SectionID> selected = selectedSections();
    if (selected.isEmpty())
        return;
    // No starting state is given, so collapsed sections are hidden as well as normal ones. Their
    // collapsed state is not kept: both un-hide commands turn hidden sections into normal ones.
    replaceStates(QStringLiteral("Hide Section"), std::nullopt, Section::State::hidden, selected);
    // A hidden section cannot stay selected: nothing of it is shown.
    ec()->setSel(Selection());
}

void SectionVisibilityActions::unhideAllSubsections()
{
    const TimelineDocument& document = ec()->doc();
    QList<SectionID> below;
    // A section selected together with its ancestor can be appended more than once; replaceStates
    // still changes it once.
    for (const SectionID& id : selectedSections())
        if (const std::optional<QList<Section>> tree = document.sectionAndAllSubsections(id))
            for (const Section& section : *tree)
                below.append(section.id);
    replaceStates(
        QStringLiteral("Un-hide All Subsections"), Section::State::hidden, Section::State::normal, below);
}

void SectionVisibilityActions::collapseSection(const QList<SectionID>& ids)
{
    // These two methods are called with ids rather than through performAction, so they check for
    // editing themselves; replaceStates does not.
    if (ids.isEmpty() || !ec()->isEditing())
        return;
    replaceStates(QStringLiteral("Collapse Section"), Section::State::normal, Section::State::collapsed, ids);
}

void SectionVisibilityActions::expandSection(const QList<SectionID>& ids)
{
    if (ids.isEmpty() || !ec()->isEditing())
        return;
    replaceStates(QStringLiteral("Expand Section"), Section::State::collapsed, Section::State::normal, ids);
}

} // namespace vellumark
