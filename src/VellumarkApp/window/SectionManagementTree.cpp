#include "VellumarkApp/window/SectionManagementTree.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <algorithm>
#include <vector>

namespace vellumark {

QString SectionTreeDelta::description() const
{
    const QString name = node && node->section ? node->section->title.string() : QStringLiteral("root");
    const QString range = QString::number(lower) + QStringLiteral("..<") + QString::number(upper);
    switch (kind) {
    case Kind::changed:
        return QStringLiteral("(properties changed for ") + name + u')';
    case Kind::added:
        return QStringLiteral("(added ") + range + QStringLiteral(" under ") + name + u')';
    case Kind::removed:
        break;
    }
    return QStringLiteral("(removed ") + range + QStringLiteral(" under ") + name + u')';
}

SectionManagementTree::SectionManagementTree()
    : m_root(std::make_shared<SectionTreeNode>())
{
}

namespace {

using NodePtr = std::shared_ptr<SectionTreeNode>;

// The positions (in the new list) of the children kept in place: the longest
// run of children that keep their relative order, found as the longest
// increasing subsequence of their old indexes. Every other child is removed
// from the old list or inserted into the new one.
QList<bool> keptInPlace(const QList<qsizetype>& oldIndexOfNew)
{
    QList<bool> kept(oldIndexOfNew.size(), false);
    QList<qsizetype> tails; // positions in the new list
    QList<qsizetype> previous(oldIndexOfNew.size(), -1);
    for (qsizetype i = 0; i < oldIndexOfNew.size(); ++i) {
        const qsizetype old = oldIndexOfNew.at(i);
        if (old < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), old,
            [&](qsizetype position, qsizetype value) { return oldIndexOfNew.at(position) < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
        kept[i] = true;
    return kept;
}

// Whether the path is the parent's path with the index appended.
bool isChildPath(const TreeIndexPath& path, const TreeIndexPath& parent, qsizetype index)
{
    if (path.count() != parent.count() + 1 || path.last() != index)
        return false;
    for (qsizetype i = 0; i < parent.count(); ++i)
        if (path[i] != parent[i])
            return false;
    return true;
}

} // namespace

SectionTreeUpdate SectionManagementTree::rebuild(const TimelineDocument& doc)
{
    using Kind = SectionTreeDelta::Kind;
    // The map is kept and stamped: a section reached in this walk carries
    // its generation, and the sections left unstamped are gone.
    const std::uint64_t generation = ++m_generation;
    const auto& sections = doc.sections().inOrder();
    const qsizetype count = sections.size();

    // Every section's entry, found once by identifier.
    m_nodeByID.reserve(size_t(count));
    struct Listed {
        const SharedValue<Section>* handle = nullptr;
        NodeEntry* entry = nullptr;
        // The child lists, as links between positions in collection order.
        qsizetype firstChild = -1;
        qsizetype lastChild = -1;
        qsizetype nextSibling = -1;
    };
    std::vector<Listed> listed;
    listed.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const SharedValue<Section>& handle = sections.sharedAt(i);
        const ListedAt* before = size_t(i) < m_listedAt.size() ? &m_listedAt[size_t(i)] : nullptr;
        NodeEntry& entry = before && before->entry && before->section == handle.get()
            ? *before->entry
            : m_nodeByID[handle->id];
        entry.listed = generation;
        entry.position = i;
        listed[size_t(i)].handle = &handle;
        listed[size_t(i)].entry = &entry;
    }
    qsizetype rootFirst = -1;
    qsizetype rootLast = -1;
    const auto link = [&](qsizetype& first, qsizetype& last, qsizetype child) {
        (last < 0 ? first : listed[size_t(last)].nextSibling) = child;
        last = child;
    };
    for (qsizetype i = 0; i < count; ++i) {
        const Section& section = **listed[size_t(i)].handle;
        if (!section.parentID) {
            link(rootFirst, rootLast, i);
            continue;
        }
        // The parent's entry is kept with an unchanged section: an entry
        // outlives its children's, as a child is only reached through it.
        NodeEntry& entry = *listed[size_t(i)].entry;
        if (entry.source.get() != &section || !entry.parent) {
            const auto found = m_nodeByID.find(*section.parentID);
            entry.parent = found == m_nodeByID.end() ? nullptr : &found->second;
        }
        // A section whose parent is missing is not shown.
        if (!entry.parent || entry.parent->listed != generation)
            continue;
        Listed& parent = listed[size_t(entry.parent->position)];
        link(parent.firstChild, parent.lastChild, i);
    }

    // Depth first, parents before their children, so that the changes come
    // out in the outline's order: a node's own change, its child list's
    // removals (highest index first) and insertions (lowest first), then
    // its children's. The changes inside an inserted child are dropped: its
    // rows load afresh. A section is reached once only, so a damaged parent
    // chain cannot loop.
    struct Visit {
        qsizetype position = 0;
        const SectionTreeNode* parent = nullptr;
        qsizetype index = 0;
        bool quiet = false;
        // The parent's path is the one it had after the last rebuild.
        bool parentPathKept = true;
    };
    std::vector<Visit> pending;
    QList<SectionTreeDelta> deltas;
    qsizetype entered = 0;
    const auto reachChildren = [&](const NodePtr& node, qsizetype first, bool quiet, bool pathKept) {
        const size_t base = pending.size();
        const QList<NodePtr>& oldChildren = node->children;
        bool same = true;
        qsizetype reached = 0;
        for (qsizetype c = first; c >= 0; c = listed[size_t(c)].nextSibling) {
            NodeEntry& entry = *listed[size_t(c)].entry;
            if (entry.generation == generation)
                continue;
            entry.generation = generation;
            ++entered;
            if (!entry.node)
                entry.node = std::make_shared<SectionTreeNode>();
            same = same && reached < oldChildren.size() && oldChildren.at(reached).get() == entry.node.get();
            pending.push_back(Visit { c, node.get(), reached++, quiet, pathKept });
        }
        same = same && reached == oldChildren.size();
        if (!same) {
            QList<NodePtr> children;
            children.reserve(reached);
            for (size_t k = base; k < pending.size(); ++k)
                children.append(listed[size_t(pending[k].position)].entry->node);
            QHash<const SectionTreeNode*, qsizetype> oldIndex;
            oldIndex.reserve(oldChildren.size());
            for (qsizetype i = 0; i < oldChildren.size(); ++i)
                oldIndex.insert(oldChildren.at(i).get(), i);
            QList<qsizetype> oldIndexOfNew;
            oldIndexOfNew.reserve(children.size());
            for (const NodePtr& child : std::as_const(children))
                oldIndexOfNew.append(oldIndex.value(child.get(), -1));
            const QList<bool> kept = keptInPlace(oldIndexOfNew);
            QList<bool> oldKept(oldChildren.size(), false);
            for (qsizetype i = 0; i < children.size(); ++i)
                if (kept.at(i))
                    oldKept[oldIndexOfNew.at(i)] = true;
            for (qsizetype i = oldChildren.size() - 1; i >= 0; --i)
                if (!quiet && !oldKept.at(i))
                    deltas.append(SectionTreeDelta { Kind::removed, node, i, i + 1 });
            for (qsizetype i = 0; i < children.size(); ++i) {
                if (kept.at(i))
                    continue;
                if (!quiet)
                    deltas.append(SectionTreeDelta { Kind::added, node, i, i + 1 });
                pending[base + size_t(i)].quiet = true;
            }
            node->children = std::move(children);
        }
        // First child on top.
        std::reverse(pending.begin() + qsizetype(base), pending.end());
    };

    if (m_root->summary != doc.summary().document) {
        deltas.append(SectionTreeDelta { Kind::changed, m_root, 0, 0 });
        m_root->summary = doc.summary().document;
    }
    reachChildren(m_root, rootFirst, false, true);
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        const Listed& item = listed[size_t(visit.position)];
        NodeEntry& entry = *item.entry;
        SectionTreeNode& node = *entry.node;
        const Section& section = **item.handle;
        const ContentSummary summary = doc.summary().summary(section.id);
        // Most sections are the very elements the nodes copied last time.
        const bool sectionChanged
            = entry.source.get() != &section && (!node.section || *node.section != section);
        if (!visit.quiet && ((sectionChanged && node.section) || node.summary != summary))
            deltas.append(SectionTreeDelta { Kind::changed, entry.node, 0, 0 });
        if (sectionChanged)
            node.section = section;
        if (entry.source.get() != &section)
            entry.source = *item.handle;
        if (node.summary != summary)
            node.summary = summary;
        // The path is read only when the parent, its path or the index changed.
        const bool pathKept
            = visit.parentPathKept && entry.index == visit.index && entry.parentNode == visit.parent;
        if (!pathKept) {
            if (!isChildPath(node.path, visit.parent->path, visit.index))
                node.path = visit.parent->path.appending(visit.index);
            entry.index = visit.index;
            entry.parentNode = visit.parent;
        }
        reachChildren(entry.node, item.firstChild, visit.quiet, pathKept);
    }
    // Kept before the unreached entries go: only reached ones are read.
    m_listedAt.assign(size_t(count), ListedAt {});
    for (qsizetype i = 0; i < count; ++i) {
        NodeEntry* entry = listed[size_t(i)].entry;
        if (entry->generation == generation)
            m_listedAt[size_t(i)] = ListedAt { listed[size_t(i)].handle->get(), entry };
    }
    if (size_t(entered) != m_nodeByID.size())
        std::erase_if(
            m_nodeByID, [generation](const auto& entry) { return entry.second.generation != generation; });
    return SectionTreeUpdate { m_root, std::move(deltas) };
}

} // namespace vellumark
