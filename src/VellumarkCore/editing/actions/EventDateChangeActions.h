#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

namespace vellumark {

class TimeContext;
class TimelineDocument;

// The inspector's date fields: one start or end formula for every selected
// event, in one commit. Any event refusing the date throws InputError and
// leaves the document as it was.
class EventDateChangeActions final : public DocumentActionHandlerOf<EventDateChangeActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;
    using EventID = DocumentElementID<Event>;

    static QString className() { return QStringLiteral("EventDateChangeActions"); }

    void setStartDate(const DateFormula& formula);
    void setEndDate(const DateFormula& formula);
    static QString dateChangeIntent(qsizetype count);

    // A fixed start keeps a fixed end's distance (in whole years between
    // January 1 days, else in days); a computed start turns a zero-length
    // span into a point and is refused for other spans.
    static void applyStartDate(TimelineDocument& workingCopy, const QList<EventID>& ids,
        const DateFormula& formula, const TimeContext& context);
    // Fixed ends before a fixed start are refused; a computed start takes
    // only the event's own start as end.
    static void applyEndDate(
        TimelineDocument& workingCopy, const QList<EventID>& ids, const DateFormula& formula);

private:
    void change(const std::function<void(TimelineDocument&, const QList<EventID>&)>& apply);
};

} // namespace vellumark
