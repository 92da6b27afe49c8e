#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>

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
};

} // namespace vellumark
