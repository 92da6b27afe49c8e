#include "VellumarkCore/trackmap/TrackMap.h"

#include "VellumarkCore/document/TimelineDocument.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;

// Whether the map's version of an event is the one a build makes of the
// stored event, read without making it.
bool holdsStored(const PositionableEvent& placed, const Event& stored)
{
    return placed.id == stored.id && placed.eventStyleID() == stored.id && placed.date == stored.date
        && placed.end == stored.end && placed.isLocked == stored.isLocked && placed.title == stored.title;
}

// A build keeps the events of one number in the collection's order: by
// day, then identifier.
bool rowOrderBefore(const PositionableEvent& a, const PositionableEvent& b)
{
    return a.date < b.date || (a.date == b.date && a.id < b.id);
}

bool strictlyInBuildOrder(const QList<PositionableEvent>& events)
{
    return std::adjacent_find(events.cbegin(), events.cend(),
               [](const PositionableEvent& a, const PositionableEvent& b) { return !rowOrderBefore(a, b); })
        == events.cend();
}

// Puts a row the edit wrote into a build's order (an event put into a row
// goes to its end); false for a row holding an event twice, which no build
// makes.
bool orderRow(TrackGroupEntry& group, qsizetype index)
{
    if (strictlyInBuildOrder(std::as_const(group).contents.trackList()->at(index).assignedEvents))
        return true;
    TrackEntry& row = (*group.contents.trackList())[index];
    std::sort(row.assignedEvents.begin(), row.assignedEvents.end(), rowOrderBefore);
    row.visibleEvents = row.assignedEvents;
    return strictlyInBuildOrder(row.assignedEvents);
}

// Section changes that only renumber sections keep the tree's shape.
bool onlyRenumbers(const DocumentElementCollection<Section>::Change& change)
{
    if (change.old.size() != change.new_.size())
        return false;
    QHash<SectionID, const Section*> oldByID;
    for (const Section& section : change.old)
        oldByID.insert(section.id, &section);
    for (const Section& section : change.new_) {
        const Section* old = oldByID.value(section.id);
        if (!old)
            return false;
        Section renumbered = *old;
        renumbered.track = section.track;
        if (!(renumbered == section))
            return false;
    }
    return true;
}

// Whether a list is one of the rows of a built leaf. An edit keeps the
// order of the rows, and a row it rewrote mostly stands where the built
// one stood: the built row after the last one met is tried first, and
// the built lists are sorted by address only when that fails.
class BuiltRows {
public:
    BuiltRows(const TrackList& built, std::vector<std::pair<const PositionableEvent*, qsizetype>>& buffer)
        : m_built(built)
        , m_sorted(buffer)
    {
    }

    bool holds(const PositionableEvent* list)
    {
        if (m_next < m_built.size() && m_built.at(m_next).assignedEvents.constData() == list) {
            ++m_next;
            return true;
        }
        if (!m_isSorted) {
            // One buffer serves every leaf.
            m_sorted.clear();
            for (qsizetype i = 0; i < m_built.size(); ++i)
                m_sorted.emplace_back(m_built.at(i).assignedEvents.constData(), i);
            std::sort(m_sorted.begin(), m_sorted.end());
            m_isSorted = true;
        }
        const auto found = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), list,
            [](const auto& row, const PositionableEvent* sought) { return row.first < sought; });
        if (found == m_sorted.cend() || found->first != list) {
            // Taken as the rewritten row in place of the one expected.
            ++m_next;
            return false;
        }
        m_next = found->second + 1;
        return true;
    }

private:
    const TrackList& m_built;
    std::vector<std::pair<const PositionableEvent*, qsizetype>>& m_sorted;
    qsizetype m_next = 0;
    bool m_isSorted = false;
};

// Walks the written tree beside the build it was edited from, with the
// numbers the write-back gave it, and checks it against the committed
// document where the edit may have left it apart from a build: the shape,
// each section's stored place, and the order of every row the edit
// rewrote. Each leaf is noted with its rows' numbers, for the events the
// change names.
//
// The events of the rows are not looked up. Those the change does not name
// are stored as before the commit: the write-back found or wrote the number
// and section of their row into the copy (a number it wrote names the
// event), and the tree holds the versions it was built or last adopted
// with, which are of those stored events. The events the change names are
// checked one by one afterwards.
class WrittenTreeCheck {
public:
    struct Leaf {
        TrackGroupEntry* group = nullptr;
        const std::vector<std::int64_t>* numbers = nullptr;
    };

    WrittenTreeCheck(const DocumentElementCollection<Section>& sections, const StoredRowNumbers& rowNumbers,
        const QHash<SectionID, std::int64_t>& sectionNumbers)
        : m_sections(sections)
        , m_rowNumbers(rowNumbers)
        , m_sectionNumbers(sectionNumbers)
    {
    }

