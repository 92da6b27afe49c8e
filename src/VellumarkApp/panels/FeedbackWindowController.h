#pragma once

#include <QDialog>
#include <QFont>
#include <QUrl>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace vellumark {

// The user's mail program, reached through a mailto: address. Nothing is
// sent from here: the mail program opens with the message filled in.
struct MailComposer {
    // Whether the desktop names a program for mailto: addresses.
    std::function<bool()> available;
    // Opens the address; false when nothing took it.
    std::function<bool(const QUrl&)> open;

    // Asks xdg-mime for the handler; opens through the desktop services.
    static MailComposer desktop();
};

// The feedback window: the report of the log buffer, to copy or to hand to
// the user's mail program addressed to support with a fixed subject.
class FeedbackWindowController final : public QDialog {
    Q_OBJECT
public:
    static inline const QString subject = QStringLiteral("Vellumark Feedback");

    explicit FeedbackWindowController(
        MailComposer composer = MailComposer::desktop(), QWidget* parent = nullptr);
    ~FeedbackWindowController() override;

    // Made on first use, kept for the run.
    static FeedbackWindowController& shared();

    // Refreshes the text, centres the window and brings it to the front.
    void show();

    // The mailto: address that opens a message with the subject and body,
    // to the support address; none when the desktop has no mail program.
    std::optional<QUrl> composeEmailService(const QString& body) const;
    static QUrl mailtoURL(const QString& recipient, const QString& subject, const QString& body);

    void openEmailClient();
    void copyDiagText();
    void onClose();

    QPlainTextEdit* reportTextField() const { return m_reportTextField; }
    QPushButton* openEmailClientButton() const { return m_openEmailClientButton; }
    const QFont& font() const { return m_font; }

private:
    void fillInText();

    QPlainTextEdit* m_reportTextField;
    QPushButton* m_openEmailClientButton;
    QFont m_font;
    MailComposer m_composer;
};

} // namespace vellumark
