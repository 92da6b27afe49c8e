#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/editing/WritableKeyPath.h"

#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <QStringList>

#include <optional>
#include <utility>

namespace vellumark {

class Layout;

// The time index: which of the document's designs the window shows and at
// what scale (view state, no undo entry), the designs themselves (rows, new
// custom designs, deletion, renaming: one commit each) and the document's
// "hide all dates" switch, the one command with a selector.
class TimeIndexActions final : public DocumentActionHandlerOf<TimeIndexActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeIndexActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // On while the dates are hidden.
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // "Hide Dates" or "Show Dates": inverts the document's switch.
    void toggleDatesHidden();

    // Shows the design, keeping the host's centre date in the middle, and
    // reports the window's display state changed; an identifier the theme
    // lacks is ignored.
    void setTimeIndexConfig(const TimeIndexStyle::ID& id);
    // The built-in design of the unit ("#day" … "#year").
    void setBuiltInTimeIndexConfig(TimeUnit unit);
    // Points per unit of the finest row, clamped into the valid range.
    void setTimeScale(double points);

    // One field of one row of the shown design, through applyEditedTimeIndexConfig.
    template <class T>
    void setUnitRowValue(
        qsizetype row, const WritableKeyPath<TimeIndexStyle::Row, T>& keyPath, const T& value)
    {
        std::optional<TimeIndexStyle> edited = shownConfig();
        if (!edited || row < 0 || row >= edited->rows.size())
            return;
        TimeIndexStyle::Row& changed = edited->rows[row];
        setValueAtWritableKeyPath(changed, keyPath, value);
        // A labeling that no longer fits the row's unit becomes the unit's default.
        changed.setUnit(changed.unit);
        applyEditedTimeIndexConfig(*edited);
    }
    // "Change Units & Headings": stores the title and rows under the shown
    // design's identifier, keeping a stretch of time as wide on screen as it
    // was. Ignored when nothing differs, or without 1 to 4 rows.
    void applyEditedTimeIndexConfig(const TimeIndexStyle& edited);
    // "Create Custom Calendar Design": a copy of the shown rows titled
    // "Custom N" (one above the highest such number), then shown.
    void createCustomCalendarDesign();
    // "Delete Custom Calendar Design": asks first, then shows the
    // neighbouring design and deletes the shown one; built-in designs and
    // the last one stay (logged).
    void deleteCurrentCalendarDesign();
    // Deletes a design of the document's own, showing its neighbour when it
    // is shown, as one undo step with the display.
    void deleteCalendarDesign(const TimeIndexStyle::ID& id);
    // Asks the host for a new title of the design ("Time Unit Style").
    void promptRenameCalendarDesign(const TimeIndexStyle::ID& id);
    // "Rename Timeline View"; an empty title or one another design has
    // (ignoring case) is refused with an alert, answering false.
    bool renameCalendarDesign(const TimeIndexStyle::ID& id, const QString& title);

    // The prompt's check of a typed title against the other designs' titles.
    static std::pair<bool, QString> validateDesignName(const QString& title, const QStringList& otherTitles);
    // The design to show instead of the given one: the one before it, or
    // after it when it is first; none when it is alone or unknown.
    static std::optional<TimeIndexStyle> adjacentTimeIndexStyle(
        const TimeIndexStyle::ID& id, const DocumentElementCollection<TimeIndexStyle>& styles);
    // "Custom " and one above the highest number such titles carry.
    static QString nextCustomTitle(const QStringList& titles);

private:
    // The design shown instead of one about to be deleted; none (logged) for
    // a built-in design or the last one.
    std::optional<TimeIndexStyle> deletableDesignNeighbour(const TimeIndexStyle::ID& id) const;
    // The design the layout shows; none for a stand-in layout.
    std::optional<TimeIndexStyle> shownConfig() const;
    // Re-centres the host on the date it was centred on before a change of the axis.
    void recenter(const std::optional<DateValue>& centre) const;
};

} // namespace vellumark
