#include "VellumarkApp/inspector/InspectorItemVC.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <QFrame>
#include <QLineEdit>

namespace vellumark {

QLineEdit* makeInspectorTextField(std::optional<int> maximumWidth, int minimumWidth, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(true);
    field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QSizePolicy policy = field->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    field->setSizePolicy(policy);
    field->setMinimumWidth(minimumWidth);
    if (maximumWidth)
        field->setMaximumWidth(*maximumWidth);
    return field;
}

void dismissErrorPopover(QWidget* control)
{
    if (QFrame* popover = ErrorPopoverManager::shared().popover(control->window()))
        popover->hide();
}

} // namespace vellumark
