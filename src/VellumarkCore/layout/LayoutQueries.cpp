/*
 * Answers questions about a laid-out document: which sections, dividers, rows and events lie at a
 * place, and which comes next. Section, divider and row queries read the stored lists or walk the
 * track map as they stand. Event queries first have deferred rows finished, some of them just when
 * the part asked for is not current, so a const call here can still do layout work. Navigation
 * between events follows the document's order and skips events that are not positioned or lie
 * outside the given section.
 */
#include "VellumarkCore/layout/Layout.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/numbers/Precondition.h>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// The section and every section below it; empty for no section (any event qualifies).
QSet<Layout::SectionID> sectionsWithin(
    const TimelineDocument& document, const std::optional<Layout::SectionID>& section)
{
    QSet<Layout::SectionID> within;
    if (!section)
        return within;
    // Added before the lookup, so that the section's own events match even when the document
    // returns no tree for it.
    within.insert(*section);
    if (const std::optional<QList<Section>> tree = document.sectionAndAllSubsections(*section)) {
        for (const Section& each : *tree)
            within.insert(each.id);
    }
    return within;
}

// Events that navigation may land on: positioned, and within the section if one is given.
struct Qualifier {
    const Layout& layout;
    std::optional<Layout::SectionID> section;
    QSet<Layout::SectionID> within;

    Qualifier(const Layout& layout, const std::optional<Layout::SectionID>& section)
        : layout(layout)
        , section(section)
        , within(sectionsWithin(layout.document(), section))
    {
    }
    const PositionedEvent* operator()(const Event& event) const
    {
        // With a section given, an event that has none does not qualify. Without one, the empty
        // set is not consulted.
        if (section && !(event.sectionID && within.contains(*event.sectionID)))
            return nullptr;
        // The pointer leads into the layout's own events, so callers copy the event out before
        // anything is laid out again.
        return layout.positionedEvents.find(event.id);
    }
};

// The position of the event in the collection's order, found by bisection.
std::optional<qsizetype> positionInOrder(
    const DocumentElementCollection<Event>& events, const Layout::EventID& id)
{
    const std::optional<Event> event = events.lookup(id);
    if (!event)
        return std::nullopt;
    // Narrows down to the first event that does not sort before this one, which needs the
    // collection to be in that same order. With five events and the target at 3: middle 2 sorts
    // before, so low is 3; middle 4 does not, so high is 4; middle 3 is the target itself, so high
    // is 3 and the search ends there.
    qsizetype low = 0;
    qsizetype high = events.count();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (Event::sortsBefore(events[middle], *event))
            low = middle + 1;
        else
            high = middle;
    }
    // The ID decides, not the sort order: another event found at this place counts as not found.
    if (low < events.count() && events[low].id == id)
        return low;
    return std::nullopt;
}

} // namespace

std::optional<PositionedSection> Layout::positionedSection(qsizetype index) const
{
    // A negative index is a caller's error, while one past the end is an ordinary miss and gives
    // nothing.
    precondition(index >= 0, "Layout::positionedSection: negative index");
    if (index >= positionedSections.size())
        return std::nullopt;
    return positionedSections.at(index);
}

std::optional<PositionedSection> Layout::topmostPositionedSection() const
{
    // Of sections sharing the smallest top the first listed is taken; an empty list gives the end,
    // checked below.
    const auto found = std::min_element(positionedSections.cbegin(), positionedSections.cend(),
        [](const PositionedSection& a, const PositionedSection& b) { return a.top < b.top; });
    if (found == positionedSections.cend())
        return std::nullopt;
    return *found;
}

TreeIndexPath Layout::indexPathForNewToplevelSection() const
{
    const TrackGroupList* groups = trackMap.rootTrackGroup.contents.subgroupList();
    // The new section goes behind the existing groups: with three of them its path is 3. A root
    // that holds no list of subgroups gives 0.
    return TreeIndexPath { groups ? qsizetype(groups->size()) : 0 };
}

QList<PositionedSection> Layout::sectionsInRect(const Rect& rect) const
{
    precondition(!(rect.maxY() < rect.minY()), "Layout::sectionsInRect: reversed rectangle");
    return sectionsInYRange({ rect.minY(), rect.maxY() });
}

QList<PositionedSection> Layout::sectionsInYRange(ClosedRange<double> range) const
{
    QList<PositionedSection> found;
    for (const PositionedSection& section : positionedSections) {
        // Both ends count: a section from 10 to 20 is found by a range from 20 to 30.
        if (!(section.top > range.upperBound || section.bottom < range.lowerBound))
            found.append(section);
    }
    return found;
}

std::optional<PositionedSection> Layout::positionedSection(const SectionID& id) const
{
    for (const PositionedSection& section : positionedSections) {
        if (section.section.id == id)
            return section;
    }
    return std::nullopt;
}

