#include "VellumarkCore/trackmap/TrackGroupEntry.h"
#include "VellumarkCore/trackmap/EventGroupOverlaps.h"

#include "VellumarkCore/filter/EventFilterEvaluation.h"

#include <ReZerere/logging/Log.h>

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

// Whether two groups agree on everything but their contents.
bool sameOwnFields(const TrackGroupEntry& a, const TrackGroupEntry& b)
{
    return a.section == b.section && a.hideIfEmpty == b.hideIfEmpty
        && a.placedSinceLastBuild == b.placedSinceLastBuild;
}

} // namespace

const TrackGroupList* TrackGroupContents::subgroupList() const
{
    const SharedGroupList* shared = std::get_if<SharedGroupList>(&value);
    if (!shared)
        return nullptr;
    static const TrackGroupList none;
    return *shared ? shared->get() : &none;
}

TrackGroupList* TrackGroupContents::subgroupList()
{
    noteWrite();
    SharedGroupList* shared = std::get_if<SharedGroupList>(&value);
    if (!shared)
        return nullptr;
    if (!*shared)
        *shared = std::make_shared<TrackGroupList>();
    else if (shared->use_count() > 1)
        *shared = std::make_shared<TrackGroupList>(**shared);
    return shared->get();
}

TrackGroupList& TrackGroupContents::emplaceSubgroups()
{
    noteWrite();
    // The old contents go through the destructor's flat walk.
    TrackGroupContents old;
    old.value.swap(value);
    return *value.emplace<SharedGroupList>(std::make_shared<TrackGroupList>());
}

bool TrackGroupContents::sharesSubgroupsWith(const TrackGroupContents& other) const
{
    const SharedGroupList* a = std::get_if<SharedGroupList>(&value);
    const SharedGroupList* b = std::get_if<SharedGroupList>(&other.value);
    return a && b && *a && *a == *b;
}

TrackGroupContents& TrackGroupContents::operator=(const TrackGroupContents& other)
{
    if (this != &other)
        *this = TrackGroupContents(other);
    return *this;
}

TrackGroupContents& TrackGroupContents::operator=(TrackGroupContents&& other) noexcept
{
    if (this == &other)
        return *this;
    noteWrite();
    // The old contents go through the destructor's flat walk.
    TrackGroupContents old;
    old.value.swap(value);
    value = std::move(other.value);
    return *this;
}

TrackGroupContents::~TrackGroupContents()
{
    SharedGroupList* shared = std::get_if<SharedGroupList>(&value);
    if (!shared || !*shared)
        return;
    // A list this holds alone is emptied of its groups' lists before it
    // goes, so no destructor below this one has more than one level to
    // destroy; a list another tree still holds is only let go of.
    std::vector<SharedGroupList> pending;
    pending.push_back(std::move(*shared));
    while (!pending.empty()) {
        const SharedGroupList list = std::move(pending.back());
        pending.pop_back();
        if (list.use_count() != 1)
            continue;
        for (TrackGroupEntry& group : *list) {
            if (SharedGroupList* children = std::get_if<SharedGroupList>(&group.contents.value); children && *children)
                pending.push_back(std::move(*children));
        }
    }
}

bool TrackGroupContents::operator==(const TrackGroupContents& other) const
{
    std::vector<std::pair<const TrackGroupContents*, const TrackGroupContents*>> pending { { this, &other } };
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->value.index() != b->value.index())
            return false;
        if (const TrackList* tracks = a->trackList()) {
            if (*tracks != *b->trackList())
                return false;
            continue;
        }
        // A shared list is equal to itself without a look inside.
        if (a->sharesSubgroupsWith(*b))
            continue;
        const TrackGroupList& left = *a->subgroupList();
        const TrackGroupList& right = *b->subgroupList();
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!sameOwnFields(left[i], right[i]))
                return false;
            pending.push_back({ &left[i].contents, &right[i].contents });
        }
    }
    return true;
}

bool conflictsWhenPacking(const PositionableEvent& candidate, const PositionableEvent& assigned)
{
    if (candidate.date < assigned.end && assigned.date < candidate.end)
        return true;
    return candidate.isPoint() && assigned.isPoint() && candidate.date == assigned.date;
}

bool conflictsWhenInserting(const PositionableEvent& a, const PositionableEvent& b)
{
    if (a.isPoint() != b.isPoint())
        return false;
    if (a.isPoint())
        return a.date == b.date;
    return a.date < b.end && b.date < a.end;
}

