#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

namespace vellumark {

// The small popover of a clicked link: the address as a link that opens it
// (the popover stays), and "Copy URL" (which closes the popover).
class ActivatedHyperlinkVC final : public QWidget {
    Q_OBJECT
public:
    explicit ActivatedHyperlinkVC(QUrl linkURL, QWidget* parent = nullptr);

    const QUrl& linkURL() const { return m_linkURL; }
    QPushButton* openButton() const { return m_openButton; }
    QPushButton* copyButton() const { return m_copyButton; }

    void openInBrowser();
    void copyLink();

    // Opens an address in its application; tests replace it.
    using URLOpener = std::function<void(const QUrl&, QWidget* parent)>;
    static void setURLOpener(URLOpener opener);

Q_SIGNALS:
    // The popover around the content is to close.
    void dismissRequested();

private:
    QUrl m_linkURL;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_copyButton = nullptr;
};

// Opens http, https and mailto addresses at once; asks before any other scheme.
void openLinkWithDesktop(const QUrl& url, QWidget* parent);

} // namespace vellumark
