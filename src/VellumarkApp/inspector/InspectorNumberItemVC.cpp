/*
 * Edits an optional number through a text field, step buttons, arrow keys and an optional
 * checkbox. Typed text passes through commitText to commitNumber, which the buttons and arrow keys
 * call directly; the range is checked there, the value set, and handOn tells the owner through
 * onUserChange. An exception from the owner puts the previous value back. In the other direction
 * refreshControls rebuilds the field, the stepper value and the checkbox from the value, so
 * commits change the value first and let the controls follow.
 */
#include "VellumarkApp/inspector/InspectorNumberItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/inspector/InspectorNumberEntryValidator.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <ReZerere/numberentry/BlockingNumberFormatter.h>
#include <ReZerere/text/NumberDescription.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

InspectorNumberItemVC::InspectorNumberItemVC(bool allowNull, NumberItemParams<double> params,
    std::optional<double> sentinelValue, std::optional<double> replacementValue, QWidget* parent)
    : SingleEditableValueInspectorItemVC<std::optional<double>>(parent)
    , m_allowNull(allowNull)
    , m_sentinelValue(sentinelValue)
    , m_replacementValue(replacementValue)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_formatter = new BlockingNumberFormatter(this);
    m_formatter->setLocale(QLocale());
    m_field = makeInspectorTextField(std::nullopt, QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000.0")) + 8, this);
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field->setValidator(new InspectorNumberEntryValidator(*m_formatter, m_field));
    m_commitFilter = new InspectorFieldCommitFilter(
        m_field, [this](const QString& text) { return commitText(text); }, [this] { setValue(value()); });
    m_commitFilter->setKeyHook([this](int key) { return arrowKeyPressed(key); });
    if (m_sentinelValue) {
        m_checkbox = new QCheckBox(this);
        m_checkbox->setAccessibleName(QStringLiteral("Enables customization of this value in the corresponding number field"));
        // Connected to clicked, which setCheckState does not emit, so refreshControls can set the
        // box without starting a commit.
        connect(m_checkbox, &QCheckBox::clicked, this, [this] { checkboxChecked(); });
        layout->addWidget(m_checkbox);
    }
    layout->addWidget(m_field, 1);
    auto* stepper = new QVBoxLayout;
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : { m_up, m_down }) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(14, 11);
        stepper->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    layout->addLayout(stepper);
    // The parameters come before the refresh, which needs the range for the resting value and the
    // decimal places for the text.
    setParams(params);
    setEditable(true);
    refreshControls();
}

void InspectorNumberItemVC::setParams(NumberItemParams<double> params)
{
    m_params = params;
    m_formatter->setMaximumFractionDigits(params.decimalPlaces);
}

double InspectorNumberItemVC::restingStepperValue() const
{
    // A range of -1 to 1 gives 0, 5 to 10 gives 5 and -10 to -2 gives -2.
    return std::min(m_params.max, std::max(0.0, m_params.min));
}

bool InspectorNumberItemVC::isSentinel() const
{
    // An exact comparison; a null value never equals the sentinel, since m_sentinelValue is known
    // to hold a number by then.
    return m_sentinelValue && value().isCommonValue() && *value().value() == m_sentinelValue;
}

void InspectorNumberItemVC::refreshControls()
{
    updateEnabledState();
    const auto& shown = value();
    m_field->setPlaceholderText(shown.isMultipleValues() ? multipleValuesPlaceholder() : QString());
    m_stepperValue = restingStepperValue();
    // No selection shows 0, while mixed and null values show blank text; in all three the stepper
    // keeps its resting value. The order matters, as the value is read only once the first two
    // states are ruled out.
    if (shown.isNoSelection()) {
        m_field->setText(m_formatter->stringFromNumber(0));
    } else if (shown.isMultipleValues() || !*shown.value()) {
        m_field->setText(QString());
    } else if (isSentinel() && m_replacementValue) {
        // The field shows what ticking the box would set: with sentinel -1 and replacement 12 it
        // reads 12, and -1 is not displayed.
        m_field->setText(m_formatter->stringFromNumber(*m_replacementValue));
        m_stepperValue = *m_replacementValue;
    } else {
        m_field->setText(m_formatter->stringFromNumber(**shown.value()));
        m_stepperValue = **shown.value();
    }
    if (m_checkbox) {
        const bool mixed = !shown.isCommonValue();
        // Three states only while mixed: Qt then moves a click from partly checked to checked, and
        // otherwise toggles between off and on.
        m_checkbox->setTristate(mixed);
        m_checkbox->setCheckState(mixed ? Qt::PartiallyChecked : isSentinel() ? Qt::Unchecked : Qt::Checked);
    }
}