    // False where a build would differ.
    bool group(TrackGroupEntry& group, const TrackGroupEntry& built)
    {
        const std::optional<SectionID> ownID
            = group.section ? std::optional(group.section->id) : std::nullopt;
        const std::optional<SectionID> builtID
            = built.section ? std::optional(built.section->id) : std::nullopt;
        if (ownID != builtID || group.placedSinceLastBuild || group.hideIfEmpty != built.hideIfEmpty
            || group.contents.holdsTracks() != built.contents.holdsTracks())
            return false;
        if (TrackGroupList* subgroups = group.contents.subgroupList()) {
            const TrackGroupList& builtSubgroups = *built.contents.subgroupList();
            if (subgroups->size() != builtSubgroups.size())
                return false;
            for (std::size_t i = 0; i < subgroups->size(); ++i) {
                TrackGroupEntry& subgroup = (*subgroups)[i];
                if (subgroup.section && !takeStoredSection(subgroup, ownID))
                    return false;
                if (!this->group(subgroup, builtSubgroups[i]))
                    return false;
            }
            return true;
        }
        return leaf(group, *built.contents.trackList(), ownID);
    }

    const QHash<std::optional<SectionID>, Leaf>& leaves() const { return m_leaves; }
    // The groups whose section the check replaced by the stored one.
    const QSet<const TrackGroupEntry*>& sectionsTaken() const { return m_sectionsTaken; }

private:
    const DocumentElementCollection<Section>& m_sections;
    const StoredRowNumbers& m_rowNumbers;
    const QHash<SectionID, std::int64_t>& m_sectionNumbers;
    QHash<std::optional<SectionID>, Leaf> m_leaves;
    QSet<const TrackGroupEntry*> m_sectionsTaken;
    std::vector<std::pair<const PositionableEvent*, qsizetype>> m_builtLists;

    // A build holds the stored section, placed where the numbering put it
    // (sibling sections in the order of their numbers).
    bool takeStoredSection(TrackGroupEntry& group, const std::optional<SectionID>& parent)
    {
        const Section* stored = m_sections.byKey().find(group.section->id);
        const auto number = m_sectionNumbers.constFind(group.section->id);
        if (!stored || number == m_sectionNumbers.cend() || stored->track != *number
            || stored->parentID != parent)
            return false;
        if (!(*group.section == *stored)) {
            group.section = *stored;
            m_sectionsTaken.insert(&group);
        }
        return true;
    }

    // The rows in the order of their numbers, as a build orders them.
    bool leaf(TrackGroupEntry& group, const TrackList& built, const std::optional<SectionID>& section)
    {
        const auto numbers = m_rowNumbers.constFind(section);
        const TrackList& tracks = *std::as_const(group).contents.trackList();
        if (m_leaves.contains(section) || numbers == m_rowNumbers.cend()
            || qsizetype(numbers->size()) != tracks.size()
            || std::adjacent_find(numbers->cbegin(), numbers->cend(), std::greater_equal<>())
                != numbers->cend())
            return false;
        m_leaves.insert(section, { &group, &numbers.value() });
        // A leaf the edit did not write holds the build's rows only.
        const bool asBuilt = tracks.isSharedWith(built);
        BuiltRows builtRows(built, m_builtLists);
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            const TrackEntry& track = tracks.at(i);
            if (track.keepEvenIfEmpty || track.assignedEvents.isEmpty()
                || !(track.visibleEvents == track.assignedEvents))
                return false;
            if (asBuilt || builtRows.holds(track.assignedEvents.constData()))
                continue;
            if (!orderRow(group, i))
                return false;
        }
        return true;
    }

public:
    // Puts a build's version of the stored event in place of the map's.
    static void takeStoredEvent(TrackGroupEntry& group, qsizetype track, qsizetype index, const Event& stored)
    {
        TrackEntry& entry = (*group.contents.trackList())[track];
        entry.assignedEvents[index] = PositionableEvent(stored);
        entry.visibleEvents = entry.assignedEvents;
    }
};

// Where a row holds the event: looked for by its stored day first, as the
// row is ordered, then through the whole row.
std::optional<qsizetype> positionInRow(const QList<PositionableEvent>& row, const Event& stored)
{
    const auto at
        = std::lower_bound(row.cbegin(), row.cend(), stored, [](const PositionableEvent& e, const Event& s) {
              return e.date < s.date || (e.date == s.date && e.id < s.id);
          });
    if (at != row.cend() && at->id == stored.id)
        return at - row.cbegin();
    const auto anywhere = std::find_if(
        row.cbegin(), row.cend(), [&](const PositionableEvent& e) { return e.id == stored.id; });
    if (anywhere == row.cend())
        return std::nullopt;
    return anywhere - row.cbegin();
}

