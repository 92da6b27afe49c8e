#pragma once

// The section manager's tree: one node object per section, kept across
// rebuilds, and the row changes each rebuild reports.

#include <VellumarkCore/document/ContentSummary.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/trackmap/TreeIndexPath.h>

#include <ReZerere/collections/SharedValue.h>

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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
    std::shared_ptr<SectionTreeNode> node(const SectionID& id) const
    {
        const auto found = m_nodeByID.find(id);
        return found == m_nodeByID.end() ? nullptr : found->second.node;
    }
    qsizetype nodeCount() const { return qsizetype(m_nodeByID.size()); }

    // Brings the tree in step with the document, keeping the node of every
    // section that is still there; the changes for the outline, parents'
    // child lists before the changes inside those children.
    SectionTreeUpdate rebuild(const TimelineDocument& doc);

private:
    struct NodeEntry {
        std::shared_ptr<SectionTreeNode> node;
        // The document's element the node last copied. Held, so that it can
        // neither change in place nor be replaced at the same address: the
        // same address then means the same section, without a comparison.
        SharedValue<Section> source;
        // The rebuild that last reached the section.
        std::uint64_t generation = 0;
        // The rebuild that last listed the section, and its position then.
        std::uint64_t listed = 0;
        qsizetype position = 0;
        // The node's parent and its index there, as its path ends.
        const SectionTreeNode* parentNode = nullptr;
        qsizetype index = -1;
        // The parent's entry, found while the section stays the same.
        NodeEntry* parent = nullptr;
    };

    // Each position of the collection at the last rebuild: the section
    // element there and its entry, found again without a lookup while the
    // same element stands at the same position.
    struct ListedAt {
        const Section* section = nullptr;
        NodeEntry* entry = nullptr;
    };

    std::shared_ptr<SectionTreeNode> m_root;
    std::vector<ListedAt> m_listedAt;
    // Node-based, so that an entry stays where it is while others are added.
    std::unordered_map<SectionID, NodeEntry> m_nodeByID;
    std::uint64_t m_generation = 0;
};

} // namespace vellumark
