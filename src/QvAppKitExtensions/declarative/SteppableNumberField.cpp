/*
 * Keeps the number being typed apart from the bound one. Keystrokes change only the typed value;
 * Return clamps it, stores it and reads the binding back, while the stepper starts from the bound
 * value and ignores the typed one. Subclasses supply access to the binding, and their
 * subscriptions bring outside changes back into the text.
 */
#include <QvAppKitExtensions/declarative/SteppableNumberField.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

// boundValue() is still pure virtual while this constructor runs, so the typed value starts as
// zero or nothing. The real one is read when the field is shown or the binding changes.
SteppableNumberFieldBase::SteppableNumberFieldBase(const QString& title, FloatingPointFormat numfmt,
    double min, double max, double step, bool isEditable, bool nullable, QWidget* parent)
    : QWidget(parent)
    , m_numfmt(std::move(numfmt))
    , m_min(min)
    , m_max(max)
    , m_step(step)
    , m_isEditable(isEditable)
    , m_nullable(nullable)
    , m_typedValue(nullable ? std::nullopt : std::optional<double>(0))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_field = new QLineEdit(this);
    m_field->setAccessibleName(title);
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Never narrower than the largest number it may hold.
    const QString widest = m_numfmt.format(max);
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(widest) + 12);
    if (!nullable) {
        m_field->setEnabled(isEditable);
    } else if (!isEditable) {
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
        m_field->setPalette(palette);
    }
    m_field->installEventFilter(this);
    // textEdited fires for the user's edits but not for setText(), so numbers put in by
    // showTypedValue() are not parsed back and lose no digits to the format.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { commit(); });
    layout->addWidget(m_field, 1);

    // The stepper is shown exactly when the field is editable.
    if (isEditable) {
        auto* stepper = new QWidget(this);
        auto* stepperLayout = new QVBoxLayout(stepper);
        stepperLayout->setContentsMargins(0, 0, 0, 0);
        stepperLayout->setSpacing(0);
        m_increment = new QToolButton(stepper);
        m_increment->setArrowType(Qt::UpArrow);
        m_increment->setAccessibleName(tr("Increment"));
        m_decrement = new QToolButton(stepper);
        m_decrement->setArrowType(Qt::DownArrow);
        m_decrement->setAccessibleName(tr("Decrement"));
        for (QToolButton* button : { m_increment, m_decrement }) {
            button->setAutoRepeat(true);
            // A click must not move the focus onto the buttons; step() takes it from the line edit
            // itself.
            button->setFocusPolicy(Qt::NoFocus);
            // Half the field's height each, so the stacked pair is about as tall as the field.
            button->setFixedHeight(m_field->sizeHint().height() / 2);
            stepperLayout->addWidget(button);
        }
        connect(m_increment, &QToolButton::clicked, this, [this] { increment(); });
        connect(m_decrement, &QToolButton::clicked, this, [this] { decrement(); });
        layout->addWidget(stepper);
    }
}

void SteppableNumberFieldBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        m_typedValue = boundValue();
        showTypedValue();
    }
}

void SteppableNumberFieldBase::valueChanged()
{
    // Replaces whatever is being typed, as any outside change does.
    m_typedValue = boundValue();
    showTypedValue();
}

void SteppableNumberFieldBase::showTypedValue()
{
    m_field->setText(m_typedValue ? m_numfmt.format(*m_typedValue) : QString());
    refreshNonePrompt();
}

void SteppableNumberFieldBase::typed(const QString& text)
{
    if (m_nullable && text.trimmed().isEmpty()) {
        m_typedValue.reset();
        return;
    }
    // Text that does not read as a number leaves the typed value as it was.
    if (std::optional<double> value = m_numfmt.parse(text))
        m_typedValue = value;
}

// Uses the last text that parsed: if the parser takes 12 but rejects 12x, typing 12x and pressing
// Return commits 12. With bounds 0 and 10 that becomes min(max(12, 0), 10) = 10.
void SteppableNumberFieldBase::commit()
{
    std::optional<double> value = m_typedValue;
    if (value)
        value = std::min(std::max(*value, m_min), m_max);
    storeValue(value);
    // Refreshes the text even when the stored number equals the old one: with 10 bound and a
    // maximum of 10, a typed 12 goes back to 10.
    m_typedValue = boundValue();
    showTypedValue();
}

void SteppableNumberFieldBase::step(double direction)
{
    // Ends the typing without committing it.
    m_field->clearFocus();
    // Text not yet committed does not count: with 5 bound, 8 typed and a step of 1, an increment
    // stores 6.
    const std::optional<double> value = boundValue();
    if (!value) {
        // No step is added to the starting number: with bounds 3 and 10 the first press stores 3
        // in either direction.
        storeValue(std::min(std::max(0.0, m_min), m_max));
        return;
    }
    // The last step may be a partial one: 9.5 plus 1 under a maximum of 10 stores 10.
    if (direction > 0)
        storeValue(std::min(m_max, *value + m_step));
    else
        storeValue(std::max(m_min, *value - m_step));
}

void SteppableNumberFieldBase::increment()
{
    step(+1);
}

void SteppableNumberFieldBase::decrement()
{
    step(-1);
}

void SteppableNumberFieldBase::refreshNonePrompt()
{
    if (!m_nullable)
        return;
    // Looks at the bound value, not the typed one, so clearing the text without Return does not
    // bring up the prompt over a number still bound.
    const bool showNone = !m_field->hasFocus() && !boundValue();
    m_field->setPlaceholderText(showNone ? tr("(none)") : QString());
}

bool SteppableNumberFieldBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Let the line edit take or lose the focus first, then decide the prompt.
        const bool handled = QWidget::eventFilter(watched, event);
        // The queued call has this object as its context, so it is dropped if the field is
        // destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { refreshNonePrompt(); }, Qt::QueuedConnection);
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

SteppableNumberField::SteppableNumberField(const QString& title, FloatingPointFormat numfmt,
    Binding<double> value, double min, double max, double step, bool isEditable, QWidget* parent)
    : SteppableNumberFieldBase(title, std::move(numfmt), min, max, step, isEditable, false, parent)
    , m_value(std::move(value))
{
    // The arguments are ignored because valueChanged() reads the binding again through
    // boundValue().
    m_subscription = m_value.onChange([this](const double&, const double&) { valueChanged(); });
    refreshNonePrompt();
}

SteppableNullableNumberField::SteppableNullableNumberField(const QString& title, FloatingPointFormat numfmt,
    Binding<std::optional<double>> value, double min, double max, double step, bool isEditable,
    QWidget* parent)
    : SteppableNumberFieldBase(title, std::move(numfmt), min, max, step, isEditable, true, parent)
    , m_value(std::move(value))
{
    m_subscription = m_value.onChange(
        [this](const std::optional<double>&, const std::optional<double>&) { valueChanged(); });
    // The override of boundValue() can be reached from here on, so the prompt is set now rather
    // than in the base constructor.
    refreshNonePrompt();
}

} // namespace vellumark
