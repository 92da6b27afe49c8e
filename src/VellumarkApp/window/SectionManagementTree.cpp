#include "VellumarkApp/window/SectionManagementTree.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <algorithm>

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

} // namespace

QList<SectionTreeDelta> SectionManagementTree::update(const NodePtr& node, const TreeIndexPath& path,
    const Section* section, const ContentSummary& summary,
    QList<std::pair<NodePtr, QList<SectionTreeDelta>>> children)
{
    using Kind = SectionTreeDelta::Kind;
    QList<SectionTreeDelta> deltas;
    // Stored only when they differ: most nodes are unchanged by an edit.
    const bool sectionChanged
        = node->section.has_value() != (section != nullptr) || (section && *node->section != *section);
    if ((sectionChanged && node->section && section) || node->summary != summary)
        deltas.append(SectionTreeDelta { Kind::changed, node, 0, 0 });
    if (node->path != path)
        node->path = path;
    if (sectionChanged)
        node->section = section ? std::optional<Section>(*section) : std::nullopt;
    node->summary = summary;

    const QList<NodePtr>& oldChildren = node->children;
    bool same = oldChildren.size() == children.size();
    for (qsizetype i = 0; same && i < children.size(); ++i)
        same = oldChildren.at(i) == children.at(i).first;
    if (!same) {
        QHash<const SectionTreeNode*, qsizetype> oldIndex;
        oldIndex.reserve(oldChildren.size());
        for (qsizetype i = 0; i < oldChildren.size(); ++i)
            oldIndex.insert(oldChildren.at(i).get(), i);
        QList<qsizetype> oldIndexOfNew;
        oldIndexOfNew.reserve(children.size());
        for (const auto& child : children)
            oldIndexOfNew.append(oldIndex.value(child.first.get(), -1));
        const QList<bool> kept = keptInPlace(oldIndexOfNew);
        QList<bool> oldKept(oldChildren.size(), false);
        for (qsizetype i = 0; i < children.size(); ++i)
            if (kept.at(i))
                oldKept[oldIndexOfNew.at(i)] = true;
        for (qsizetype i = oldChildren.size() - 1; i >= 0; --i)
            if (!oldKept.at(i))
                deltas.append(SectionTreeDelta { Kind::removed, node, i, i + 1 });
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (kept.at(i))
                continue;
            deltas.append(SectionTreeDelta { Kind::added, node, i, i + 1 });
            children[i].second.clear();
        }
    }
    for (auto& [child, childDeltas] : children)
        deltas.append(std::move(childDeltas));
    if (!same) {
        QList<NodePtr> newChildren;
        newChildren.reserve(children.size());
        for (auto& child : children)
            newChildren.append(std::move(child.first));
        node->children = std::move(newChildren);
    }
    return deltas;
}

SectionTreeUpdate SectionManagementTree::rebuild(const TimelineDocument& doc)
{
    // The map is kept and stamped: a section entered in this walk carries
    // its generation, and the sections left unstamped are gone.
    const std::uint64_t generation = ++m_generation;
    qsizetype entered = 0;

    // The sections by parent, each group in collection order.
    QHash<std::optional<SectionID>, QList<const Section*>> groups;
    groups.reserve(doc.sections().count() / 2 + 1);
    for (const Section& section : doc.sections())
        groups[section.parentID].append(&section);

    // Depth first without recursion: each frame builds its children before
    // itself. A section is entered once only, so a damaged parent chain
    // cannot loop.
    struct Frame {
        const Section* section = nullptr; // none: the root
        TreeIndexPath path;
        const QList<const Section*>* group = nullptr;
        qsizetype next = 0;
        QList<std::pair<NodePtr, QList<SectionTreeDelta>>> built;
    };
    const auto groupOf = [&](const std::optional<SectionID>& parent) {
        const auto found = groups.constFind(parent);
        return found == groups.cend() ? nullptr : &found.value();
    };
    QList<Frame> stack;
    stack.append(Frame { nullptr, {}, groupOf(std::nullopt), 0, {} });
    QList<SectionTreeDelta> rootDeltas;
    while (!stack.isEmpty()) {
        Frame& top = stack.last();
        if (top.group && top.next < top.group->size()) {
            const Section* child = top.group->at(top.next);
            const TreeIndexPath childPath = top.path.appending(top.built.size());
            ++top.next;
            NodeEntry& entry = m_nodeByID[child->id];
            if (entry.generation == generation)
                continue;
            entry.generation = generation;
            ++entered;
            stack.append(Frame { child, childPath, groupOf(child->id), 0, {} });
            continue;
        }
        Frame done = stack.takeLast();
        if (!done.section) {
            rootDeltas = update(m_root, {}, nullptr, doc.summary().document, std::move(done.built));
            break;
        }
        const ContentSummary summary = doc.summary().summary(done.section->id);
        std::pair<NodePtr, QList<SectionTreeDelta>> result;
        NodePtr& node = m_nodeByID[done.section->id].node;
        if (node) {
            result.second = update(node, done.path, done.section, summary, std::move(done.built));
            result.first = node;
        } else {
            auto made = std::make_shared<SectionTreeNode>();
            made->path = done.path;
            made->section = *done.section;
            made->summary = summary;
            for (auto& child : done.built)
                made->children.append(std::move(child.first));
            node = made;
            result.first = std::move(made);
        }
        stack.last().built.append(std::move(result));
    }
    if (entered != m_nodeByID.size())
        m_nodeByID.removeIf(
            [generation](const auto& entry) { return entry.value().generation != generation; });
    return SectionTreeUpdate { m_root, std::move(rootDeltas) };
}

} // namespace vellumark
