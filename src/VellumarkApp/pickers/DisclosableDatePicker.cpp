/*
 * Puts a graphical calendar behind a small button and turns a picked day into a value for the
 * owner. toggleDatePicker asks the value getter for the date to show and builds the popover; a
 * pick runs through datePicked to valueChosen, which feeds whichever consumer is set and then
 * closes. Whether the popover is open is kept in m_shown, which the popover receives as a binding.
 * Closing means setting it to false, and the observer then runs popoverWillClose to let go of the
 * widgets.
 */
#include "VellumarkApp/pickers/DisclosableDatePicker.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/logging/Log.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellumark {

namespace {

QIcon datePickerIcon()
{
    QPixmap pixmap(QSize(32, 32));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    painter.drawRoundedRect(QRectF(4, 6, 24, 22), 3, 3);
    painter.fillRect(QRectF(5, 7, 22, 5), QColor(0xd0, 0x40, 0x40));
    // Twelve day marks: columns start at x 8, 13, 18 and 23, rows at y 15, 19 and 23, so the last
    // mark ends at 26 by 25, inside the frame.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(QRectF(8 + column * 5, 15 + row * 4, 3, 2), QColor(0x55, 0x55, 0x55));
    return QIcon(pixmap);
}

// The formula's printed form, for the log.
QString printedForm(const DateFormula& formula)
{
    const DateFormula base = formula.base();
    QString text;
    switch (base.formulaCase()) {
    case DateFormula::Case::today:
        text = QStringLiteral("today");
        break;
    case DateFormula::Case::eventStartDate:
        text = QStringLiteral("eventStartDate");
        break;
    default:
        text = base.dateValue() ? base.dateValue()->debugDescription() : QStringLiteral("?");
        break;
    }
    // Each addition wraps the text built so far, so the first one ends up innermost: a then b on
    // today prints as adding(b, adding(a, today)).
    for (const DateFormula::Addition& addition : formula.additions())
        text = QStringLiteral("adding(%1 %2, %3)").arg(addition.count).arg(stringified(addition.unit), text);
    return text;
}

} // namespace

std::optional<DateValue> dateValueForCalendarDay(const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    // QDate goes from year -1 straight to 1, so years before Christ move up by one: -1 becomes 0
    // and -44 becomes -43.
    const int year = day.year() < 0 ? day.year() + 1 : day.year();
    // QDate counts these ten days as valid, so they have to be turned away here.
    if (year == 1582 && day.month() == 10 && day.day() >= 5 && day.day() <= 14)
        return std::nullopt;
    return DateValue(year, day.month(), day.day());
}

// The reverse shift: year 0 becomes -1 and -43 becomes -44. The result is an invalid QDate when
// Qt's calendar lacks the day, such as 29 February 1500, so callers must test it before use.
QDate calendarDayForDateValue(DateValue date)
{
    const int year = date.year() <= 0 ? date.year() - 1 : date.year();
    return QDate(year, date.month(), date.day());
}

DisclosableDatePicker::DisclosableDatePicker(
    TimeContext timeContext, std::function<DateFormula()> valueGetter, QObject* parent)
    : QObject(parent)
    , timeContext(std::move(timeContext))
    , valueGetter(std::move(valueGetter))
{
}

DisclosableDatePicker::~DisclosableDatePicker()
{
    // The subscription goes first, so that no later change of the state calls back into an object
    // being destroyed. The popover is left to the event loop, and the button to its parent.
    m_observerToken = {};
    if (m_picker)
        m_picker->deleteLater();
}

// The parent counts only on the call that makes the button; later calls return the same one. If
// the button has been destroyed meanwhile, the QPointer is null and a new one is made.
QToolButton* DisclosableDatePicker::view(QWidget* parent)
{
    if (!m_button) {
        m_button = new QToolButton(parent);
        m_button->setObjectName(QStringLiteral("datePickerButton"));
        m_button->setIcon(datePickerIcon());
        m_button->setCheckable(true);
        m_button->setAutoRaise(true);
        const QString tip = QCoreApplication::translate("DisclosableDatePicker", "Open Date Picker");
        m_button->setToolTip(tip);
        m_button->setAccessibleName(tip);
        // A checkable button has already flipped itself when clicked arrives, so the true state is
        // put back before toggling sets the new one.
        connect(m_button, &QToolButton::clicked, this, [this] {
            // The state follows the popover, not the click.
            m_button->setChecked(isPopoverOpen());
            toggleDatePicker();
        });
    }
    return m_button;
}

bool DisclosableDatePicker::isPopoverOpen() const
{
    // The QPointer turns null if the popover is destroyed from elsewhere, so a state left at true
    // does not then count as open.
    return m_picker && m_shown.get();
}

void DisclosableDatePicker::toggleDatePicker()
{
    if (isPopoverOpen()) {
        // Nothing is torn down here: the observer set up at opening does that when it sees false.
        m_shown.set(false);
        return;
    }
    QWidget* anchor = view();
    const DateFormula initial = valueGetter ? valueGetter() : DateFormula::today();
    auto* content = new PoppedOverDatePickerViewController(timeContext, initial, false, this);
    m_popoverContent = content;
    m_picker = new Popover(anchor, m_shown.binding(), content);
    m_picker->setObjectName(QStringLiteral("datePickerPopover"));
    m_picker->installEventFilter(this);
    m_observerToken = m_shown.onChange([this](const bool&, const bool& shown) {
        if (!shown)
            popoverWillClose();
    });
    // Comes after the binding and the observer are in place, so that neither can miss the change.
    // The observer acts only on false.
    m_shown.set(true);
    if (m_button)
        m_button->setChecked(true);
}

