#pragma once

// The section manager's tree: one node object per section, kept across
// rebuilds, and the row changes each rebuild reports.

#include <VellumarkCore/document/ContentSummary.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/trackmap/TreeIndexPath.h>

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// A row of the section manager's outline; compared by identity. The root
// has an empty path and no section.
struct SectionTreeNode {
    TreeIndexPath path;
    std::optional<Section> section;
    ContentSummary summary;
    QList<std::shared_ptr<SectionTreeNode>> children;
};

// One change of the outline's rows. The rebuild makes ranges of one index.
struct SectionTreeDelta {
    enum class Kind { changed, added, removed };

    Kind kind = Kind::changed;
    // The changed node, or the parent of the added or removed children.
    std::shared_ptr<SectionTreeNode> node;
    qsizetype lower = 0;
    qsizetype upper = 0;

    // "(properties changed for A)", "(added 0..<1 under root)"...
    QString description() const;
    bool operator==(const SectionTreeDelta&) const = default;
};

struct SectionTreeUpdate {
    std::shared_ptr<SectionTreeNode> newRoot;
    QList<SectionTreeDelta> deltas;
};

// The tree and its rebuild from a document.
class SectionManagementTree {
public:
    using SectionID = DocumentElementID<Section>;

    SectionManagementTree();

    const std::shared_ptr<SectionTreeNode>& root() const { return m_root; }
    std::shared_ptr<SectionTreeNode> node(const SectionID& id) const { return m_nodeByID.value(id).node; }
    qsizetype nodeCount() const { return m_nodeByID.size(); }

    // Brings the tree in step with the document, keeping the node of every
    // section that is still there; the changes for the outline, parents'
    // child lists before the changes inside those children.
    SectionTreeUpdate rebuild(const TimelineDocument& doc);

    // Stores the new values in the node; its own change (section, else
    // summary), then its child list's removals (highest index first) and
    // insertions (lowest first), then the deltas of the children kept. An
    // inserted child's deltas are dropped: its rows load afresh.
    static QList<SectionTreeDelta> update(const std::shared_ptr<SectionTreeNode>& node,
        const TreeIndexPath& path, const Section* section, const ContentSummary& summary,
        QList<std::pair<std::shared_ptr<SectionTreeNode>, QList<SectionTreeDelta>>> children);

private:
    struct NodeEntry {
        std::shared_ptr<SectionTreeNode> node;
        // The rebuild that last reached the section.
        std::uint64_t generation = 0;
    };

    std::shared_ptr<SectionTreeNode> m_root;
    QHash<SectionID, NodeEntry> m_nodeByID;
    std::uint64_t m_generation = 0;
};

} // namespace vellumark
