#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/time/TimeContext.h>

class QToolButton;

namespace vellumark {

class DisclosableDatePicker;
class InspectorFieldCommitFilter;

// A date or date formula of the selection: a text field (a plain date in
// the user's words, or "=" and a formula) and a calendar button. Typed text
// is read when editing ends; an unreadable or refused text shows why, stays
// for correction and the document's value is held, also while the calendar
// is open. A second attempt to end editing without typing ends it.
class InspectorDateItemVC final : public SingleEditableValueInspectorItemVC<DateFormula> {
    Q_OBJECT
public:
    InspectorDateItemVC(DateValueRole role, TimeContext timeContext, QWidget* parent = nullptr);
    ~InspectorDateItemVC() override;

    DateValueRole role() const { return m_role; }
    const TimeContext& timeContext() const { return m_timeContext; }
    // Does not reformat the shown text.
    void setTimeContext(TimeContext timeContext);

    QLineEdit* field() const { return m_field; }
    QToolButton* pickerButton() const { return m_pickerButton; }
    DisclosableDatePicker* picker() const { return m_picker; }

    bool commitPendingEdits() override;
    void pickerDidChoose(const DateFormula& formula);

protected:
    void valueDidChange() override;
    void editableDidChange() override;

private:
    void refreshField();
    void updatePickerVisibility();
    bool commitText(const QString& text);
    QString textFor(const DateFormula& formula) const;
    void showError(const QString& message);

    const DateValueRole m_role;
    TimeContext m_timeContext;
    bool m_userEdited = false;
    QLineEdit* m_field;
    DisclosableDatePicker* m_picker;
    QToolButton* m_pickerButton;
    InspectorFieldCommitFilter* m_commitFilter;
};

} // namespace vellumark
