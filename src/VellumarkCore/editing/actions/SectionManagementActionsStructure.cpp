/*
 * Changes the section tree of a timeline document: dividing, grouping, flattening, merging and
 * switching the header style. Each command checks its preconditions, edits a working copy and
 * commits it under a named intent, except the header switch, which goes through the document's own
 * update. Dividing and grouping reshape the layout's track map and write its track numbers back to
 * the copy; flattening, merging and the header conversion reassign parents and events directly. In
 * those, contents are moved before removeSections runs, because events left in a removed section
 * go with it. Headers above the sections rule out subsections, a rule checked on both sides.
 */
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/LayoutEditing.h"
#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <ReZerere/logging/Log.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vellumark {

namespace {

bool headersAreAbove(const TimelineDocument& document)
{
    return document.theme().documentStyle.toplevelSectionHeaderStyle
        == ToplevelSectionHeaderStyle::headerAbove;
}

// Empty and populated leaves count alike, so an empty section can be merged with one that holds
// events.
bool isLeaf(NestingStatus status)
{
    return status == NestingStatus::emptyLeaf || status == NestingStatus::populatedLeaf;
}

// The merge survivor order: the smaller track first, sections without one
// last, then the identifier in plain string order ("S10" before "S9").
bool survivesBefore(const Section& a, const Section& b)
{
    // If just one section has a track, it wins: track 3 against none gives true for the first and
    // false for the second. Two missing tracks compare equal and fall through to the identifiers,
    // which keeps the order strict.
    if (a.track != b.track) {
        if (!a.track || !b.track)
            return a.track.has_value();
        return *a.track < *b.track;
    }
    return a.id.rawValue() < b.id.rawValue();
}

} // namespace

// --- dividing and grouping

QList<SectionManagementActions::SectionID> SectionManagementActions::divideSections(
    const std::optional<QList<SectionID>>& ids)
{
    TimelineDocument& live = ec()->doc();
    QString intent = QStringLiteral("Divide into Sections");
    // A document without sections is divided at its root and gains top-level sections, which both
    // header styles allow. Once sections exist, dividing makes subsections, so headers above
    // refuse it before a copy is made.
    if (live.usesSections()) {
        if (headersAreAbove(live)) {
            host()->presentError(CannotSubdivideDividerStyleSections());
            return {};
        }
        intent = QStringLiteral("Divide into Subsections");
    }
    TimelineDocument copy(live, false);
    QList<SectionID> created;
    divideSectionsInWorkingCopy(copy, ids, created);
    live.atomicallyBecome(copy, intent);
    return created;
}

void SectionManagementActions::divideSectionsInWorkingCopy(
    TimelineDocument& workingCopy, const std::optional<QList<SectionID>>& ids, QList<SectionID>& created)
{
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return;
    QList<TreeIndexPath> targets;
    // The empty path stands for the root group, so without ids the whole document is divided. Ids
    // that the layout does not position are skipped.
    if (!ids)
        targets.append(TreeIndexPath());
    else
        for (const SectionID& id : *ids)
            if (const std::optional<PositionedSection> positioned = layout->positionedSection(id))
                targets.append(positioned->path);

    const TimelineDocument::Mutation mutation(workingCopy);
    // Titles are tested against the live document: one division's new
    // sections all share one title.
    const auto makeSection = [&](const Section&) {
        const Section section = makeNewSection();
        mutation.addOrReplace(section);
        created.append(section.id);
        return section;
    };
    TrackMap& map = layout->trackMap;
    for (const TreeIndexPath& path : targets) {
        // dividingGroup calls makeSection for the new groups, so the sections must already be in
        // the copy when the track numbers are written below.
        map.rootTrackGroup = map.rootTrackGroup.update(path, map.dividingGroup(makeSection));
        map.tidyGroups();
        writeTrackNumbers(map, workingCopy);
    }

    // New subsections look as the section they divide.
    const DocumentTheme& theme = workingCopy.theme();
    for (const SectionID& id : created) {
        // The section is read back from the copy after the write-back rather than taken from
        // makeSection's result. One with no parent is top-level and has no style to take over.
        const std::optional<Section> section = workingCopy.sections().lookup(id);
        if (!section || !section->parentID)
            continue;
        const SectionStyle style = theme.sectionStyle(*section->parentID);
        mutation.updateTheme([&](DocumentTheme& edited) { edited.setSectionStyle(id, style); });
    }
}