bool overlapsWhenDragBegins(const PositionableEvent& dragged, const PositionableEvent& neighbour)
{
    if (dragged.date < neighbour.end && neighbour.date < dragged.end)
        return true;
    return dragged.isPoint() && neighbour.isPoint() && dragged.date == neighbour.date;
}

bool eventGroupOverlaps(const QList<PositionableEvent>& newEvents,
    const QList<PositionableEvent>& trackEvents, const QSet<DocumentElementID<Event>>& ignoredIDs,
    const QSet<DocumentElementIDPair<Event>>& allowedPairs)
{
    return eventGroupOverlapsUnless(newEvents, trackEvents, ignoredIDs,
        [&](const DocumentElementID<Event>& a, const DocumentElementID<Event>& b) {
            return allowedPairs.contains({ a, b });
        });
}

TrackGroupEntry TrackGroupEntry::buildTracks(const std::optional<Section>& section,
    const ElementPath<Section>& path, TrackGroupList subgroups, qsizetype& maximumDepth,
    bool hideIfEmpty, const EventsBySection& eventsBySection, const EventFilter& filter,
    bool packUntrackedEvents)
{
    maximumDepth = std::max(maximumDepth, path.count());
    TrackGroupEntry group { section, hideIfEmpty, false, TrackGroupContents::tracks() };
    if (!subgroups.empty()) {
        // A parent's own events belong nowhere: events sit in leaves only.
        group.contents = TrackGroupContents::subgroups(std::move(subgroups));
        return group;
    }
    const auto events = eventsBySection.constFind(section ? std::optional(section->id) : std::nullopt);
    if (events == eventsBySection.cend())
        return group;

    const QList<Section> chain = path.elements();
    TrackList tracks;
    QHash<std::int64_t, qsizetype> trackByNumber;
    const auto newTrack = [](const PositionableEvent& event, bool visible) {
        TrackEntry track;
        track.appendEvent(event, visible);
        return track;
    };
    for (const Event& event : events.value()) {
        const PositionableEvent positionable(event);
        const bool visible = eventMatches(event, filter, chain);
        if (event.track) {
            const auto found = trackByNumber.constFind(*event.track);
            if (found != trackByNumber.cend()) {
                tracks[found.value()].appendEvent(positionable, visible);
            } else {
                trackByNumber.insert(*event.track, tracks.size());
                tracks.append(newTrack(positionable, visible));
            }
        } else if (!packUntrackedEvents) {
            tracks.append(newTrack(positionable, visible));
        } else {
            const auto fits = [&](const TrackEntry& track) {
                return std::none_of(track.assignedEvents.cbegin(), track.assignedEvents.cend(),
                    [&](const PositionableEvent& other) {
                        return conflictsWhenPacking(positionable, other);
                    });
            };
            const auto place = std::find_if(tracks.begin(), tracks.end(), fits);
            if (place != tracks.end())
                place->appendEvent(positionable, visible);
            else
                tracks.append(newTrack(positionable, visible));
        }
    }
    group.contents = TrackGroupContents::tracks(std::move(tracks));
    return group;
}

namespace {

// A track being built: its visible list stays unwritten while every event
// matches, and then shares the assigned list.
struct TrackInBuild {
    QList<PositionableEvent> assigned;
    QList<PositionableEvent> visible;
    bool allVisible = true;

    void append(PositionableEvent event, bool isVisible)
    {
        if (allVisible && !isVisible) {
            allVisible = false;
            visible = assigned;
        }
        if (!allVisible && isVisible)
            appendTo(visible, event);
        appendTo(assigned, std::move(event));
    }

    // A list's first growth rounds its storage up to a power of two bytes,
    // room for two events; most tracks of a document without track numbers
    // hold one.
    static void appendTo(QList<PositionableEvent>& list, PositionableEvent event)
    {
        if (list.capacity() == 0)
            list.reserve(1);
        list.append(std::move(event));
    }

