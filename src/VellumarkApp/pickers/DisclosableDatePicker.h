#pragma once

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/reactive/State.h>

#include <QDate>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <variant>

class QCalendarWidget;
class QToolButton;
class QWidget;

namespace vellumark {

// The calendar day of a date, and back: by year, month and day (the
// calendar widget has no year 0; the project's year 0 is 1 BC). Days the
// document calendar lacks (5 to 14 October 1582) have no date value.
std::optional<DateValue> dateValueForCalendarDay(const QDate& day);
QDate calendarDayForDateValue(DateValue date);

// A small calendar button beside a date field: it opens a popover with a
// graphical calendar, and a picked day goes to the owner's consumer. An end
// of a span gets the day after the picked one (the stored end is exclusive).
class DisclosableDatePicker final : public QObject {
    Q_OBJECT
public:
    struct ValuesOnly {
        std::function<void(DateValue)> consumer;
    };
    struct ValuesOrFormulas {
        std::function<void(const DateFormula&)> consumer;
    };
    struct NoConsumer { };
    using Consumer = std::variant<NoConsumer, ValuesOnly, ValuesOrFormulas>;

    DisclosableDatePicker(
        TimeContext timeContext, std::function<DateFormula()> valueGetter, QObject* parent = nullptr);
    ~DisclosableDatePicker() override;

    TimeContext timeContext;
    std::function<DateFormula()> valueGetter;
    DateValueRole role = DateValueRole::pointInTime;
    Consumer consumer = NoConsumer {};

    // The calendar button, made on first use; the owner places it.
    QToolButton* view(QWidget* parent = nullptr);
    void toggleDatePicker();
    bool isPopoverOpen() const;
    QWidget* popoverContent() const { return m_popoverContent; }
    // Hands the day (or formula) to the consumer, then closes the popover.
    void valueChosen(const DateFormula& formula);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popoverWillClose();

    QPointer<QToolButton> m_button;
    QPointer<Popover> m_picker;
    QPointer<QWidget> m_popoverContent;
    State<bool> m_shown { false };
    Subscription m_observerToken;
};

// The popover's content: the calendar, 8 points from each edge, 1.3 times as
// large when the larger date picker is preferred.
class PoppedOverDatePickerViewController final : public QWidget {
    Q_OBJECT
public:
    PoppedOverDatePickerViewController(TimeContext timeContext, DateFormula initialValue, bool allowFormulas,
        DisclosableDatePicker* pickerControl);

    const TimeContext timeContext;
    const DateFormula initialValue;
    const bool allowFormulas;
    QCalendarWidget* datePicker = nullptr;

    void datePicked(const QDate& day);
    void todayFormulaPicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<DisclosableDatePicker> m_pickerControl;
};

} // namespace vellumark