void SectionManagementActions::groupSectionsIntoNewSection(const QList<SectionID>& ids)
{
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return;
    QList<PositionedSection> sorted;
    for (const SectionID& id : ids)
        if (std::optional<PositionedSection> positioned = layout->positionedSection(id))
            sorted.append(std::move(*positioned));
    if (sorted.isEmpty())
        return;
    // Tree order makes the first section the anchor, whose place the new parent takes, and keeps
    // the chosen sections in their present order inside it, whatever order ids came in.
    std::sort(sorted.begin(), sorted.end(),
        [](const PositionedSection& a, const PositionedSection& b) { return a.path < b.path; });
    const PositionedSection anchor = sorted.first();
    TimelineDocument& live = ec()->doc();
    if (headersAreAbove(live)) {
        host()->presentError(CannotSubdivideDividerStyleSections());
        return;
    }
    // Comparing with the anchor is enough: if each parent equals the anchor's, they equal one
    // another. Top-level sections match too, as their parent is empty in each case.
    for (const PositionedSection& section : sorted) {
        if (section.section.parentID != anchor.section.parentID) {
            host()->presentError(WrapSectionsFromDifferentParentsError());
            return;
        }
    }
    TimelineDocument copy(live, false);
    wrapSectionsInWorkingCopy(copy, anchor, sorted);
    live.atomicallyBecome(copy, QStringLiteral("Group into New Section"));
}

void SectionManagementActions::wrapSectionsInWorkingCopy(
    TimelineDocument& workingCopy, const PositionedSection& anchor, const QList<PositionedSection>& sorted)
{
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return;
    // The new parent looks like the anchor section but without its body background colour. The
    // same style is stored in the theme at the end, under the parent's own identifier.
    SectionStyle style = workingCopy.theme().sectionStyle(anchor.section.id);
    style.sectionBodyBackgroundColor = std::nullopt;
    const Section parent = makeNewSection(style);
    const TimelineDocument::Mutation mutation(workingCopy);
    mutation.addOrReplace(parent);

    LayoutSectionPlacement placement = LayoutEditing::sectionPlacement(*layout);
    placement.insertSection(parent, SectionInsertionLocation { anchor.path }, nullptr);
    // For an anchor at path 1, the parent goes in at 1 and the chosen sections move to 1.0, 1.1
    // and so on. They are moved by identifier because the insertion shifts their old paths. The
    // anchor comes first in tree order, so taking later siblings out does not shift the parent.
    TreeIndexPath child = anchor.path.appending(0);
    for (const PositionedSection& section : sorted) {
        placement.moveSection(section.section.id, SectionInsertionLocation { child });
        child = nextSiblingPath(child);
    }
    // The tree is final with this commit: nothing of it is still being moved.
    layout->sectionsBeingMoved.remove(parent.id);
    for (const PositionedSection& section : sorted)
        layout->sectionsBeingMoved.remove(section.section.id);
    layout->trackMap.tidyGroups();
    writeTrackNumbers(layout->trackMap, workingCopy);
    mutation.updateTheme([&](DocumentTheme& theme) { theme.setSectionStyle(parent.id, style); });
}

// --- flattening

void SectionManagementActions::flattenSelectedSection()
{
    const QList<SectionID> selected = selectedSectionIDs();
    if (selected.size() == 1)
        flattenSections(selected.first());
    else if (!selected.isEmpty())
        logError(QStringLiteral("qv_flattenSubsections called with multiple sections selected!"));
    else
        flattenSections(std::nullopt);
}