    TrackEntry finished() &&
    {
        TrackEntry track;
        track.assignedEvents = std::move(assigned);
        track.visibleEvents = allVisible ? track.assignedEvents : std::move(visible);
        return track;
    }
};

// The build is bound by memory, not work: each event sits apart in the heap,
// and copying it into a PositionableEvent writes the reference counts of its
// identifier and title, again apart. Fetching both some events ahead lets
// those misses overlap instead of stalling one after the other.
constexpr std::size_t fieldsAhead = 16;
constexpr std::size_t countsAhead = 8;

void prefetchFields(const Event& event)
{
    __builtin_prefetch(&event.description);
    __builtin_prefetch(&event.id);
    __builtin_prefetch(&event.date);
    __builtin_prefetch(&event.track);
    __builtin_prefetch(&event.title);
    __builtin_prefetch(&event.isLocked);
}

// A shared container's reference count is kept with its elements, most
// often on the same cache line as the first of them.
template <class Container> void prefetchCount(const Container& container)
{
    __builtin_prefetch(container.constData(), 1);
}

void prefetchCounts(const Event& event)
{
    const AttributedString& title = event.title.attributedStringUsingCGFillColor();
    prefetchCount(event.id.rawValue());
    prefetchCount(title.string());
    prefetchCount(title.runs());
}

// What a filter reads besides: the texts' headers, which name them to the
// search key cache.
void prefetchFilteredTexts(const Event& event)
{
    prefetchCount(event.description.string());
    __builtin_prefetch(&event.tags);
}

} // namespace

TrackGroupEntry TrackGroupEntry::buildTracks(const std::optional<Section>& section,
    const ElementPath<Section>& path, TrackGroupList subgroups, qsizetype& maximumDepth,
    bool hideIfEmpty, const EventReferencesBySection& eventsBySection, const EventFilter& filter,
    bool packUntrackedEvents, std::vector<std::vector<const Event*>>* trackEvents)
{
    maximumDepth = std::max(maximumDepth, path.count());
    TrackGroupEntry group { section, hideIfEmpty, false, TrackGroupContents::tracks() };
    if (!subgroups.empty()) {
        // A parent's own events belong nowhere: events sit in leaves only.
        group.contents = TrackGroupContents::subgroups(std::move(subgroups));
        return group;
    }
    const auto events = eventsBySection.constFind(section ? std::optional(section->id) : std::nullopt);
    if (events == eventsBySection.cend())
        return group;
    if (trackEvents)
        trackEvents->clear();
    const auto noteEvent = [trackEvents](std::size_t track, const Event* event) {
        if (!trackEvents)
            return;
        if (track >= trackEvents->size())
            trackEvents->resize(track + 1);
        (*trackEvents)[track].push_back(event);
    };

    const bool matchesAll = filter == EventFilter::any();
    const std::optional<QList<Section>> chain
        = matchesAll ? std::nullopt : std::optional<QList<Section>>(path.elements());
    std::vector<TrackInBuild> tracks;
    tracks.reserve(events->size());
    // The events come sorted: numbered ones first, equal numbers together.
    std::optional<std::int64_t> lastNumber;
    const std::vector<const Event*>& sorted = *events;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i + fieldsAhead < sorted.size())
            prefetchFields(*sorted[i + fieldsAhead]);
        if (i + countsAhead < sorted.size()) {
            prefetchCounts(*sorted[i + countsAhead]);
            if (!matchesAll)
                prefetchFilteredTexts(*sorted[i + countsAhead]);
        }
        const Event* event = sorted[i];
        const bool visible = matchesAll || eventMatches(*event, filter, chain);
        PositionableEvent positionable(*event);
        if (event->track) {
            if (*event->track != lastNumber)
                tracks.emplace_back();
            lastNumber = *event->track;
            tracks.back().append(std::move(positionable), visible);
            noteEvent(tracks.size() - 1, event);
        } else if (!packUntrackedEvents) {
            tracks.emplace_back().append(std::move(positionable), visible);
            noteEvent(tracks.size() - 1, event);
        } else {
            const auto fits = [&](const TrackInBuild& track) {
                return std::none_of(
                    track.assigned.cbegin(), track.assigned.cend(), [&](const PositionableEvent& other) {
                        return conflictsWhenPacking(positionable, other);
                    });
            };
            auto place = std::find_if(tracks.begin(), tracks.end(), fits);
            if (place == tracks.end())
                place = tracks.insert(tracks.end(), TrackInBuild());
            place->append(std::move(positionable), visible);
            noteEvent(std::size_t(place - tracks.begin()), event);
        }
    }
    TrackList list;
    list.reserve(qsizetype(tracks.size()));
    for (TrackInBuild& track : tracks)
        list.append(std::move(track).finished());
    group.contents = TrackGroupContents::tracks(std::move(list));
    return group;
}

