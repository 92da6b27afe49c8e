/*
 * Connects a point-shape picker to an inspector value in both directions. A changed value or
 * editable state is passed on to the picker, and the picker's action runs edited, which stores the
 * pick and then calls onUserChange. If that throws, the earlier value is put back.
 */
#include "VellumarkApp/inspector/InspectorPointShapeItemVC.h"

#include "VellumarkApp/pickers/PointShapePicker.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QHBoxLayout>

namespace vellumark {

InspectorPointShapeItemVC::InspectorPointShapeItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent)
    : SingleEditableValueInspectorItemVC<PointIconID>(parent)
    , m_field(new PointShapePicker(std::move(ec), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_field);
    m_field->setAction([this](PickerControlWithPopover&) { edited(); });
    setEditable(true);
    // Base constructors cannot reach this class's overrides, so the picker gets its first value
    // here.
    valueDidChange();
}

void InspectorPointShapeItemVC::valueDidChange()
{
    m_field->setValue(value());
}

void InspectorPointShapeItemVC::editableDidChange()
{
    m_field->setEnabled(isEditable());
}

void InspectorPointShapeItemVC::edited()
{
    // A copy, taken before setValue replaces the value it must later restore.
    const SelectionAttributeValue<PointIconID> previous = value();
    setValue(m_field->value());
    if (!onUserChange)
        return;
    try {
        onUserChange(*this);
    } catch (const std::exception& error) {
        m_field->setFocus(Qt::OtherFocusReason);
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        setValue(previous);
    }
}

} // namespace vellumark
