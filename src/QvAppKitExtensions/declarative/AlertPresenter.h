#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vellumark {

struct AlertButton {
    QString title;
    std::function<void()> action;
};

// Shows one alert at a time over a host widget. Whichever way the alert goes
// (a button, Escape, the window closing), `dismissed` runs once, after the
// chosen button's action. An empty button list gives the single default "OK".
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(QWidget* host, const QString& title, const QString& message,
        std::vector<AlertButton> buttons, std::function<void()> dismissed)
        = 0;
    // Takes the alert down without running a button's action.
    virtual void dismiss() = 0;
};

// Window-modal message boxes over the host's window (application-modal
// without a host).
std::unique_ptr<AlertPresenter> makeMessageBoxAlertPresenter();

} // namespace vellumark
