/*
 * Splits one section in two at a vertical position, either the clicked point or a given y. The new
 * section copies the old one's fields and style, while the layout's track map decides which
 * contents go to it: the group is cut at the split point and the part taken becomes its next
 * sibling. Track numbers are then written from the map into a document copy, which replaces the
 * live document in one step.
 */
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

namespace vellumark {

void SectionManagementActions::splitSectionHere()
{
    const std::optional<Point> point = host()->invocationLocationInDocument();
    if (!point)
        return;
    const QList<SectionID> selected = selectedSectionIDs();
    // With none or several sections selected, no id is passed and the innermost section at the
    // point is split instead.
    splitSection(point->y, selected.size() == 1 ? std::optional(selected.first()) : std::nullopt);
}

std::optional<SectionManagementActions::SectionID> SectionManagementActions::splitSection(
    double y, const std::optional<SectionID>& id)
{
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return std::nullopt;
    std::optional<PositionedSection> positioned;
    if (id) {
        positioned = layout->positionedSection(*id);
        // A named section is split only where it is: a y outside its top and bottom, both
        // inclusive, cancels the split.
        if (positioned && (y < positioned->top || y > positioned->bottom))
            positioned.reset();
    } else {
        positioned = layout->innermostSectionAtY(y);
    }
    if (!positioned)
        return std::nullopt;

    // A copy of the old section but for its identifier and title; the
    // counter of the live document advances.
    TimelineDocument& live = ec()->doc();
    Section split = positioned->section;
    split.id = live.allocateFreshSectionID();
    // The test keeps the prefix from piling up when an already split section is split again.
    if (!split.title.string().startsWith(splitTitlePrefix()))
        split.title.insertPrefix(splitTitlePrefix());
    const SectionStyle style = live.theme().sectionStyle(positioned->section.id);
    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    mutation.addOrReplace(split);

    TrackMap& map = layout->trackMap;
    const TreeIndexPath& path = positioned->path;
    std::optional<SplitPoint> point;
    map.walkPositioned(splitPointAtGroupTop(point, path, y), splitPointAtTrack(point, path, y), nullptr);
    if (point) {
        // The map is cut only when the new group finds its place.
        TrackGroupContents taken;
        const TrackGroupEntry cut = map.rootTrackGroup.update(
            path, [&](const TrackGroupEntry& group) { return group.splittingContents(*point, taken); });
        const TrackGroupEntry group { split, false, true, std::move(taken) };
        // If no place is found, the cut tree is discarded and the map keeps its old root, so the
        // taken contents are not lost.
        if (std::optional<TrackGroupEntry> root = cut.insertGroup(group, nextSiblingPath(path)))
            map.rootTrackGroup = std::move(*root);
    }
    map.tidyGroups();
    writeTrackNumbers(map, copy);

    mutation.updateTheme([&](DocumentTheme& theme) { theme.setSectionStyle(split.id, style); });
    if (split.title.indeterminateStyling())
        mutation.updateSection(
            split.id, [&style](Section& section) { section.title.setFont(style.baseFont); });
    live.atomicallyBecome(copy, QStringLiteral("Split Section"));
    return split.id;
}

} // namespace vellumark
