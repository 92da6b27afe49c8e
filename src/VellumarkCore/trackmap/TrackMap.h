#pragma once

#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/layout/dragging/DragClipping.h"
#include "VellumarkCore/layout/placement/NewEventVerticalPlacement.h"
#include "VellumarkCore/trackmap/PositionedTrack.h"
#include "VellumarkCore/trackmap/PositionedTrackGroup.h"
#include "VellumarkCore/trackmap/TrackGroupEntry.h"
#include "VellumarkCore/trackmap/TrackMapInsertions.h"

#include <Platform/geometry/Point.h>
#include <ReZerere/values/SharedEnumerations.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

class TimelineDocument;
struct FilteringOptions;
struct LeafShownRowCounts;

// Where a drag clipping took its events from: the rows that gave events.
// Serves an edit of the tree they were taken from, before any other edit.
struct DraggedRows {
    DraggedRowLists lists;
};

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
    using PositionedTrackRefCallback
        = std::function<void(const PositionedTrackRef&, const std::optional<Section>&)>;
    using MakeSection = std::function<Section(const Section&)>;
    using EventID = DocumentElementID<Event>;
    using EventIDPair = DocumentElementIDPair<Event>;
    using EventGroup = QList<PositionableEvent>;
    using Insertions = TrackMapInsertions;
    // Paths to leaf groups by section (none: the root of a document without sections).
    using LeafPaths = QHash<std::optional<SectionID>, std::vector<std::size_t>>;

    // An empty map; the document must outlive it. Build it before use.
    explicit TrackMap(const TimelineDocument& document);

    // The largest group path length of the last build.
    qsizetype maximumGroupDepth = 0;
    bool toplevelSectionsHaveHeadersOnTop = true;
    TrackGroupEntry rootTrackGroup;

    const TimelineDocument& document() const { return *m_document; }

    // Replaces the tree with one built from the document. While the
    // document is as the last build found it, with the same packing, only
    // the events' matches are looked at again: the rows are those built.
    void rebuildTrackMap(const EventFilter& filter, FilteringOptions options, bool packUntrackedEvents);
    // Makes ahead what the rebuilds that only match events again need of the
    // last build, while the document is as that build found it (a filter
    // field readies it as it appears): the order the events are matched in
    // and the signatures of their texts in the current default locale, then
    // the search keys of the texts that need collating, until the deadline; true once all is made (or nothing
    // is to make). A refilter meanwhile uses what is made.
    bool prepareRefilters(
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) const;
    // Applies a change of events (old and new versions, matched by
    // identifier; the document's current versions of the new ones) to the
    // tree as the last build (unfiltered) and the changes since left it,
    // dropping edits of the tree made meanwhile (a drag, a section move),
    // as a rebuild would: events that keep section, track and days take their
    // new versions where they stand; events that move, come or go leave
    // their tracks (a track left empty goes) and are put where a build
    // would put them. Only the track lists that change are written, so a
    // rebuild gives the same tree. False, and nothing changed, when the
    // change does not match the document; the caller rebuilds.
    bool replaceEventsInPlace(const QList<Event>& oldEvents, const QList<Event>& newEvents);
    // The same for the lists of a committed change.
    bool replaceEventsInPlace(const DocumentElementCollection<Event>::List& oldEvents,
        const DocumentElementCollection<Event>::List& newEvents);
    // Whether the last change applied in place moved, added or removed events.
    bool lastReplacementMovedEvents() const { return m_lastReplacementMoved; }
    // How many builds the map has had, and whether the tree is as the last
    // one left it (with events replaced in place since): together they tell
    // a reader of the tree whether its rows are still those it walked.
    std::uint64_t buildCount() const { return m_buildCount; }
    bool isAsBuilt() const { return rootTrackGroup == m_lastBuilt; }
    // Where the leaves of the tree were when last looked for, by section.
    const LeafPaths& knownLeafPaths() const { return m_leafPaths; }
    // The leaves (paths, in walk order) that the writes since a reader
    // noted TrackGroupContents::writesOnThisThread() may have changed, when
    // the map knows them all: event insertions report the leaves they
    // visit, a drag's press those whose rows it keeps. None after any other
    // write of a tree since (or one older than the map remembers), or an
    // insertion that made a leaf show or cease to.
    std::optional<std::vector<TreeIndexPath>> leavesWrittenSince(std::uint64_t writes) const;

    // The numbering of the tree as it is now was written into a working copy
    // holding `eventCount` events, every event of the tree among them
    // (TrackWriteBack): each leaf's rows and each section under the numbers
    // given. The record serves the change that commits that copy, and only
    // it: the next change forgets it.
    void noteNumbersWritten(
        qsizetype eventCount, StoredRowNumbers rowNumbers, QHash<SectionID, std::int64_t> sectionNumbers);
    void forgetWrittenNumbers() { m_written.reset(); }
    // Takes the tree whose numbers the committed change holds as the build
    // of the document (as a rebuild would give it) instead of building it:
    // only the rows the edit rewrote and the events the change names are
    // read, the rows it did not touch are kept as they are. False, and
    // nothing changed, when the change is not the commit of those numbers
    // or a build would give another tree; the caller builds. Forgets the
    // record either way.
    bool adoptWrittenTree(const DocumentElementCollection<Event>::Change& eventChange,
        const DocumentElementCollection<Section>::Change& sectionChange);

    // A tree whose rows the document, as it is now, stores with numbers,
    // where the map's tree still shares them, and the numbers of its rows
    // that hold the events of one number: the last tree adopted, under the
    // numbers its write-back gave (changes applied in place since rewrote
    // every row holding an event they name), or the tree of the last build
    // of the document as it is, whose stored numbers order its rows.
    struct StoredRows {
        const TrackGroupEntry& tree;
        const StoredRowNumbers* numbers = nullptr;
    };
    // None when the map cannot tell (an edit since the build, or a change
    // it was not given).
    std::optional<StoredRows> storedRows() const;

    // The walk with a running y, in layout points. A callback that throws
    // ends the walk; the exception reaches the caller.
    void walkPositioned(const PositionedGroupCallback& groupTop, const PositionedTrackCallback& track,
        const PositionedBottomCallback& groupBottom) const;
    // The same walk, handing out each row in place rather than a copy.
    void walkPositionedInPlace(const PositionedGroupCallback& groupTop,
        const PositionedTrackRefCallback& track, const PositionedBottomCallback& groupBottom) const;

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
    // per track (one empty subsection for a leaf without tracks); the root
    // of a document without sections divides into top-level sections.
    TrackGroupEntry::UpdateStep dividingGroup(const MakeSection& makeSection) const;

    // Event insertion: puts each group of events into one row, the first at
    // the placement and the following ones into the shown rows below it,
    // without moving the rows already there. Old copies of the events leave
    // their rows (which stay, if emptied, until tidyGroups). What cannot be
    // placed ends as new rows after the last leaf group the walk passed.
    void insertEvents(const QList<EventGroup>& eventGroups, const NewEventVerticalPlacement& placement,
        bool keepInSection, EventInjectionTrackPolicy trackPolicy, const QSet<EventIDPair>& allowedOverlaps);
    // The same insertion of a drag's rows (empty rows included), under its
    // policy and with its initial overlaps allowed. `filledRows`: the
    // clipping's DragClipping::filledRows, when the caller has them.
    void insertDraggedEvents(const DragClipping& clipping, const NewEventVerticalPlacement& placement,
        bool keepInSection, const std::vector<qsizetype>* filledRows = nullptr);
    // The group with the recorded insertions of its leaf groups applied.
    static TrackGroupEntry applyInsertions(const TrackGroupEntry& group, const TreeIndexPath& path,
        const QSet<EventID>& insertedIDs, const QHash<TreeIndexPath, Insertions>& insertions);

    // Track updates while events are dragged, resized, nudged or moved.

    // The drag state of the shown events among `ids`, one row per shown
    // track from the first holding one of them to the last. With `rows`,
    // also where they came from.
    DragClipping dragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
        std::optional<HorizontalOrVertical> dragDirectionConstraint, Point anchor, double anchorYOffset,
        double snapRadius, DraggedRows* rows = nullptr) const;
    // Marks the shown rows holding these events to stay while they are away.
    void keepTracksOfEvents(const QList<EventID>& ids);
    // Notes where the events stand now, as an insertion of them notes where
    // it leaves them: the first insertion of a drag then looks for them only
    // in the rows that hold them rather than in every row of the map.
    void notePlacesOfEvents(const QList<EventID>& ids);
    // Both of the above in one look at each track.
    void keepAndNotePlacesOfEvents(const QList<EventID>& ids);
    // Marks, in place, every track of a visible group that holds one of the
    // events to stay even when emptied; marks already set stay.
    void keepTracksHoldingEvents(const QList<EventID>& ids);
    // Moves the events one shown row up or down, across group boundaries.
    void moveEventsVertically(QSet<EventID> ids, UpOrDown direction, EventInjectionTrackPolicy trackPolicy);
    // Ends an edit: drops shown rows left without events, clears keep marks.
    void tidyGroups();

    // "- {S1 {[E1 E2] [E3]}}": the shown tree, collapsed groups without contents.
    QString debugDescription() const;

