/*
 * Builds and runs a small entry form that turns a title, a start date and an optional end date
 * into an Event for the m_onAdd callback. Return in a field, or the Add button, leads to addEvent,
 * which runs the validated... methods in turn and stops at the first that yields nothing. Those
 * methods take a flag that decides whether a failure is shown, so the date pickers can reuse them
 * silently to find the day they open on. A successful add empties the form for the next entry,
 * while a failed one leaves the typed text in place. The notification subscription lasts from
 * showEvent to hideEvent.
 */
#include "VellumarkApp/window/inputbars/QuickAddInputBarViewController.h"

#include "VellumarkApp/panels/QuickHelpPanel.h"
#include "VellumarkApp/pickers/DisclosableDatePicker.h"
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QvAppKitExtensions/responders/ResponderChain.h>

#include <Platform/notifications/NotificationCenter.h>
#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vellumark {

namespace {

// Text of spaces alone counts as blank, so an end field holding only spaces still means a point
// event.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// The placeholder doubles as the accessible name, since the placeholder vanishes once text is
// typed. The identifier becomes the object name, by which findChild can locate the field.
QLineEdit* makeField(const QString& placeholder, const QString& identifier, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setObjectName(identifier);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return field;
}

// Whether the plain end lies after the plain start, by year, month, then day.
bool endsAfter(DateValue end, DateValue start)
{
    return end > start;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here. Both
// formatters read m_ec, so m_ec has to stay declared before them.
QuickAddInputBarViewController::QuickAddInputBarViewController(
    std::shared_ptr<EditingContext> ec, DateValue goodDefaultDate, AddEvent onAdd, QWidget* parent)
    : InputBarViewController(parent)
    , m_ec(std::move(ec))
    , m_onAdd(std::move(onAdd))
    , m_dvf(DateValueFormatSpec(Locale::current(), DateValueFormatSpec::Components::yearMonthDay(), false,
                false, false, false),
          m_ec->doc().timeContext())
    , m_dff(m_ec->doc().timeContext(), Locale::current())
    , m_goodDefaultDate(goodDefaultDate)
{
    setObjectName(QStringLiteral("QuickAddInputBar"));
    loadView();
}

QuickAddInputBarViewController::~QuickAddInputBarViewController() = default;

void QuickAddInputBarViewController::loadView()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    m_titleField = makeField(tr("Title"), QStringLiteral("quickadd-title"), this);
    m_dateField = makeField(tr("Date or Start Date"), QStringLiteral("quickadd-date"), this);
    m_endField = makeField(tr("End Date; blank for Point Event"), QStringLiteral("quickadd-end"), this);
    // Return is bound per field, so inputFieldEdited knows which field to check first. The
    // textEdited signal fires for typing but not for setText or clear, which is why the picker
    // callbacks and resetForNextEntry refresh the button highlight themselves.
    for (QLineEdit* field : { m_titleField, m_dateField, m_endField }) {
        connect(field, &QLineEdit::returnPressed, this, [this, field] { inputFieldEdited(field); });
        connect(field, &QLineEdit::textEdited, this, &QuickAddInputBarViewController::controlTextDidChange);
    }

    const TimeContext& timeContext = m_ec->doc().timeContext();
    // The picker callbacks hold a QPointer, which turns null when the bar is destroyed, so a late
    // call falls back to today or does nothing instead of reaching a deleted object.
    const QPointer<QuickAddInputBarViewController> self(this);
    m_datePickerDiscloser = new DisclosableDatePicker(
        timeContext,
        [self]() -> DateFormula {
            if (!self)
                return DateFormula::today();
            // Checked with errors off: opening the picker on a blank or half-typed date should not
            // raise an error, only fall back to the default day.
            if (std::optional<DateFormula> start = self->validatedStartDate(false))
                return *start;
            return DateFormula::fromDateValue(self->m_goodDefaultDate);
        },
        this);
    m_datePickerDiscloser->role = DateValueRole::startOfSpan;
    m_datePickerDiscloser->consumer = DisclosableDatePicker::ValuesOnly { [self](DateValue date) {
        if (!self)
            return;
        self->m_dateField->setText(self->m_dvf.string(date, DateValueRole::pointInTime));
        self->updateActionButtonHighlight();
    } };
    m_endDatePickerDiscloser = new DisclosableDatePicker(
        timeContext,
        [self]() -> DateFormula {
            if (!self)
                return DateFormula::today();
            // A blank end field validates as the event-start formula, which names no day of its
            // own to show, so it is sorted out here and the default day is used. The end is read
            // as a point in time here, whereas addEvent reads it as the end of a span.
            if (std::optional<DateFormula> end = self->validatedEndDate(false, DateValueRole::pointInTime);
                end && *end != DateFormula::eventStartDate())
                return *end;
            return DateFormula::fromDateValue(self->m_goodDefaultDate);
        },
        this);
    m_endDatePickerDiscloser->role = DateValueRole::endOfSpan;
    m_endDatePickerDiscloser->consumer = DisclosableDatePicker::ValuesOnly { [self](DateValue date) {
        if (!self)
            return;
        // Written in the endOfSpan role because addEvent reads this field back in that role; a
        // different role on one side could shift the meaning of the day.
        self->m_endField->setText(self->m_dvf.string(date, DateValueRole::endOfSpan));
        self->updateActionButtonHighlight();
    } };
    QToolButton* startPicker = m_datePickerDiscloser->view(this);
    startPicker->setObjectName(QStringLiteral("quickadd-date-picker"));
    QToolButton* endPicker = m_endDatePickerDiscloser->view(this);
    endPicker->setObjectName(QStringLiteral("quickadd-end-picker"));

    m_actionButton = new QPushButton(tr("Add"), this);
    m_actionButton->setObjectName(QStringLiteral("quickadd-action"));
    m_actionButton->setAutoDefault(false);
    connect(m_actionButton, &QPushButton::clicked, this, &QuickAddInputBarViewController::doAdd);

    // Goes up the widget chain to the timeline's view controller.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Tries each ancestor from the nearest up. invokeMethod returns false for a widget without
        // an invokable cancelInputBar, so the search goes on until one accepts the call, and ends
        // quietly if none does.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (QMetaObject::invokeMethod(w, "cancelInputBar", Qt::DirectConnection))
                return;
        }
    });

    // Row 1: the title across the whole width; row 2: dates and buttons.
    grid->addWidget(makeLabel(tr("Add Event:"), this), 0, 0);
    grid->addWidget(m_titleField, 0, 1, 1, 8);
    grid->addWidget(makeLabel(tr("Dates:"), this), 1, 0);
    grid->addWidget(m_dateField, 1, 1);
    grid->addWidget(startPicker, 1, 2);
    grid->addWidget(makeLabel(tr("To"), this), 1, 3);
    grid->addWidget(m_endField, 1, 4);
    grid->addWidget(endPicker, 1, 5);
    grid->addWidget(m_actionButton, 1, 6);
    grid->addWidget(cancel, 1, 7);
    // The two date fields share the width alike.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Each button takes the other's preferred width as its minimum, so both end up as wide as the
    // wider one. With hints of 60 and 80, the first gets a minimum of 80 and the second already
    // prefers 80. This keeps them equal when a translation changes the Add text.
    m_actionButton->setMinimumWidth(cancel->sizeHint().width());
    cancel->setMinimumWidth(m_actionButton->sizeHint().width());

    updateActionButtonHighlight();
}

