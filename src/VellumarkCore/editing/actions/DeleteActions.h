#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

// Deleting the selection or the section a context menu names.
class DeleteActions final : public DocumentActionHandlerOf<DeleteActions> {
public:
    using EventID = TimelineDocument::EventID;
    using SectionID = TimelineDocument::SectionID;

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("DeleteActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Ready while anything is selected.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Deletes the selected events, images or sections in one commit (sections
    // holding anything only after the host's alert); a selection of several
    // kinds deletes nothing. The selection stays as it was.
    void deleteSelectedItems(bool cut, bool contextual);
    // "Delete Event", "Delete 3 Events"; "Cut ..." when cutting.
    static QString deleteEventsIntent(qsizetype count, bool cut);
    static QString deleteImagesIntent(qsizetype count, bool cut);
};

} // namespace vellumark