private:
    struct BuildReuse;

    template <class Events> bool replaceEventsInPlaceOf(const Events& oldEvents, const Events& newEvents);

    const TimelineDocument* m_document;
    // What the last build leaves for the next one on the same document
    // contents: its rows and, for each, the events by reference.
    std::shared_ptr<const BuildReuse> m_reuse;
    // The tree as the last build made it, and whether that build had no
    // filter: an edit of the tree since (section edits, drags) rules out
    // updating it in place.
    TrackGroupEntry m_lastBuilt;
    bool m_lastBuildUnfiltered = false;
    std::uint64_t m_buildCount = 0;
    bool m_lastReplacementMoved = false;
    // What the last event insertion left: the events it put in, and the
    // leaves holding them (in walk order), each with the tracks it put them
    // in and its track list as it left it (shared, so a list still stored
    // there is unchanged; the next insertion lets go of each before writing
    // that leaf). The next insertion of the same events visits only these
    // leaves and those it puts events into, not every leaf of the map: no
    // other leaf holds them while the tree is the one the record was made
    // of (the edits that move events between leaves forget the record, and
    // a tree put in place of this one has another list of top groups).
    struct LastInsertion {
        QSet<EventID> ids;
        // The events in the order the insertion took them (none for places
        // noted without an insertion).
        QList<EventID> order;
        // The root's list of subgroups when the record was made (not held,
        // so that writing it copies nothing); none for a root that is a leaf.
        std::weak_ptr<TrackGroupList> root;
        struct Leaf {
            TreeIndexPath path;
            TrackList tracks;
            std::vector<qsizetype> holding;
        };
        std::vector<Leaf> leaves;
    };
    std::optional<LastInsertion> m_lastInsertion;
    // How many rows each leaf shows, as the last insertion's walk found them
    // and its leaf pass left them: the next walk passes over the rows it
    // takes nothing from without reading them. A copy of the map starts
    // without it.
    struct ShownRowCache {
        std::shared_ptr<LeafShownRowCounts> counts;
        ShownRowCache() = default;
        ShownRowCache(const ShownRowCache&) { }
        ShownRowCache(ShownRowCache&&) noexcept = default;
        ShownRowCache& operator=(const ShownRowCache&)
        {
            counts.reset();
            return *this;
        }
        ShownRowCache& operator=(ShownRowCache&&) noexcept = default;
    };
    ShownRowCache m_shownRows;
    // The leaves each of the last few insertions visited, with the counts
    // of writes before and after it; each follows the one before with no
    // write between.
    struct WrittenLeaves {
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        std::vector<TreeIndexPath> leaves;
    };
    std::vector<WrittenLeaves> m_writtenLeaves;
    void noteLeavesWritten(std::uint64_t from, std::vector<TreeIndexPath> leaves);
    class LeafInsertions;
    template <class Groups>
    void insertGroups(const Groups& groups, const NewEventVerticalPlacement& placement, bool keepInSection,
        EventInjectionTrackPolicy trackPolicy, const QSet<EventIDPair>& allowedOverlaps);
    // Lets go of the tree of a build record the document has moved on from,
    // which no build reads again: while it holds the tree's lists, an edit
    // of them copies them. The rest of the record goes at the next build.
    void releaseStaleBuildTree();
    // Notes where the leaves of the tree just built are, for the first
    // change applied in place (which otherwise walks the tree to find them).
    void noteLeafPaths();
    // The tree whose numbers were last written, the build it came from, the
    // working copy's event count then and the numbers written.
    struct WrittenNumbers {
        TrackGroupEntry tree;
        TrackGroupEntry lastBuilt;
        std::uint64_t buildCount = 0;
        qsizetype eventCount = 0;
        StoredRowNumbers rowNumbers;
        QHash<SectionID, std::int64_t> sectionNumbers;
    };
    std::optional<WrittenNumbers> m_written;
    // The tree last adopted, with the document's generation that stores
    // its numbers; holding its lists keeps their addresses for no other.
    struct StoredNumbers {
        TrackGroupEntry tree;
        std::uint64_t generation = 0;
        StoredRowNumbers numbers;
    };
    std::optional<StoredNumbers> m_storedNumbers;
    // Where the leaves of the tree were when it was last walked for them;
    // a path is checked before it is used, so a tree edited since costs a
    // walk, never a wrong leaf.
    LeafPaths m_leafPaths;
};

// The document's events by section, each list in the order the build places
// them: numbered events by number, then the others by start, end, identifier.
EventsBySection sortedEventsBySection(const DocumentElementCollection<Event>& events);
// The same lists by reference into the collection, valid while it is unchanged.
EventReferencesBySection sortedEventReferencesBySection(const DocumentElementCollection<Event>& events);

// The section-tree build: the group of a section (none: the root) and of
// every section below it.
TrackGroupEntry buildSectionGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const EventsBySection& eventsBySection, const EventFilter& filter, bool packUntrackedEvents);
// The same build from the events by reference (what the map's rebuild uses).
TrackGroupEntry buildSectionGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const EventReferencesBySection& eventsBySection, const EventFilter& filter, bool packUntrackedEvents);

// The callbacks that find where the section split command divides the
// section at path `sectionPath` for a pointer at y; both write `point` only
// while it is none.
TrackMap::PositionedGroupCallback splitPointAtGroupTop(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y);
TrackMap::PositionedTrackCallback splitPointAtTrack(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y);

} // namespace vellumark
