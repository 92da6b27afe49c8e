/*
 * Handles the commands that build and rearrange the sections of a timeline, from availability and
 * toggle states to the edits themselves. Sections live in two places: in the document, linked by
 * parent ids, and in the track map of the layout, where a path of indexes gives their position. An
 * edit that places a section works on a copy of the document, lets the placement code deal with
 * layout and copy, and then makes the live document become the copy in one commit. A section
 * placed or dragged by hand moves in the layout alone until the final commit.
 */
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"
#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/dragging/LayoutEditing.h"
#include "VellumarkCore/layout/dragging/LayoutSectionPlacement.h"
#include "VellumarkCore/module/CoreLocalizedStrings.h"

#include <ReZerere/localization/StringsBundle.h>

#include <ReZerere/logging/Log.h>

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace vellumark {

QList<ActionSelector> SectionManagementActions::handledActions()
{
    return {
        QStringLiteral("qv_createInitialSectionContainingEverything:"),
        QStringLiteral("qv_divideIntoSections:"),
        QStringLiteral("qv_divideIntoSubsections:"),
        QStringLiteral("qv_divideIntoSectionsOrSubsections:"),
        QStringLiteral("qv_removeSections:"),
        QStringLiteral("qv_removeSubsections:"),
        QStringLiteral("qv_newSubsectionOfSelectedSection:"),
        QStringLiteral("qv_mergeSections:"),
        QStringLiteral("qv_splitSectionHere:"),
        QStringLiteral("qv_putSectionHeadersAbove:"),
        QStringLiteral("qv_putSectionHeadersOnLeft:"),
        QStringLiteral("qv_createNewSectionBelow:"),
        QStringLiteral("qv_createNewSectionAbove:"),
        QStringLiteral("qv_createSectionAtEnd:"),
        QStringLiteral("qv_wrapSectionsInNewParent:"),
        QStringLiteral("qv_duplicateSectionWithContents:"),
        QStringLiteral("qv_duplicateSectionWithoutContents:"),
        QStringLiteral("qv_duplicateSectionOrContextualSectionWithoutContents:"),
        QStringLiteral("qv_duplicateSectionOrContextualSectionWithContents:"),
    };
}

bool SectionManagementActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

namespace {

const QString duplicateWithContents = QStringLiteral("qv_duplicateSectionWithContents:");
const QString duplicateWithoutContents = QStringLiteral("qv_duplicateSectionWithoutContents:");
const QString duplicateContextualWithoutContents
    = QStringLiteral("qv_duplicateSectionOrContextualSectionWithoutContents:");
const QString duplicateContextualWithContents
    = QStringLiteral("qv_duplicateSectionOrContextualSectionWithContents:");

// The section and every section below it, each before its children,
// children in document order.
QList<Section> sectionTree(const TimelineDocument& document, const Section& root)
{
    // Grouping the children by parent first takes one pass over the sections, rather than one pass
    // for each parent.
    QHash<TimelineDocument::SectionID, QList<Section>> children;
    for (const Section& section : document.sections())
        if (section.parentID)
            children[*section.parentID].append(section);
    QList<Section> tree;
    QList<Section> pending { root };
    // The list is used as a stack, and children are pushed in reverse so that the first one comes
    // off next. For a root with children A and B, where A has a child C, the result is root, A, C,
    // B.
    while (!pending.isEmpty()) {
        const Section section = pending.takeLast();
        tree.append(section);
        const QList<Section> below = children.value(section.id);
        for (auto child = below.crbegin(); child != below.crend(); ++child)
            pending.append(*child);
    }
    return tree;
}

} // namespace

ActionAvailability SectionManagementActions::availabilityForAction(const ActionSelector& action) const
{
    const auto readyIf
        = [](bool ready) { return ready ? ActionAvailability::ready : ActionAvailability::unready; };
    const Selection selection = ec()->sel();
    const TimelineDocument& document = ec()->doc();
    const bool sectionSelected = !selection.selectedSectionIDs().isEmpty();
    // Stricter than having one section selected: the selection must hold nothing else. The
    // contextual duplicate commands ask for this, while the plain ones accept other items beside
    // the single section.
    const bool oneSectionAlone = selection.selectedItems.size() == 1 && sectionSelected;

    if (action == u"qv_createInitialSectionContainingEverything:" || action == u"qv_divideIntoSections:")
        return document.usesSections() ? ActionAvailability::hidden : ActionAvailability::ready;
    if (action == u"qv_divideIntoSubsections:" || action == u"qv_wrapSectionsInNewParent:")
        return readyIf(sectionSelected);
    if (action == u"qv_divideIntoSectionsOrSubsections:")
        return readyIf(!document.usesSections() || sectionSelected);
    // Exactly one of the two remove commands is shown. Nested sections hide this one and bring up
    // the subsections command, which stays hidden in a flat document. Both end in
    // flattenSelectedSection().
    if (action == u"qv_removeSections:") {
        if (!document.usesSections())
            return ActionAvailability::unready;
        if (document.usesNestedSections())
            return ActionAvailability::hidden;
        return readyIf(!sectionSelected);
    }
    if (action == u"qv_removeSubsections:") {
        if (!document.usesNestedSections())
            return ActionAvailability::hidden;
        // Refused only when sections are selected that don't amount to one section with
        // subsections; with no section selected the command is ready.
        return readyIf(selectedSectionHasSubsections() || !sectionSelected);
    }
    if (action == u"qv_newSubsectionOfSelectedSection:")
        return readyIf(selectedSectionHasSubsections());
    if (action == u"qv_mergeSections:")
        return readyIf(selection.state().which == Selection::State::Case::multipleSectionsSelected);
    if (action == u"qv_splitSectionHere:") {
        // The place to split is where the command was invoked, so without such a point the command
        // is unready. Both edges are excluded: at a height of 300, a y of 0 or 300 is refused and
        // 299 is accepted. Without a layout the height is 0 and no y passes.
        const std::optional<Point> point = host()->invocationLocationInDocument();
        const std::shared_ptr<Layout> layout = ec()->wholeLayout();
        const double height = layout ? layout->contentHeight() : 0;
        return readyIf(oneSectionAlone && point && point->y > 0 && point->y < height);
    }
    if (action == u"qv_createNewSectionBelow:" || action == u"qv_createNewSectionAbove:"
        || action == duplicateContextualWithContents || action == duplicateContextualWithoutContents)
        return readyIf(oneSectionAlone);
    if (action == duplicateWithContents || action == duplicateWithoutContents)
        return readyIf(selection.selectedSectionIDs().size() == 1);
    // Whatever isn't matched above ends up ready, the header placement commands and the section at
    // the end among them.
    return ActionAvailability::ready;
}

ToggleActionState SectionManagementActions::toggleStateForAction(const ActionSelector& action, int) const
{
    // Both header commands read the same style, so at most one of them is on.
    const ToplevelSectionHeaderStyle style = ec()->doc().theme().documentStyle.toplevelSectionHeaderStyle;
    if (action == u"qv_putSectionHeadersAbove:")
        return style == ToplevelSectionHeaderStyle::headerAbove ? ToggleActionState::on
                                                                : ToggleActionState::off;
    if (action == u"qv_putSectionHeadersOnLeft:")
        return style == ToplevelSectionHeaderStyle::headerOnLeft ? ToggleActionState::on
                                                                 : ToggleActionState::off;
    return ToggleActionState::na;
}

void SectionManagementActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == duplicateWithContents)
        duplicateSections(SectionDuplicationScope::sectionAndAllContents, false);
    else if (action == duplicateWithoutContents)
        duplicateSections(SectionDuplicationScope::section, false);
    else if (action == duplicateContextualWithContents)
        duplicateSections(SectionDuplicationScope::sectionAndAllContents, true);
    else if (action == duplicateContextualWithoutContents)
        duplicateSections(SectionDuplicationScope::section, true);
    else if (action == u"qv_createInitialSectionContainingEverything:"
        || action == u"qv_wrapSectionsInNewParent:")
        createSection();
    else if (action == u"qv_divideIntoSections:")
        divideSections(std::nullopt);
    else if (action == u"qv_divideIntoSubsections:") {
        // With no section selected this does nothing, unlike the combined command below, which
        // then passes std::nullopt just as the command for dividing into sections does.
        if (const QList<SectionID> selected = selectedSectionIDs(); !selected.isEmpty())
            divideSections(selected);
    } else if (action == u"qv_divideIntoSectionsOrSubsections:") {
        const QList<SectionID> selected = selectedSectionIDs();
        divideSections(selected.isEmpty() ? std::nullopt : std::optional(selected));
    } else if (action == u"qv_removeSections:" || action == u"qv_removeSubsections:")
        flattenSelectedSection();
    else if (action == u"qv_mergeSections:")
        mergeSections(selectedSectionIDs());
    else if (action == u"qv_splitSectionHere:")
        splitSectionHere();
    else if (action == u"qv_putSectionHeadersAbove:")
        setHeaderPlacement(ToplevelSectionHeaderStyle::headerAbove, [] {});
    else if (action == u"qv_putSectionHeadersOnLeft:")
        setHeaderPlacement(ToplevelSectionHeaderStyle::headerOnLeft, [] {});
    else if (action == u"qv_createSectionAtEnd:")
        createSectionAtEnd();
    else if (action == u"qv_createNewSectionAbove:")
        createSectionBesideSelected(false);
    else if (action == u"qv_createNewSectionBelow:")
        createSectionBesideSelected(true);
    else if (action == u"qv_newSubsectionOfSelectedSection:")
        createSubsectionOfSelected();
}