// Gives the target, a tree of the edited one's shape that shared every list
// with it before the edit, the edited one's sections and track lists where
// the edit wrote them; the rest of the target stays as it is.
void takeEdits(
    TrackGroupEntry& target, const TrackGroupEntry& edited, const QSet<const TrackGroupEntry*>& sectionsTaken)
{
    if (sectionsTaken.contains(&edited))
        target.section = edited.section;
    if (const TrackGroupList* editedSubgroups = edited.contents.subgroupList()) {
        TrackGroupList& subgroups = *target.contents.subgroupList();
        for (std::size_t i = 0; i < subgroups.size(); ++i)
            takeEdits(subgroups[i], (*editedSubgroups)[i], sectionsTaken);
        return;
    }
    const TrackList& tracks = *edited.contents.trackList();
    if (!std::as_const(target.contents).trackList()->isSharedWith(tracks))
        *target.contents.trackList() = tracks;
}

} // namespace

void TrackMap::noteNumbersWritten(
    qsizetype eventCount, StoredRowNumbers rowNumbers, QHash<SectionID, std::int64_t> sectionNumbers)
{
    m_written = WrittenNumbers { rootTrackGroup, m_lastBuilt, m_buildCount, eventCount, std::move(rowNumbers),
        std::move(sectionNumbers) };
}

bool TrackMap::adoptWrittenTree(const DocumentElementCollection<Event>::Change& eventChange,
    const DocumentElementCollection<Section>::Change& sectionChange)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    std::optional<WrittenNumbers> written = std::exchange(m_written, std::nullopt);
    // The record is of this tree, edited from the last build, and the
    // document holds as many events as the copy it was written into, each
    // event of the tree among them: the change is that copy's commit.
    if (!written || !m_lastBuildUnfiltered || written->buildCount != m_buildCount
        || m_document->events().count() != written->eventCount || !(m_lastBuilt == written->lastBuilt)
        || !(rootTrackGroup == written->tree) || !onlyRenumbers(sectionChange))
        return false;

    // The record's copy of the tree, equal to the map's, is checked and
    // finished in place: the map's tree is written only once the check
    // holds, and only where the check wrote.
    const DocumentElementCollection<Event>& events = m_document->events();
    TrackGroupEntry& tree = written->tree;
    WrittenTreeCheck check(m_document->sections(), written->rowNumbers, written->sectionNumbers);
    if (!check.group(tree, m_lastBuilt))
        return false;

    // The events the change names: the commit may have finished them after
    // the numbers were written (a title's font, a computed date), and rows
    // the edit did not rewrite still hold their old versions.
    // Looked up together, so that the cache misses of several overlap.
    QSet<std::pair<TrackGroupEntry*, qsizetype>> reordered;
    bool held = true;
    const DocumentElementCollection<Event>::List& changedEvents = eventChange.new_;
    events.byKey().findEach(
        changedEvents.size(), [&](qsizetype i) -> const EventID& { return changedEvents.at(i).id; },
        [&](qsizetype, const Event* stored) {
            if (!held)
                return;
            held = stored && stored->track;
            if (!held)
                return;
            const auto leaf = check.leaves().constFind(stored->sectionID);
            held = leaf != check.leaves().cend();
            if (!held)
                return;
            TrackGroupEntry& group = *leaf->group;
            const std::vector<std::int64_t>& numbers = *leaf->numbers;
            const auto at = std::lower_bound(numbers.cbegin(), numbers.cend(), *stored->track);
            held = at != numbers.cend() && *at == *stored->track;
            if (!held)
                return;
            const qsizetype index = qsizetype(at - numbers.cbegin());
            const TrackList& tracks = *std::as_const(group).contents.trackList();
            const QList<PositionableEvent>& row = tracks.at(index).assignedEvents;
            const std::optional<qsizetype> position = positionInRow(row, *stored);
            held = position.has_value();
            if (held && !holdsStored(row.at(*position), *stored)) {
                WrittenTreeCheck::takeStoredEvent(group, index, *position, *stored);
                reordered.insert({ &group, index });
            }
        });
    if (!held)
        return false;
    for (const auto& [group, index] : reordered) {
        if (!orderRow(*group, index))
            return false;
    }

    toplevelSectionsHaveHeadersOnTop = m_document->theme().documentStyle.toplevelSectionHeaderStyle
        == ToplevelSectionHeaderStyle::headerAbove;
    takeEdits(rootTrackGroup, tree, check.sectionsTaken());
    m_lastBuilt = std::move(tree);
    ++m_buildCount;

    // The commit holds the numbers of every row: the next write-back need
    // not look up the events of rows that keep their list and number.
    m_storedNumbers
        = StoredNumbers { rootTrackGroup, m_document->editGeneration(), std::move(written->rowNumbers) };
    return true;
}

} // namespace vellumark
