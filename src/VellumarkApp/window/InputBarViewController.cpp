/*
 * Points the user to faulty input by focusing its control, selecting the text the error refers to
 * and showing the message in a popover that the shared manager keeps per window.
 */
#include "VellumarkApp/window/InputBarViewController.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <VellumarkCore/elements/InputError.h>

#include <QFrame>

#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace vellumark {

void InputBarViewController::dismissErrorPopover()
{
    QFrame* popover = ErrorPopoverManager::shared().popover(window());
    if (popover && popover->isVisible())
        popover->close();
}

void InputBarViewController::showInputError(const InputError& error, QWidget* control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* textView = qobject_cast<QTextEdit*>(control)) {
        QTextCursor cursor(textView->document());
        // characterCount() includes the final paragraph separator, which is not a position past
        // the text; an empty document thus gives 0.
        const int length = textView->document()->characterCount() - 1;
        if (error.range) {
            // The first position sets the anchor, the second extends the selection from it.
            cursor.setPosition(int(std::clamp<qsizetype>(error.range->lower, 0, length)));
            cursor.setPosition(
                int(std::clamp<qsizetype>(error.range->upper, 0, length)), QTextCursor::KeepAnchor);
        } else {
            cursor.select(QTextCursor::Document);
        }
        textView->setTextCursor(cursor);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        const qsizetype length = field->text().size();
        if (error.range) {
            const qsizetype lower = std::clamp<qsizetype>(error.range->lower, 0, length);
            // Using lower as the minimum keeps the selection length from going negative. A range
            // of 3 to 12 in a text of 8 characters selects 5, from position 3.
            const qsizetype upper = std::clamp<qsizetype>(error.range->upper, lower, length);
            field->setSelection(int(lower), int(upper - lower));
        } else {
            field->selectAll();
        }
    }
    // Other kinds of control get the focus and the message, but no selection.
    ErrorPopoverManager::shared().showError(window(), error.errorDescription(), control);
}

} // namespace vellumark
