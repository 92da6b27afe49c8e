/*
 * Deletes sections from a collection and reports them in a change whose new list stays empty. The
 * subtree variant first collects identifiers breadth first, with one pass over all sections per
 * level, and then hands them to the plain variant for a single removal.
 */
#include <VellumarkCore/document/SectionSubtreeRemoval.h>

#include <QSet>

namespace vellumark {

DocumentElementCollection<Section>::Change removeSections(
    DocumentElementCollection<Section>& sections, const QList<DocumentElementID<Section>>& ids)
{
    DocumentElementCollection<Section>::Change change;
    QSet<DocumentElementID<Section>> listed;
    for (const DocumentElementID<Section>& id : ids) {
        if (listed.contains(id))
            continue;
        listed.insert(id);
        // Read before removeIDs below, since afterwards the look-up would find nothing. An
        // identifier of no section adds nothing to the change.
        if (const std::optional<Section> section = sections.lookup(id))
            change.old.append(*section);
    }
    sections.removeIDs(ids);
    return change;
}

DocumentElementCollection<Section>::Change removeSectionAndAllSubsections(
    DocumentElementCollection<Section>& sections, const DocumentElementID<Section>& id)
{
    // Sets stand in for the linear scans of the frontier and of the
    // collected list; the result is the same.
    QList<DocumentElementID<Section>> collected;
    QSet<DocumentElementID<Section>> collectedSet;
    QList<DocumentElementID<Section>> frontier { id };
    while (!frontier.isEmpty()) {
        const QSet<DocumentElementID<Section>> frontierSet(frontier.cbegin(), frontier.cend());
        QList<DocumentElementID<Section>> children;
        for (const Section& section : sections.inOrder()) {
            // The current level joins the collected set only after this pass, so a section that is
            // its own parent is collected twice; the `listed` set in removeSections still reports
            // it once.
            if (section.parentID && frontierSet.contains(*section.parentID)
                && !collectedSet.contains(section.id))
                children.append(section.id);
        }
        for (const DocumentElementID<Section>& collectedID : std::as_const(frontier)) {
            collected.append(collectedID);
            collectedSet.insert(collectedID);
        }
        frontier = std::move(children);
    }
    return removeSections(sections, collected);
}

} // namespace vellumark