QList<PositionedTrackDivider> Layout::trackDividersInYRange(HalfOpenRange<double> range) const
{
    QList<PositionedTrackDivider> found;
    for (const PositionedTrackDivider& divider : positionedTrackDividers) {
        // Half-open, unlike the section query: a divider at 20 belongs to the range from 20 to 30
        // and not to that from 10 to 20, so adjoining ranges do not report it twice.
        if (range.lowerBound <= divider.y && divider.y < range.upperBound)
            found.append(divider);
    }
    return found;
}

double Layout::trackRowTop(double y) const
{
    // Walks the whole track map for one answer; for many positions, take trackRows() once and pass
    // it to the other overload.
    return trackRowTop(trackRows(), y);
}

std::vector<Layout::WalkedRow> Layout::walkedRows() const
{
    std::vector<WalkedRow> rows;
    rows.reserve(m_walkedRows.rows.size());
    // Copied from the stored row records, where trackRows() walks the track map anew.
    for (const PassRow& row : m_walkedRows.rows)
        rows.push_back({ row.top, row.index, row.isPlaceholder });
    return rows;
}

QList<HalfOpenRange<double>> Layout::trackRows() const
{
    // The walk places each track below the one before it.
    QList<HalfOpenRange<double>> rows;
    trackMap.walkPositioned([](const PositionedTrackGroup&) {},
        [&](const PositionedTrack& track, const std::optional<Section>&) { rows.append(track.yrange); },
        [](const PositionedTrackGroupBottom&) {});
    return rows;
}

double Layout::trackRowTop(const QList<HalfOpenRange<double>>& rows, double y)
{
    // Finds the first row beginning below y, so the one before it is the last that can contain y;
    // the rows must be in ascending order. With rows 0 to 20 and 24 to 44, y 30 gives 24, while y
    // 22 lies in the gap and comes back unchanged, as does a y above the first row.
    const auto after = std::upper_bound(rows.begin(), rows.end(), y,
        [](double value, const HalfOpenRange<double>& row) { return value < row.lowerBound; });
    if (after == rows.begin())
        return y;
    const HalfOpenRange<double>& row = *(after - 1);
    return row.lowerBound <= y && y < row.upperBound ? row.lowerBound : y;
}

