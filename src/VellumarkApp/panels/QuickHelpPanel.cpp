/*
 * Hangs a small panel of help text below an anchor view and takes it away when the view's window
 * moves, is resized or enters full screen. QuickHelpPanel reads the text once at construction, and
 * open() builds a new panel around a QuickHelpVC each time. The content just emits signals for its
 * two buttons; QuickHelpPanel answers them by closing the panel, after opening the user guide if
 * that was asked for. m_panel doubles as the open or closed state and returns to null on its own
 * when the widget is deleted.
 */
#include "VellumarkApp/panels/QuickHelpPanel.h"

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>

#include <Platform/attributed/Font.h>
#include <Platform/attributed/RTFReader.h>

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// Outside any namespace, as the resource system requires.
static void initQuickHelpResources()
{
    // Registers the resources explicitly; if they are linked from a static library, their own
    // initialiser may be left out and the help files would not be found.
    Q_INIT_RESOURCE(VellumarkAppResources);
}

namespace vellumark {

namespace {

AttributedString readHelpText(const QString& resourceName)
{
    // Must come before the file is opened, since the path points into those resources. A missing
    // file or one that readRTF rejects gives an empty text, so a panel still opens, without words
    // in it.
    initQuickHelpResources();
    QFile file(QStringLiteral(":/QuickHelp/") + resourceName + QStringLiteral(".rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return readRTF(file.readAll());
    } catch (const std::exception&) {
        return {};
    }
}

// The help text in the standard text colour, whatever colours it holds.
void fillHelpDocument(QTextEdit& view, const AttributedString& text)
{
    QTextCursor cursor(view.document());
    const QColor textColor = view.palette().color(QPalette::Text);
    // Runs carry a length but no position, so the offset is summed up: runs of 5 and 7 characters
    // take mid(0, 5) and then mid(5, 7).
    qsizetype start = 0;
    for (const AttributedString::Run& run : text.runs()) {
        QTextCharFormat format;
        // Applies just the properties the font sets explicitly and leaves the rest to the
        // document's defaults.
        if (const Font* font = run.attributes.get<Font>(AttributeKey::font))
            format.setFont(font->toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        if (const qint64* underline = run.attributes.get<qint64>(AttributeKey::underlineStyle);
            underline && *underline)
            format.setFontUnderline(true);
        // The runs' own colours are not copied; the palette's text colour keeps the words readable
        // on a dark theme as well.
        format.setForeground(textColor);
        cursor.insertText(text.string().mid(start, run.length), format);
        start += run.length;
    }
}

} // namespace

// --- content

QuickHelpVC::QuickHelpVC(const AttributedString& text, const std::optional<QString>& helpAnchor,
    const std::optional<QString>& helpBookName, QWidget* parent)
    : QWidget(parent)
    , m_textView(new QTextEdit(this))
{
    m_textView->setObjectName(QStringLiteral("quickHelpText"));
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fillHelpDocument(*m_textView, text);
    // The view is as large as its laid-out text.
    QTextDocument* document = m_textView->document();
    // The width comes first because the wrapping, and with it the height measured next, depends on
    // it.
    document->setTextWidth(360);
    const QSizeF used = document->documentLayout()->documentSize();
    // Rounded up, so a height of 120.3 becomes 121; with both scroll bars off, a cut-off fraction
    // could not be scrolled into view.
    m_textView->setFixedSize(int(std::ceil(used.width())), int(std::ceil(used.height())));

    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("closeHelp"));
    close->setFlat(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close this help panel"));
    connect(close, &QPushButton::clicked, this, &QuickHelpVC::closeRequested);

    auto* bar = new QHBoxLayout;
    bar->addWidget(close);
    bar->addStretch(1);
    // An anchor means nothing without its book, so both are required; otherwise userGuideButton()
    // stays null.
    if (helpAnchor && helpBookName) {
        m_userGuide = new QPushButton(QStringLiteral("User Guide…"), this);
        m_userGuide->setObjectName(QStringLiteral("userGuide"));
        m_userGuide->setFlat(true);
        connect(m_userGuide, &QPushButton::clicked, this,
            [this, book = *helpBookName, anchor = *helpAnchor] { Q_EMIT helpRequested(book, anchor); });
        bar->addWidget(m_userGuide);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(bar);
    layout->addWidget(m_textView);
}

std::optional<QString> QuickHelpVC::mainHelpBookName()
{
    const QVariant name
        = QvBundleInfo::mainBundleInfoDictionary().value(QStringLiteral("CFBundleHelpBookName"));
    // A missing key gives an invalid variant and fails this test too. Without it toString() would
    // turn a number into a book name.
    if (name.typeId() != QMetaType::QString)
        return std::nullopt;
    return name.toString();
}

// --- panel

QuickHelpPanel::QuickHelpPanel(
    const QString& resourceName, std::optional<QString> helpAnchor, QObject* parent)
    : QObject(parent)
    , m_text(readHelpText(resourceName))
    , m_helpAnchor(std::move(helpAnchor))
    , m_helpBookName(QuickHelpVC::mainHelpBookName())
    , m_openHelp([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
}

QuickHelpPanel::~QuickHelpPanel()
{
    // An open panel belongs to the parent window, which may have deleted it already; the pointer
    // is null then.
    delete m_panel.data();
}

QUrl QuickHelpPanel::helpURL(const QString& book, const QString& anchor)
{
    // A copy in the application data folders wins. locate() returns an empty path when it finds
    // none, and the documentation folder is used then, without checking that the page exists
    // there.
    const QString page = QStandardPaths::locate(
        QStandardPaths::AppDataLocation, QStringLiteral("help/") + book + QStringLiteral("/index.html"));
    QUrl url = QUrl::fromLocalFile(page.isEmpty()
            ? QStringLiteral("/usr/share/doc/vellumark/help/") + book + QStringLiteral("/index.html")
            : page);
    // Set apart from the path, because fromLocalFile() would treat a # as part of the file name.
    url.setFragment(anchor);
    return url;
}

void QuickHelpPanel::showHide()
{
    if (m_panel)
        close();
    else
        open();
}

void QuickHelpPanel::open()
{
    // An unset, destroyed or hidden anchor view gives no position to hang from, so nothing opens.
    if (!m_anchorView || !m_anchorView->window() || !m_anchorView->isVisible())
        return;
    QWidget* parentWindow = m_anchorView->window();
    auto* panel = new QWidget(parentWindow, Qt::Tool | Qt::FramelessWindowHint);
    panel->setObjectName(QStringLiteral("quickHelpPanel"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    // A closed panel is deleted and not reused, which is why open() builds it from scratch.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QuickHelpVC(m_text, m_helpAnchor, m_helpBookName, panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    connect(content, &QuickHelpVC::closeRequested, this, [this] { close(); });
    connect(content, &QuickHelpVC::helpRequested, this, [this](const QString& book, const QString& anchor) {
        // The guide is opened before closing. The close deletes the panel through deleteLater, so
        // the content that sent the signal stays alive until this handler is done.
        if (m_openHelp)
            m_openHelp(helpURL(book, anchor));
        close();
    });

    // The position below uses the panel's width, so the size must be settled first.
    panel->adjustSize();
    const QRect anchor(m_anchorView->mapToGlobal(QPoint(0, 0)), m_anchorView->size());
    // Qt is y-down: the panel's top edge lies 3 points below the anchor's bottom.
    panel->move(anchor.x() + anchor.width() - panel->width(), anchor.y() + anchor.height() + 3);
    // An anchor at (400, 100) sized 24 by 24 and a panel 384 wide give x = 400 + 24 - 384 = 40 and
    // y = 100 + 24 + 3 = 127, with both right edges at 424.
    m_panel = panel;
    m_parentWindow = parentWindow;
    parentWindow->installEventFilter(this);
    panel->show();
    panel->raise();
}

void QuickHelpPanel::close()
{
    // The state is cleared before the widget is closed, so window events set off by the closing
    // find no panel and cannot enter close() again. The local pointer keeps hold of the widget
    // meanwhile, and a call with nothing open does nothing.
    QPointer<QWidget> closing = m_panel;
    windowWillClose();
    if (closing)
        closing->close();
}

void QuickHelpPanel::windowWillClose()
{
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    m_parentWindow = nullptr;
    m_panel = nullptr;
}

bool QuickHelpPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parentWindow && m_panel) {
        const QEvent::Type type = event->type();
        // Leaving full screen or being minimised does not count as a state change to close for; a
        // move or resize that comes with it does.
        const bool fullScreen = type == QEvent::WindowStateChange && m_parentWindow->isFullScreen();
        if (type == QEvent::Move || type == QEvent::Resize || fullScreen)
            close();
    }
    // The event is watched, not consumed: the base class returns false and the window handles it
    // as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace vellumark
