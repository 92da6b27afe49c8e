/*
 * Deletes sections, asking first when one of them holds events or subsections. One answer drops
 * the contents with the sections; the other, offered only when the contents have somewhere to go,
 * hands them to the enclosing section. Both answers edit a copy of the live document and put it in
 * place with one atomicallyBecome call, so a move that fails leaves the live document as it was.
 * Keeping contents also reshapes the layout's track map, from which the copy takes its track
 * numbers.
 */
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/LayoutEditing.h"
#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

namespace vellumark {

namespace {

struct SectionDeletionTexts {
    QString message;
    QString informativeText;
};

// The texts name the buttons by their labels, so they must stay in step with the choices built in
// removeSections; keepContentsOffered has to be the same flag that adds the second button.
SectionDeletionTexts sectionDeletionTexts(bool several, bool keepContentsOffered)
{
    if (keepContentsOffered) {
        if (several)
            return { QStringLiteral("Sections are not empty"),
                QStringLiteral(
                    "Choose Delete with Contents to remove the sections and any events or subsections "
                    "they contain. Choose Keep Contents to delete the sections themselves but move "
                    "their contents up into their containing sections.") };
        return { QStringLiteral("Section is not empty"),
            QStringLiteral(
                "Choose Delete with Contents to remove the section and any events or subsections it "
                "contains. Choose Keep Contents to delete the section itself but move its contents up "
                "into its containing section.") };
    }
    if (several)
        return { QStringLiteral("Sections are not empty"),
            QStringLiteral(
                "Choose Delete with Contents to remove the sections and any subsections or events they "
                "contain.") };
    return { QStringLiteral("Section is not empty"),
        QStringLiteral("Choose Delete with Contents to remove the section and any subsections or events it "
                       "contains.") };
}

} // namespace

void SectionManagementActions::removeSections(const QList<SectionID>& ids, bool isCut)
{
    if (ids.isEmpty())
        return;
    const TimelineDocument& document = ec()->doc();
    std::int64_t eventCount = 0;
    for (const SectionID& id : ids)
        eventCount += document.eventCountInSection(id);
    // A mixed choice needs both flags: if one of two sections has subsections, any is true and
    // every is false, which rules out Keep Contents. Starting at true is harmless because an empty
    // list has already returned.
    bool anyHasSubsections = false;
    bool everyHasSubsections = true;
    for (const SectionID& id : ids) {
        const bool has = sectionHasSubsections(id);
        anyHasSubsections = anyHasSubsections || has;
        everyHasSubsections = everyHasSubsections && has;
    }
    if (!anyHasSubsections && eventCount == 0) {
        deleteSectionsWithContents(ids, isCut);
        return;
    }

    // Keep Contents needs somewhere for the contents to go: every chosen
    // section has subsections, or none has and all their siblings are chosen.
    const QSet<SectionID> chosen(ids.cbegin(), ids.cend());
    // With A, B and C under one parent, choosing A and B leaves C out and clears the flag, while
    // choosing the three keeps it. Each section is checked against its own parent, so the choice
    // may span several parents if each one's children are fully chosen.
    bool siblingsComplete = true;
    for (const SectionID& id : ids) {
        const std::optional<Section> section = document.sections().lookup(id);
        if (!section)
            continue;
        for (const Section& other : document.sections())
            if (other.parentID == section->parentID && !chosen.contains(other.id))
                siblingsComplete = false;
        if (!siblingsComplete)
            break;
    }
    const bool keepOffered = everyHasSubsections || (!anyHasSubsections && siblingsComplete);

    const SectionDeletionTexts texts = sectionDeletionTexts(ids.size() > 1, keepOffered);
    // Each answer acts on the document, layout and theme as they are then.
    const auto handler = sharingContextOf<SectionManagementActions>(*this);
    QList<AlertChoice> choices {
        { QStringLiteral("Delete with Contents"),
            [handler, ids, isCut] { handler->deleteSectionsWithContents(ids, isCut); } },
    };
    if (keepOffered)
        choices.append({ QStringLiteral("Keep Contents"),
            [handler, ids] { handler->deleteSectionsKeepingContents(ids); } });
    host()->presentAlert(texts.message, texts.informativeText, choices, [] {});
}

void SectionManagementActions::deleteSectionsWithContents(const QList<SectionID>& ids, bool isCut)
{
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    // The commit removes the events of the removed sections.
    removeSections(ids, copy);
    live.atomicallyBecome(copy, deleteSectionsIntent(ids.size(), isCut));
}

// The move can fail; the copy is then dropped before anything is committed. This path has no
// isCut, so its intent is that of a plain delete.
void SectionManagementActions::deleteSectionsKeepingContents(const QList<SectionID>& ids)
{
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    if (!moveContentsUp(ids, copy))
        return;
    live.atomicallyBecome(copy, deleteSectionsIntent(ids.size(), false));
}

// Returns false before touching workingCopy if there is no layout or the groups can't be
// dissolved.
bool SectionManagementActions::moveContentsUp(const QList<SectionID>& ids, TimelineDocument& workingCopy)
{
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return false;
    // The layout shows no group of a hidden section (or of one inside a
    // hidden section) to dissolve: those sections hand their contents to
    // their parents in the copy instead, rather than take them along.
    QList<SectionID> unshown;
    for (const SectionID& id : ids)
        if (ec()->doc().sections().contains(id) && !layout->positionedSection(id))
            unshown.append(id);
    if (!LayoutEditing::sectionPlacement(*layout).dissolveSectionGroups(ids)) {
        layout->invalidateLayout(Layout::LayoutInvalidations::everything);
        return false;
    }
    layout->trackMap.tidyGroups();
    writeTrackNumbers(layout->trackMap, workingCopy);

    const TimelineDocument::Mutation mutation(workingCopy);
    // The section is looked up afresh on each turn, so nested hidden sections work in either
    // order. Take C inside P inside G, with C and P chosen: if P goes first, C's parent becomes G
    // and C's contents then follow to G; if C goes first, its contents land in P and move on to G
    // with P's.
    for (const SectionID& id : unshown) {
        const std::optional<Section> section = workingCopy.sections().lookup(id);
        if (!section)
            continue;
        const std::optional<SectionID> parent = section->parentID;
        mutation.transformSections([&](Section child) {
            if (child.parentID == id)
                child.parentID = parent;
            return child;
        });
        mutation.transformEventsWhere([&](const Event& event) { return event.sectionID == id; },
            [&](Event event) {
                event.sectionID = parent;
                return event;
            });
    }
    // Removal must come last: events still assigned to a removed section are lost at the commit.
    removeSections(ids, workingCopy);
    return true;
}

} // namespace vellumark
