#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace vellumark {

// Asks the user to confirm a step: the action button (the default) runs the
// action, anything else runs ifCanceled. With a window the question is a
// window-modal sheet and this returns at once; without one it is modal and
// returns after the answer. An error thrown by the action is presented, on
// the window when there is one.
void confirm(const QString& prompt, const QString& actionButtonLabel, const QString& cancelButtonLabel,
    QWidget* window, const std::function<void()>& action, const std::function<void()>& ifCanceled);

// Shows the error's description and recovery suggestion, as a sheet on the
// window when there is one; does not wait for the user.
void presentError(QWidget* window, const std::exception& error);

} // namespace vellumark
