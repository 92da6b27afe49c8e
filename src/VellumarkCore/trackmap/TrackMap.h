#pragma once

#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/trackmap/PositionedTrack.h"
#include "VellumarkCore/trackmap/PositionedTrackGroup.h"
#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vellumark {

class TimelineDocument;
struct FilteringOptions;

// The tree of section groups and tracks that decides on which row each event
// is drawn. Built from the track numbers stored with the events (sort keys
// only: the build closes their gaps), then edited in place; the numbering
// pass writes its order back into a document.
class TrackMap {
public:
    using SectionID = DocumentElementID<Section>;
    using PositionedGroupCallback = std::function<void(const PositionedTrackGroup&)>;
    using PositionedTrackCallback
        = std::function<void(const PositionedTrack&, const std::optional<Section>&)>;
    using PositionedBottomCallback = std::function<void(const PositionedTrackGroupBottom&)>;
    using MakeSection = std::function<Section(const Section&)>;

    // An empty map; the document must outlive it. Build it before use.
    explicit TrackMap(const TimelineDocument& document);

    // The largest group path length of the last build.
    qsizetype maximumGroupDepth = 0;
    bool toplevelSectionsHaveHeadersOnTop = true;
    TrackGroupEntry rootTrackGroup;

    const TimelineDocument& document() const { return *m_document; }

    // Replaces the tree with one built from the document.
    void rebuildTrackMap(const EventFilter& filter, FilteringOptions options, bool packUntrackedEvents);

    // The walk with a running y, in layout points. A callback that throws
    // ends the walk; the exception reaches the caller.
    void walkPositioned(const PositionedGroupCallback& groupTop, const PositionedTrackCallback& track,
        const PositionedBottomCallback& groupBottom) const;

    // The neighbouring section at the same depth in display order, or the
    // nearest shallower one; none at either end.
    std::optional<SectionID> previousSectionID(const TreeIndexPath& path) const;
    std::optional<SectionID> nextSectionID(const TreeIndexPath& path) const;

    // Section edits; failures are logged and leave the tree unchanged.
    bool insertSection(const Section& section, const TreeIndexPath& path);
    void moveSection(const SectionID& id, const TreeIndexPath& destination);
    // Dissolves the groups at the paths into their parents; false (and no
    // change) when a path is empty.
    bool updateGroupsAtPaths(const QList<TreeIndexPath>& paths);
    // The step that divides every leaf below a group into one new subsection
    // per track (one empty subsection for a leaf without tracks).
    TrackGroupEntry::UpdateStep dividingGroup(const MakeSection& makeSection) const;

    // "- {S1 {[E1 E2] [E3]}}": the shown tree, collapsed groups without contents.
    QString debugDescription() const;

private:
    const TimelineDocument* m_document;
};

// The document's events by section, each list in the order the build places
// them: numbered events by number, then the others by start, end, identifier.
EventsBySection sortedEventsBySection(const DocumentElementCollection<Event>& events);

// The section-tree build: the group of a section (none: the root) and of
// every section below it.
TrackGroupEntry buildSectionGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const EventsBySection& eventsBySection, const EventFilter& filter, bool packUntrackedEvents);

// The callbacks that find where the section split command divides the
// section at path `sectionPath` for a pointer at y; both write `point` only
// while it is none.
TrackMap::PositionedGroupCallback splitPointAtGroupTop(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y);
TrackMap::PositionedTrackCallback splitPointAtTrack(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y);

} // namespace vellumark
