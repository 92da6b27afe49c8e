/*
 * Builds message boxes that ask for confirmation or report an error. In confirm, one closure
 * handles the answer, run either by the finished signal or straight after exec, and a standard
 * exception thrown by the action ends in presentError.
 */
#include <QvAppKitExtensions/menus/Alerts.h>

#include <Platform/errors/Error.h>

#include <QMessageBox>
#include <QPushButton>

namespace vellumark {

namespace {

void runConfirmed(QWidget* window, const std::function<void()>& action)
{
    // Qt does not support exceptions leaving a slot, and this may run inside one. Exceptions not
    // derived from std::exception still pass through.
    try {
        if (action)
            action();
    } catch (const std::exception& error) {
        presentError(window, error);
    }
}

} // namespace

void confirm(const QString& prompt, const QString& actionButtonLabel, const QString& cancelButtonLabel,
    QWidget* window, const std::function<void()>& action, const std::function<void()>& ifCanceled)
{
    auto* alert = new QMessageBox(QMessageBox::Information, QString(), prompt, QMessageBox::NoButton, window);
    QPushButton* confirmButton = alert->addButton(actionButtonLabel, QMessageBox::AcceptRole);
    alert->addButton(cancelButtonLabel, QMessageBox::RejectRole);
    alert->setDefaultButton(confirmButton);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    const auto answered = [alert, confirmButton, window, action, ifCanceled] {
        if (alert->clickedButton() == confirmButton)
            runConfirmed(window, action);
        else if (ifCanceled)
            ifCanceled();
    };
    if (window) {
        alert->setWindowModality(Qt::WindowModal);
        QObject::connect(alert, &QMessageBox::finished, alert, answered);
        alert->open();
        return;
    }
    // The closure reads clickedButton after exec has returned, so the box must outlive the call
    // and is deleted by hand.
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    alert->exec();
    answered();
    delete alert;
}

void presentError(QWidget* window, const std::exception& error)
{
    auto* box = new QMessageBox(
        QMessageBox::Warning, QString(), localizedDescriptionOf(error), QMessageBox::Ok, window);
    // The recovery suggestion comes from the Error type; other exceptions show just their
    // description.
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        box->setInformativeText(ours->recoverySuggestion());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

} // namespace vellumark
