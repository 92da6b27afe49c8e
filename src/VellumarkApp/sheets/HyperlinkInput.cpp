/*
 * Turns typed text into a link URL and hands it to a callback. performPrimaryAction passes the
 * field's text to parseLinkDestination, which either returns a URL with a scheme that the query
 * accepts or throws a URLInputError, shown as a popover at the field. performSecondaryAction skips
 * the parsing and reports no URL at all. desktopCanOpenLinkScheme is a query that asks the desktop
 * for a handler.
 */
#include "VellumarkApp/sheets/HyperlinkInput.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

namespace vellumark {

// localizedDescription reads m_case, so m_case must be declared before m_what.
URLInputError::URLInputError(Case errorCase)
    : m_case(errorCase)
    , m_what(localizedDescription().toStdString())
{
}

QString URLInputError::localizedDescription() const
{
    switch (m_case) {
    case Case::empty:
        return QStringLiteral("The link cannot be empty");
    case Case::unspecified:
        return QStringLiteral("The link is not in a valid format");
    case Case::unopenable:
        break;
    }
    return QStringLiteral("The system can't open links of this type");
}

// The anchors cover the whole string, so a trailing newline fails too. "svn+ssh" passes; "1a" and
// the empty string do not.
bool isWellFormedURLScheme(const QString& scheme)
{
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z][A-Za-z0-9+.\\-]*\\z"));
    return form.match(scheme).hasMatch();
}

// The three common schemes are answered at once; for others the calling thread may block for up to
// three seconds.
bool desktopCanOpenLinkScheme(const QString& scheme)
{
    const QString lower = scheme.toLower();
    if (lower == u"http" || lower == u"https" || lower == u"mailto")
        return true;
    // The scheme becomes part of an argument: only a well-formed one is asked about.
    if (!isWellFormedURLScheme(lower))
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + lower });
    // A tool that is not installed, takes too long, crashes or exits with an error counts as no
    // handler.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // xdg-mime prints the handler's desktop file name, or nothing when there is none, so empty
    // output means no.
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}

QUrl parseLinkDestination(const QString& text, const LinkSchemeHandlerQuery& canOpen)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw URLInputError(URLInputError::Case::empty);
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        throw URLInputError(URLInputError::Case::unspecified);
    if (url.scheme().isEmpty()) {
        qsizetype start = 0;
        while (start < trimmed.size() && trimmed[start] == u'/')
            ++start;
        url = QUrl(QStringLiteral("https://") + trimmed.mid(start), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            throw URLInputError(URLInputError::Case::unspecified);
    }
    // An empty query refuses every link, https included.
    if (!canOpen || !canOpen(url.scheme()))
        throw URLInputError(URLInputError::Case::unopenable);
    return url;
}

HyperlinkInput::HyperlinkInput(
    Callback callback, std::optional<QUrl> initialURL, LinkSchemeHandlerQuery canOpen)
    : m_callback(std::move(callback))
    , m_urlField(new QLineEdit)
    , m_initialURL(std::move(initialURL))
    , m_canOpen(std::move(canOpen))
{
    m_urlField->setObjectName(QStringLiteral("urlField"));
}

QWidget* HyperlinkInput::makeContentView()
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Link Destination:"), content);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label);
    m_urlField->setParent(content);
    m_urlField->setPlaceholderText(QStringLiteral("https://vellumark.app/"));
    m_urlField->setMinimumWidth(280);
    // The encoded form can be parsed strictly again: a space in the path shows as %20, where a
    // bare space would be refused.
    if (m_initialURL)
        m_urlField->setText(m_initialURL->toString(QUrl::FullyEncoded));
    row->addWidget(m_urlField, 1);
    return content;
}

bool HyperlinkInput::performPrimaryAction(EditingHost&)
{
    try {
        // Parsing comes first, so the callback never sees a refused link.
        const QUrl url = parseLinkDestination(m_urlField->text(), m_canOpen);
        if (m_callback)
            m_callback(url);
        return true;
    } catch (const URLInputError& error) {
        if (m_urlField->window())
            ErrorPopoverManager::shared().showError(
                m_urlField->window(), error.localizedDescription(), m_urlField);
        return false;
    }
}

bool HyperlinkInput::performSecondaryAction(EditingHost&)
{
    if (m_callback)
        m_callback(std::nullopt);
    return true;
}

} // namespace vellumark