std::optional<TrackGroupEntry> TrackGroupEntry::groupAtPath(const TreeIndexPath& path) const
{
    const TrackGroupEntry* group = this;
    for (const qsizetype index : path.indexes) {
        const TrackGroupList* subgroups = group->contents.subgroupList();
        if (!subgroups || index < 0 || index >= qsizetype(subgroups->size()))
            return std::nullopt;
        group = &(*subgroups)[std::size_t(index)];
    }
    return *group;
}

qsizetype TrackGroupEntry::trackCount() const
{
    const TrackList* tracks = contents.trackList();
    return tracks ? tracks->size() : 0;
}

namespace {

// The visibility of a leaf, or of a parent from whether any child shows.
bool visibleGiven(const TrackGroupEntry& group, bool anyChildVisible)
{
    if (!group.section)
        return true;
    if (group.section->state == Section::State::hidden)
        return false;
    if (const TrackList* tracks = group.contents.trackList()) {
        if (!group.hideIfEmpty)
            return true;
        return std::any_of(tracks->cbegin(), tracks->cend(), [](const TrackEntry& t) { return t.isShown(); });
    }
    return anyChildVisible;
}

} // namespace

bool TrackGroupEntry::isVisible() const
{
    if (!section || contents.holdsTracks())
        return visibleGiven(*this, false);
    if (section->state == Section::State::hidden)
        return false;
    // A parent shows when some chain of shown sections below it ends in a
    // leaf that shows.
    std::vector<const TrackGroupEntry*> pending;
    for (const TrackGroupEntry& child : *contents.subgroupList())
        pending.push_back(&child);
    while (!pending.empty()) {
        const TrackGroupEntry* group = pending.back();
        pending.pop_back();
        if (const TrackGroupList* subgroups = group->contents.subgroupList()) {
            if (group->section && group->section->state == Section::State::hidden)
                continue;
            for (const TrackGroupEntry& child : *subgroups)
                pending.push_back(&child);
        } else if (visibleGiven(*group, false)) {
            return true;
        }
    }
    return false;
}

GroupVisibility::GroupVisibility(const TrackGroupEntry& root)
{
    // The parents in walk order, then answered from the last: each parent's
    // children are answered before it.
    std::vector<const TrackGroupEntry*> parents;
    if (root.contents.holdsSubgroups())
        parents.push_back(&root);
    for (std::size_t next = 0; next < parents.size(); ++next) {
        for (const TrackGroupEntry& child : *parents[next]->contents.subgroupList()) {
            if (child.contents.holdsSubgroups())
                parents.push_back(&child);
        }
    }
    m_parents.reserve(qsizetype(parents.size()));
    for (auto it = parents.crbegin(); it != parents.crend(); ++it) {
        const TrackGroupList& children = *(*it)->contents.subgroupList();
        const bool anyChildVisible = std::any_of(
            children.cbegin(), children.cend(), [this](const TrackGroupEntry& g) { return isVisible(g); });
        m_parents.insert(*it, visibleGiven(**it, anyChildVisible));
    }
}

bool GroupVisibility::isVisible(const TrackGroupEntry& group) const
{
    if (group.contents.holdsTracks())
        return visibleGiven(group, false);
    return m_parents.value(&group, false);
}

NestingStatus TrackGroupEntry::nestingStatus() const
{
    if (const TrackList* tracks = contents.trackList())
        return tracks->isEmpty() ? NestingStatus::emptyLeaf : NestingStatus::populatedLeaf;
    if (contents.subgroupList()->empty()) {
        logSNO(QStringLiteral("track group with content .subgroups([])"));
        return NestingStatus::emptyLeaf;
    }
    return NestingStatus::parent;
}

