#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/filter/EventFilter.h>

#include <QHash>
#include <QList>

#include <cstdint>
#include <optional>

namespace vellumark {

class LocalizedWeightBits;

// The signature of an event's texts (title, notes and tags together), made
// ahead by `madeBy`: a text criterion rules the event out by it, without
// reading the texts, when a weight of the searched word is not among them.
struct EventTextBits {
    std::uint64_t bits = 0;
    const LocalizedWeightBits* madeBy = nullptr;
};

// Whether the event matches the filter. `sections` holds the event's own
// section and all its ancestors, in any order; without a list the two section
// criteria never match. Reads only its arguments, so it runs on any thread.
bool eventMatches(
    const Event& event, const EventFilter& filter, const std::optional<QList<Section>>& sections);
// Whether the signature of the event's texts alone shows that the event does
// not match: a text criterion it must meet looks for a weight they lack.
bool eventCannotMatch(const EventFilter& filter, const EventTextBits& textBits);

// The event's section followed by its ancestors, as far as they exist: empty
// for an event without section or with one that does not exist. The walk
// stops where the chain of parents loops back (a damaged document).
QList<Section> sectionChain(const std::optional<DocumentElementID<Section>>& sectionID,
    const QHash<DocumentElementID<Section>, Section>& sectionsByID);
QList<Section> sectionChain(const std::optional<DocumentElementID<Section>>& sectionID,
    const DocumentElementCollection<Section>& sections);

// The events that match, in section-tree order: the matching events without
// section first, then, for each top-level section in order, its matching
// events followed by those of its subsections, pre-order. Events whose
// section chain does not reach a top-level section are left out.
QList<Event> eventsMatching(const EventFilter& filter, const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections);

} // namespace vellumark
