#pragma once

#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/elements/Section.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace vellumark {

class DocumentCheckProblemHandling;

// A break in the section tree found by fixupSectionTree.
struct SectionTreeProblem {
    enum class Kind : std::uint8_t { orphanedSection, containmentCycle };
    using ID = DocumentElementID<Section>;

    Kind kind = Kind::orphanedSection;
    // The missing parent of an orphaned section.
    std::optional<ID> parentID;
    ID sectionID;

    static SectionTreeProblem orphanedSection(const ID& parent, const ID& section)
    {
        return { Kind::orphanedSection, parent, section };
    }
    static SectionTreeProblem containmentCycle(const ID& section)
    {
        return { Kind::containmentCycle, std::nullopt, section };
    }

    bool operator==(const SectionTreeProblem&) const = default;
};

// Makes the sections a tree again, mending as little as possible: each
// section whose parent does not exist becomes top-level (its subsections stay
// below it), then each cycle of parent links is broken at one link, that of
// the cycle's section that comes first in collection order. Sections that
// merely hang below a cycle keep their parents. Every mend is an error
// reported through the handler; the sections change only when it repairs.
// The problems come orphans first, then cycles, each in collection order.
QList<SectionTreeProblem> fixupSectionTree(
    DocumentElementCollection<Section>& sections, DocumentCheckProblemHandling& problemHandler);

} // namespace vellumark
