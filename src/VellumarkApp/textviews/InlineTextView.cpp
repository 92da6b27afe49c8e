/*
 * Runs an in-place title editor: a container that lets the mouse through while idle, with one
 * QvNSTextView filling it. beginEditing and endEditing switch the read-only state, interaction
 * flags, focus and mouse transparency together, and m_isEditing decides whether the delegate hears
 * of an end. Key commands arrive through textViewDoCommand and a lost focus through
 * textDidEndEditing; both can lead to endEditing. A changed text, a newly displayed text and a new
 * magnification are followed by sizeToFit. The widgets are held by QPointer and tested for null,
 * since the widget tree may delete them before the editor.
 */
#include "VellumarkApp/textviews/InlineTextView.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <QvAppKitExtensions/containers/ContainerViews.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// Keeps the text view filling the editor's view.
class FillingView final : public MouseTransparencyView {
public:
    using MouseTransparencyView::MouseTransparencyView;
    QPointer<QWidget> filler;

protected:
    // No layout manages the text view, so each resize of the container, including those made by
    // sizeToFit, hands its rectangle on here.
    void resizeEvent(QResizeEvent* event) override
    {
        MouseTransparencyView::resizeEvent(event);
        if (filler)
            filler->setGeometry(rect());
    }
};

} // namespace