QList<SectionManagementActions::SectionID> SectionManagementActions::selectedSectionIDs() const
{
    return ec()->sel().selectedSectionIDs();
}

bool SectionManagementActions::selectedSectionHasSubsections() const
{
    const QList<SectionID> selected = selectedSectionIDs();
    // Two or more selected sections give false even when each has subsections.
    return selected.size() == 1 && sectionHasSubsections(selected.first());
}

bool SectionManagementActions::sectionHasSubsections(const SectionID& id) const
{
    // Only direct children need looking at, since a deeper descendant implies one. A section
    // without a parent has an empty parentID, which never equals an id.
    for (const Section& section : ec()->doc().sections())
        if (section.parentID == id)
            return true;
    return false;
}

QString SectionManagementActions::moveSectionsIntent(qsizetype count)
{
    return countedIntent(
        QStringLiteral("Move Section"), QStringLiteral("Move "), count, QStringLiteral(" Sections"));
}

const QString& SectionManagementActions::splitTitlePrefix()
{
    // Localized on the first call and kept, so the returned reference stays valid for later
    // callers.
    static const QString prefix = localizedMainString(QStringLiteral("Split: "));
    return prefix;
}

QString SectionManagementActions::duplicationIntent(SectionDuplicationScope scope)
{
    switch (scope) {
    case SectionDuplicationScope::section:
        return QStringLiteral("Duplicate Section without Contents");
    case SectionDuplicationScope::sectionAndSubsections:
        return QStringLiteral("Duplicate Section and Subsections");
    case SectionDuplicationScope::sectionAndAllContents:
        break;
    }
    return QStringLiteral("Duplicate Section and All Contents");
}

