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
    const auto& sections = doc.sections().inOrder();
    const qsizetype count = sections.size();

    // Every position's record: kept where the same element stands where it
    // stood, else made from the section's entry, found by identifier. An
    // entry's position is right wherever a record names the entry.
    m_nodeByID.reserve(size_t(count));
    const size_t kept = std::min(m_listed.size(), size_t(count));
    m_listed.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const SharedValue<Section>& handle = sections.sharedAt(i);
        Listed& item = m_listed[size_t(i)];
        if (size_t(i) >= kept || !item.entry || item.section != handle.get()) {
            NodeEntry& entry = m_nodeByID[handle->id];
            entry.position = i;
            item = Listed {};
            item.section = handle.get();
            item.entry = &entry;
            item.node = entry.node.get();
            item.parentNode = entry.parentNode;
            item.index = entry.index;
        } else {
            item.remade = false;
        }
        item.handle = &handle;
        item.firstChild = item.lastChild = item.nextSibling = -1;
        item.reached = false;
    }
    qsizetype rootFirst = -1;
    qsizetype rootLast = -1;
    const auto link = [&](qsizetype& first, qsizetype& last, qsizetype child) {
        (last < 0 ? first : m_listed[size_t(last)].nextSibling) = child;
        last = child;
    };
    for (qsizetype i = 0; i < count; ++i) {
        Listed& item = m_listed[size_t(i)];
        // The parent's entry is kept with an unchanged section: an entry
        // outlives its children's records, as a child is only reached
        // through it. A missing parent is looked for again.
        if (!item.parentKnown || (!item.topLevel && !item.parent)) {
            const Section& section = **item.handle;
            item.topLevel = !section.parentID;
            item.parent = nullptr;
            item.parentPosition = -1;
            if (section.parentID) {
                const auto found = m_nodeByID.find(*section.parentID);
                if (found != m_nodeByID.end())
                    item.parent = &found->second;
            }
            item.parentKnown = true;
        }
        if (item.topLevel) {
            link(rootFirst, rootLast, i);
            continue;
        }
        // A section whose parent is missing is not shown.
        if (!item.parent)
            continue;
        // Where the parent stood last time, while a record there still
        // names it; else where its entry says.
        qsizetype parent = item.parentPosition;
        if (parent < 0 || parent >= count || m_listed[size_t(parent)].entry != item.parent) {
            parent = item.parent->position;
            if (parent >= count || m_listed[size_t(parent)].entry != item.parent)
                continue;
            item.parentPosition = parent;
        }
        Listed& parentItem = m_listed[size_t(parent)];
        link(parentItem.firstChild, parentItem.lastChild, i);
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
    // The children of the node of `owner` (the root when null). A kept
    // record knows its child count and a kept child its place, so the node's
    // child list is read only when something changed.
    const auto reachChildren = [&](Listed* owner, qsizetype first, bool quiet, bool pathKept) {
        SectionTreeNode& node = owner ? *owner->node : *m_root;
        const auto nodePointer = [&]() -> const NodePtr& { return owner ? owner->entry->node : m_root; };
        const size_t base = pending.size();
        bool same = true;
        qsizetype reached = 0;
        for (qsizetype c = first; c >= 0; c = m_listed[size_t(c)].nextSibling) {
            Listed& child = m_listed[size_t(c)];
            if (child.reached)
                continue;
            child.reached = true;
            ++entered;
            if (!child.node) {
                NodeEntry& entry = *child.entry;
                if (!entry.node)
                    entry.node = std::make_shared<SectionTreeNode>();
                child.node = entry.node.get();
            }
            if (same) {
                if (!child.remade)
                    same = child.parentNode == &node && child.index == reached;
                else
                    same = reached < node.children.size() && node.children.at(reached).get() == child.node;
            }
            pending.push_back(Visit { c, &node, reached++, quiet, pathKept });
        }
        same = same && reached == (owner && !owner->remade ? owner->childCount : node.children.size());
        if (owner)
            owner->childCount = reached;
        if (!same) {
            const QList<NodePtr>& oldChildren = node.children;
            QList<NodePtr> children;
            children.reserve(reached);
            for (size_t k = base; k < pending.size(); ++k)
                children.append(m_listed[size_t(pending[k].position)].entry->node);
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
                    deltas.append(SectionTreeDelta { Kind::removed, nodePointer(), i, i + 1 });
            for (qsizetype i = 0; i < children.size(); ++i) {
                if (kept.at(i))
                    continue;
                if (!quiet)
                    deltas.append(SectionTreeDelta { Kind::added, nodePointer(), i, i + 1 });
                pending[base + size_t(i)].quiet = true;
            }
            node.children = std::move(children);
        }
        // First child on top.
        std::reverse(pending.begin() + qsizetype(base), pending.end());
    };

    // An edit that leaves every summary as it was (a rename, a new style)
    // keeps the document's table: the walk then reads the summaries of
    // records made afresh only.
    const QHash<SectionID, ContentSummary>& summaries = doc.summary().perSection;
    const bool summariesKept = m_summaries.isSharedWith(summaries);
    m_summaries = summaries;
    if (m_root->summary != doc.summary().document) {
        deltas.append(SectionTreeDelta { Kind::changed, m_root, 0, 0 });
        m_root->summary = doc.summary().document;
    }
    reachChildren(nullptr, rootFirst, false, true);
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        Listed& item = m_listed[size_t(visit.position)];
        // A kept record's node shows its element already.
        bool sectionChanged = false;
        if (item.remade) {
            SectionTreeNode& node = *item.node;
            const Section& section = **item.handle;
            if (node.section.get() != &section) {
                sectionChanged = node.section && !(*node.section == section);
                node.section = SectionTreeNodeSection(*item.handle);
            }
        }
        bool summaryChanged = false;
        if (!summariesKept || item.remade) {
            SectionTreeNode& node = *item.node;
            const ContentSummary summary = summaries.value((*item.handle)->id);
            summaryChanged = node.summary != summary;
            if (summaryChanged)
                node.summary = summary;
        }
        if (!visit.quiet && (sectionChanged || summaryChanged))
            deltas.append(SectionTreeDelta { Kind::changed, item.entry->node, 0, 0 });
        // The path is read only when the parent, its path or the index changed.
        const bool pathKept
            = visit.parentPathKept && item.index == visit.index && item.parentNode == visit.parent;
        if (!pathKept) {
            SectionTreeNode& node = *item.node;
            if (!isChildPath(node.path, visit.parent->path, visit.index))
                node.path = visit.parent->path.appending(visit.index);
            item.index = item.entry->index = visit.index;
            item.parentNode = item.entry->parentNode = visit.parent;
        }
        reachChildren(&item, item.firstChild, visit.quiet, pathKept);
    }
    // A record not reached is made afresh next time: its entry goes now.
    if (entered != count) {
        for (Listed& item : m_listed) {
            if (!item.reached)
                item.entry = nullptr;
        }
    }
    if (size_t(entered) != m_nodeByID.size()) {
        const std::uint64_t generation = ++m_generation;
        for (const Listed& item : m_listed) {
            if (item.entry)
                item.entry->generation = generation;
        }
        std::erase_if(
            m_nodeByID, [generation](const auto& entry) { return entry.second.generation != generation; });
    }
    return SectionTreeUpdate { m_root, std::move(deltas) };
}

} // namespace vellumark
