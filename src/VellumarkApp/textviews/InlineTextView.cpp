#include "VellumarkApp/textviews/InlineTextView.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/graphics/BackgroundMap.h>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace vellumark {

class InlineEditingTextViewController::TextEdit final : public QTextEdit {
public:
    explicit TextEdit(InlineEditingTextViewController& owner)
        : m_owner(owner)
    {
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(false);
        setReadOnly(true);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFocusPolicy(Qt::ClickFocus);
        connect(document(), &QTextDocument::contentsChanged, this, [this] { m_owner.sizeToFit(); });
    }

    void moveFocus(bool next) { focusNextPrevChild(next); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_owner.m_isEditing) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        using Movement = InlineEditingDelegate::TextMovement;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Option-Return inserts a line break as usual.
            if (event->modifiers() & Qt::AltModifier)
                break;
            m_owner.handleMovement(Movement::returnKey);
            return;
        case Qt::Key_Tab:
            m_owner.handleMovement(Movement::tab);
            return;
        case Qt::Key_Backtab:
            m_owner.handleMovement(Movement::backtab);
            return;
        case Qt::Key_Escape:
            m_owner.cancel();
            return;
        default:
            break;
        }
        QTextEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QTextEdit::focusOutEvent(event);
        // A click elsewhere or another window ends editing with the text as typed.
        if (m_owner.m_isEditing && event->reason() != Qt::PopupFocusReason)
            m_owner.endEditing();
    }

private:
    InlineEditingTextViewController& m_owner;
};

double ColorAdaptiveLayoutManager::defaultBaselineOffsetForFont(const Font& font) const
{
    // A font's point size is layout points.
    QFont qfont = font.toQFont();
    if (font.pointSize > 0)
        qfont.setPixelSize(std::max(1, int(std::lround(font.pointSize))));
    return QFontMetricsF(qfont).ascent();
}

InlineEditingTextViewController::InlineEditingTextViewController(
    std::shared_ptr<EditingContext> editingContext, bool withScrollView, bool withWordWrap)
    : m_ec(std::move(editingContext))
    , m_withWordWrap(withWordWrap)
    , m_textView(new TextEdit(*this))
{
    // The growing layout is the only one the owners ask for so far; the
    // wrapping one sizes itself to its owner's width.
    Q_UNUSED(withScrollView);
    m_textView->setLineWrapMode(withWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // The text starts at the view's edge, where the drawn title starts.
    m_textView->document()->setDocumentMargin(0);
    applyColors();
    sizeToFit();
}

InlineEditingTextViewController::~InlineEditingTextViewController()
{
    // Ending editing here tells nobody: the owner is taking the editor down.
    m_isEditing = false;
    delete m_textView.data();
}

QWidget* InlineEditingTextViewController::view() const
{
    return m_textView;
}

QTextEdit* InlineEditingTextViewController::textView() const
{
    return m_textView;
}

AttributedString InlineEditingTextViewController::textStorage() const
{
    RichText text = m_reversionValue.value_or(RichText());
    text.replaceText(m_textView->toPlainText());
    return text.attributedStringUsingCGFillColor();
}

double InlineEditingTextViewController::lineFragmentPadding() const
{
    return m_textView->document()->documentMargin() / m_magnification;
}

void InlineEditingTextViewController::setDisplayedText(const RichText& text)
{
    m_reversionValue = text;
    {
        const QSignalBlocker blocker(m_textView->document());
        m_textView->setPlainText(text.string());
    }
    applyColors();
    if (!m_isEditing) {
        QTextCursor cursor = m_textView->textCursor();
        cursor.movePosition(QTextCursor::Start);
        m_textView->setTextCursor(cursor);
    }
    sizeToFit();
}

void InlineEditingTextViewController::beginEditing()
{
    if (m_isEditing)
        return;
    m_textView->setReadOnly(false);
    m_textView->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_textView->selectAll();
    m_isEditing = true;
    if (m_textView->window() != m_textView)
        m_textView->setFocus(Qt::OtherFocusReason);
}

void InlineEditingTextViewController::endEditing()
{
    if (m_ending)
        return;
    m_ending = true;
    if (m_textView->hasFocus())
        m_textView->clearFocus();
    QTextCursor cursor = m_textView->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_textView->setTextCursor(cursor);
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_ending = false;
    if (m_isEditing) {
        m_isEditing = false;
        if (delegate)
            delegate->inlineEditingDidEnd(*this);
    }
}

void InlineEditingTextViewController::setMagnification(double magnification)
{
    m_magnification = magnification > 0 ? magnification : 1.0;
    applyColors();
    sizeToFit();
}

void InlineEditingTextViewController::handleMovement(InlineEditingDelegate::TextMovement movement)
{
    using Movement = InlineEditingDelegate::TextMovement;
    if (movement == Movement::returnKey) {
        if (delegate && delegate->inlineEditingShouldEndWith(*this, movement))
            endEditing();
        return;
    }
    if (delegate && delegate->inlineEditingShouldEndWith(*this, movement))
        endEditing();
    // The owner may have taken the editor down meanwhile.
    if (m_textView && m_textView->window() != m_textView.data())
        m_textView->moveFocus(movement == Movement::tab);
}

void InlineEditingTextViewController::cancel()
{
    if (m_reversionValue)
        setDisplayedText(*m_reversionValue);
    endEditing();
}

void InlineEditingTextViewController::applyColors()
{
    const Font base = baseFont ? *baseFont : Font::systemFont();
    QFont font = base.toQFont();
    // Layout points are drawn at the view's magnification, one pixel each.
    if (base.pointSize > 0)
        font.setPixelSize(std::max(1, int(std::lround(base.pointSize * m_magnification))));
    m_textView->setFont(font);
    m_textView->document()->setDefaultFont(font);
    QPalette palette = m_textView->palette();
    if (const std::optional<QColor> color = layoutManager.colorChoice.nsColor())
        palette.setColor(QPalette::Text, *color);
    m_textView->setPalette(palette);
}

void InlineEditingTextViewController::sizeToFit()
{
    QTextDocument* document = m_textView->document();
    if (!m_withWordWrap)
        document->setTextWidth(-1);
    const QSizeF size = document->size();
    m_textView->resize(
        std::max(10, int(std::ceil(size.width()))), std::max(20, int(std::ceil(size.height()))));
}

} // namespace vellumark
