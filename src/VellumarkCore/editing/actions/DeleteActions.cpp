#include "VellumarkCore/editing/actions/DeleteActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/dragging/TrackWriteBack.h>

#include <QSet>

namespace vellumark {

namespace {

struct SectionAlertTexts {
    QString message;
    QString informativeText;
};

SectionAlertTexts sectionAlertTexts(bool several, bool keepContentsOffered)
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

// Keep Contents is offered when every listed section has subsections, or
// when none has and each listed section's siblings are all listed too.
bool offersKeepContents(const TimelineDocument& document, const QList<DeleteActions::SectionID>& ids)
{
    const QSet<DeleteActions::SectionID> listed(ids.begin(), ids.end());
    QSet<DeleteActions::SectionID> parents;
    for (const Section& section : document.sections())
        if (section.parentID)
            parents.insert(*section.parentID);
    qsizetype withSubsections = 0;
    for (const DeleteActions::SectionID& id : ids)
        if (parents.contains(id))
            ++withSubsections;
    if (withSubsections == ids.size())
        return true;
    if (withSubsections > 0)
        return false;
    QList<std::optional<DeleteActions::SectionID>> listedParents;
    for (const DeleteActions::SectionID& id : ids)
        if (const std::optional<Section> section = document.sections().lookup(id))
            listedParents.append(section->parentID);
    for (const Section& section : document.sections())
        if (listedParents.contains(section.parentID) && !listed.contains(section.id))
            return false;
    return true;
}

void deleteWithContents(EditingContext& ec, const QList<DeleteActions::SectionID>& ids, bool cut)
{
    TimelineDocument& live = ec.doc();
    TimelineDocument copy(live, false);
    QList<DeleteActions::EventID> events;
    for (const DeleteActions::SectionID& id : ids)
        if (const auto contents = copy.sectionAndAllContents(id))
            for (const Event& event : contents->second)
                events.append(event.id);
    TimelineDocument::Mutation(copy).deleteEvents(events);
    SectionManagementActions::removeSections(ids, copy);
    live.atomicallyBecome(copy, SectionManagementActions::deleteSectionsIntent(ids.size(), cut));
}

void deleteKeepingContents(EditingContext& ec, const QList<DeleteActions::SectionID>& ids)
{
    auto* layout = dynamic_cast<Layout*>(&ec.layout());
    if (!layout)
        return;
    TimelineDocument& live = ec.doc();
    TimelineDocument copy(live, false);
    if (!LayoutEditing::sectionPlacement(*layout).dissolveSectionGroups(ids)) {
        layout->invalidateLayout(Layout::LayoutInvalidations::everything);
        return;
    }
    layout->trackMap.tidyGroups();
    writeTrackNumbers(layout->trackMap, copy);
    SectionManagementActions::removeSections(ids, copy);
    live.atomicallyBecome(copy, SectionManagementActions::deleteSectionsIntent(ids.size(), false));
}

} // namespace

QList<ActionSelector> DeleteActions::handledActions()
{
    return {
        QStringLiteral("delete:"),
        QStringLiteral("deleteForward:"),
        QStringLiteral("qv_deleteSelectionOrContextualSection:"),
    };
}

bool DeleteActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

ActionAvailability DeleteActions::availabilityForAction(const ActionSelector& action) const
{
    if (!handlesAction(action))
        return ActionAvailability::ready;
    return ec()->sel().hasSelectedItems() ? ActionAvailability::ready : ActionAvailability::unready;
}

void DeleteActions::performAction(const ActionSelector& action, QObject*)
{
    if (!handlesAction(action))
        return;
    deleteSelectedItems(false, action == QStringLiteral("qv_deleteSelectionOrContextualSection:"));
}

QString DeleteActions::deleteEventsIntent(qsizetype count, bool cut)
{
    return cut
        ? countedIntent(QStringLiteral("Cut Event"), QStringLiteral("Cut "), count, QStringLiteral(" Events"))
        : countedIntent(
            QStringLiteral("Delete Event"), QStringLiteral("Delete "), count, QStringLiteral(" Events"));
}

QString DeleteActions::deleteImagesIntent(qsizetype count, bool cut)
{
    return cut
        ? countedIntent(QStringLiteral("Cut Image"), QStringLiteral("Cut "), count, QStringLiteral(" Images"))
        : countedIntent(
            QStringLiteral("Delete Image"), QStringLiteral("Delete "), count, QStringLiteral(" Images"));
}

void DeleteActions::deleteSelectedItems(bool cut, bool)
{
    const Selection selection = ec()->sel();
    TimelineDocument& live = ec()->doc();
    using Case = Selection::State::Case;
    switch (selection.state().which) {
    case Case::eventSelected:
    case Case::multipleEventsSelected: {
        const QList<EventID> ids = selection.selectedEventIDs();
        // The commit also removes the images anchored to these events.
        live.deleteEventsInOneCommit(ids, deleteEventsIntent(ids.size(), cut));
        break;
    }
    case Case::embeddedObjectSelected:
    case Case::multipleEOsSelected: {
        const auto ids = selection.selectedEmbeddedObjectIDs();
        live.update(deleteImagesIntent(ids.size(), cut),
            [&](const TimelineDocument::Mutation& m) { m.deleteEmbeddedObjects(ids); });
        break;
    }
    case Case::sectionSelected:
    case Case::multipleSectionsSelected: {
        const auto handler = sharingContextOf<SectionManagementActions>(*this);
        deleteSections(*handler, selection.selectedSectionIDs(), cut);
        break;
    }
    case Case::nothingSelected:
    case Case::heterogeneousSelection:
        break;
    }
}

void DeleteActions::deleteSections(SectionManagementActions& handler, const QList<SectionID>& ids, bool cut)
{
    if (ids.isEmpty())
        return;
    const std::shared_ptr<EditingContext> ec = handler.ec();
    const TimelineDocument& document = ec->doc();
    bool empty = true;
    for (const Section& section : document.sections())
        if (section.parentID && ids.contains(*section.parentID))
            empty = false;
    if (empty)
        for (const SectionID& id : ids)
            if (document.eventCountInSection(id) > 0)
                empty = false;
    if (empty) {
        TimelineDocument copy(ec->doc(), false);
        SectionManagementActions::removeSections(ids, copy);
        ec->doc().atomicallyBecome(copy, SectionManagementActions::deleteSectionsIntent(ids.size(), cut));
        return;
    }
    const bool keepOffered = offersKeepContents(document, ids);
    const SectionAlertTexts texts = sectionAlertTexts(ids.size() > 1, keepOffered);
    // The answer acts on the document as it is then.
    QList<AlertChoice> choices {
        { QStringLiteral("Delete with Contents"), [ec, ids, cut] { deleteWithContents(*ec, ids, cut); } },
    };
    if (keepOffered)
        choices.append({ QStringLiteral("Keep Contents"), [ec, ids] { deleteKeepingContents(*ec, ids); } });
    handler.host()->presentAlert(texts.message, texts.informativeText, choices, [] {});
}

} // namespace vellumark