std::optional<PositionedSection> Layout::innermostSectionAtY(double y) const
{
    const PositionedSection* best = nullptr;
    for (const PositionedSection& section : positionedSections) {
        // A longer path means deeper nesting; among sections equally deep the first one listed
        // stays.
        if (y < section.bottom && (!best || section.path.count() > best->path.count()))
            best = &section;
        // Stopping here relies on the sections being listed by ascending top.
        if (section.top > y)
            break;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<Layout::SectionID> Layout::adjacentSection(StepDirection direction, const SectionID& id) const
{
    const std::optional<PositionedSection> section = positionedSection(id);
    if (!section)
        return std::nullopt;
    const TreeIndexPath& path = section->path;
    // Gives nothing both for a path that leads to no group and for a group without a section.
    const auto sectionOfGroup = [&](const TreeIndexPath& groupPath) -> std::optional<SectionID> {
        const std::optional<TrackGroupEntry> group = trackMap.rootTrackGroup.groupAtPath(groupPath);
        if (!group || !group->section)
            return std::nullopt;
        return group->section->id;
    };
    // Up and down follow the track map's order of sections; left goes to the parent and right to
    // the first child. From path 2, 1, left looks at 2 and right at 2, 1, 0. A top-level section
    // has no parent to go to.
    switch (direction) {
    case StepDirection::up:
        return trackMap.previousSectionID(path);
    case StepDirection::down:
        return trackMap.nextSectionID(path);
    case StepDirection::left:
        if (path.count() < 2)
            return std::nullopt;
        return sectionOfGroup(path.droppingLast());
    case StepDirection::right:
        return sectionOfGroup(path.appending(0));
    }
    return std::nullopt;
}

std::optional<PositionedEvent> Layout::positionedEvent(const EventID& id) const
{
    const PositionedEvent* found = positionedEvents.find(id);
    // An event not placed, or placed in a row left from before, may be
    // placed otherwise by the rest of the pass.
    if (m_finishing && (!found || !rowsAreCurrent(found->trackTopY, found->trackTopY))) {
        finishDeferredRows();
        // Looked up again, since finishing may place the event for the first time or elsewhere,
        // and the earlier pointer may no longer hold.
        found = positionedEvents.find(id);
    }
    if (found)
        return *found;
    return std::nullopt;
}

QList<PositionedEvent> Layout::positionedEventsIntersecting(const Rect& rect) const
{
    if (!rowsAreCurrent(rect.minY(), rect.maxY()))
        finishDeferredRows();
    // Taken after any finishing: the indexes are positions in the list of values read next, and
    // both must be of the same state.
    const std::vector<qsizetype> indexes = positionedEvents.indexesIntersecting(rect);
    const QList<PositionedEvent>& events = positionedEvents.values();
    QList<PositionedEvent> found;
    found.reserve(qsizetype(indexes.size()));
    for (const qsizetype i : indexes)
        found.append(events.at(i));
    return found;
}

QList<PositionedEvent> Layout::positionedEventsTimeBoundsIntersecting(const Rect& rect) const
{
    if (!rowsAreCurrent(rect.minY(), rect.maxY()))
        finishDeferredRows();
    QList<PositionedEvent> found;
    for (const PositionedEvent& event : positionedEvents) {
        const Rect& bounds = event.timeBounds;
        // The horizontal comparisons turn away events to the left or right of the rectangle before
        // the full test.
        if (bounds.minX() <= rect.maxX() && bounds.maxX() >= rect.minX() && bounds.intersects(rect))
            found.append(event);
    }
    return found;
}

QList<Layout::EventAnchor> Layout::eventAnchors(double nearX, double within) const
{
    // No vertical range is given, so an event in any row may supply an anchor and all rows must be
    // finished.
    finishDeferredRows();
    QList<EventAnchor> anchors;
    for (const PositionedEvent& event : positionedEvents) {
        const EventID& id = event.positionableEvent.id;
        // A point event has one anchor, at its middle and with no edge named.
        if (event.positionableEvent.isPoint()) {
            const double distance = std::abs(nearX - event.timeBounds.midX());
            if (distance < within)
                anchors.append(EventAnchor { id, std::nullopt, event.timeBounds.midX(), distance });
            continue;
        }
        const double toStart = std::abs(nearX - event.timeBounds.minX());
        const double toEnd = std::abs(nearX - event.timeBounds.maxX());
        // An event gives at most one anchor, and its end is tried when the start is out of reach.
        // With a reach of 10 and nearX 115, an event from 50 to 120 gives its end at distance 5. A
        // distance equal to the reach is already too far.
        if (toStart < within)
            anchors.append(EventAnchor { id, LayoutEdge::start, event.timeBounds.minX(), toStart });
        else if (toEnd < within)
            anchors.append(EventAnchor { id, LayoutEdge::end, event.timeBounds.maxX(), toEnd });
    }
    // Nearest first; the stable sort keeps anchors at equal distances in the order of the
    // positioned events.
    std::stable_sort(anchors.begin(), anchors.end(), [](const EventAnchor& a, const EventAnchor& b) {
        return a.distanceFromTarget < b.distanceFromTarget;
    });
    return anchors;
}

std::optional<PositionedEvent> Layout::firstPositionedEvent(const std::optional<SectionID>& inSection) const
{
    finishDeferredRows();
    const Qualifier qualifies(*this, inSection);
    // The document's order decides which event is first, not its place in the layout.
    for (const Event& event : m_document->events()) {
        if (const PositionedEvent* positioned = qualifies(event))
            return *positioned;
    }
    return std::nullopt;
}

std::optional<PositionedEvent> Layout::lastPositionedEvent(const std::optional<SectionID>& inSection) const
{
    finishDeferredRows();
    const Qualifier qualifies(*this, inSection);
    const DocumentElementCollection<Event>& events = m_document->events();
    // The index is signed, so an empty collection starts at -1 and the loop does not run.
    for (qsizetype i = events.count() - 1; i >= 0; --i) {
        if (const PositionedEvent* positioned = qualifies(events[i]))
            return *positioned;
    }
    return std::nullopt;
}

std::optional<PositionedEvent> Layout::positionedEventAfter(
    const EventID& after, const std::optional<SectionID>& inSection) const
{
    finishDeferredRows();
    const DocumentElementCollection<Event>& events = m_document->events();
    // The starting event must be in the document, but need be neither positioned nor within the
    // section.
    const std::optional<qsizetype> position = positionInOrder(events, after);
    if (!position)
        return std::nullopt;
    const Qualifier qualifies(*this, inSection);
    // Goes past events that do not qualify: after A in A, B, C, with B not positioned, the answer
    // is C.
    for (qsizetype i = *position + 1; i < events.count(); ++i) {
        if (const PositionedEvent* positioned = qualifies(events[i]))
            return *positioned;
    }
    return std::nullopt;
}

std::optional<PositionedEvent> Layout::positionedEventBefore(
    const EventID& before, const std::optional<SectionID>& inSection) const
{
    finishDeferredRows();
    const DocumentElementCollection<Event>& events = m_document->events();
    const std::optional<qsizetype> position = positionInOrder(events, before);
    if (!position)
        return std::nullopt;
    const Qualifier qualifies(*this, inSection);
    // From the first event the loop starts at -1 and nothing is found; navigation does not wrap
    // around.
    for (qsizetype i = *position - 1; i >= 0; --i) {
        if (const PositionedEvent* positioned = qualifies(events[i]))
            return *positioned;
    }
    return std::nullopt;
}

std::optional<TreeIndexPath> Layout::sectionPath(const SectionID& id) const
{
    // The path is the one stored at layout, so a section that was not positioned has none here.
    if (const std::optional<PositionedSection> section = positionedSection(id))
        return section->path;
    return std::nullopt;
}

} // namespace vellumark