void QuickAddInputBarViewController::showEvent(QShowEvent* event)
{
    InputBarViewController::showEvent(event);
    updateActionButtonHighlight();
    const QPointer<QuickAddInputBarViewController> self(this);
    // Focus can move without any event reaching this bar, so the highlight follows the window's
    // first-responder notification. Assigning the token replaces one held from an earlier show.
    m_notifToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotifications::firstResponderChanged(), [self](const Notification&) {
            if (self)
                self->updateActionButtonHighlight();
        });
}

void QuickAddInputBarViewController::hideEvent(QHideEvent* event)
{
    InputBarViewController::hideEvent(event);
    // An empty token replaces the one from showEvent, so a hidden bar keeps no subscription; the
    // next showEvent takes a new one.
    m_notifToken = Subscription();
}

void QuickAddInputBarViewController::updateActionButtonHighlight()
{
    // Recomputed from the responder chain at every call rather than tracked in a flag, so it may
    // be called at any time once loadView has created the button.
    m_actionButton->setDefault(qv_responderChainContains(window(), this));
}

void QuickAddInputBarViewController::controlTextDidChange()
{
    // An error describes the text as it was, so it goes away with the first keystroke after it.
    dismissErrorPopover();
    updateActionButtonHighlight();
}

void QuickAddInputBarViewController::focusInput()
{
    m_titleField->setFocus(Qt::OtherFocusReason);
    updateActionButtonHighlight();
}

// Returns the trimmed title, so surrounding spaces never reach the event; nullopt means that
// nothing was left after trimming.
std::optional<QString> QuickAddInputBarViewController::validatedTitle(bool showingError)
{
    const QString title = m_titleField->text().trimmed();
    if (title.isEmpty()) {
        if (showingError)
            showInputError(InputError(InputError::ErrorType::Case::eventRequiresTitle), m_titleField);
        return std::nullopt;
    }
    return title;
}

