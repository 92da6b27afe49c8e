#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/time/TimeUnit.h>

namespace vellumark {

class TimeContext;

// Turning point events into spans and back.
class PointSpanConversionActions final : public DocumentActionHandlerOf<PointSpanConversionActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("PointSpanConversionActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Ready at the first selected point event (to span) or span (to point).
    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Each one commit over the selected events, then the selection is
    // scrolled into view.
    void convertPointToSpan();
    void convertSpanToPoint();

    // A point becomes a span of one display unit from its fixed start day; a
    // span is returned as it is.
    static Event pointToSpan(Event event, TimeUnit displayUnit, const TimeContext& context);
    // The end becomes the start itself, whatever the kind.
    static Event spanToPoint(Event event);

private:
    void convert(const QString& intent, const std::function<Event(Event)>& conversion);
};

} // namespace vellumark
