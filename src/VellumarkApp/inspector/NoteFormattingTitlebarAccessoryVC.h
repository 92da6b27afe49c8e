#pragma once

#include <QPointer>
#include <QToolBar>

class QAction;

namespace vellumark {

class QvNSTextView;

// The formatting bar of a popped-out notes view: checkable Bold, Italic and
// Underline and an "Add or Edit Link" button, a tool bar at the top of the
// pop-out window. It acts on the window's focused text view (else the one it
// was made for) and follows that view's typing attributes and link state.
class NoteFormattingTitlebarAccessoryVC final : public QToolBar {
    Q_OBJECT
public:
    explicit NoteFormattingTitlebarAccessoryVC(QvNSTextView* textView, QWidget* parent = nullptr);

    QAction* boldAction() const { return m_bold; }
    QAction* italicAction() const { return m_italic; }
    QAction* underlineAction() const { return m_underline; }
    QAction* linkAction() const { return m_link; }

    bool isBold() const { return m_isBold; }
    bool isItalic() const { return m_isItalic; }
    bool isUnderlined() const { return m_isUnderlined; }

    // Reads the view's typing attributes and link state into the bar.
    void syncWithTextView(const QvNSTextView& view);
    // Adds or removes the bold (or italic) trait, or toggles the underline,
    // of the target view's selection or typing attributes.
    enum class Style { bold, italic, underline };
    void toggleStyle(Style style);

private:
    QvNSTextView* target() const;

    QPointer<QvNSTextView> m_textView;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_link = nullptr;
    bool m_isBold = false;
    bool m_isItalic = false;
    bool m_isUnderlined = false;
};

} // namespace vellumark
