#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <Platform/errors/Error.h>

namespace vellumark {

// The alert shown when the selected sections hold no event at all.
class NoEventsInSectionsError final : public Error {
public:
    NoEventsInSectionsError();
};

// Replacing the selection in one step: every event the layout shows, the
// events in the selected sections and below them, every section, every
// image. Only the selection changes, so read-only documents allow them.
class SelectionActions final : public DocumentActionHandlerOf<SelectionActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("SelectionActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Unready while there is nothing of the kind to select: no positioned
    // event or image, no section, no selected section.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // The events of the last layout pass, in layout order; events the
    // layout leaves out (filtered, in hidden sections) are not selected.
    void selectAllEvents();
    // Every section of the document, hidden and collapsed ones too.
    void selectAllSections();
    // Every image of the document, positioned or not.
    void selectAllImages();
    // The document's events in the selected sections and their subsections,
    // whether the layout shows them or not. False, with the selection kept,
    // when there is none.
    bool selectEventsInSelectedSections();
};

} // namespace vellumark
