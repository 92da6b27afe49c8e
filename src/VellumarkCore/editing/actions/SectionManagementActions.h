#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/placement/SectionInsertionLocation.h>
#include <VellumarkCore/layout/records/PositionedSection.h>
#include <VellumarkCore/styles/SectionStyle.h>

#include <Platform/geometry/Point.h>

namespace vellumark {

// Creating, dividing, merging, grouping and duplicating sections.
class SectionManagementActions final : public DocumentActionHandlerOf<SectionManagementActions> {
public:
    using SectionID = TimelineDocument::SectionID;

    enum class SectionDuplicationScope { section, sectionAndSubsections, sectionAndAllContents };

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionManagementActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Duplicates the one selected section, selects the copy and scrolls to
    // it. The contextual flag changes only which selector offers it.
    void duplicateSections(SectionDuplicationScope scope, bool contextual);
    // Commits a copy of the section (fresh identifiers, each copy styled as
    // its source looked) right after it; none when the layout does not show
    // the section or the copy could not be placed.
    std::optional<SectionID> duplicateSection(const SectionID& id, SectionDuplicationScope scope);
    static QString duplicationIntent(SectionDuplicationScope scope);

    // "Delete Section", "Delete 3 Sections"; "Cut ..." when cutting.
    static QString deleteSectionsIntent(qsizetype count, bool cut);
    // Removes each section with every section below it and their section
    // styles from the working copy; events stay for the commit to remove.
    static void removeSections(const QList<SectionID>& ids, TimelineDocument& workingCopy);

    // Stores the widths of the left panel's header columns in one edit,
    // "Resize Section Headers".
    void resizeSectionHeaders(const QList<double>& widths);

    // New sections.

    // An empty section with a fresh identifier from the live document
    // (whose counter advances even when the section is never committed),
    // titled "New Section" or, when a section of the document has that
    // title, "New Section 2", "New Section 3" ..., in the base font of the
    // style (default: the theme's default section style).
    Section makeNewSection(const std::optional<SectionStyle>& style = std::nullopt);
    // Commits a new section at the location as "Add Section". In a document
    // without sections the section takes in every event, wherever the
    // location. None, and nothing committed, when the layout refuses the
    // location. The selection is left alone.
    std::optional<SectionID> insertNewSection(const SectionInsertionLocation& location);
    // A new section before the first top-level section, selected. With
    // sections selected it does nothing: grouping them is not offered.
    void createSection();

    // Placing a new section by hand, and moving one by its header. Only the
    // layout's track map changes until the commit.

    // A new section placed in the layout only, before the first top-level
    // section; its identifier, or none when the layout refuses it. No
    // document change, no undo entry.
    std::optional<SectionID> prepareSectionForPlacement();
    // Moves the section's group in the layout only.
    void placeSectionInLayout(const SectionID& id, const SectionInsertionLocation& location);
    // Commits the section placed by hand where the layout shows it, "Add
    // Section", and selects it alone.
    void addSectionAtPoint(const SectionID& id);
    // Drops every placement and move made in the layout only: the track map
    // is built again from the document.
    void finishSectionMove();
    // Moves the section to the drop place nearest the point's y (its x is
    // not used) among the places at the section's own depth; live, or
    // committed as "Move Section". The selection is left alone.
    void moveSection(const SectionID& id, Point point, bool commit);
    // That drop place: before or after a section of the same depth as the
    // moved one (the top and content-bottom edges), or first inside an
    // empty leaf one level up whose header is on the left. Ties go to the
    // later, then the deeper, place. Sections in the layout's order.
    static TreeIndexPath moveDestination(qsizetype depth, double y, const QList<PositionedSection>& sections);
};

} // namespace vellumark
