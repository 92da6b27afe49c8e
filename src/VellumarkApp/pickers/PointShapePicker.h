#pragma once

#include "VellumarkApp/pickers/IconPickingVC.h"
#include "VellumarkApp/pickers/PickerControlWithPopover.h"

#include <VellumarkCore/editing/SelectionAttributeValue.h>
#include <VellumarkCore/icons/PointIconID.h>

#include <memory>

namespace vellumark {

class EditingContext;

// The inspector's point-shape control: the current icon and its title, and
// the icon picker in a popover below it.
class PointShapePicker final : public PickerControlWithPopover, public PointShapePickingDelegate {
    Q_OBJECT
public:
    explicit PointShapePicker(std::shared_ptr<EditingContext> ec, QWidget* parent = nullptr);

    const SelectionAttributeValue<PointIconID>& value() const { return m_value; }
    void setValue(const SelectionAttributeValue<PointIconID>& value);

    void updateTitle();
    void pickShape(const PointIconID& id) override;

protected:
    QWidget* makePopoverContentViewController() override;

private:
    SelectionAttributeValue<PointIconID> m_value = SelectionAttributeValue<PointIconID>::noSelection();
    std::shared_ptr<EditingContext> m_ec;
};

} // namespace vellumark
