#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/dates/DateValue.h>

namespace vellumark {

class Layout;

// Highlighting today and date ranges. Both highlights are the window's view
// state, kept by its layout: nothing here is committed or undone.
class HighlightActions final : public DocumentActionHandlerOf<HighlightActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("HighlightActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Toggles the today mark and scrolls today into view with a flash.
    void highlightToday();
    void toggleTodayHighlight();
    void setHighlightToday(bool highlighted);

    // Hides the shown range (remembering it), else shows the remembered one
    // again, scrolling to it when it lies wholly out of view.
    void toggleDateRangeHighlight();
    // Two days in either order; the same day twice clears the range.
    void setDateRangeHighlight(DateValue a, DateValue b);
    void clearDateRangeHighlight();
    void restoreDateRangeHighlight();
    DateRange dateRangeHighlight() const;

private:
    Layout* liveLayout() const;
};

} // namespace vellumark