void SectionManagementActions::duplicateSections(SectionDuplicationScope scope, bool)
{
    const QList<SectionID> selected = ec()->sel().selectedSectionIDs();
    // Any other number of selected sections makes the command do nothing, and the old selection
    // stays unless a copy comes back below.
    if (selected.size() != 1)
        return;
    const std::optional<SectionID> copy = duplicateSection(selected.first(), scope);
    if (!copy)
        return;
    Selection selection;
    selection.selectedItems.insert(Selection::SelectedItem::section(*copy));
    ec()->setSel(selection);
    host()->scroll({ ScrollRequest::SelectionToVisible { selection }, std::nullopt, true, false });
}

std::optional<SectionManagementActions::SectionID> SectionManagementActions::duplicateSection(
    const SectionID& id, SectionDuplicationScope scope)
{
    // The section has to be known to both sides: the layout supplies the path the copy is placed
    // by, the document supplies what is copied. When either lacks it, the method returns before
    // anything is changed.
    auto* layout = dynamic_cast<Layout*>(&ec()->layout());
    if (!layout)
        return std::nullopt;
    const std::optional<PositionedSection> positioned = layout->positionedSection(id);
    if (!positioned)
        return std::nullopt;
    TimelineDocument& live = ec()->doc();
    const std::optional<Section> source = live.sections().lookup(id);
    if (!source)
        return std::nullopt;

    // The root comes first in either case, and the steps below rely on it: newSections runs
    // parallel to this list, so its first entry is the copy of the section asked for. With the
    // plain section scope, subsections and events are left out.
    const QList<Section> sources
        = scope == SectionDuplicationScope::section ? QList<Section> { *source } : sectionTree(live, *source);
    if (sources.isEmpty()) {
        logSNO(QStringLiteral("I should not be here"));
        return std::nullopt;
    }
    QList<Event> sourceEvents;
    if (scope == SectionDuplicationScope::sectionAndAllContents) {
        // Events are found by the section they name, so those without a section are never taken
        // along.
        QSet<SectionID> inTree;
        for (const Section& section : sources)
            inTree.insert(section.id);
        for (const Event& event : live.events())
            if (event.sectionID && inTree.contains(*event.sectionID))
                sourceEvents.append(event);
    }

    // The ids for all the copies are handed out before any parent is rewritten, because the second
    // loop looks parents up in the finished map. If section 1 with its child 2 is copied as 11 and
    // 12, the parent of 12 changes from 1 to 11, while the parent of 11 isn't in the map and
    // stays.
    QHash<SectionID, SectionID> newIDs;
    QList<Section> newSections;
    for (const Section& section : sources) {
        Section copy = section;
        copy.id = live.allocateFreshSectionID();
        newIDs.insert(section.id, copy.id);
        newSections.append(std::move(copy));
    }
    // The copy of the section keeps its parent and so becomes its sibling.
    for (Section& section : newSections)
        if (section.parentID && newIDs.contains(*section.parentID))
            section.parentID = newIDs.value(*section.parentID);
    QList<Event> newEvents;
    for (const Event& event : sourceEvents) {
        // The events were picked by these same sections, so this guard isn't expected to trip. If
        // it does, the method leaves before the copy of the document is made.
        if (!event.sectionID || !newIDs.contains(*event.sectionID)) {
            logSNO(QStringLiteral("duplicate section trying to duplicate an event outside our set"));
            return std::nullopt;
        }
        Event copy = event;
        copy.id = live.allocateFreshEventID();
        copy.sectionID = newIDs.value(*event.sectionID);
        newEvents.append(std::move(copy));
    }

    // Each copy looks as its source did, through a style entry of its own.
    const DocumentTheme& theme = live.theme();
    // Styles are read from the live theme by the id of the source while the edits go into the
    // copy, so the live document keeps its contents until atomicallyBecome().
    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    // Index i pairs a source with its copy here and in the loop over the events, so neither pair
    // of lists may be filtered or reordered on its own.
    for (qsizetype i = 0; i < newSections.size(); ++i) {
        const SectionStyle style = theme.sectionStyle(sources.at(i).id);
        mutation.addOrReplace(newSections.at(i));
        mutation.updateSectionStyle(newSections.at(i).id, [&style](SectionStyle& entry) { entry = style; });
    }
    for (qsizetype i = 0; i < newEvents.size(); ++i) {
        const Event& original = sourceEvents.at(i);
        const EventStyle style = theme.eventStyle(original.id, original.durationType());
        mutation.addOrReplace(newEvents.at(i));
        mutation.updateEventStyle(newEvents.at(i).id, [&style](EventStyle& entry) { entry = style; });
    }

    // Placing only the root is enough to position the copy; its subsections hang on it by their
    // parent ids. The path is the slot after the source, so a section at 0, 2 gets its copy at 0,
    // 3.
    const bool placed = LayoutEditing::sectionPlacement(*layout).insertSection(
        newSections.first(), SectionInsertionLocation { nextSiblingPath(positioned->path) }, &copy);
    if (!placed)
        logSNO(QStringLiteral("I should not be here"));
    live.atomicallyBecome(copy, duplicationIntent(scope));
    if (!placed)
        return std::nullopt;
    return newSections.first().id;
}

