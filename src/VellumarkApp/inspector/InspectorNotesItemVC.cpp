/*
 * Shows a rich-text value for editing and hands the edited text on when editing ends. A new value
 * reaches the view through valueDidChange, refreshTextView and setDisplayedText, which reads the
 * contents back into m_shownText. Typing goes the other way: textDidChange only settles a mixed
 * selection, and commitPendingEdits compares currentText with m_shownText before it calls
 * userChanged. Two flags keep these paths apart: m_displaying silences textDidChange while the
 * program fills the view, and m_keepingText stops a value that came from the view from being
 * written back into it.
 */
#include "VellumarkApp/inspector/InspectorNotesItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorPopoutWindow.h"
#include "VellumarkApp/inspector/NoteFormattingTitlebarAccessoryVC.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTextDocument>

namespace vellumark {

namespace {

// Notes are shown in the body font and the system's text colour.
Font notesBodyFont()
{
    return Font::systemFont();
}

} // namespace

InspectorNotesItemVC::InspectorNotesItemVC(const TagIndex* tagIndex, QWidget* parent)
    : SingleEditableValueInspectorItemVC<RichText>(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QvNSTextView(this);
    m_textView->setObjectName(QStringLiteral("NotesTextView"));
    m_textView->setRichText(true);
    m_textView->setFrameShape(QFrame::StyledPanel);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->setTabChangesFocus(false);
    m_textView->setQv_fixedColor(QApplication::palette().color(QPalette::Text));
    m_textView->setTagIndex(tagIndex);
    m_textView->setTagAlpha(0.7);
    m_textView->delegate = this;
    m_textView->setCurrentCharFormat(charFormatForAttributes(
        AttributeDictionary { { AttributeKey::font, notesBodyFont() } }, m_textView->fontScale()));
    layout->addWidget(m_textView);
    setFocusProxy(m_textView);

    m_inputAccessory = new NoteFormattingTitlebarAccessoryVC(m_textView, this);
    m_inputAccessory->hide();
    // The bar can be destroyed with the window it was put in, which clears the QPointer; the text
    // view's signals outlive it, hence the test.
    const auto sync = [this] {
        if (m_inputAccessory)
            m_inputAccessory->syncWithTextView(*m_textView);
    };
    connect(m_textView, &QTextEdit::currentCharFormatChanged, this, sync);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, sync);
    connect(m_textView, &QTextEdit::selectionChanged, this, sync);
    connect(m_textView, &QvNSTextView::textDidChange, this, [this] { textDidChange(); });
    connect(m_textView, &QvNSTextView::textDidEndEditing, this, [this] {
        // A refused text keeps the focus for correction.
        if (!commitPendingEdits())
            m_textView->setFocus(Qt::OtherFocusReason);
    });

    // Starts in the inline layout; the closing refresh fills m_shownText, which commitPendingEdits
    // needs as its baseline.
    popoutWindowDidChange(nullptr);
    setEditable(true);
    refreshTextView();
}

InspectorNotesItemVC::~InspectorNotesItemVC()
{
    // The focus leaving the view while it goes ends no edit.
    m_textView->delegate = nullptr;
    // The view is a child widget, destroyed only after this class's members are gone; a signal it
    // sent then would run the lambdas on a half-destroyed object.
    m_textView->disconnect(this);
}

std::optional<int> InspectorNotesItemVC::labelCenterY() const
{
    // Centre of the first text line from the top: with a frame of 1 and a font height of 16 this
    // is 1 + 8 + 2 = 11.
    return m_textView->frameWidth() + QFontMetrics(m_textView->font()).height() / 2 + 2;
}

