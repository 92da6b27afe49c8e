#include "VellumarkCore/elements/SectionTreeFixup.h"

#include "VellumarkCore/elements/DocumentCheckProblemHandling.h"

#include <QHash>
#include <QSet>

namespace vellumark {

namespace {

using SectionID = DocumentElementID<Section>;

// The tree as the fixup plans to leave it; the collection itself changes
// only through the handler's repairs, so a check that only reports finds
// the same problems.
class TreePlan {
public:
    explicit TreePlan(const DocumentElementCollection<Section>& sections)
    {
        qsizetype position = 0;
        for (const Section& section : sections.inOrder()) {
            m_parentOf.insert(section.id, section.parentID);
            m_position.insert(section.id, position++);
            if (section.parentID)
                m_children[*section.parentID].append(section.id);
            else
                m_roots.append(section.id);
        }
    }

    // One level per pass from the top-level sections, at most one pass more
    // than there are sections. True when the walk used every pass.
    bool walkFromRoots()
    {
        const qsizetype limit = m_parentOf.size() + 1;
        QList<SectionID> frontier = m_roots;
        qsizetype passes = 0;
        while (!frontier.isEmpty() && passes < limit) {
            ++passes;
            QList<SectionID> next;
            for (const SectionID& id : std::as_const(frontier)) {
                m_reached.insert(id);
                for (const SectionID& child : m_children.value(id)) {
                    if (!m_reached.contains(child))
                        next.append(child);
                }
            }
            frontier = std::move(next);
        }
        return passes == limit;
    }

    bool isReached(const SectionID& id) const { return m_reached.contains(id); }
    bool exists(const SectionID& id) const { return m_parentOf.contains(id); }
    std::optional<SectionID> parentOf(const SectionID& id) const { return m_parentOf.value(id); }
    qsizetype positionOf(const SectionID& id) const { return m_position.value(id); }

    // The section becomes top-level; it and everything below it are reached.
    void detach(const SectionID& id)
    {
        m_parentOf.insert(id, std::nullopt);
        QList<SectionID> pending { id };
        while (!pending.isEmpty()) {
            const SectionID current = pending.takeLast();
            if (m_reached.contains(current))
                continue;
            m_reached.insert(current);
            for (const SectionID& child : m_children.value(current))
                pending.append(child);
        }
    }

    // The cycle of parent links above an unreached section: every section
    // up from it is unreached too (a reached parent would have reached it),
    // and the climb cannot end at the top, so it comes round to a section
    // met before; the cycle runs from there.
    QList<SectionID> cycleAbove(const SectionID& start) const
    {
        QList<SectionID> climb;
        QHash<SectionID, qsizetype> seenAt;
        std::optional<SectionID> current = start;
        while (current && !seenAt.contains(*current)) {
            seenAt.insert(*current, climb.size());
            climb.append(*current);
            current = m_parentOf.value(*current);
        }
        if (!current)
            return {};
        return climb.mid(seenAt.value(*current));
    }

private:
    QHash<SectionID, std::optional<SectionID>> m_parentOf;
    QHash<SectionID, qsizetype> m_position;
    QHash<SectionID, QList<SectionID>> m_children;
    QList<SectionID> m_roots;
    QSet<SectionID> m_reached;
};

} // namespace

QList<SectionTreeProblem> fixupSectionTree(
    DocumentElementCollection<Section>& sections, DocumentCheckProblemHandling& problemHandler)
{
    if (sections.isEmpty())
        return {};
    TreePlan plan(sections);
    const bool hitLimit = plan.walkFromRoots();

    QList<SectionTreeProblem> problems;
    QList<SectionID> orphans;
    for (const Section& section : sections.inOrder()) {
        if (!plan.isReached(section.id) && section.parentID && !plan.exists(*section.parentID)) {
            problems.append(SectionTreeProblem::orphanedSection(*section.parentID, section.id));
            orphans.append(section.id);
        }
    }
    for (const SectionID& orphan : std::as_const(orphans))
        plan.detach(orphan);
    for (const Section& section : sections.inOrder()) {
        if (plan.isReached(section.id))
            continue;
        const QList<SectionID> cycle = plan.cycleAbove(section.id);
        if (cycle.isEmpty())
            continue;
        SectionID breakAt = cycle.first();
        for (const SectionID& member : cycle) {
            if (plan.positionOf(member) < plan.positionOf(breakAt))
                breakAt = member;
        }
        problems.append(SectionTreeProblem::containmentCycle(breakAt));
        plan.detach(breakAt);
    }

    if (hitLimit) {
        problemHandler.warning(QStringLiteral("tree-fixup cycle check hit hard limit; this is a bug in the "
                                              "code, not necessarily a document problem"));
    }
    for (const SectionTreeProblem& problem : std::as_const(problems)) {
        const SectionID id = problem.sectionID;
        const QString message = problem.kind == SectionTreeProblem::Kind::orphanedSection
            ? QStringLiteral("found orphaned section ") + id.rawValue()
            : QStringLiteral("found section-containment cycle involving ") + id.rawValue();
        problemHandler.error(message, [&sections, id] {
            if (const std::optional<Section> section = sections.lookup(id))
                sections.insertOrReplace(section->withParentID(std::nullopt));
        });
    }
    return problems;
}

} // namespace vellumark