QString SectionManagementActions::deleteSectionsIntent(qsizetype count, bool cut)
{
    return cut ? countedIntent(
               QStringLiteral("Cut Section"), QStringLiteral("Cut "), count, QStringLiteral(" Sections"))
               : countedIntent(QStringLiteral("Delete Section"), QStringLiteral("Delete "), count,
                   QStringLiteral(" Sections"));
}

void SectionManagementActions::removeSections(const QList<SectionID>& ids, TimelineDocument& workingCopy)
{
    // Changes just the document handed in; committing it is up to the caller.
    TimelineDocument::Mutation(workingCopy).deleteSections(ids);
}

void SectionManagementActions::resizeSectionHeaders(const QList<double>& widths)
{
    ec()->doc().update(
        QStringLiteral("Resize Section Headers"), [&](const TimelineDocument::Mutation& mutation) {
            // The list replaces the old one as a whole, so it has to include the widths that are
            // to stay the same.
            mutation.updateTheme(
                [&](DocumentTheme& theme) { theme.documentStyle.leftHeaderWidths = widths; });
        });
}

namespace {

const QString addSectionIntentText = QStringLiteral("Add Section");
const QString moveSectionIntentText = QStringLiteral("Move Section");

void selectOnlySection(EditingContext& ec, const SectionManagementActions::SectionID& id)
{
    // Starting from an empty selection drops whatever was selected before.
    Selection selection;
    selection.selectedItems.insert(Selection::SelectedItem::section(id));
    ec.setSel(selection);
}

} // namespace