std::optional<DateFormula> QuickAddInputBarViewController::readDate(
    QLineEdit* field, DateValueRole role, bool showingError)
{
    // The formatter reports bad text by throwing. An InputError can be shown at the field; another
    // standard exception is only logged. Both end as nullopt, so callers need no handling of their
    // own.
    try {
        return m_dff.formula(field->text(), role);
    } catch (const InputError& error) {
        if (showingError)
            showInputError(error, field);
    } catch (const std::exception& error) {
        logSNOError(error);
    }
    return std::nullopt;
}

std::optional<DateFormula> QuickAddInputBarViewController::validatedStartDate(bool showingError)
{
    if (isBlank(m_dateField->text())) {
        if (showingError)
            showInputError(InputError(InputError::ErrorType::Case::eventRequiresDate), m_dateField);
        return std::nullopt;
    }
    return readDate(m_dateField, DateValueRole::startOfSpan, showingError);
}

// Nullopt means the end is unusable, not that it is absent: a blank field gives the event-start
// formula, which addEvent treats as a point event. An end that is a plain date must lie strictly
// after a start that is one too, in the reading the given role produces.
std::optional<DateFormula> QuickAddInputBarViewController::validatedEndDate(
    bool showingError, DateValueRole role)
{
    if (isBlank(m_endField->text()))
        return DateFormula::eventStartDate();
    std::optional<DateFormula> end = readDate(m_endField, role, showingError);
    if (!end)
        return std::nullopt;
    // A computed end has no fixed day here to compare, so it is accepted as it is.
    const std::optional<DateValue> endDay = end->dateValue();
    if (!endDay)
        return end;
    // A start that is missing or a formula is not compared.
    const std::optional<DateFormula> start = validatedStartDate(false);
    const std::optional<DateValue> startDay = start ? start->dateValue() : std::nullopt;
    if (startDay && !endsAfter(*endDay, *startDay)) {
        if (showingError)
            showInputError(InputError(InputError::ErrorType::endBeforeStart(*startDay, *endDay)), m_endField);
        return std::nullopt;
    }
    return end;
}

void QuickAddInputBarViewController::addEvent()
{
    const std::optional<QString> title = validatedTitle(true);
    if (!title)
        return;
    const std::optional<DateFormula> start = validatedStartDate(true);
    if (!start)
        return;
    const std::optional<DateFormula> end = validatedEndDate(true, DateValueRole::endOfSpan);
    if (!end)
        return;
    // A fixed end needs a fixed start. The other way round, a fixed start with a computed end,
    // passes.
    if (end->isDateValue() && !start->isDateValue()) {
        showInputError(InputError(InputError::ErrorType::Case::startOfSpanMayNotBeComputed), m_dateField);
        return;
    }
    // The simplified forms serve only this comparison, so that two spellings of the same formula
    // count as equal. The event itself keeps the formulas as typed.
    const DateFormula simplifiedEnd = end->simplified();
    const bool isPoint
        = start->simplified() == simplifiedEnd || simplifiedEnd == DateFormula::eventStartDate();
    const EventStyle style = m_ec->doc().theme().defaultEventStyle(isPoint);

    Event event;
    event.id = {};
    event.dateFormula = *start;
    event.endFormula = *end;
    event.title = RichText::fromString(*title, style.baseFont);
    // When the callback is unset or declines the event, the fields keep their text so that the
    // user can try again.
    if (!m_onAdd || !m_onAdd(event))
        return;
    // The next event often lies near this one, so the pickers then open on this start. A computed
    // start has no plain day and leaves the old default alone.
    if (const std::optional<DateValue> day = start->dateValue())
        m_goodDefaultDate = *day;
    resetForNextEntry();
}

void QuickAddInputBarViewController::inputFieldEdited(QLineEdit* field)
{
    if (!field)
        return;
    // The field where Return was pressed is checked first, so its error wins. With an empty title
    // and a bad end date, Return in the end field reports the end date, while addEvent alone would
    // report the title.
    if (field == m_titleField && !validatedTitle(true))
        return;
    if (field == m_dateField && !validatedStartDate(true))
        return;
    if (field == m_endField && !validatedEndDate(true, DateValueRole::endOfSpan))
        return;
    addEvent();
}

void QuickAddInputBarViewController::resetForNextEntry()
{
    for (QLineEdit* field : { m_titleField, m_dateField, m_endField })
        field->clear();
    updateActionButtonHighlight();
    focusInput();
}

void QuickAddInputBarViewController::showHelp()
{
    // Without a help book name no address can be built, so the request is logged and dropped.
    const std::optional<QString> book = QuickHelpVC::mainHelpBookName();
    if (!book) {
        logError(QStringLiteral("no help book name found"));
        return;
    }
    QDesktopServices::openUrl(QuickHelpPanel::helpURL(*book, QStringLiteral("quickentry")));
}

} // namespace vellumark
