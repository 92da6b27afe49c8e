#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/DocumentElementIDPair.h"
#include "VellumarkCore/elements/ElementPath.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"
#include "VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h"
#include "VellumarkCore/trackmap/TrackEntry.h"
#include "VellumarkCore/trackmap/TreeIndexPath.h"

#include <ReZerere/values/SharedEnumerations.h>

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace vellumark {

class EventFilter;
struct TrackGroupEntry;

using TrackList = QList<TrackEntry>;
using TrackGroupList = std::vector<TrackGroupEntry>;
using EventsBySection = QHash<std::optional<DocumentElementID<Section>>, QList<Event>>;
// Events by section as references into a collection, valid while it is unchanged.
using EventReferencesBySection = QHash<std::optional<DocumentElementID<Section>>, std::vector<const Event*>>;

// What a group holds: tracks (a leaf; possibly none) or one subgroup per
// child section.
// A list of subgroups is shared between copies of the contents and copied
// (one level: its groups share theirs in turn) on the first write through
// a copy, so a copy of a whole tree costs nothing and an edit rewrites only
// the lists on the path to its change. A pointer to a list got for writing
// stays valid until the contents are copied and written again.
// A tree may be as deep as a document's sections nest (tens of thousands of
// levels in a hostile file), so comparing and destroying contents walk the
// tree with a list of pending lists instead of recursing per level.
struct TrackGroupContents {
    using SharedGroupList = std::shared_ptr<TrackGroupList>;
    // Default-constructed, the variant holds an empty track list. A list of
    // subgroups left null by a move reads as an empty one.
    std::variant<TrackList, SharedGroupList> value;

    TrackGroupContents() = default;
    explicit TrackGroupContents(TrackList list);
    explicit TrackGroupContents(TrackGroupList list);
    TrackGroupContents(const TrackGroupContents& other) = default;
    TrackGroupContents(TrackGroupContents&& other) noexcept = default;
    TrackGroupContents& operator=(const TrackGroupContents& other);
    TrackGroupContents& operator=(TrackGroupContents&& other) noexcept;
    ~TrackGroupContents();

    // Defined below TrackGroupEntry, which they need complete.
    static TrackGroupContents tracks(TrackList list = {});
    static TrackGroupContents subgroups(TrackGroupList list);

    bool holdsTracks() const { return value.index() == 0; }
    bool holdsSubgroups() const { return value.index() == 1; }
    // Null when the contents are of the other kind.
    const TrackList* trackList() const { return std::get_if<TrackList>(&value); }
    TrackList* trackList()
    {
        noteWrite();
        return std::get_if<TrackList>(&value);
    }
    const TrackGroupList* subgroupList() const;
    // For writing: a list shared with a copy is copied first.
    TrackGroupList* subgroupList();
    // Replaces the contents with an empty list of subgroups, this one's own.
    TrackGroupList& emplaceSubgroups();
    // Whether both hold the same list of subgroups (not a copy of it).
    bool sharesSubgroupsWith(const TrackGroupContents& other) const;

    // How often contents of any tree were got for writing or replaced on
    // this thread: a reader that notes the count and later finds it
    // unchanged knows that no tree was written meanwhile. Counted
    // generously (a write access that only reads counts too).
    static std::uint64_t writesOnThisThread() { return s_writes; }

    bool operator==(const TrackGroupContents& other) const;

private:
    static void noteWrite() { ++s_writes; }
    static inline thread_local std::uint64_t s_writes = 0;
};

// The numbers a document stores the rows of a tree's leaves under, by the
// leaf's section (none: the root of a document without sections), one per
// row of its track list; `unstoredRow` for a row whose events it does not
// store as one row under one number.
using StoredRowNumbers = QHash<std::optional<DocumentElementID<Section>>, std::vector<std::int64_t>>;
inline constexpr std::int64_t unstoredRow = std::numeric_limits<std::int64_t>::min();
// The shown rows of a tree that hold events a drag took, by the address of
// their visible lists: meaningful while that tree holds the lists.
using DraggedRowLists = QSet<const PositionableEvent*>;

// Where the section split command divides a group: the first subgroup or
// the first track that goes to the new section.
struct SplitPoint {
    enum class Kind { beforeSubgroup, beforeTrack };
    Kind kind = Kind::beforeTrack;
    qsizetype index = 0;

    static SplitPoint beforeSubgroup(qsizetype i) { return { Kind::beforeSubgroup, i }; }
    static SplitPoint beforeTrack(qsizetype i) { return { Kind::beforeTrack, i }; }
    bool operator==(const SplitPoint&) const = default;
};

// One section's group of the track map (the root group stands for the
// document). A value: an edit rewrites the groups on the path to the change
// and shares the track lists of all others.
struct TrackGroupEntry {
    using SectionID = DocumentElementID<Section>;
    using EventID = DocumentElementID<Event>;
    using GroupCallback = std::function<void(const TrackGroupEntry&, const TreeIndexPath&)>;
    using TrackCallback = std::function<void(
        const TrackEntry&, qsizetype index, const TreeIndexPath& groupPath, const std::optional<Section>&)>;
    using SectionPlacement
        = std::function<void(const SectionID&, const std::optional<SectionID>& parent, std::int64_t number)>;
    using EventPlacement
        = std::function<void(const EventID&, const std::optional<SectionID>& section, std::int64_t number)>;
    // A leaf's track with its number; the leaf's section none for the root.
    using TrackPlacement
        = std::function<void(const TrackEntry&, const std::optional<Section>& leaf, std::int64_t number)>;
    using UpdateStep = std::function<TrackGroupEntry(const TrackGroupEntry&)>;

    // None only for the root.
    std::optional<Section> section = std::nullopt;
    bool hideIfEmpty = false;
    // Put into the tree by a section edit since the last build.
    bool placedSinceLastBuild = false;
    TrackGroupContents contents = {};

    // The group of one section from its children's groups, or, for a leaf,
    // from its events: numbered events by number (gaps closed), then the
    // others, each in a track of its own or packed first-fit.
    static TrackGroupEntry buildTracks(const std::optional<Section>& section,
        const ElementPath<Section>& path, TrackGroupList subgroups, qsizetype& maximumDepth,
        bool hideIfEmpty, const EventsBySection& eventsBySection, const EventFilter& filter,
        bool packUntrackedEvents);
    // The same group from the events by reference, each list sorted as
    // sortedEventReferencesBySection sorts it. Each event is matched once and
    // copied once; a track whose events all match shares its assigned list
    // as its visible one. With trackEvents, a leaf also gives each track's
    // events by reference, in track order.
    static TrackGroupEntry buildTracks(const std::optional<Section>& section,
        const ElementPath<Section>& path, TrackGroupList subgroups, qsizetype& maximumDepth,
        bool hideIfEmpty, const EventReferencesBySection& eventsBySection, const EventFilter& filter,
        bool packUntrackedEvents, std::vector<std::vector<const Event*>>* trackEvents = nullptr);

    // The group at a path below this one; none past a leaf or out of range.
    std::optional<TrackGroupEntry> groupAtPath(const TreeIndexPath& path) const;

    // Whether the walks show the group: a leaf by its own rows, a parent by
    // whether any group below it shows. Looks through the subtree; a walk
    // over the whole tree asks GroupVisibility instead.
    bool isVisible() const;
    NestingStatus nestingStatus() const;
    bool isOpen() const { return !section || section->state == Section::State::normal; }
    qsizetype trackCount() const;

    // The walk in screen order. A callback that throws ends the walk; the
    // exception reaches the caller.
    void walkTrackMap(const TreeIndexPath& path, const GroupCallback& groupTop, const TrackCallback& track,
        const GroupCallback& groupBottom) const;

    // The numbering pass: one increasing number per section and per track in
    // display order, a section's just before its contents'. Returns the next
    // free number.
    std::int64_t visitTracks(
        std::int64_t start, const SectionPlacement& sectionPlaced, const EventPlacement& eventPlaced) const;
    // The same pass, a track at a time.
    std::int64_t visitTrackRows(
        std::int64_t start, const SectionPlacement& sectionPlaced, const TrackPlacement& trackPlaced) const;

    // Section edits. Failures are logged and answer none or leave the group
    // unchanged.
    std::optional<TrackGroupEntry> insertGroup(const TrackGroupEntry& group, const TreeIndexPath& path) const;
    // (the section's group, this group without it, the path it had)
    std::optional<std::tuple<TrackGroupEntry, TrackGroupEntry, TreeIndexPath>> findSection(
        const SectionID& id) const;
    TrackGroupEntry update(const TreeIndexPath& path, const UpdateStep& step) const;
    TrackGroupEntry mergingSubgroups(const QList<TreeIndexPath>& childPaths) const;
    TrackGroupEntry splittingContents(const SplitPoint& point, TrackGroupContents& removed) const;

    // Puts the events whose dates changed (resize, nudge) back into their
    // shown tracks, or into a new track right above when they now collide
    // under the policy. The map of new values is keyed by event identifier.
    // With `rows` (the rows of this tree the changed events were taken from,
    // each event shown in one row only), only those rows are searched for
    // them; the result is the same.
    TrackGroupEntry rebuildingTracks(const QHash<EventID, PositionableEvent>& changes,
        EventInjectionTrackPolicy policy, const QSet<DocumentElementIDPair<Event>>& allowedOverlaps,
        const DraggedRowLists* rows = nullptr) const;
    // The same edit of this group in place: no group is copied.
    void rebuildTracks(const QHash<EventID, PositionableEvent>& changes, EventInjectionTrackPolicy policy,
        const QSet<DocumentElementIDPair<Event>>& allowedOverlaps, const DraggedRowLists* rows = nullptr);
    // The same with the new values by reference, each valid for the call:
    // a nudge of thousands of events copies each once, into its row.
    void rebuildTracks(const QHash<EventID, const PositionableEvent*>& changes,
        EventInjectionTrackPolicy policy, const QSet<DocumentElementIDPair<Event>>& allowedOverlaps,
        const DraggedRowLists* rows = nullptr);

    // "S1 {[E1 E2] [E3]}" ("-" for the root): shown tracks, visible subgroups.
    QString debugDescription() const;

    bool operator==(const TrackGroupEntry&) const = default;
};

inline TrackGroupContents::TrackGroupContents(TrackList list)
    : value(std::move(list))
{
}

inline TrackGroupContents::TrackGroupContents(TrackGroupList list)
    : value(std::make_shared<TrackGroupList>(std::move(list)))
{
}

inline TrackGroupContents TrackGroupContents::tracks(TrackList list)
{
    return TrackGroupContents(std::move(list));
}

inline TrackGroupContents TrackGroupContents::subgroups(TrackGroupList list)
{
    return TrackGroupContents(std::move(list));
}

// Which groups of a tree the walks show, found for the whole tree in one pass
// from the leaves up: asking each group in turn would look through its
// subtree once per level above it.
class GroupVisibility {
public:
    explicit GroupVisibility(const TrackGroupEntry& root);
    // For a group of the tree the visibility was found for.
    bool isVisible(const TrackGroupEntry& group) const;

private:
    // The parents' answers; a leaf answers for itself.
    QHash<const TrackGroupEntry*, bool> m_parents;
};

// Calls leaf(group, path) for each leaf of the tree at root (root itself
// when it is one) in order, path kept as the leaf's, and passes over the
// subtree of every group below the root that skip(group) answers true for.
// Keeps its own stack of levels: a tree may be as deep as sections nest.
// Leaves may be written (Group non-const), never the lists of subgroups.
template <class Group, class Skip, class Leaf>
void forEachLeafGroup(Group& root, TreeIndexPath& path, const Skip& skip, const Leaf& leaf)
{
    struct Level {
        Group* group;
        std::size_t next = 0;
    };
    const qsizetype rootDepth = path.count();
    std::vector<Level> levels { { &root } };
    while (!levels.empty()) {
        Level& level = levels.back();
        auto* subgroups = level.group->contents.subgroupList();
        if (!subgroups) {
            leaf(*level.group, std::as_const(path));
        } else if (level.next < subgroups->size()) {
            const std::size_t i = level.next++;
            Group& child = (*subgroups)[i];
            if (!skip(child)) {
                path.indexes.append(qsizetype(i));
                levels.push_back({ &child });
            }
            continue;
        }
        levels.pop_back();
        if (path.count() > rootDepth)
            path.indexes.removeLast();
    }
}

// Calls leaf(group) for each leaf of the groups the walks show, in order;
// the subtrees of hidden sections and of sections that show nothing are
// passed over. Visibility is found once for the whole tree.
template <class Leaf> void forEachVisibleLeafGroup(TrackGroupEntry& root, const Leaf& leaf)
{
    // The tree takes its own copy of every list it shares before the
    // visibility is found: the leaves written are then the groups it was
    // found for.
    TreeIndexPath all;
    forEachLeafGroup(
        root, all, [](const TrackGroupEntry&) { return false; }, [](TrackGroupEntry&, const TreeIndexPath&) {});
    const GroupVisibility visibility(root);
    const auto hidden
        = [&](const TrackGroupEntry& group) { return group.section && !visibility.isVisible(group); };
    if (hidden(root))
        return;
    TreeIndexPath path;
    forEachLeafGroup(root, path, hidden, [&](TrackGroupEntry& group, const TreeIndexPath&) { leaf(group); });
}

// Whether an unnumbered event may not join a track holding another when the
// build packs events: their days overlap (ends exclusive), or both are point
// events on one day. Other placements (insertion, dragging) have rules of
// their own.
bool conflictsWhenPacking(const PositionableEvent& candidate, const PositionableEvent& assigned);

// Whether events put into a track (inserted, resized, moved a row) collide
// with it: two spans whose days overlap (ends exclusive) or two point events
// on one day. A point and a span never collide, so a point event may sit on a
// span's row.
bool conflictsWhenInserting(const PositionableEvent& a, const PositionableEvent& b);

// Whether a dragged event already overlapped a row neighbour when its drag
// began: the days overlap (ends exclusive), or both are point events on one
// day; a point strictly inside a span counts.
bool overlapsWhenDragBegins(const PositionableEvent& dragged, const PositionableEvent& neighbour);

// Whether any of the new events collides (conflictsWhenInserting) with an
// event of the track, skipping the track's events of the same identifier or
// in `ignoredIDs` and the allowed pairs.
bool eventGroupOverlaps(const QList<PositionableEvent>& newEvents,
    const QList<PositionableEvent>& trackEvents, const QSet<DocumentElementID<Event>>& ignoredIDs,
    const QSet<DocumentElementIDPair<Event>>& allowedPairs);

} // namespace vellumark