Section SectionManagementActions::makeNewSection(const std::optional<SectionStyle>& style)
{
    TimelineDocument& live = ec()->doc();
    // The font goes into the title itself, so it is settled here: from the given style, or else
    // from the default section style of the live theme.
    const Font font = style ? style->baseFont : live.theme().defaultSectionStyle.baseFont;
    QSet<QString> titles;
    for (const Section& section : live.sections())
        titles.insert(section.title.string());
    const QString base = CoreLocalizedStrings::shared().newSectionTitle;
    QString title = base;
    // The bare title counts as the first, so numbering starts at 2. If the bare title and number 2
    // are taken the result is number 3, and if only the bare title and number 3 are taken the gap
    // at 2 is filled.
    for (int n = 2; titles.contains(title); ++n)
        title = base + QLatin1Char(' ') + QString::number(n);

    // The section is only built here, with a fresh id and no parent set. It belongs to neither the
    // document nor the layout until the caller adds it.
    Section section;
    section.id = live.allocateFreshSectionID();
    section.title = RichText::fromString(title, font);
    return section;
}

std::shared_ptr<Layout> SectionManagementActions::laidOutLayout() const
{
    std::shared_ptr<Layout> layout = ec()->wholeLayout();
    // Callers go on to read paths and track groups, which have to match the current document. A
    // layout pass that is already running isn't started a second time from within itself. The
    // result can be null, so each caller checks it.
    if (layout && !layout->performingLayout())
        layout->performLayout();
    return layout;
}

std::optional<SectionManagementActions::SectionID> SectionManagementActions::insertNewSection(
    const SectionInsertionLocation& location, const std::optional<SectionID>& styleSource)
{
    TimelineDocument& live = ec()->doc();
    // This case needs no layout, and it ignores both the location and the style source.
    if (!live.usesSections()) {
        // The first section takes in every event; each keeps its track.
        const Section section = makeNewSection();
        TimelineDocument copy(live, false);
        const TimelineDocument::Mutation mutation(copy);
        // The new section and the events that move into it go into the same copy, so the live
        // document never holds one without the other.
        mutation.addOrReplace(section);
        mutation.transformEvents([&section](Event event) {
            event.sectionID = section.id;
            return event;
        });
        live.atomicallyBecome(copy, addSectionIntentText);
        return section.id;
    }
    const std::shared_ptr<Layout> layout = laidOutLayout();
    if (!layout)
        return std::nullopt;
    Section section = makeNewSection();
    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    mutation.addOrReplace(section);
    // The placement code gets the same copy that already holds the section. If it refuses the
    // location, the copy is dropped and the live document keeps its contents.
    if (!LayoutEditing::sectionPlacement(*layout).insertSection(section, location, &copy))
        return std::nullopt;
    if (styleSource) {
        // The new section looks as its source does, title font included.
        const SectionStyle style = copy.theme().sectionStyle(*styleSource);
        // The style entry and the title are set separately because the title is rich text with a
        // font of its own. It was made with the default font above, and changing the entry alone
        // would leave that font in place.
        mutation.updateTheme([&](DocumentTheme& theme) { theme.setSectionStyle(section.id, style); });
        mutation.updateSection(
            section.id, [&style](Section& placed) { placed.title.setFont(style.baseFont); });
    }
    live.atomicallyBecome(copy, addSectionIntentText);
    return section.id;
}

void SectionManagementActions::selectAndReveal(const SectionID& id, bool scroll)
{
    selectOnlySection(*ec(), id);
    if (scroll)
        host()->scroll({ ScrollRequest::SelectionToVisible { ec()->sel() }, std::nullopt, true, false });
}