InlineEditingTextViewController::InlineEditingTextViewController(
    std::shared_ptr<EditingContext> editingContext, bool withScrollView, bool withWordWrap)
    : m_ec(std::move(editingContext))
    , m_withScrollView(withScrollView)
    , m_withWordWrap(withWordWrap)
{
    textColor = QApplication::palette().color(QPalette::Text);
    auto* transparentizer = new FillingView();
    m_transparentizer = transparentizer;
    m_textView = new QvNSTextView(transparentizer);
    transparentizer->filler = m_textView.data();
    QvNSTextView& text = *m_textView;
    text.setObjectName(QStringLiteral("inline-title-editor"));
    if (m_ec) {
        text.setTagIndex(&m_ec->tagIndex());
        // The aliasing constructor points at the context as a FontSelectionOwner while sharing its
        // ownership count. The text view keeps only a weak reference to it.
        text.setQv_fontSelectionOwner(std::shared_ptr<FontSelectionOwner>(m_ec, m_ec.get()));
    }
    text.setRichText(true);
    text.setFrameShape(QFrame::NoFrame);
    text.setDrawsBackground(false);
    text.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text.setLineWrapMode(withWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // The text starts at the view's edge, where the drawn title starts.
    text.document()->setDocumentMargin(0);
    text.setUndoRedoEnabled(true);
    text.setFocusPolicy(Qt::ClickFocus);
    text.setFontScale({ m_magnification });
    text.layoutManager = &layoutManager;
    text.delegate = this;
    connect(&text, &QvNSTextView::textDidEndEditing, this, [this] { endEditing(); });
    connect(&text, &QvNSTextView::textDidChange, this, [this] { sizeToFit(); });
    // Idle from the start; nobody is told, since nothing was being edited.
    endEditing();
    sizeToFit();
}

InlineEditingTextViewController::~InlineEditingTextViewController()
{
    // Ending editing here tells nobody: the owner is taking the editor down.
    m_isEditing = false;
    delegate = nullptr;
    // The text view is a child of the container and goes with it. If the widget tree has already
    // deleted the container, the QPointer is null and the delete does nothing.
    delete m_transparentizer.data();
}

QWidget* InlineEditingTextViewController::view() const
{
    return m_transparentizer;
}

QvNSTextView* InlineEditingTextViewController::textView() const
{
    return m_textView;
}

AttributedString InlineEditingTextViewController::textStorage() const
{
    return m_textView ? m_textView->attributedString() : AttributedString();
}

double InlineEditingTextViewController::lineFragmentPadding() const
{
    // The document's margin is in view pixels, so it is divided by the magnification to give
    // layout points. setMagnification keeps the divisor above zero.
    return m_textView ? m_textView->document()->documentMargin() / m_magnification : 0;
}

void InlineEditingTextViewController::setDisplayedText(const RichText& text)
{
    m_reversionValue = text;
    if (!m_textView)
        return;
    m_textView->setAttributedString(text.attributedString(textColor, std::nullopt, false));
    // An empty text has no run to carry a font, so the base font goes into the typing format,
    // where the first typed character picks it up.
    if (baseFont && text.isEmpty()) {
        AttributeDictionary typing = RichText::defaultAttributes();
        typing.set(AttributeKey::font, *baseFont);
        m_textView->setCurrentCharFormat(charFormatForAttributes(typing, m_textView->fontScale()));
    }
    if (!m_isEditing) {
        m_textView->setSelectedRange({ 0, 0 });
        setIdleLayout(true);
    } else {
        setIdleLayout(false);
    }
    sizeToFit();
}

void InlineEditingTextViewController::beginEditing()
{
    if (m_isEditing || !m_textView)
        return;
    setIdleLayout(false);
    m_textView->setReadOnly(false);
    m_textView->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_textView->selectAll();
    m_transparentizer->setMouseTransparent(false);
    // Set before the focus moves, because focus events run other code at once: an endEditing
    // reached from there must already see that editing is going on.
    m_isEditing = true;
    if (m_textView->window() != m_textView.data())
        m_textView->setFocus(Qt::OtherFocusReason);
}

void InlineEditingTextViewController::endEditing()
{
    if (!m_textView)
        return;
    // Resigning the focus ends editing again (textDidEndEditing); the
    // isEditing check below tells the delegate only once.
    if (m_textView->hasFocus()) {
        if (QWidget* window = m_textView->window(); window != m_textView.data())
            window->setFocus(Qt::OtherFocusReason);
        m_textView->clearFocus();
    }
    m_textView->setSelectedRange({ 0, 0 });
    setIdleLayout(true);
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_transparentizer->setMouseTransparent(true);
    if (m_isEditing) {
        // Cleared before the delegate is told, so that an endEditing called from its handler does
        // not tell it a second time.
        m_isEditing = false;
        if (delegate)
            delegate->inlineEditingDidEnd(*this);
    }
}

void InlineEditingTextViewController::setMagnification(double magnification)
{
    // Zero or less counts as 1: lineFragmentPadding divides by this value, and a font scale of 0
    // would mean point sizes.
    m_magnification = magnification > 0 ? magnification : 1.0;
    if (m_textView)
        m_textView->setFontScale({ m_magnification });
    sizeToFit();
}

// Does nothing for an editor without a scroll view, whose wrap mode stays as the constructor set
// it. With a scroll view but no word wrap, the text wraps while idle and runs on in one line while
// editing. Both scroll bars return to 0, so that the title shows from its start.
void InlineEditingTextViewController::setIdleLayout(bool idle)
{
    if (!m_textView || !m_withScrollView)
        return;
    // Idle, a wrapping title is exactly as wide as its view; while editing
    // the text may reach past it.
    m_textView->setLineWrapMode(idle || m_withWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    m_textView->horizontalScrollBar()->setValue(0);
    m_textView->verticalScrollBar()->setValue(0);
}

void InlineEditingTextViewController::sizeToFit()
{
    if (!m_textView || !m_transparentizer)
        return;
    QTextDocument* document = m_textView->document();
    if (m_withScrollView) {
        // The owner gives the width; the height follows the wrapped text.
        document->setTextWidth(m_transparentizer->width());
        const int height = std::max(20, int(std::ceil(document->size().height())));
        m_transparentizer->resize(m_transparentizer->width(), height);
        return;
    }
    // A text width of -1 lets the document take its natural width, so the container grows with the
    // longest line.
    if (!m_withWordWrap)
        document->setTextWidth(-1);
    const QSizeF size = document->size();
    // A document of 57.3 by 18 gives a view of 59 by 20: the width is rounded up and gets one
    // pixel more, and the view is never smaller than 10 by 20.
    m_transparentizer->resize(
        std::max(10, int(std::ceil(size.width())) + 1), std::max(20, int(std::ceil(size.height()))));
}

// True tells the text view that the key is dealt with, false lets it act itself: Up and Down then
// move the caret and Alt+Return breaks the line. A Return that the delegate refuses is still used
// up.
bool InlineEditingTextViewController::textViewDoCommand(QvNSTextView& view, TextViewCommand command)
{
    Q_UNUSED(view);
    using Movement = InlineEditingDelegate::TextMovement;
    switch (command) {
    case TextViewCommand::insertNewline:
        // No line break is ever inserted by Return.
        if (delegate && delegate->inlineEditingShouldEndWith(*this, Movement::returnKey))
            endEditing();
        return true;
    case TextViewCommand::insertTab:
        moveFocus(Movement::tab);
        return true;
    case TextViewCommand::insertBacktab:
        moveFocus(Movement::backtab);
        return true;
    case TextViewCommand::cancelOperation:
        // The old text comes back before editing ends, so that the owner, told by endEditing,
        // reads it from textStorage. The delegate is not asked whether Escape may end editing.
        if (m_reversionValue)
            setDisplayedText(*m_reversionValue);
        endEditing();
        return true;
    case TextViewCommand::insertNewlineIgnoringFieldEditor:
    case TextViewCommand::moveUp:
    case TextViewCommand::moveDown:
        break;
    }
    return false;
}

// Editing ends first, so that the owner has been told of it before the next view in the key order
// takes the focus.
void InlineEditingTextViewController::moveFocus(InlineEditingDelegate::TextMovement movement)
{
    if (delegate && delegate->inlineEditingShouldEndWith(*this, movement))
        endEditing();
    // The owner may have taken the editor down meanwhile.
    if (m_textView && m_textView->window() != m_textView.data())
        m_textView->selectNextKeyView(movement == InlineEditingDelegate::TextMovement::tab);
}

bool InlineEditingTextViewController::textViewClickedOnLink(
    QvNSTextView& view, const QUrl& url, qsizetype index)
{
    Q_UNUSED(view);
    Q_UNUSED(index);
    // The editor never opens a link; the click only places the caret.
    if (delegate && url.isValid())
        delegate->inlineEditingClickedLink(*this, url);
    // True makes the text view's mouseReleaseEvent put the caret at the clicked index.
    return true;
}

} // namespace vellumark
