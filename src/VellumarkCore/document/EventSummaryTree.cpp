/*
 * Builds the outline by inserting one event at a time: add() walks down the event's section path,
 * entering or creating a section node for each entry, and appends the event as a leaf where the
 * path ends. A section node holds its subtree through a shared pointer, so copying a tree does not
 * copy the levels below. The descent therefore goes through mutableSubtree(), which gives the node
 * its own subtree before anything is appended to it.
 */
#include <VellumarkCore/document/EventSummaryTree.h>

#include <QtGlobal>

namespace vellumark {

EventSummaryTree::Node EventSummaryTree::Node::event(EventMiniSummary summary)
{
    return Node(std::move(summary));
}

EventSummaryTree::Node EventSummaryTree::Node::section(SectionPath::Entry entry, EventSummaryTree tree)
{
    return Node(SectionPayload { std::move(entry), std::make_shared<EventSummaryTree>(std::move(tree)) });
}

const SectionPath::Entry* EventSummaryTree::Node::sectionEntry() const
{
    const SectionPayload* section = std::get_if<SectionPayload>(&m_payload);
    return section ? &section->entry : nullptr;
}

const EventSummaryTree* EventSummaryTree::Node::subtree() const
{
    const SectionPayload* section = std::get_if<SectionPayload>(&m_payload);
    return section ? section->tree.get() : nullptr;
}

// Must be called on a section node: std::get throws for an event.
EventSummaryTree& EventSummaryTree::Node::mutableSubtree()
{
    SectionPayload& section = std::get<SectionPayload>(m_payload);
    // The copy is one level deep, as the copied section nodes still share their own subtrees.
    // add() detaches those in turn as it enters them.
    if (section.tree.use_count() > 1)
        section.tree = std::make_shared<EventSummaryTree>(*section.tree);
    return *section.tree;
}

EventSummaryTree::NodeID EventSummaryTree::Node::id() const
{
    if (const EventMiniSummary* summary = eventSummary())
        return summary->id;
    // A node that is not an event is a section, so the entry is never null here.
    return sectionEntry()->id;
}

QList<EventSummaryTree::Node> EventSummaryTree::Node::children() const
{
    const EventSummaryTree* tree = subtree();
    return tree ? tree->children : QList<Node>();
}

bool EventSummaryTree::Node::operator==(const Node& other) const
{
    // Past this test both nodes are sections, so the pointers dereferenced below are not null.
    if (isEvent() || other.isEvent())
        return isEvent() && other.isEvent() && *eventSummary() == *other.eventSummary();
    return *sectionEntry() == *other.sectionEntry() && *subtree() == *other.subtree();
}

EventSummaryTree::EventSummaryTree(const QList<EventMiniSummary>& events)
{
    for (const EventMiniSummary& event : events)
        add(event);
}

EventSummaryTree::EventSummaryTree(const EventMiniSummary& event)
{
    add(event);
}

// Merging an event's chain of sections level by level comes to this: at each
// level the first section node with the entry's identifier is entered (it
// keeps its own title and colour), or a new one is appended; the event goes
// last into the innermost level.
void EventSummaryTree::add(const EventMiniSummary& event)
{
    EventSummaryTree* level = this;
    if (event.sectionPath) {
        for (const SectionPath::Entry& entry : *event.sectionPath) {
            Node* match = nullptr;
            for (Node& node : level->children) {
                // Null for an event node, which is passed over.
                const SectionPath::Entry* existing = node.sectionEntry();
                if (existing && existing->id == entry.id) {
                    match = &node;
                    break;
                }
            }
            if (!match) {
                level->children.append(Node::section(entry, EventSummaryTree()));
                // Taken after the append, which may move the list's nodes in memory.
                match = &level->children.last();
            }
            level = &match->mutableSubtree();
        }
    }
    level->children.append(Node::event(event));
}

size_t qHash(const EventSummaryTree::NodeID& id, size_t seed)
{
    // The variant's index is mixed in, so an event and a section whose identifiers have the same
    // text feed different values to the hash.
    return std::visit([&](const auto& element) { return qHashMulti(seed, id.index(), element); }, id);
}

} // namespace vellumark
