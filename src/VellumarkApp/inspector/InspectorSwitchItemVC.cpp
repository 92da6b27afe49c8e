/*
 * Shows one Boolean of the selection as a check box and writes clicks back. A click reaches
 * switched(), which reads the box's new state and hands it to userChanged(); refreshSwitch() then
 * redraws the box from value(), so the stored value decides what is shown. A change that throws
 * puts the earlier value back.
 */
#include "VellumarkApp/inspector/InspectorSwitchItemVC.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QCheckBox>
#include <QHBoxLayout>

namespace vellumark {

Qt::CheckState checkStateFor(const SelectionAttributeValue<bool>& value)
{
    // No selection and several values both lack a common value; value() is dereferenced only past
    // this check.
    if (!value.isCommonValue())
        return Qt::PartiallyChecked;
    return *value.value() ? Qt::Checked : Qt::Unchecked;
}

std::optional<bool> valueForCheckState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return std::nullopt;
    }
}

InspectorSwitchItemVC::InspectorSwitchItemVC(QWidget* parent)
    : SingleEditableValueInspectorItemVC<bool>(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field = new QCheckBox(this);
    layout->addWidget(m_field);
    layout->addStretch(1);
    connect(m_field, &QCheckBox::clicked, this, [this] { switched(); });
    setEditable(true);
    refreshSwitch();
}

void InspectorSwitchItemVC::refreshSwitch()
{
    const Qt::CheckState state = checkStateFor(value());
    // Only the mixed state may show partly checked: a click from on or off
    // goes to the other.
    m_field->setTristate(state == Qt::PartiallyChecked);
    // From the mixed state Qt's cycle moves on to checked, so a click there yields true. Setting
    // the state here emits no clicked(), so switched() is not re-entered.
    m_field->setCheckState(state);
    m_field->setEnabled(!value().isNoSelection() && isEditable());
}

void InspectorSwitchItemVC::switched()
{
    if (!isEditable()) {
        refreshSwitch();
        return;
    }
    const SelectionAttributeValue<bool> before = value();
    const std::optional<bool> chosen = valueForCheckState(m_field->checkState());
    if (!chosen) {
        refreshSwitch();
        return;
    }
    try {
        userChanged(*chosen);
        refreshSwitch();
    } catch (const std::exception& error) {
        if (window() != this)
            ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        setValue(before);
    }
}

} // namespace vellumark
