#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

// Creating, dividing, merging, grouping and duplicating sections.
class SectionManagementActions final : public DocumentActionHandlerOf<SectionManagementActions> {
public:
    using SectionID = TimelineDocument::SectionID;

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SectionManagementActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Duplicating a section with its contents needs a selected section.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;

    // "Delete Section", "Delete 3 Sections"; "Cut ..." when cutting.
    static QString deleteSectionsIntent(qsizetype count, bool cut);
    // Removes each section with every section below it and their section
    // styles from the working copy; events stay for the commit to remove.
    static void removeSections(const QList<SectionID>& ids, TimelineDocument& workingCopy);
};

} // namespace vellumark