void InspectorNumberItemVC::updateEnabledState()
{
    if (!isEditable()) {
        m_field->setEnabled(false);
        m_up->hide();
        m_down->hide();
        if (m_checkbox)
            m_checkbox->hide();
        return;
    }
    m_up->show();
    m_down->show();
    if (m_checkbox)
        m_checkbox->show();
    const auto& shown = value();
    const bool some = !shown.isNoSelection();
    // A sentinel locks the field and the buttons, yet the checkbox stays enabled as the way out.
    const bool customised = !isSentinel();
    m_field->setEnabled(some && customised);
    m_up->setEnabled(some && customised);
    m_down->setEnabled(some && customised);
    if (m_checkbox)
        m_checkbox->setEnabled(some);
}

void InspectorNumberItemVC::showError(const QString& message)
{
    ErrorPopoverManager::shared().showError(window(), message, m_field);
}

// Hands the view's value on; a refusal holds the document's value again
// but keeps the entry in the field for correction.
bool InspectorNumberItemVC::handOn(const SelectionAttributeValue<std::optional<double>>& before)
{
    try {
        if (onUserChange)
            onUserChange(*this);
    } catch (const std::exception& error) {
        // Saved first, because setValue refreshes the field and would overwrite the entry.
        const QString refused = m_field->text();
        setValue(before);
        m_field->setText(refused);
        m_field->setFocus(Qt::OtherFocusReason);
        showError(localizedDescriptionOf(error));
        return false;
    }
    m_commitFilter->setEditing(false);
    return true;
}

bool InspectorNumberItemVC::commitNull()
{
    if (!m_allowNull)
        return false;
    const auto before = value();
    setValue(SelectionAttributeValue<std::optional<double>>::commonValue(std::nullopt));
    return handOn(before);
}

bool InspectorNumberItemVC::commitNumber(double number)
{
    // Out of range, the item takes the bound and reports it but does not call onUserChange: with a
    // maximum of 100, typing 150 sets 100, shows "Maximum value: 100.0" and returns false.
    const auto hold = [&](double bound, const QString& prefix) {
        setValue(SelectionAttributeValue<std::optional<double>>::commonValue(bound));
        showError(prefix + boundText(bound));
        return false;
    };
    if (number < m_params.min)
        return hold(m_params.min, QStringLiteral("Minimum value: "));
    if (number > m_params.max)
        return hold(m_params.max, QStringLiteral("Maximum value: "));
    const auto before = value();
    setValue(SelectionAttributeValue<std::optional<double>>::commonValue(number));
    return handOn(before);
}

bool InspectorNumberItemVC::commitText(const QString& text)
{
    if (text.trimmed().isEmpty() && commitNull())
        return true;
    const std::optional<double> number = m_formatter->numberFromString(text.trimmed());
    if (!number) {
        showError(QStringLiteral("Invalid number"));
        return false;
    }
    return commitNumber(*number);
}

bool InspectorNumberItemVC::commitPendingEdits()
{
    return m_commitFilter->commitPendingEdits();
}

QString InspectorNumberItemVC::boundText(double bound)
{
    return standardDescription(bound);
}

void InspectorNumberItemVC::checkboxChecked()
{
    if (!m_checkbox || !m_sentinelValue || !m_replacementValue)
        return;
    const auto before = value();
    // Unlike in handOn there is no typed entry to keep, so a refusal just restores the value, and
    // the refresh puts the box back.
    const auto commit = [&](double number) {
        setValue(SelectionAttributeValue<std::optional<double>>::commonValue(number));
        try {
            if (onUserChange)
                onUserChange(*this);
        } catch (const std::exception& error) {
            m_field->setFocus(Qt::OtherFocusReason);
            showError(localizedDescriptionOf(error));
            setValue(before);
        }
    };
    // The box has already changed when clicked arrives, so this is the new state. With sentinel -1
    // and replacement 12, unticking commits -1 and ticking commits 12; any other combination
    // redraws the box from the value.
    const Qt::CheckState state = m_checkbox->checkState();
    if (state == Qt::Unchecked && before.isCommonValue())
        commit(*m_sentinelValue);
    else if (state != Qt::Unchecked && (isSentinel() || before.isMultipleValues()))
        commit(*m_replacementValue);
    else
        refreshControls();
}

void InspectorNumberItemVC::step(int direction)
{
    // Clamping first keeps a step clear of the range errors in commitNumber: from 9.5 with step 1
    // and maximum 10 it commits 10. Without a single number it starts at the resting value.
    // std::clamp needs a minimum not above the maximum.
    const double stepped = std::clamp(m_stepperValue + direction * m_params.step, m_params.min, m_params.max);
    commitNumber(stepped);
}

bool InspectorNumberItemVC::arrowKeyPressed(int key)
{
    // Mixed values and no selection leave the key unhandled, as there is no one number to step
    // from.
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || !value().isCommonValue())
        return false;
    const std::optional<double> current = *value().value();
    // From blank, either key starts at the minimum.
    if (!current)
        commitNumber(m_params.min);
    else if (key == Qt::Key_Up)
        commitNumber(std::min(*current + m_params.step, m_params.max));
    else
        commitNumber(std::max(*current - m_params.step, m_params.min));
    return true;
}

} // namespace vellumark
