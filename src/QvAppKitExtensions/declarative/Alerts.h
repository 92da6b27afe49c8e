#pragma once

#include <QvAppKitExtensions/declarative/AlertPresenter.h>
#include <ReZerere/reactive/State.h>

#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

namespace vellumark {

// An alert tied to an optional value of the caller's: setting the value shows
// the alert with the actions for it; dismissing the alert by any button clears
// the value. Clearing the value from outside does not take the alert down.
template <class Item> class AlertGovernedByOptionalBinding {
public:
    AlertGovernedByOptionalBinding(QWidget* host, QString title, Binding<std::optional<Item>> item,
        std::function<std::vector<AlertButton>(const Item&)> actions,
        std::shared_ptr<AlertPresenter> presenter)
        : m_host(host)
        , m_title(std::move(title))
        , m_item(std::move(item))
        , m_actions(std::move(actions))
        , m_presenter(std::move(presenter))
    {
        m_itemReaction = m_item.onChange([this](const std::optional<Item>&, const std::optional<Item>& now) {
            if (now && !isPresented.get())
                isPresented.set(true);
        });
        m_presentedReaction = isPresented.onChange([this](const bool&, const bool& now) {
            if (now) {
                // The alert shows only while an item is there to show.
                if (std::optional<Item> current = m_item.get())
                    m_presenter->present(
                        m_host, m_title, QString(), m_actions(*current), [this] { isPresented.set(false); });
            } else if (m_item.get()) {
                m_item.set(std::nullopt);
            }
        });
    }

    State<bool> isPresented { false };

private:
    QPointer<QWidget> m_host;
    QString m_title;
    Binding<std::optional<Item>> m_item;
    std::function<std::vector<AlertButton>(const Item&)> m_actions;
    std::shared_ptr<AlertPresenter> m_presenter;
    Subscription m_itemReaction;
    Subscription m_presentedReaction;
};

// The message an error alert shows: an Error's description, else its
// recovery suggestion, else its full description; any other exception's text.
QString alertMessage(const std::exception_ptr& error);

// An alert up exactly while the caller's error is set: setting it shows the
// alert with the error's message and a single default button; clearing it
// from outside hides the alert; dismissing the alert clears the error.
class ErrorAlert {
public:
    ErrorAlert(QWidget* host, QString title, Binding<std::exception_ptr> error,
        std::shared_ptr<AlertPresenter> presenter);

    State<bool> alertShown { false };

private:
    QPointer<QWidget> m_host;
    QString m_title;
    Binding<std::exception_ptr> m_error;
    std::shared_ptr<AlertPresenter> m_presenter;
    Subscription m_errorReaction;
    Subscription m_shownReaction;
};

} // namespace vellumark
