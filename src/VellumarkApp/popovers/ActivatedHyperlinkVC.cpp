/*
 * Shows a link's address as a flat, underlined button beside a copy button. A click on the address
 * hands the URL to one opener shared by the whole process, which starts out as openLinkWithDesktop
 * and can be replaced through setURLOpener. Copying fills the clipboard and then emits
 * dismissRequested, while opening emits nothing.
 */
#include "VellumarkApp/popovers/ActivatedHyperlinkVC.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace vellumark {

namespace {

ActivatedHyperlinkVC::URLOpener& installedOpener()
{
    // Made at the first call and returned by reference, so that setURLOpener also changes what
    // later clicks in existing views use.
    static ActivatedHyperlinkVC::URLOpener opener = openLinkWithDesktop;
    return opener;
}

} // namespace

void openLinkWithDesktop(const QUrl& url, QWidget* parent)
{
    const QString scheme = url.scheme().toLower();
    // A file or ftp address, or one without a scheme, goes to the question. Cancel is the default
    // button, and any answer but Open leaves the address unopened.
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") {
        const auto answer = QMessageBox::question(parent, QString(),
            QStringLiteral("Open “%1” in another application?").arg(url.toDisplayString()),
            QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Open)
            return;
    }
    QDesktopServices::openUrl(url);
}

void ActivatedHyperlinkVC::setURLOpener(URLOpener opener)
{
    // An empty function puts the desktop opener back, so openInBrowser can call the stored one
    // without testing it.
    installedOpener() = opener ? std::move(opener) : URLOpener(openLinkWithDesktop);
}

ActivatedHyperlinkVC::ActivatedHyperlinkVC(QUrl linkURL, QWidget* parent)
    : QWidget(parent)
    , m_linkURL(std::move(linkURL))
{
    const QString text = m_linkURL.toString(QUrl::FullyEncoded);
    m_openButton = new QPushButton(text, this);
    m_openButton->setObjectName(QStringLiteral("openLinkButton"));
    m_openButton->setFlat(true);
    m_openButton->setIcon(QIcon::fromTheme(QStringLiteral("emblem-symbolic-link")));
    QFont font = m_openButton->font();
    font.setUnderline(true);
    m_openButton->setFont(font);
    QPalette palette = m_openButton->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    m_openButton->setPalette(palette);
    m_openButton->setCursor(Qt::PointingHandCursor);
    m_copyButton = new QPushButton(QStringLiteral("Copy URL"), this);
    m_copyButton->setObjectName(QStringLiteral("copyLinkButton"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(m_openButton, 0, Qt::AlignBaseline);
    row->addWidget(m_copyButton, 0, Qt::AlignBaseline);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(m_openButton, &QPushButton::clicked, this, &ActivatedHyperlinkVC::openInBrowser);
    connect(m_copyButton, &QPushButton::clicked, this, &ActivatedHyperlinkVC::copyLink);
}

void ActivatedHyperlinkVC::openInBrowser()
{
    installedOpener()(m_linkURL, window());
}

void ActivatedHyperlinkVC::copyLink()
{
    auto* data = new QMimeData;
    // The address goes in twice: as a URL list for receivers that take links, and as text for
    // those that paste characters. The clipboard then takes ownership of the object.
    data->setUrls({ m_linkURL });
    data->setText(m_linkURL.toString(QUrl::FullyEncoded));
    QGuiApplication::clipboard()->setMimeData(data);
    Q_EMIT dismissRequested();
}

} // namespace vellumark
