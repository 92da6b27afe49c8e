/*
 * Turns an exception into a message and keeps an alert in step with an error binding. One reaction
 * carries the error's presence into alertShown; the other presents or dismisses the alert and
 * clears the error. Each checks the other value before writing it, which ends the exchange.
 */
#include <QvAppKitExtensions/declarative/Alerts.h>

#include <Platform/errors/Error.h>

namespace vellumark {

QString alertMessage(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        if (!e.localizedDescription().isEmpty())
            return e.localizedDescription();
        if (!e.recoverySuggestion().isEmpty())
            return e.recoverySuggestion();
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QObject::tr("An unknown error occurred.");
    }
}

ErrorAlert::ErrorAlert(QWidget* host, QString title, Binding<std::exception_ptr> error,
    std::shared_ptr<AlertPresenter> presenter)
    : m_host(host)
    , m_title(std::move(title))
    , m_error(std::move(error))
    , m_presenter(std::move(presenter))
{
    m_errorReaction = m_error.onChange([this](const std::exception_ptr& was, const std::exception_ptr& now) {
        // Only a change between error and no error counts: replacing one error with another leaves
        // the alert as it is.
        if (bool(was) == bool(now))
            return;
        if (now && !alertShown.get())
            alertShown.set(true);
        else if (!now && alertShown.get())
            alertShown.set(false);
    });
    m_shownReaction = alertShown.onChange([this](const bool&, const bool& now) {
        if (now) {
            // The message is read at this moment. Closing the alert sets alertShown to false,
            // which leads to the branch below and clears the error.
            m_presenter->present(
                m_host, m_title, alertMessage(m_error.get()), {}, [this] { alertShown.set(false); });
            return;
        }
        m_presenter->dismiss();
        if (m_error.get())
            m_error.set(nullptr);
    });
}

} // namespace vellumark
