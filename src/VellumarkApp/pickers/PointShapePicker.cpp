/*
 * Keeps the face of a picker button in step with a value that stands for no selection, several
 * differing values or one common icon id. Both a value set from outside and a pick in the popover
 * go through setValue, which stores the value and lets updateTitle rebuild the icon, text and
 * accessibility value from it. A pick then also sends the control's action, which setValue itself
 * does not call.
 */
#include "VellumarkApp/pickers/PointShapePicker.h"

#include "VellumarkApp/icons/PointShapeItemVC.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/icons/IconCollection.h>

namespace vellumark {

PointShapePicker::PointShapePicker(std::shared_ptr<EditingContext> ec, QWidget* parent)
    : PickerControlWithPopover(parent)
    , m_ec(std::move(ec))
{
    setIconSize(QSize(18, 18));
    updateTitle();
}

void PointShapePicker::setValue(const SelectionAttributeValue<PointIconID>& value)
{
    m_value = value;
    updateTitle();
}

void PointShapePicker::updateTitle()
{
    // Goes first because setImage with a null icon keeps a custom view, which would then outlast
    // the value it stood for.
    removeCustomContent();
    switch (m_value.which()) {
    case SelectionAttributeValue<PointIconID>::Case::multipleValues:
        setIcon(QIcon());
        setText(QStringLiteral("Multiple"));
        setAccessibilityValue(QStringLiteral("Multiple"));
        break;
    case SelectionAttributeValue<PointIconID>::Case::commonValue: {
        const std::optional<PointIcon> icon = m_ec->doc().lookupPointIcon(*m_value.value());
        if (icon) {
            const std::shared_ptr<const LoadedImage> shape = PointShapeItemVC::shownShape(*icon);
            setImage(shape ? shape->icon(Size { 18, 18 }) : QIcon());
            setText(icon->title);
            setAccessibilityValue(icon->title);
        } else {
            // An id that the document can't look up shows as None instead of the previous icon.
            setIcon(QIcon());
            setText(QStringLiteral("None"));
            setAccessibilityValue(QStringLiteral("None"));
        }
        break;
    }
    case SelectionAttributeValue<PointIconID>::Case::noSelection:
        setIcon(QIcon());
        setText(QString());
        setAccessibilityValue(QStringLiteral("No selection"));
        break;
    }
    update();
}

QWidget* PointShapePicker::makePopoverContentViewController()
{
    auto* picker = new IconPickingVC(IconCollection::shared(), m_ec->documentPointer(), m_value.value());
    picker->setPickingDelegate(this);
    return picker;
}

void PointShapePicker::pickShape(const PointIconID& id)
{
    // The new value is stored before the action goes out, so a receiver that reads value() gets
    // the picked id.
    closePopover();
    setValue(SelectionAttributeValue<PointIconID>::commonValue(id));
    sendAction();
}

} // namespace vellumark
