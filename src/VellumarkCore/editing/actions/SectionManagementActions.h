#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/editing/actions/SectionManagementErrors.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/placement/SectionInsertionLocation.h>
#include <VellumarkCore/layout/records/PositionedSection.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <Platform/geometry/Point.h>

#include <functional>
#include <optional>

namespace vellumark {

class Layout;

// Every command that changes the structure of the section tree: creating,
// dividing, grouping, flattening, merging, splitting, duplicating, deleting
// and placing sections, and where the top-level section headers go.
class SectionManagementActions final : public DocumentActionHandlerOf<SectionManagementActions> {
public:
    using SectionID = TimelineDocument::SectionID;

    enum class SectionDuplicationScope { section, sectionAndSubsections, sectionAndAllContents };

    class WrapSectionsFromDifferentParentsError : public Error {
    public:
        WrapSectionsFromDifferentParentsError();
    };
    class MergeSectionsOfUnequalDepthError : public Error {
    public:
        MergeSectionsOfUnequalDepthError();
    };
    class MergeSectionsOfUnequalLeafnessError : public Error {
    public:
        MergeSectionsOfUnequalLeafnessError();
    };

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionManagementActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // The selected sections, in the selection's order; other items skipped.
    QList<SectionID> selectedSectionIDs() const;
    // Exactly one section is selected and it has subsections.
    bool selectedSectionHasSubsections() const;
    // "Move Section", "Move 3 Sections".
    static QString moveSectionsIntent(qsizetype count);
    // "Split: ", from the main string table, read once.
    static const QString& splitTitlePrefix();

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

    // Deleting. Sections holding events or subsections are deleted only
    // after the host's question: with their contents, or (where the
    // contents have somewhere to go) keeping them. Each answer acts on the
    // document as it is then.
    void removeSections(const QList<SectionID>& ids, bool isCut);
    void deleteSectionsWithContents(const QList<SectionID>& ids, bool isCut);
    void deleteSectionsKeepingContents(const QList<SectionID>& ids);
    // Moves the sections' subsections and events to their parents in the
    // working copy and removes the sections; false when nothing was changed.
    bool moveContentsUp(const QList<SectionID>& ids, TimelineDocument& workingCopy);
    bool sectionHasSubsections(const SectionID& id) const;

    // Dividing: every track of each section (none: of the unsectioned
    // document) becomes a subsection (a top-level section) of its own, in
    // one commit. The new sections' identifiers, in creation order.
    QList<SectionID> divideSections(const std::optional<QList<SectionID>>& ids);
    // Puts a new parent section around sibling sections, in tree order.
    void groupSectionsIntoNewSection(const QList<SectionID>& ids);

    // Flattening: removes the deepest level of sections below the one
    // selected section, or below the document; events move one level up.
    void flattenSelectedSection();
    void flattenSections(const std::optional<SectionID>& id);
    static void removeSectionLevel(TimelineDocument& workingCopy, const QList<Section>& level);

    // Merging sections of one depth and kind into the one with the smallest
    // track (untracked last; ties by identifier in plain string order).
    void mergeSections(const QList<SectionID>& ids);
    static void mergeSectionsInWorkingCopy(
        TimelineDocument& workingCopy, const QList<SectionID>& ids, const SectionID& survivor);

    // Header placement; headers above in a document with subsections only
    // after "Merge and Convert", else the cancellation runs.
    void setHeaderPlacement(ToplevelSectionHeaderStyle style, const std::function<void()>& onCancel);
    // Every subsection goes; its events move to its top-level ancestor.
    static void convertNestedSectionsToTopLevel(TimelineDocument& workingCopy);

    // Splitting at the point where the context menu opened.
    void splitSectionHere();
    // Moves the tracks (or subsections) from y down into a new section right
    // after the section (none: the innermost one at y); the new section's
    // identifier, or none when nothing was done.
    std::optional<SectionID> splitSection(double y, const std::optional<SectionID>& id);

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
    // Commits a new section at the location as "Add Section", styled as the
    // style source when one is given. In a document without sections the
    // section takes in every event, wherever the location. None, and nothing
    // committed, when the layout refuses the location. The selection is left
    // alone.
    std::optional<SectionID> insertNewSection(
        const SectionInsertionLocation& location, const std::optional<SectionID>& styleSource = std::nullopt);
    // A new section before the first top-level section, selected; with
    // sections selected, groups them into a new section instead.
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
    // Moves the sections one after another to the location (each next one
    // right after the one before, on the tree as the earlier moves left it)
    // and commits them as one edit, "Move Section" / "Move 3 Sections".
    void moveSections(const QList<SectionID>& ids, const SectionInsertionLocation& location);
    // Writes the layout's moved sections into the working copy.
    void applyMovedSections(const QList<SectionID>& ids, TimelineDocument& workingCopy);

private:
    // The context's whole layout brought up to date: section commands read
    // the places of the last pass. None for a stand-in layout.
    std::shared_ptr<Layout> laidOutLayout() const;
    // Where the one selected section was laid out; none unless exactly one is selected.
    std::optional<PositionedSection> soleSelectedSectionPlace() const;
    void createSectionAtEnd();
    void createSectionBesideSelected(bool below);
    void createSubsectionOfSelected();
    void selectAndReveal(const SectionID& id, bool scroll);
    void divideSectionsInWorkingCopy(
        TimelineDocument& workingCopy, const std::optional<QList<SectionID>>& ids, QList<SectionID>& created);
    void wrapSectionsInWorkingCopy(TimelineDocument& workingCopy, const PositionedSection& anchor,
        const QList<PositionedSection>& sorted);
};

} // namespace vellumark
