#pragma once

#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <QFrame>
#include <QLabel>

namespace vellumark::test {

// The message label of the window's error popover while it is shown.
inline QLabel* visibleErrorLabel(QWidget* window)
{
    QFrame* popover = ErrorPopoverManager::shared().popover(window);
    if (!popover || !popover->isVisible())
        return nullptr;
    return popover->findChild<QLabel*>(QStringLiteral("inputbar-error"));
}

} // namespace vellumark::test
