#include "VellumarkCore/trackmap/TrackGroupEntry.h"
#include "VellumarkCore/trackmap/EventGroupOverlaps.h"

#include "VellumarkCore/filter/EventFilterEvaluation.h"

#include <ReZerere/logging/Log.h>

#include <QStringList>

#include <algorithm>

namespace vellumark {

bool TrackGroupContents::operator==(const TrackGroupContents& other) const
{
    return value == other.value;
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
    const ElementPath<Section>& path, const TrackGroupList& subgroups, qsizetype& maximumDepth,
    bool hideIfEmpty, const EventsBySection& eventsBySection, const EventFilter& filter,
    bool packUntrackedEvents)
{
    maximumDepth = std::max(maximumDepth, path.count());
    TrackGroupEntry group { section, hideIfEmpty, false, TrackGroupContents::tracks() };
    if (!subgroups.empty()) {
        // A parent's own events belong nowhere: events sit in leaves only.
        group.contents = TrackGroupContents::subgroups(subgroups);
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
            visible.append(event);
        assigned.append(std::move(event));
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
    const ElementPath<Section>& path, const TrackGroupList& subgroups, qsizetype& maximumDepth,
    bool hideIfEmpty, const EventReferencesBySection& eventsBySection, const EventFilter& filter,
    bool packUntrackedEvents, std::vector<std::vector<const Event*>>* trackEvents)
{
    maximumDepth = std::max(maximumDepth, path.count());
    TrackGroupEntry group { section, hideIfEmpty, false, TrackGroupContents::tracks() };
    if (!subgroups.empty()) {
        // A parent's own events belong nowhere: events sit in leaves only.
        group.contents = TrackGroupContents::subgroups(subgroups);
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

bool TrackGroupEntry::isVisible() const
{
    if (!section)
        return true;
    if (section->state == Section::State::hidden)
        return false;
    if (const TrackList* tracks = contents.trackList()) {
        if (!hideIfEmpty)
            return true;
        return std::any_of(tracks->cbegin(), tracks->cend(), [](const TrackEntry& t) { return t.isShown(); });
    }
    const TrackGroupList& subgroups = *contents.subgroupList();
    return std::any_of(
        subgroups.cbegin(), subgroups.cend(), [](const TrackGroupEntry& g) { return g.isVisible(); });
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
    if (section && !isVisible())
        return;
    if (groupTop)
        groupTop(*this, path);
    if (isOpen()) {
        if (const TrackGroupList* subgroups = contents.subgroupList()) {
            for (std::size_t i = 0; i < subgroups->size(); ++i)
                (*subgroups)[i].walkTrackMap(path.appending(qsizetype(i)), groupTop, track, groupBottom);
        } else if (track) {
            const TrackList& tracks = *contents.trackList();
            for (qsizetype i = 0; i < tracks.size(); ++i) {
                if (tracks[i].isShown())
                    track(tracks[i], i, path, section);
            }
        }
    }
    if (groupBottom)
        groupBottom(*this, path);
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
    if (const TrackGroupList* subgroups = contents.subgroupList()) {
        const std::optional<SectionID> ownID = section ? std::optional(section->id) : std::nullopt;
        for (const TrackGroupEntry& subgroup : *subgroups) {
            if (subgroup.section && sectionPlaced)
                sectionPlaced(subgroup.section->id, ownID, number);
            number = subgroup.visitTrackRows(number + 1, sectionPlaced, trackPlaced);
        }
        return number;
    }
    for (const TrackEntry& track : *contents.trackList())
        trackPlaced(track, section, number++);
    return number;
}

QString TrackGroupEntry::debugDescription() const
{
    QStringList parts;
    if (const TrackGroupList* subgroups = contents.subgroupList()) {
        for (const TrackGroupEntry& subgroup : *subgroups) {
            if (subgroup.isVisible())
                parts.append(subgroup.debugDescription());
        }
    } else {
        for (const TrackEntry& track : *contents.trackList()) {
            if (track.isShown())
                parts.append(track.debugDescription());
        }
    }
    const QString name = section ? section->id.rawValue() : QStringLiteral("-");
    return name + QStringLiteral(" {") + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
}

} // namespace vellumark
