#pragma once

#include <Platform/attributed/AttributedString.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTextEdit;

namespace vellumark {

// The content of a quick help panel: a close button, a "User Guide…"
// button when there is a help book and an anchor in it, and the text.
class QuickHelpVC final : public QWidget {
    Q_OBJECT
public:
    QuickHelpVC(const AttributedString& text, const std::optional<QString>& helpAnchor,
        const std::optional<QString>& helpBookName, QWidget* parent = nullptr);

    QTextEdit* textView() const { return m_textView; }
    QPushButton* userGuideButton() const { return m_userGuide; }

    // The help book named by "CFBundleHelpBookName" of the application's
    // information; none when the key is missing or not text.
    static std::optional<QString> mainHelpBookName();

Q_SIGNALS:
    void closeRequested();
    void helpRequested(const QString& book, const QString& anchor);

private:
    QTextEdit* m_textView;
    QPushButton* m_userGuide = nullptr;
};

// A small floating panel of help text that hangs below a view, right edges
// aligned, and closes as soon as that view's window moves, is resized or
// enters full screen. The text is read once, from the RTF resource of the
// given name in the "QuickHelp" resources.
class QuickHelpPanel final : public QObject {
    Q_OBJECT
public:
    explicit QuickHelpPanel(const QString& resourceName, std::optional<QString> helpAnchor = std::nullopt,
        QObject* parent = nullptr);
    ~QuickHelpPanel() override;

    void setAnchorView(QWidget* view) { m_anchorView = view; }
    QWidget* anchorView() const { return m_anchorView; }
    // Opens the panel when closed, closes it when open. Opening needs an
    // anchor view in a window.
    void showHide();

    QWidget* panel() const { return m_panel; }
    const AttributedString& text() const { return m_text; }

    // Where the help book's pages are opened (tests replace it).
    void setHelpOpener(std::function<void(const QUrl&)> opener) { m_openHelp = std::move(opener); }
    void setHelpBookName(std::optional<QString> name) { m_helpBookName = std::move(name); }
    // The local HTML help page of the book at the anchor.
    static QUrl helpURL(const QString& book, const QString& anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void close();
    void windowWillClose();

    QPointer<QWidget> m_anchorView;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_parentWindow;
    AttributedString m_text;
    std::optional<QString> m_helpAnchor;
    std::optional<QString> m_helpBookName;
    std::function<void(const QUrl&)> m_openHelp;
};

} // namespace vellumark
