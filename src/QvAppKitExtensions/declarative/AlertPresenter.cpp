/*
 * Shows alerts as message boxes, one at a time. A clicked button only records its action; the
 * box's finished signal then runs that action, followed by the dismissed callback. Taking an alert
 * down from code cuts that signal first, so neither runs.
 */
#include <QvAppKitExtensions/declarative/AlertPresenter.h>

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vellumark {

namespace {

class MessageBoxAlertPresenter : public AlertPresenter {
public:
    // The finished handler captures this presenter, so an open box must be disconnected before the
    // presenter goes.
    ~MessageBoxAlertPresenter() override { dismiss(); }

    void present(QWidget* host, const QString& title, const QString& message,
        std::vector<AlertButton> buttons, std::function<void()> dismissed) override
    {
        dismiss();
        auto* box = new QMessageBox(host);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setText(title);
        box->setInformativeText(message);
        if (buttons.empty())
            buttons.push_back({ QObject::tr("OK"), {} });
        // Shared with the click handlers because open() returns before the user chooses. It stays
        // empty when no button was clicked or the button has no action.
        auto chosen = std::make_shared<std::function<void()>>();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QPushButton* button = box->addButton(buttons[i].title, QMessageBox::AcceptRole);
            if (i == 0)
                box->setDefaultButton(button);
            QObject::connect(button, &QPushButton::clicked, box,
                [chosen, action = buttons[i].action] { *chosen = action; });
        }
        QObject::connect(box, &QMessageBox::finished, box, [this, chosen, dismissed] {
            // Cleared before the callbacks, so that one of them may present another alert without
            // dismiss() acting on the box now closing.
            m_box = nullptr;
            if (*chosen)
                (*chosen)();
            if (dismissed)
                dismissed();
        });
        m_box = box;
        if (host)
            box->open();
        else
            box->exec();
    }

    void dismiss() override
    {
        if (QMessageBox* box = m_box) {
            m_box = nullptr;
            QObject::disconnect(box, &QMessageBox::finished, nullptr, nullptr);
            box->close();
        }
    }

private:
    QPointer<QMessageBox> m_box;
};

} // namespace

std::unique_ptr<AlertPresenter> makeMessageBoxAlertPresenter()
{
    return std::make_unique<MessageBoxAlertPresenter>();
}

} // namespace vellumark