void SectionManagementActions::createSection()
{
    // Serves two commands and lets the selection decide: selected sections are wrapped in a new
    // parent, and otherwise a new section goes to the start, where in a document without sections
    // it takes in every event.
    if (const QList<SectionID> selected = selectedSectionIDs(); !selected.isEmpty()) {
        groupSectionsIntoNewSection(selected);
        return;
    }
    if (const std::optional<SectionID> id = insertNewSection(SectionInsertionLocation::atStart()))
        selectAndReveal(*id, false);
}

void SectionManagementActions::createSectionAtEnd()
{
    // The number of top-level groups is also the index just past the last one: groups 0, 1 and 2
    // give 3. Without a layout or subgroups it stays 0, the first slot.
    qsizetype count = 0;
    if (const std::shared_ptr<Layout> layout = laidOutLayout())
        if (const TrackGroupList* groups = layout->trackMap.rootTrackGroup.contents.subgroupList())
            count = qsizetype(groups->size());
    if (const std::optional<SectionID> id
        = insertNewSection(SectionInsertionLocation { TreeIndexPath { count } }))
        selectAndReveal(*id, true);
}

std::optional<PositionedSection> SectionManagementActions::soleSelectedSectionPlace() const
{
    const QList<SectionID> selected = selectedSectionIDs();
    if (selected.size() != 1)
        return std::nullopt;
    // The layout is brought up to date first, because callers use the path found here as the place
    // to insert.
    const std::shared_ptr<Layout> layout = laidOutLayout();
    return layout ? layout->positionedSection(selected.first()) : std::nullopt;
}

void SectionManagementActions::createSectionBesideSelected(bool below)
{
    const std::optional<PositionedSection> positioned = soleSelectedSectionPlace();
    if (!positioned)
        return;
    // Inserting at the section's own path puts the new one before it, and the next path puts it
    // after. Beside a section at path 2, above means 2 and below means 3.
    const TreeIndexPath path = below ? nextSiblingPath(positioned->path) : positioned->path;
    // The selected section is passed on as the style source, so its new neighbour looks like it.
    // Subsections and sections added at the end pass none and keep the style they are made with.
    if (const std::optional<SectionID> id
        = insertNewSection(SectionInsertionLocation { path }, positioned->section.id))
        selectAndReveal(*id, true);
}

void SectionManagementActions::createSubsectionOfSelected()
{
    const std::optional<PositionedSection> positioned = soleSelectedSectionPlace();
    if (!positioned)
        return;
    // Index 0 under the section's path makes the new one its first child: below a section at 1, 2
    // it goes to 1, 2, 0.
    if (const std::optional<SectionID> id
        = insertNewSection(SectionInsertionLocation { positioned->path.appending(0) }))
        selectAndReveal(*id, false);
}

std::optional<SectionManagementActions::SectionID> SectionManagementActions::prepareSectionForPlacement()
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return std::nullopt;
    const Section section = makeNewSection();
    // With nullptr for the document, the new section goes into the layout alone and nothing is
    // committed. The id returned can then be moved with placeSectionInLayout() and made permanent
    // with addSectionAtPoint().
    if (!LayoutEditing::sectionPlacement(*layout).insertSection(
            section, SectionInsertionLocation::atStart(), nullptr))
        return std::nullopt;
    return section.id;
}

void SectionManagementActions::placeSectionInLayout(
    const SectionID& id, const SectionInsertionLocation& location)
{
    // Moves the section in the layout and leaves the document alone, so it can be called
    // repeatedly while the place is being chosen.
    if (const std::shared_ptr<Layout> layout = ec()->wholeLayout())
        LayoutEditing::sectionPlacement(*layout).moveSection(id, location);
}

void SectionManagementActions::addSectionAtPoint(const SectionID& id)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    const std::optional<PositionedSection> positioned
        = layout ? layout->positionedSection(id) : std::optional<PositionedSection>();
    // The section is taken from the layout, since a newly prepared one isn't in the document
    // before this commit. An id the layout doesn't know is logged and nothing changes.
    if (!positioned) {
        logError(QStringLiteral("tried to manually place a section which isn't in the layout"));
        return;
    }
    TimelineDocument& live = ec()->doc();
    const SectionStyle style = live.theme().sectionStyle(id);
    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    // From here on the style and the selection go by the returned id, while the layout is still
    // asked about the id it was given.
    const SectionID placed = mutation.addOrReplace(positioned->section);
    mutation.updateTheme([&](DocumentTheme& theme) { theme.setSectionStyle(placed, style); });
    // Carries the place chosen in the layout over to the copy, so it comes after the section has
    // been added there and before the copy goes live.
    LayoutEditing::sectionPlacement(*layout).finishMovingSection(id, copy);
    live.atomicallyBecome(copy, addSectionIntentText);
    selectOnlySection(*ec(), placed);
}

