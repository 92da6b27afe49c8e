#pragma once

#include "VellumarkApp/window/InputBarViewController.h"

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>

#include <Platform/publish/Subscription.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vellumark {

class DisclosableDatePicker;
class EditingContext;
struct Event;

// The quick-add bar: a title, a start date and an optional inclusive end
// date, then Return adds the event. The bar stays open, empties its fields
// and puts the focus back on the title, so that events can be typed one
// after another.
class QuickAddInputBarViewController final : public InputBarViewController {
    Q_OBJECT
public:
    // Commits one event; true when it was added.
    using AddEvent = std::function<bool(const Event&)>;

    QuickAddInputBarViewController(std::shared_ptr<EditingContext> ec, DateValue goodDefaultDate,
        AddEvent onAdd, QWidget* parent = nullptr);
    ~QuickAddInputBarViewController() override;

    QLineEdit* titleField() const { return m_titleField; }
    QLineEdit* dateField() const { return m_dateField; }
    QLineEdit* endField() const { return m_endField; }
    QPushButton* actionButton() const { return m_actionButton; }
    DisclosableDatePicker* datePickerDiscloser() const { return m_datePickerDiscloser; }
    DisclosableDatePicker* endDatePickerDiscloser() const { return m_endDatePickerDiscloser; }
    // The date the pickers show when their field holds no usable date.
    DateValue goodDefaultDate() const { return m_goodDefaultDate; }

    // Validates the fields, builds the event and hands it to onAdd.
    void addEvent();
    void doAdd() { addEvent(); }
    // Return in a field: that field's check first, then addEvent.
    void inputFieldEdited(QLineEdit* field);
    void resetForNextEntry();
    // The help book's "quickentry" page (the "qv_showHelp:" command while
    // the bar is on the responder chain).
    void showHelp();
    Q_INVOKABLE void qv_showHelp(QObject* sender)
    {
        Q_UNUSED(sender);
        showHelp();
    }

    std::optional<QString> validatedTitle(bool showingError);
    std::optional<DateFormula> validatedStartDate(bool showingError);
    std::optional<DateFormula> validatedEndDate(bool showingError, DateValueRole role);

    void focusInput() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadView();
    void controlTextDidChange();
    // The Add button is the default button only while the focus is in the bar.
    void updateActionButtonHighlight();
    std::optional<DateFormula> readDate(QLineEdit* field, DateValueRole role, bool showingError);

    std::shared_ptr<EditingContext> m_ec;
    Subscription m_notifToken;
    AddEvent m_onAdd;
    QLineEdit* m_titleField = nullptr;
    QLineEdit* m_dateField = nullptr;
    QLineEdit* m_endField = nullptr;
    QPushButton* m_actionButton = nullptr;
    DateValueFormatter m_dvf;
    DateFormulaFormatter m_dff;
    DateValue m_goodDefaultDate;
    DisclosableDatePicker* m_datePickerDiscloser = nullptr;
    DisclosableDatePicker* m_endDatePickerDiscloser = nullptr;
};

} // namespace vellumark