void InspectorNotesItemVC::popoutWindowDidChange(QWidget* window)
{
    m_isPoppedOut = window != nullptr;
    if (!window) {
        const int lineHeight = QFontMetrics(m_textView->font()).lineSpacing();
        // Clears the pop-out minimum, whose width of 300 would otherwise remain when the view
        // returns to the column; the height is fixed next.
        m_textView->setMinimumSize(0, 0);
        m_textView->setFixedHeight(inlineLineCount * lineHeight + 2 * m_textView->frameWidth() + 8);
        m_textView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return;
    }
    if (auto* popout = qobject_cast<InspectorPopoutWindow*>(window)) {
        bool hasBar = false;
        for (QWidget* accessory : popout->titlebarAccessories())
            hasBar = hasBar || qobject_cast<NoteFormattingTitlebarAccessoryVC*>(accessory);
        // A bar left in an earlier window went with it.
        if (!m_inputAccessory) {
            m_inputAccessory = new NoteFormattingTitlebarAccessoryVC(m_textView, this);
            m_inputAccessory->hide();
        }
        // A window that already has a bar gets no second one, so repeated calls with the same
        // window add nothing.
        if (!hasBar) {
            popout->addTitlebarAccessory(m_inputAccessory);
            m_inputAccessory->syncWithTextView(*m_textView);
        }
    }
    m_textView->setMinimumSize(popoutMinimumSize);
    // Lifts the maximum that setFixedHeight left behind; without this the view could not grow with
    // the window.
    m_textView->setMaximumHeight(QWIDGETSIZE_MAX);
    m_textView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void InspectorNotesItemVC::valueDidChange()
{
    // While the value comes from the view itself, a redisplay would replace the user's text and
    // empty the undo history.
    if (!m_keepingText)
        refreshTextView();
}

void InspectorNotesItemVC::editableDidChange()
{
    applyInteraction();
}

void InspectorNotesItemVC::applyInteraction()
{
    const bool selectable = !value().isNoSelection();
    // Read-only first: it resets the interaction flags.
    m_textView->setReadOnly(!isEditable() || !selectable);
    showAsReadOnly(m_textView, !isEditable() || !selectable);
    // Three cases: full editing, selecting within a read-only text, and no interaction at all when
    // nothing is selected in the document.
    m_textView->setTextInteractionFlags(selectable
            ? (isEditable() ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)
            : Qt::NoTextInteraction);
}

void InspectorNotesItemVC::refreshTextView()
{
    const SelectionAttributeValue<RichText>& shown = value();
    m_textView->setPlaceholderString(
        shown.isMultipleValues() ? std::optional(multipleValuesPlaceholder()) : std::nullopt);
    setDisplayedText(shown.isCommonValue() ? *shown.value() : RichText::empty());
    applyInteraction();
}

void InspectorNotesItemVC::setDisplayedText(const RichText& text)
{
    // Taken before the contents are replaced and compared with the new length below: a selection
    // from 3 to 8 is dropped for a 5-character text, leaving the caret at 5.
    const TextRange selection = m_textView->selectedRange();
    m_displaying = true;
    const AttributedString styled
        = text.attributedString(QApplication::palette().color(QPalette::Text), notesBodyFont(), false);
    m_textView->setAttributedString(styled);
    // The typing font is set with a caret: over a selection it would format the text.
    m_textView->setSelectedRange({ styled.length(), styled.length() });
    m_textView->setCurrentCharFormat(charFormatForAttributes(
        AttributeDictionary { { AttributeKey::font, notesBodyFont() } }, m_textView->fontScale()));
    if (selection.end <= styled.length())
        m_textView->setSelectedRange(selection);
    m_textView->document()->clearUndoRedoStacks();
    // Read back with the same conversion that commitPendingEdits uses, so a text the user has not
    // touched compares equal even if styling changed its form.
    m_shownText = currentText();
    m_displaying = false;
}

RichText InspectorNotesItemVC::currentText() const
{
    return RichText::fromAttributedString(m_textView->attributedString(), true);
}

void InspectorNotesItemVC::textDidChange()
{
    if (m_displaying)
        return;
    // The first character typed over "multiple values" makes the text the
    // value; nothing is committed while typing.
    if (value().isMultipleValues()) {
        m_keepingText = true;
        setValue(SelectionAttributeValue<RichText>::commonValue(currentText()));
        m_keepingText = false;
        m_textView->setPlaceholderString(std::nullopt);
    }
    dismissErrorPopover(m_textView);
}

bool InspectorNotesItemVC::commitPendingEdits()
{
    if (value().isMultipleValues() || value().isNoSelection())
        return true;
    const RichText text = currentText();
    // Ending an edit without a change hands nothing on, so userChanged sees real edits only.
    if (text == m_shownText)
        return true;
    const SelectionAttributeValue<RichText> previous = value();
    try {
        m_keepingText = true;
        userChanged(text);
        m_keepingText = false;
        // The committed text becomes the new baseline; after a refusal the old one stays, so the
        // next attempt does not pass as unchanged.
        m_shownText = text;
    } catch (const std::exception& error) {
        // The document keeps its value; the refused text stays in the view
        // with the error beside it.
        setValue(previous);
        m_keepingText = false;
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_textView);
        return false;
    }
    return true;
}

bool InspectorNotesItemVC::textViewDoCommand(QvNSTextView&, TextViewCommand command)
{
    // An editable text edit keeps Tab to itself: the window's focus chain
    // is walked from here instead.
    switch (command) {
    case TextViewCommand::insertTab:
        focusNextPrevChild(true);
        return true;
    case TextViewCommand::insertBacktab:
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}

} // namespace vellumark
