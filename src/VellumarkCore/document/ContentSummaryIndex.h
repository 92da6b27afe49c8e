#pragma once

#include <VellumarkCore/document/ContentSummary.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

namespace vellumark {

struct TimeContext;

// The content summary of a whole document and of each of its sections,
// derived from its events and sections and rebuilt as a whole.
struct ContentSummaryIndex {
    using SectionID = DocumentElementID<Section>;

    ContentSummary document;
    // Every section, and every section identifier that an event or a section
    // names although no such section exists.
    QHash<SectionID, ContentSummary> perSection;

    // The section's entry, or the empty summary.
    ContentSummary summary(const SectionID& section) const { return perSection.value(section); }

    // Rebuilds the index from the events and the sections in document order;
    // `sections` also looks a section up by identifier (lookup(id) giving an
    // optional Section), to follow parent links.
    template <class Events, class Sections>
    void update(const Events& events, const Sections& sections, const TimeContext& context)
    {
        *this = {};
        for (const Event& event : events)
            addEvent(event, context);
        passSections(sections);
    }
    // The same from plain lists; a section is found as the first one of the
    // list with that identifier.
    void update(const QList<Event>& events, const QList<Section>& sections, const TimeContext& context);

    bool operator==(const ContentSummaryIndex&) const = default;

private:
    friend class ContentSummaryTracker;

    // The section pass, over an index that holds the figures of the events.
    template <class Sections> void passSections(const Sections& sections)
    {
        SectionPass pass(*this, [&](const SectionID& id) -> ParentStep {
            const std::optional<Section> section = sections.lookup(id);
            return section ? ParentStep { true, section->parentID } : ParentStep {};
        });
        for (const Section& section : sections)
            pass.add(section);
        pass.finish();
    }

    // What following a parent link found: whether the section exists, and
    // its parent when it has one.
    struct ParentStep {
        bool found = false;
        std::optional<SectionID> parent;
    };

    // Hands each section's own figures to all its ancestors and to the
    // document summary. Sections are gathered by add and settled by finish,
    // each ancestor once, children before parents: the cost is linear in the
    // sections however deep they nest. A parent cycle (a damaged document)
    // gives each of its sections the figures of every other one and of all
    // that hangs below the cycle, as a walk up from each section that stops
    // where it has been would.
    class SectionPass {
    public:
        SectionPass(ContentSummaryIndex& index, std::function<ParentStep(const SectionID&)> parentOf);
        void add(const Section& section);
        void finish();

    private:
        ContentSummaryIndex& m_index;
        std::function<ParentStep(const SectionID&)> m_parentOf;
        QList<std::pair<SectionID, std::optional<SectionID>>> m_sections;
    };

    void addEvent(const Event& event, const TimeContext& context);
};

} // namespace vellumark
