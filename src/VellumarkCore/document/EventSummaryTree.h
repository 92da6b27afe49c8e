#pragma once

#include <VellumarkCore/document/EventMiniSummary.h>
#include <VellumarkCore/document/SectionPath.h>

#include <QList>

#include <cstddef>
#include <memory>
#include <variant>

namespace vellumark {

// Event summaries grouped under the nested sections that hold them, for an
// outline: the sections of each level in the order of their first event,
// each once per level, and the events within a section in the given order.
struct EventSummaryTree {
    // An event's or a section's identifier; the two kinds never compare equal.
    using NodeID = std::variant<DocumentElementID<Event>, DocumentElementID<Section>>;

    // An event (a leaf) or a section with the tree of what it holds.
    class Node {
    public:
        static Node event(EventMiniSummary summary);
        static Node section(SectionPath::Entry entry, EventSummaryTree tree);

        bool isEvent() const { return std::holds_alternative<EventMiniSummary>(m_payload); }
        // Nothing for a section node.
        const EventMiniSummary* eventSummary() const { return std::get_if<EventMiniSummary>(&m_payload); }
        // Nothing for an event node.
        const SectionPath::Entry* sectionEntry() const;
        const EventSummaryTree* subtree() const;

        NodeID id() const;
        // The subtree's children; none for an event node.
        QList<Node> children() const;

        bool operator==(const Node& other) const;

    private:
        friend struct EventSummaryTree;
        struct SectionPayload {
            SectionPath::Entry entry;
            // Shared between copies until one of them is merged into.
            std::shared_ptr<EventSummaryTree> tree;
        };
        explicit Node(std::variant<EventMiniSummary, SectionPayload> payload)
            : m_payload(std::move(payload))
        {
        }
        EventSummaryTree& mutableSubtree();

        std::variant<EventMiniSummary, SectionPayload> m_payload;
    };

    QList<Node> children;

    EventSummaryTree() = default;
    // The tree of the summaries in the given order; events are never merged
    // or dropped, also when one is given twice.
    explicit EventSummaryTree(const QList<EventMiniSummary>& events);
    // The chain of section nodes of one event with the event at the bottom.
    explicit EventSummaryTree(const EventMiniSummary& event);

    void removeAll() { children.clear(); }

    bool operator==(const EventSummaryTree& other) const { return children == other.children; }

private:
    void add(const EventMiniSummary& event);
};

size_t qHash(const EventSummaryTree::NodeID& id, size_t seed = 0);

} // namespace vellumark
