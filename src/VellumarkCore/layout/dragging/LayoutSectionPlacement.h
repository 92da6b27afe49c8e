#pragma once

#include "VellumarkCore/layout/placement/SectionInsertionLocation.h"
#include "VellumarkCore/layout/records/PositionedSection.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

namespace vellumark {

class TimelineDocument;
class TrackMap;

// Section edits made on the layout's track map in place, instead of a
// rebuild: placing one section's group and dissolving groups into their
// parents. Committing is the caller's business.
class LayoutSectionPlacement {
public:
    using SectionID = DocumentElementID<Section>;
    using FindPositionedSection = std::function<std::optional<PositionedSection>(const SectionID&)>;

    // The layout state these edits read and change; all must outlive this.
    LayoutSectionPlacement(TrackMap& trackMap, QSet<SectionID>& sectionsBeingMoved,
        FindPositionedSection positionedSection, std::function<void()> invalidateAll);

    // Places the section's group (a new, empty one) at the location; a group
    // it had before is dropped, also when the placement fails. Without a
    // working copy the placement is live: the section counts as being moved
    // and the layout is invalidated. With one it is final: the tree is tidied
    // and the track numbers are written into the copy.
    bool insertSection(
        const Section& section, const SectionInsertionLocation& location, TimelineDocument* workingCopy);

    // Moves the section's group to the location, live: the section counts as
    // being moved and the layout is invalidated. A location the map cannot
    // take is logged and leaves the tree as it was.
    void moveSection(const SectionID& id, const SectionInsertionLocation& location);
    // Ends a live placement or move of the section: it no longer counts as
    // being moved, the tree is tidied and written into the copy (the copy
    // must hold the section).
    void finishMovingSection(const SectionID& id, TimelineDocument& workingCopy);

    // Dissolves the groups of the sections into their parents; sections
    // without a positioned section are skipped. Nothing is invalidated.
    bool dissolveSectionGroups(const QList<SectionID>& ids);

private:
    TrackMap* m_trackMap;
    QSet<SectionID>* m_sectionsBeingMoved;
    FindPositionedSection m_positionedSection;
    std::function<void()> m_invalidateAll;
};

} // namespace vellumark
