/*
 * Decides which object answers the application's questions and builds the common error alerts on
 * top of it. Two shared slots hold the candidates: an installed set of prompts wins, and the
 * fallback answers while none is installed. The fallback slot starts out with, and can be reset
 * to, answers that amount to cancelling. The error helpers end in runAlert, so they work with
 * whichever prompts they are called on.
 */
#include "VellumarkApp/prompts/AppPrompts.h"

#include <ReZerere/logging/Log.h>

#include <QUrl>

namespace vellumark {

namespace {

// What answers while no user interface has installed its prompts.
class UnansweredPrompts final : public AppPrompts {
public:
    int runAlert(const AlertRequest& request, QWidget*) override
    {
        // The log line is the only trace of the alert, since -1 looks the same as a window closed
        // without choosing a button.
        logMessage(QStringLiteral("Unanswered alert: ") + request.message);
        return -1;
    }
    std::unique_ptr<PasswordPromptSession> makePasswordPrompt(
        const std::optional<QString>&, const std::optional<QString>&, const std::optional<QString>&) override
    {
        // The session gives no password on the first run, so a caller that asks again after each
        // wrong one stops at once.
        class Cancelled final : public PasswordPromptSession {
        public:
            std::optional<QString> run(bool) override { return std::nullopt; }
            void close() override { }
        };
        return std::make_unique<Cancelled>();
    }
    SaveChangesAnswer askToSaveChanges(const QString&, QWidget*) override { return SaveChangesAnswer::cancel; }
    std::optional<QString> chooseSavePath(const QString&, QWidget*) override { return std::nullopt; }
    QStringList chooseFilesToOpen(QWidget*) override { return {}; }
};

// Returns a reference so that install can replace the pointer in place. The local static is
// created on first use, which makes it independent of the start-up order of other globals.
std::shared_ptr<AppPrompts>& installed()
{
    static std::shared_ptr<AppPrompts> prompts;
    return prompts;
}

std::shared_ptr<AppPrompts>& fallback()
{
    static std::shared_ptr<AppPrompts> prompts = std::make_shared<UnansweredPrompts>();
    return prompts;
}

} // namespace

// The reference does not keep the prompts alive: replacing them through install or installFallback
// can destroy the object, so fetch it again instead of storing it.
AppPrompts& AppPrompts::current()
{
    return installed() ? *installed() : *fallback();
}

void AppPrompts::installFallback(std::shared_ptr<AppPrompts> prompts)
{
    // Null restores the cancelling answers, so the fallback slot is never left empty and current
    // can dereference it without a check.
    fallback() = prompts ? std::move(prompts) : std::make_shared<UnansweredPrompts>();
}

void AppPrompts::install(std::shared_ptr<AppPrompts> prompts)
{
    // Null is allowed here and empties the slot, which hands the questions back to the fallback.
    installed() = std::move(prompts);
}

Error AppPrompts::presentableError(const Error& error)
{
    const auto offersRecovery
        = [](const Error& e) { return e.userInfo().contains(QStringLiteral("NSLocalizedRecoveryOptions")); };
    if (offersRecovery(error))
        return error;
    const auto underlying = error.userInfo().constFind(QStringLiteral("NSUnderlyingError"));
    if (underlying != error.userInfo().cend()) {
        // The pointer form of any_cast gives null instead of throwing when the entry holds another
        // type. Only this one level is searched; an error nested deeper is not found.
        if (const auto* inner = std::any_cast<Error>(&*underlying); inner && offersRecovery(*inner))
            return *inner;
    }
    return error;
}

int AppPrompts::presentError(const Error& error, QWidget* parent, const QStringList& buttons)
{
    // The result is an index into the buttons actually shown, so with the default list 0 means
    // "OK". The error is shown as given; presentableError is not applied here.
    return runAlert({ AlertRequest::Style::warning, error.localizedDescription(), error.recoverySuggestion(),
                        buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : buttons },
        parent);
}

void AppPrompts::presentWebBrowserUnavailable(const QUrl& url, QWidget* parent)
{
    // Logged as well as shown, so the address is recorded even when the prompts in use show no
    // window.
    logError(QStringLiteral("no web browser could be started for ") + url.toString());
    runAlert({ AlertRequest::Style::warning, QStringLiteral("No web browser could be started."),
                 QStringLiteral("Open this address in a web browser:\n%1").arg(url.toString()),
                 { QStringLiteral("OK") } },
        parent);
}

QStringList csvFileExtensions()
{
    // Lower case and without the leading dot.
    return { QStringLiteral("csv"), QStringLiteral("tsv") };
}

} // namespace vellumark
