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

// The document's section element a node shows, shared with the document
// rather than copied: a rebuild reads every node, so nodes stay small. While
// a node holds it, the element can neither change in place nor be replaced
// at the same address, so the same address means the same section.
class SectionTreeNodeSection {
public:
    SectionTreeNodeSection() = default;
    explicit SectionTreeNodeSection(SharedValue<Section> section)
        : m_section(std::move(section))
    {
    }

    explicit operator bool() const { return m_section.get() != nullptr; }
    const Section& operator*() const { return *m_section; }
    const Section* operator->() const { return m_section.get(); }
    const Section* get() const { return m_section.get(); }

private:
    SharedValue<Section> m_section;
};

// A row of the section manager's outline; compared by identity. The root
// has an empty path and no section.
struct SectionTreeNode {
    TreeIndexPath path;
    SectionTreeNodeSection section;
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
    // What is kept of a section across rebuilds, by identifier.
    struct NodeEntry {
        std::shared_ptr<SectionTreeNode> node;
        // The section's position in the collection when last listed.
        qsizetype position = 0;
        // The node's parent and its index there, as its path ends.
        const SectionTreeNode* parentNode = nullptr;
        qsizetype index = -1;
        // Set only when sections went: the rebuild that last reached it.
        std::uint64_t generation = 0;
    };

    // A position of the collection: the section element there, and a copy
    // of what the rebuild reads of its entry and node. Kept from one rebuild
    // to the next while the same element stands at the same position: such
    // a record was reached by the last rebuild, so its node shows that very
    // element at the place and with the child count recorded here, and a
    // rebuild after a small edit reads this array in order rather than the
    // entries and nodes scattered over the heap.
    struct Listed {
        const Section* section = nullptr;
        // Null where the section was not reached: looked up afresh.
        NodeEntry* entry = nullptr;
        SectionTreeNode* node = nullptr;
        // The parent's entry, found while the section stays the same; null
        // for a top-level section or a missing parent.
        NodeEntry* parent = nullptr;
        const SectionTreeNode* parentNode = nullptr;
        qsizetype index = -1;
        // Where the parent's record stood when last found; -1 when unknown.
        qsizetype parentPosition = -1;
        // The node's children after the last rebuild that reached it.
        qsizetype childCount = 0;
        // This rebuild only: the element's handle, the child lists as links
        // between positions, and whether the walk reached the section.
        const SharedValue<Section>* handle = nullptr;
        qsizetype firstChild = -1;
        qsizetype lastChild = -1;
        qsizetype nextSibling = -1;
        bool topLevel = false;
        bool parentKnown = false;
        bool reached = false;
        // Made afresh by this rebuild: nothing above is known of the node.
        bool remade = true;
    };

    std::shared_ptr<SectionTreeNode> m_root;
    std::vector<Listed> m_listed;
    // The document's per-section summaries the nodes were given: while the
    // document still holds this very table, a kept record's summary stands
    // and is not looked up again.
    QHash<SectionID, ContentSummary> m_summaries;
    // Node-based, so that an entry stays where it is while others are added.
    std::unordered_map<SectionID, NodeEntry> m_nodeByID;
    std::uint64_t m_generation = 0;
};

} // namespace vellumark