// Removes one level per call, the deepest one below the start. With A holding B and D, and B
// holding C, starting at A goes from A to B and D, then to C, and stops there: C is removed and
// its events go to B. Calling again removes B and D.
void SectionManagementActions::flattenSections(const std::optional<SectionID>& id)
{
    TimelineDocument& live = ec()->doc();
    // Grouping by parent once makes each step down a plain lookup; top-level sections sit under
    // the empty key.
    QHash<std::optional<SectionID>, QList<Section>> children;
    for (const Section& section : live.sections())
        children[section.parentID].append(section);
    QList<Section> level;
    if (!id) {
        level = children.value(std::nullopt);
    } else if (const std::optional<Section> start = live.sections().lookup(*id)) {
        level.append(*start);
    }
    if (level.isEmpty())
        return;
    // The deepest level reachable from the start; a parent cycle cannot
    // make more levels than there are sections.
    for (qsizetype depth = 0; depth < live.sections().count(); ++depth) {
        QList<Section> next;
        for (const Section& section : level)
            next.append(children.value(section.id));
        if (next.isEmpty())
            break;
        level = std::move(next);
    }
    TimelineDocument copy(live, false);
    removeSectionLevel(copy, level);
    live.atomicallyBecome(copy,
        id ? QStringLiteral("Flatten Subsections into Section")
           : QStringLiteral("Flatten Sections into Document"));
}

// Reassigns only events, since a deepest level has no child sections to move up. An event whose
// section was top-level ends up with no section.
void SectionManagementActions::removeSectionLevel(TimelineDocument& workingCopy, const QList<Section>& level)
{
    // The parents are noted first so that the event pass can look up each new owner by the old
    // section's identifier.
    QHash<SectionID, std::optional<SectionID>> parents;
    QList<SectionID> ids;
    for (const Section& section : level) {
        parents.insert(section.id, section.parentID);
        ids.append(section.id);
    }
    // Events move up a level and keep their tracks.
    TimelineDocument::Mutation(workingCopy)
        .transformEventsWhere(
            [&](const Event& event) { return event.sectionID && parents.contains(*event.sectionID); },
            [&](Event event) {
                event.sectionID = parents.value(*event.sectionID);
                return event;
            });
    removeSections(ids, workingCopy);
}

// --- merging

void SectionManagementActions::mergeSections(const QList<SectionID>& ids)
{
    if (ids.size() < 2)
        return;
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return;
    std::optional<PositionedSection> first;
    // The checks compare each section with the first one and finish before anything is edited, so
    // a refusal leaves the document alone. Equal depth also means that no chosen section lies
    // inside another, so the survivor can't become its own parent.
    for (const SectionID& id : ids) {
        const std::optional<PositionedSection> positioned = layout->positionedSection(id);
        if (!positioned) {
            logError(QStringLiteral("unknown section ID ") + id.rawValue());
            return;
        }
        if (!first) {
            first = positioned;
            continue;
        }
        if (positioned->path.count() != first->path.count()) {
            host()->presentError(MergeSectionsOfUnequalDepthError());
            return;
        }
        if (isLeaf(positioned->nestingStatus) != isLeaf(first->nestingStatus)) {
            host()->presentError(MergeSectionsOfUnequalLeafnessError());
            return;
        }
    }
    TimelineDocument& live = ec()->doc();
    // Picked by survivesBefore and not by the order of ids: of sections on tracks 4, 2 and none,
    // the one on track 2 stays.
    std::optional<Section> survivor;
    for (const SectionID& id : ids) {
        const std::optional<Section> section = live.sections().lookup(id);
        if (section && (!survivor || survivesBefore(*section, *survivor)))
            survivor = section;
    }
    if (!survivor)
        return;
    TimelineDocument copy(live, false);
    mergeSectionsInWorkingCopy(copy, ids, survivor->id);
    live.atomicallyBecome(copy, QStringLiteral("Merge Sections"));
}