bool DisclosableDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the calendar button closes the popover; replayed to the
    // button it would open a new one at once.
    if (watched == m_picker && m_button && event->type() == QEvent::MouseButtonPress) {
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        if (m_button->rect().contains(m_button->mapFromGlobal(global.toPoint())))
            m_picker->setAttribute(Qt::WA_NoMouseReplay);
    }
    // The press is not swallowed, so the popover still receives it and can close.
    return QObject::eventFilter(watched, event);
}

void DisclosableDatePicker::popoverWillClose()
{
    if (!m_picker)
        return;
    // The members are cleared before the popover is hidden, so a second call caused by hiding
    // finds m_picker null and returns at once. Deletion is deferred because the close may have
    // begun in one of the popover's own event handlers.
    QPointer<Popover> closing = m_picker;
    m_picker = nullptr;
    m_popoverContent = nullptr;
    m_observerToken = {};
    if (closing) {
        closing->hide();
        closing->deleteLater();
    }
    if (m_button)
        m_button->setChecked(false);
}

void DisclosableDatePicker::valueChosen(const DateFormula& formula)
{
    // With the end-of-span role a pick of 14 March is passed on as 15 March; with the other roles
    // it stays 14 March.
    const auto endOfSpanDay = [this](DateValue day) {
        return role == DateValueRole::endOfSpan ? timeContext.add(1, TimeUnit::day, day) : day;
    };
    // A values-only consumer cannot take a formula without a date value: that is logged and not
    // delivered, yet the popover still closes. With NoConsumer neither branch applies and the pick
    // only closes the popover.
    if (const auto* valuesOnly = std::get_if<ValuesOnly>(&consumer)) {
        if (const std::optional<DateValue> day = formula.dateValue()) {
            if (valuesOnly->consumer)
                valuesOnly->consumer(endOfSpanDay(*day));
        } else {
            logSNO(QStringLiteral("received a non-date-value formula ") + printedForm(formula)
                + QStringLiteral(" when caller requested only values"));
        }
    } else if (const auto* valuesOrFormulas = std::get_if<ValuesOrFormulas>(&consumer)) {
        if (valuesOrFormulas->consumer) {
            // For a span's end, a formula with a date value is moved by a day and wrapped again as
            // a fixed date. One without stays relative: one day is added to the formula itself.
            if (role != DateValueRole::endOfSpan)
                valuesOrFormulas->consumer(formula);
            else if (const std::optional<DateValue> day = formula.dateValue())
                valuesOrFormulas->consumer(DateFormula::fromDateValue(endOfSpanDay(*day)));
            else
                valuesOrFormulas->consumer(DateFormula::adding(1, TimeUnit::day, formula).simplified());
        }
    }
    // The consumer runs first and may already have closed the popover, hence the check.
    if (isPopoverOpen())
        m_shown.set(false);
}

PoppedOverDatePickerViewController::PoppedOverDatePickerViewController(TimeContext timeContext,
    DateFormula initialValue, bool allowFormulas, DisclosableDatePicker* pickerControl)
    : timeContext(std::move(timeContext))
    , initialValue(std::move(initialValue))
    , allowFormulas(allowFormulas)
    , m_pickerControl(pickerControl)
{
    const double magnification = Preferences::shared().largerDatePicker() ? 1.3 : 1.0;
    datePicker = new QCalendarWidget(this);
    datePicker->setObjectName(QStringLiteral("datePicker"));
    datePicker->setGridVisible(false);
    datePicker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    datePicker->setLocale(QLocale());
    datePicker->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    // At 1.3 a 10 point font becomes 13 points. The minimum size is read from the size hint
    // afterwards, so that it grows with the font.
    if (magnification != 1.0) {
        QFont font = datePicker->font();
        font.setPointSizeF(font.pointSizeF() * magnification);
        datePicker->setFont(font);
    }
    datePicker->setMinimumSize(datePicker->sizeHint());
    // The member is named through this because the parameter of the same name has been moved from.
    // Without a usable date the calendar keeps its own default selection, the current day.
    if (const std::optional<DateValue> day = this->initialValue.dateValue()) {
        const QDate shown = calendarDayForDateValue(*day);
        if (shown.isValid())
            datePicker->setSelectedDate(shown);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(datePicker);
    // Return and double clicks arrive as activated, single clicks as clicked; both count as a
    // pick.
    connect(datePicker, &QCalendarWidget::activated, this, &PoppedOverDatePickerViewController::datePicked);
    connect(datePicker, &QCalendarWidget::clicked, this, &PoppedOverDatePickerViewController::datePicked);
}

void PoppedOverDatePickerViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to the calendar at each showing, so the keyboard works in it without a click
    // first.
    datePicker->setFocus(Qt::PopupFocusReason);
}

void PoppedOverDatePickerViewController::datePicked(const QDate& day)
{
    const std::optional<DateValue> value = dateValueForCalendarDay(day);
    // A day without a date value is ignored and the popover stays open for another pick.
    if (!value || !m_pickerControl)
        return;
    m_pickerControl->valueChosen(DateFormula::fromDateValue(timeContext.align(*value, TimeUnit::day, 1)));
}

void PoppedOverDatePickerViewController::todayFormulaPicked()
{
    if (m_pickerControl)
        m_pickerControl->valueChosen(DateFormula::today());
}

} // namespace vellumark
