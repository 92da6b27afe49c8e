/*
 * Edits sections directly in the track map's tree and keeps the shared set of sections being moved
 * in step with those edits. A live edit adds the section to the set and invalidates the layout; a
 * final one removes it, tidies the groups and writes the track numbers into a working copy. A live
 * edit thus needs a final one after it, or the section stays in the set.
 */
#include "VellumarkCore/layout/dragging/LayoutSectionPlacement.h"

#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <utility>

namespace vellumark {

LayoutSectionPlacement::LayoutSectionPlacement(TrackMap& trackMap, QSet<SectionID>& sectionsBeingMoved,
    FindPositionedSection positionedSection, std::function<void()> invalidateAll)
    : m_trackMap(&trackMap)
    , m_sectionsBeingMoved(&sectionsBeingMoved)
    , m_positionedSection(std::move(positionedSection))
    , m_invalidateAll(std::move(invalidateAll))
{
}

bool LayoutSectionPlacement::insertSection(
    const Section& section, const SectionInsertionLocation& location, TimelineDocument* workingCopy)
{
    // The section is placed anew: its old group and tracks go.
    if (auto found = m_trackMap->rootTrackGroup.findSection(section.id))
        m_trackMap->rootTrackGroup = std::get<1>(*found);
    // The path is applied to the tree from which the section's old group is already gone.
    if (!m_trackMap->insertSection(section, location.path))
        return false;
    if (!workingCopy) {
        m_sectionsBeingMoved->insert(section.id);
        m_invalidateAll();
        return true;
    }
    m_sectionsBeingMoved->remove(section.id);
    // Tidying comes first so that the numbers written describe the tidied tree.
    m_trackMap->tidyGroups();
    writeTrackNumbers(*m_trackMap, *workingCopy);
    return true;
}

void LayoutSectionPlacement::moveSection(const SectionID& id, const SectionInsertionLocation& location)
{
    m_trackMap->moveSection(id, location.path);
    m_sectionsBeingMoved->insert(id);
    m_invalidateAll();
}

void LayoutSectionPlacement::finishMovingSection(const SectionID& id, TimelineDocument& workingCopy)
{
    m_sectionsBeingMoved->remove(id);
    m_trackMap->tidyGroups();
    writeTrackNumbers(*m_trackMap, workingCopy);
}

bool LayoutSectionPlacement::dissolveSectionGroups(const QList<SectionID>& ids)
{
    // All paths are gathered before the tree changes and passed in one call, since dissolving one
    // group can shift the paths of others.
    QList<TreeIndexPath> paths;
    for (const SectionID& id : ids)
        if (std::optional<PositionedSection> positioned = m_positionedSection(id))
            paths.append(positioned->path);
    return m_trackMap->updateGroupsAtPaths(paths);
}

} // namespace vellumark
