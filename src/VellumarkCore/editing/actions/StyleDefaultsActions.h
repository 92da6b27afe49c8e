#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>

namespace vellumark {

struct Event;
class TimelineDocument;

// Making the style of one selected element the default of its kind, and
// giving the selected elements the defaults again. Each command is one
// commit of the document's theme (and of indeterminate section titles), so
// read-only documents do not allow them.
class StyleDefaultsActions final : public DocumentActionHandlerOf<StyleDefaultsActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("StyleDefaultsActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // The set-default commands are hidden unless the selection fits them;
    // applying is unready without a selection.
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // The only selected item, a section: its style becomes the default.
    void setDefaultSectionStyle();
    // The only selected event, of the given duration type: its style without
    // a time-range highlight becomes the saved default of the type.
    void setDefaultEventStyle(
        EventDurationType type, const DocumentElementID<Event>& id, const QString& intent);
    // The only selected image: its style becomes the default image style.
    void setDefaultImageStyle();
    // "Apply Default Style": one commit, also when nothing changes.
    void applyDefaultStyleToSelection();
    // Gives each selected element that is still in the document an explicit
    // style equal to the default of its kind; indeterminate section titles
    // take the default section font.
    void applyDefaultStyle(TimelineDocument& workingCopy) const;
};

} // namespace vellumark