void SectionManagementActions::mergeSectionsInWorkingCopy(
    TimelineDocument& workingCopy, const QList<SectionID>& ids, const SectionID& survivor)
{
    // The survivor is left out because the list is also what gets removed at the end; repeated ids
    // are dropped.
    QList<SectionID> others;
    for (const SectionID& id : ids)
        if (id != survivor && !others.contains(id))
            others.append(id);
    const QSet<SectionID> merged(others.cbegin(), others.cend());
    const TimelineDocument::Mutation mutation(workingCopy);
    // Subsections and events of the merged sections both go to the survivor before the emptied
    // sections are removed.
    mutation.transformSections([&](Section section) {
        if (section.parentID && merged.contains(*section.parentID))
            section.parentID = survivor;
        return section;
    });
    mutation.transformEventsWhere(
        [&](const Event& event) { return event.sectionID && merged.contains(*event.sectionID); },
        [&](Event event) {
            event.sectionID = survivor;
            return event;
        });
    removeSections(others, workingCopy);
}

// --- header placement

void SectionManagementActions::setHeaderPlacement(
    ToplevelSectionHeaderStyle style, const std::function<void()>& onCancel)
{
    TimelineDocument& live = ec()->doc();
    // The style is captured by value because this callback is copied into the alert's answer,
    // which can run after setHeaderPlacement has returned.
    const auto setStyle = [style](const TimelineDocument::Mutation& mutation) {
        mutation.updateTheme(
            [style](DocumentTheme& theme) { theme.documentStyle.toplevelSectionHeaderStyle = style; });
    };
    // Headers on the left allow any nesting, so this switch needs no check. Headers above go
    // straight through only while there are no nested sections; otherwise the user must agree to
    // lose them.
    if (style == ToplevelSectionHeaderStyle::headerOnLeft) {
        live.update(QStringLiteral("Set Section Headers on Left"), setStyle);
        return;
    }
    if (!live.usesNestedSections()) {
        live.update(QStringLiteral("Set Section Headers Above"), setStyle);
        return;
    }
    const QString force = QStringLiteral("Merge and Convert");
    // The copy is made once answered, so that edits made while the question
    // is open are kept.
    const std::shared_ptr<EditingContext> context = ec();
    host()->presentErrorWithChoice(
        CannotSwitchNestedSectionsToDividerStyle(force), force, [context, setStyle, onCancel](bool convert) {
            if (!convert) {
                if (onCancel)
                    onCancel();
                return;
            }
            context->doc().update(
                QStringLiteral("Set Section Headers Above"), [&](const TimelineDocument::Mutation& mutation) {
                    // Flattening and the new style share one update, so the document is never
                    // committed with nested sections under headers above.
                    convertNestedSectionsToTopLevel(mutation.doc());
                    setStyle(mutation);
                });
        });
}

void SectionManagementActions::convertNestedSectionsToTopLevel(TimelineDocument& workingCopy)
{
    QHash<SectionID, SectionID> topAncestor;
    QList<SectionID> nested;
    for (const Section& section : workingCopy.sections()) {
        if (!section.parentID)
            continue;
        nested.append(section.id);
        std::optional<Section> ancestor = section;
        QSet<SectionID> seen { section.id };
        // Climbs to the section without a parent: for C in B in A, both C and B map to A. The seen
        // set ends the climb in a parent cycle; a cycle or a parent that can't be found gives no
        // entry.
        while (ancestor && ancestor->parentID && !seen.contains(*ancestor->parentID)) {
            seen.insert(*ancestor->parentID);
            ancestor = workingCopy.sections().lookup(*ancestor->parentID);
        }
        if (ancestor && !ancestor->parentID)
            topAncestor.insert(section.id, ancestor->id);
    }
    // Events already in a top-level section have no entry in the map and stay where they are.
    TimelineDocument::Mutation(workingCopy)
        .transformEventsWhere(
            [&](const Event& event) { return event.sectionID && topAncestor.contains(*event.sectionID); },
            [&](Event event) {
                event.sectionID = topAncestor.value(*event.sectionID);
                return event;
            });
    removeSections(nested, workingCopy);
}

} // namespace vellumark
