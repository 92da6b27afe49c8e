#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <optional>

namespace vellumark {

// Merging several spans of one section into one span.
class MergeEventsAction final : public DocumentActionHandlerOf<MergeEventsAction> {
public:
    using EventID = TimelineDocument::EventID;

    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("MergeEventsAction"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Several selected events, all spans the document holds, all in the
    // section of the first.
    bool canMergeSelectedEvents() const;
    // One commit: the earliest-starting span runs to the latest end and the
    // others go; the merged event becomes the selection. Nothing without a
    // span among the selected events.
    std::optional<EventID> mergeSelectedEvents();
};

} // namespace vellumark