void SectionManagementActions::finishSectionMove()
{
    if (const std::shared_ptr<Layout> layout = ec()->wholeLayout())
        layout->finishSectionMove();
}

TreeIndexPath SectionManagementActions::moveDestination(
    qsizetype depth, double y, const QList<PositionedSection>& sections)
{
    // The first slot is the answer when no section in the list qualifies.
    TreeIndexPath target { 0 };
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](const TreeIndexPath& candidate, double distance) {
        // The nearest slot wins, and on equal distance a later candidate replaces an earlier one
        // unless its path is shorter. With sections 0 and 1 covering 0 to 100 and 100 to 250, a y
        // of 90 is 90 from slot 0, 10 from slot 1 and 160 from slot 2, so slot 1 is chosen.
        if (distance < best || (distance == best && candidate.count() >= target.count())) {
            target = candidate;
            best = distance;
        }
    };
    for (const PositionedSection& section : sections) {
        // Only sections at the given depth offer a slot before and after themselves, so a dragged
        // section stays at its level of nesting.
        if (section.path.count() == depth) {
            consider(section.path, std::abs(y - section.top));
            consider(nextSiblingPath(section.path), std::abs(y - section.contentBottom));
        } else if (section.path.count() == depth - 1 && section.hasHeaderOnLeft()
            && section.nestingStatus == NestingStatus::emptyLeaf) {
            // An empty section one level up has no children to measure against, so it offers its
            // first child slot. That path also has the given depth, and it is how a section can be
            // moved into an empty parent.
            consider(section.path.appending(0), std::abs(y - section.top));
        }
    }
    return target;
}

void SectionManagementActions::moveSection(const SectionID& id, Point point, bool commit)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    const std::optional<PositionedSection> positioned
        = layout ? layout->positionedSection(id) : std::optional<PositionedSection>();
    if (!positioned) {
        logError(QStringLiteral("tried to move a section which isn't in the layout"));
        return;
    }
    LayoutSectionPlacement placement = LayoutEditing::sectionPlacement(*layout);
    // Runs on every call, committing or not, so the layout follows the drag while the document
    // waits. The depth is that of the section's present path, and only the y of the point counts.
    placement.moveSection(id,
        SectionInsertionLocation {
            moveDestination(positioned->path.count(), point.y, layout->positionedSections) });
    if (!commit)
        return;
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    // Records the place the layout holds by now, so the move above has to come first.
    placement.finishMovingSection(id, copy);
    live.atomicallyBecome(copy, moveSectionIntentText);
    // A move back to where the section was changes nothing and so rebuilds
    // nothing: the tree still marks the section as placed by hand.
    if (!layout->trackMap.isAsBuilt())
        layout->finishSectionMove();
}

void SectionManagementActions::moveSections(
    const QList<SectionID>& ids, const SectionInsertionLocation& location)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    // An empty list returns here and so makes no commit.
    if (ids.isEmpty() || !layout)
        return;
    LayoutSectionPlacement placement = LayoutEditing::sectionPlacement(*layout);
    TreeIndexPath path = location.path;
    for (const SectionID& id : ids) {
        // Each section is sent to the slot after the one before it, which keeps the ids in the
        // order given: three ids starting at path 4 are sent to 4, 5 and 6.
        placement.moveSection(id, SectionInsertionLocation { path });
        path = nextSiblingPath(path);
    }
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    // Recording waits until all the sections have been moved, because a later move can still shift
    // the places of the earlier ones.
    applyMovedSections(ids, copy);
    live.atomicallyBecome(copy, moveSectionsIntent(ids.size()));
    // The same case as in moveSection(): if the commit led to no rebuild, the move still has to be
    // finished in the layout.
    if (!layout->trackMap.isAsBuilt())
        layout->finishSectionMove();
}

void SectionManagementActions::applyMovedSections(const QList<SectionID>& ids, TimelineDocument& workingCopy)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return;
    LayoutSectionPlacement placement = LayoutEditing::sectionPlacement(*layout);
    // The places are read from the layout, so the sections must have been moved there beforehand.
    // Only the working copy changes, and its commit is left to the caller.
    for (const SectionID& id : ids)
        placement.finishMovingSection(id, workingCopy);
}

} // namespace vellumark