void TrackGroupEntry::walkTrackMap(const TreeIndexPath& path, const GroupCallback& groupTop,
    const TrackCallback& track, const GroupCallback& groupBottom) const
{
    const GroupVisibility visibility(*this);
    if (section && !visibility.isVisible(*this))
        return;
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
    };
    TreeIndexPath at = path;
    std::vector<Level> levels;
    const auto open = [&](const TrackGroupEntry& group) {
        if (groupTop)
            groupTop(group, at);
        if (group.isOpen() && track) {
            if (const TrackList* tracks = group.contents.trackList()) {
                for (qsizetype i = 0; i < tracks->size(); ++i) {
                    if ((*tracks)[i].isShown())
                        track((*tracks)[i], i, at, group.section);
                }
            }
        }
        levels.push_back({ &group });
    };
    open(*this);
    while (!levels.empty()) {
        Level& level = levels.back();
        const TrackGroupList* subgroups
            = level.group->isOpen() ? level.group->contents.subgroupList() : nullptr;
        if (subgroups && level.next < subgroups->size()) {
            const std::size_t i = level.next++;
            const TrackGroupEntry& child = (*subgroups)[i];
            if (child.section && !visibility.isVisible(child))
                continue;
            at.indexes.append(qsizetype(i));
            open(child);
            continue;
        }
        const TrackGroupEntry& group = *level.group;
        levels.pop_back();
        if (groupBottom)
            groupBottom(group, at);
        if (!levels.empty())
            at.indexes.removeLast();
    }
}

std::int64_t TrackGroupEntry::visitTracks(
    std::int64_t start, const SectionPlacement& sectionPlaced, const EventPlacement& eventPlaced) const
{
    return visitTrackRows(start, sectionPlaced,
        [&](const TrackEntry& track, const std::optional<Section>& leaf, std::int64_t number) {
            if (!eventPlaced)
                return;
            const std::optional<SectionID> leafID = leaf ? std::optional(leaf->id) : std::nullopt;
            for (const PositionableEvent& event : track.assignedEvents)
                eventPlaced(event.id, leafID, number);
        });
}

std::int64_t TrackGroupEntry::visitTrackRows(
    std::int64_t start, const SectionPlacement& sectionPlaced, const TrackPlacement& trackPlaced) const
{
    std::int64_t number = start;
    const auto placeTracks = [&](const TrackGroupEntry& leaf) {
        for (const TrackEntry& track : *leaf.contents.trackList())
            trackPlaced(track, leaf.section, number++);
    };
    if (contents.holdsTracks()) {
        placeTracks(*this);
        return number;
    }
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
    };
    std::vector<Level> levels { { this } };
    while (!levels.empty()) {
        Level& level = levels.back();
        const TrackGroupList& subgroups = *level.group->contents.subgroupList();
        if (level.next == subgroups.size()) {
            levels.pop_back();
            continue;
        }
        const TrackGroupEntry& subgroup = subgroups[level.next++];
        if (subgroup.section && sectionPlaced) {
            const std::optional<SectionID> parentID
                = level.group->section ? std::optional(level.group->section->id) : std::nullopt;
            sectionPlaced(subgroup.section->id, parentID, number);
        }
        ++number;
        if (subgroup.contents.holdsTracks())
            placeTracks(subgroup);
        else
            levels.push_back({ &subgroup });
    }
    return number;
}

QString TrackGroupEntry::debugDescription() const
{
    // Each group's text opens before its children's and closes after them;
    // the levels are kept on a list of their own, as the tree may be deep.
    const GroupVisibility visibility(*this);
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
        bool empty = true;
    };
    QString text;
    const auto open = [&text](const TrackGroupEntry& group) {
        if (group.section)
            text.append(group.section->id.rawValue());
        else
            text.append(QLatin1Char('-'));
        text.append(QLatin1String(" {"));
    };
    open(*this);
    std::vector<Level> levels { { this } };
    while (!levels.empty()) {
        Level& level = levels.back();
        if (const TrackGroupList* subgroups = level.group->contents.subgroupList()) {
            while (level.next < subgroups->size() && !visibility.isVisible((*subgroups)[level.next]))
                ++level.next;
            if (level.next < subgroups->size()) {
                const TrackGroupEntry& child = (*subgroups)[level.next++];
                if (!std::exchange(level.empty, false))
                    text += QLatin1Char(' ');
                open(child);
                levels.push_back({ &child });
                continue;
            }
        } else {
            QStringList parts;
            for (const TrackEntry& track : *level.group->contents.trackList()) {
                if (track.isShown())
                    parts.append(track.debugDescription());
            }
            text += parts.join(QLatin1Char(' '));
        }
        text += QLatin1Char('}');
        levels.pop_back();
    }
    return text;
}

} // namespace vellumark
