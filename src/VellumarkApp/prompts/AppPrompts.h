#pragma once

#include <Platform/errors/Error.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QUrl;
class QWidget;

namespace vellumark {

// One alert: its style, texts and buttons in display order (the first is the default).
struct AlertRequest {
    enum class Style : std::uint8_t { informational, warning, critical };
    Style style = Style::warning;
    QString message;
    QString informativeText;
    QStringList buttons;
    bool operator==(const AlertRequest&) const = default;
};

// The password prompt of one opening: asked again after each wrong password.
class PasswordPromptSession {
public:
    virtual ~PasswordPromptSession() = default;
    // Runs the prompt modally; the typed password, or none for Cancel.
    // `incorrect` shows the wrong-password message.
    virtual std::optional<QString> run(bool incorrect) = 0;
    virtual void close() = 0;
};

enum class SaveChangesAnswer : std::uint8_t { save, dontSave, cancel };

// Every question the application asks the user in a modal window. The
// application makes the prompts made of dialogs the fallback at start-up;
// tests install scripted answers over it. Before start-up the fallback
// answers every question as if cancelled and logs it, so code without a user
// interface never blocks.
class AppPrompts {
public:
    virtual ~AppPrompts() = default;

    // The button chosen, by index into request.buttons; -1 when closed otherwise.
    virtual int runAlert(const AlertRequest& request, QWidget* parent) = 0;
    // The prompt names the file, or without one the document by `subjectName`
    // (an untitled document's draft).
    virtual std::unique_ptr<PasswordPromptSession> makePasswordPrompt(
        const std::optional<QString>& subjectPath, const std::optional<QString>& hint,
        const std::optional<QString>& subjectName)
        = 0;
    virtual SaveChangesAnswer askToSaveChanges(const QString& documentName, QWidget* parent) = 0;
    // None when cancelled. Asks nothing about a file already there: the
    // caller asks before replacing it.
    virtual std::optional<QString> chooseSavePath(const QString& suggestedPath, QWidget* parent) = 0;
    virtual QStringList chooseFilesToOpen(QWidget* parent) = 0;

    // An error with its description and recovery suggestion, and the given
    // buttons ("OK" when none); the button chosen.
    int presentError(const Error& error, QWidget* parent, const QStringList& buttons = {});
    // Says that no web browser could be started for a page, giving its
    // address so that the user can open it another way.
    void presentWebBrowserUnavailable(const QUrl& url, QWidget* parent);
    // The error to show: the error itself when it offers recovery options,
    // else an underlying error that does, else the error.
    static Error presentableError(const Error& error);

    static AppPrompts& current();
    // Prompts that answer instead of the fallback; none returns to it.
    static void install(std::shared_ptr<AppPrompts> prompts);
    static void installFallback(std::shared_ptr<AppPrompts> prompts);
};

// The file name extensions of text that Open hands to the CSV import.
QStringList csvFileExtensions();

} // namespace vellumark
