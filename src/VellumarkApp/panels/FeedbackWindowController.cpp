/*
 * A dialog that shows the log report and lets the user copy it or open it as a mail draft.
 * fillInText fetches the report on a worker thread, at construction and again at each show, and
 * the buttons work on the text then in the field. Mail goes through a MailComposer, a pair of
 * functions for availability and opening, so the dialog itself does not depend on how the desktop
 * handles mail.
 */
#include "VellumarkApp/panels/FeedbackWindowController.h"

#include <VellumarkCore/module/Identifiers.h>

#include <ReZerere/logging/QvLogBuffer.h>

#include <Platform/attributed/Font.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vellumark {

namespace {

QFont reportFont()
{
    // Without Courier, the system font is used at the same 10 points.
    if (QFontDatabase::hasFamily(QStringLiteral("Courier")))
        return QFont(QStringLiteral("Courier"), 10);
    QFont system = Font::systemFont().toQFont();
    system.setPointSizeF(10);
    return system;
}

// Percent-encodes everything but the unreserved characters, so that no
// character of the text can end the field early.
QByteArray mailtoField(const QString& text)
{
    // Line breaks are first reduced to \n and then all widened to \r\n, so an existing \r\n does
    // not become \r\r\n. The text "a\r\nb\nc" ends up as a%0D%0Ab%0D%0Ac.
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QUrl::toPercentEncoding(crlf);
}

} // namespace

MailComposer MailComposer::desktop()
{
    MailComposer composer;
    composer.available = [] {
        // Arguments, never a shell.
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
            { QStringLiteral("query"), QStringLiteral("default"),
                QStringLiteral("x-scheme-handler/mailto") });
        // Waits at most three seconds. A missing tool, a timeout, a crash and a non-zero exit code
        // all count as having no mail program.
        if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit
            || query.exitCode() != 0)
            return false;
        // The query can succeed and still name no handler, so blank output counts as unavailable
        // too.
        return !query.readAllStandardOutput().trimmed().isEmpty();
    };
    composer.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return composer;
}

FeedbackWindowController::FeedbackWindowController(MailComposer composer, QWidget* parent)
    : QDialog(parent)
    , m_reportTextField(new QPlainTextEdit(this))
    , m_openEmailClientButton(new QPushButton(QStringLiteral("Open in Mail Program…"), this))
    , m_font(reportFont())
    , m_composer(std::move(composer))
{
    setObjectName(QStringLiteral("contact-window"));
    setWindowTitle(QStringLiteral("Send Feedback"));
    setAccessibleName(QStringLiteral("contact-window"));
    m_reportTextField->setObjectName(QStringLiteral("contact-text-details"));
    m_reportTextField->setAccessibleName(QStringLiteral("contact-text-details"));
    m_reportTextField->setReadOnly(true);
    m_reportTextField->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_openEmailClientButton->setObjectName(QStringLiteral("openEmailClient"));
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("copyDiagText"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(m_openEmailClientButton, &QPushButton::clicked, this, [this] { openEmailClient(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyDiagText(); });
    connect(close, &QPushButton::clicked, this, [this] { onClose(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openEmailClientButton);
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_reportTextField, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // The body is irrelevant here; only whether a URL comes back decides. This is settled once, at
    // construction.
    m_openEmailClientButton->setVisible(composeEmailService(QString()).has_value());
    fillInText();
}

FeedbackWindowController::~FeedbackWindowController() = default;

FeedbackWindowController& FeedbackWindowController::shared()
{
    // Created on the first call, which needs a running QApplication, and never deleted, so no
    // widget is destroyed during static destruction at exit.
    static FeedbackWindowController* controller = new FeedbackWindowController;
    return *controller;
}

// Returns at once; the field keeps its old text until the report arrives. Each call has its own
// watcher, which deletes itself after delivery and otherwise goes with the dialog.
void FeedbackWindowController::fillInText()
{
    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture, so that a report that finishes quickly is not missed. The
    // handler runs in the dialog's thread, where widgets may be touched.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_reportTextField->setPlainText(watcher->result());
        m_reportTextField->setFont(m_font);
        watcher->deleteLater();
    });
    // The task captures nothing, so it does not depend on the dialog still existing.
    watcher->setFuture(QtConcurrent::run([] { return QvLogBuffer::shared().report(); }));
}

void FeedbackWindowController::show()
{
    fillInText();
    // Centres the window in the area left free by panels and docks; with no screen it stays where
    // it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The qualified name is needed, since a plain show() would call this method again.
    QDialog::show();
    raise();
    activateWindow();
}

QUrl FeedbackWindowController::mailtoURL(
    const QString& recipient, const QString& subject, const QString& body)
{
    // The @ of the address stays readable. Subject and body are encoded fully, so "A&B" becomes
    // A%26B and does not start a new field.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(recipient, "@");
    encoded += "?subject=" + mailtoField(subject) + "&body=" + mailtoField(body);
    // The text is already encoded, and fromEncoded takes it as such, so %26 does not turn into
    // %2526.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

std::optional<QUrl> FeedbackWindowController::composeEmailService(const QString& body) const
{
    // Both functions are tested before the call, since calling an empty std::function throws. The
    // availability query comes last because it may start a process.
    if (!m_composer.available || !m_composer.open || !m_composer.available())
        return std::nullopt;
    return mailtoURL(Identifiers::supportEmailAddress, subject, body);
}

void FeedbackWindowController::openEmailClient()
{
    // Availability is asked again at the click. The leading line break leaves an empty line above
    // the report in the draft.
    if (const std::optional<QUrl> url
        = composeEmailService(QStringLiteral("\n") + m_reportTextField->toPlainText()))
        m_composer.open(*url);
}

void FeedbackWindowController::copyDiagText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Copies what the field shows now, without fetching a newer report.
    clipboard->setText(m_reportTextField->toPlainText());
}

void FeedbackWindowController::onClose()
{
    close();
}

} // namespace vellumark
