/*
 * Implements a rich-text edit view with tag colouring and completion, paste flavours, links,
 * fonts, menu commands and signals for the start and end of editing. Text crosses between
 * QTextDocument and AttributedString at m_fontScale, so formats and attributes must be converted
 * with the scale now set. Link, font and colour edits read the attributes of each run, change one
 * and write the whole format back, which keeps the others. Keys are offered to an open completion
 * list, then to the delegate as commands, then to QTextEdit. commandTarget serves both the
 * window's command chain and the context menu.
 */
#include "VellumarkApp/textviews/QvNSTextView.h"

#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/textviews/ColorAdaptiveLayoutManager.h"

#include <VellumarkCore/editing/ValidatedItems.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/syntax/TagIndex.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <Platform/attributed/RTFReader.h>
#include <Platform/attributed/RTFWriter.h>
#include <Platform/undo/UndoManager.h>

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

const QString rtfMimeType = QStringLiteral("text/rtf");
const QString rtfMimeTypeAlternative = QStringLiteral("application/rtf");

// The menu items the view validates and carries out while it has the focus.
class TextViewMenuItem final : public ValidatedMenuItem {
public:
    explicit TextViewMenuItem(QAction& action)
        : m_action(action)
    {
    }
    std::optional<ActionSelector> action() const override
    {
        // defaultMenu stores the selector as the action's data. An action without data reports no
        // selector.
        const QString selector = m_action.data().toString();
        if (selector.isEmpty())
            return std::nullopt;
        return selector;
    }
    int tag() const override { return 0; }
    void setHidden(bool hidden) override { m_action.setVisible(!hidden); }
    // None of the items in defaultMenu is a toggle, so the state is dropped.
    void setToggleState(ToggleActionState) override { }

private:
    QAction& m_action;
};

} // namespace

// Colours the text for display only: the fixed colour over everything, tags
// at a fainter alpha, links underlined. Never part of the text or its undo.
class TagHighlighter final : public QSyntaxHighlighter {
public:
    // The document is the highlighter's parent, yet highlighting reads the view. The view's
    // destructor therefore deletes the highlighter itself instead of leaving it to the document.
    TagHighlighter(QvNSTextView& view)
        : QSyntaxHighlighter(view.document())
        , m_view(view)
    {
    }

protected:
    // Works fragment by fragment. setFormat replaces what was set earlier on the same characters,
    // so each fragment first gets its base format and the overlap with each tag is then written
    // over it, starting from that same format to keep a link's underline.
    void highlightBlock(const QString& text) override
    {
        const QTextBlock block = currentBlock();
        const QList<IdentifiedTag> tags = TagLexer::identifyTags(text);
        const std::optional<QColor> fixed = m_view.qv_fixedColor();
        const QColor paletteText = m_view.palette().color(QPalette::Text);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat own = fragment.charFormat();
            // setFormat takes positions within the block, while fragments have document positions:
            // a fragment at 25 in a block at 20 starts at 5.
            const qsizetype start = fragment.position() - block.position();
            const qsizetype end = start + fragment.length();
            // The view's fixed colour wins over the fragment's own colour, and that wins over the
            // palette's.
            QColor base = fixed
                ? *fixed
                : (own.hasProperty(QTextFormat::ForegroundBrush) ? own.foreground().color() : paletteText);
            base.setAlphaF(1.0);
            QTextCharFormat shown;
            // Text without any colour of its own gets no foreground here, so it goes on following
            // the palette.
            if (fixed || own.hasProperty(QTextFormat::ForegroundBrush))
                shown.setForeground(base);
            // Links keep the text's colour and are only underlined.
            if (own.isAnchor())
                shown.setFontUnderline(true);
            if (shown.propertyCount() > 0)
                setFormat(int(start), int(end - start), shown);
            QColor faint = base;
            faint.setAlphaF(m_view.tagAlpha);
            for (const IdentifiedTag& tag : tags) {
                // A tag may cross fragments. With a fragment from 0 to 5 and a tag from 3 to 9,
                // this pass colours 3 to 5 and the fragments after it take the rest.
                const qsizetype from = std::max(start, tag.range.start);
                const qsizetype to = std::min(end, tag.range.end);
                if (from >= to)
                    continue;
                QTextCharFormat tagFormat = shown;
                tagFormat.setForeground(faint);
                setFormat(int(from), int(to - from), tagFormat);
            }
        }
    }

private:
    QvNSTextView& m_view;
};

QvNSTextView::QvNSTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    m_highlighter = new TagHighlighter(*this);
    m_lastRevision = document()->revision();
    // The font panel follows the selection.
    connect(this, &QTextEdit::selectionChanged, this, [this] { updateFontPanel(); });
    // Highlighting can raise contentsChanged without any edit. Comparing revisions tells the two
    // apart, so that textDidChange stands for a changed document.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        const int revision = document()->revision();
        if (revision == m_lastRevision)
            return;
        m_lastRevision = revision;
        updateGeometry();
        Q_EMIT textDidChange();
    });

    m_completionModel = new QStringListModel(this);
    m_completer = new QCompleter(m_completionModel, this);
    m_completer->setWidget(this);
    // Unfiltered, because the list already holds just the matches for the partial tag. The
    // completer is given an empty prefix and must not choose again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
        [this](const QString& completion) { insertCompletion(completion); });
}

QvNSTextView::~QvNSTextView()
{
    // Before the view goes: removing its display formats reaches the view.
    // That is no edit of the text, so owners hear nothing of it (they may be
    // half destroyed themselves).
    const QSignalBlocker quiet(this);
    const QSignalBlocker quietDocument(document());
    delete m_highlighter;
}

// --- text

AttributedString QvNSTextView::attributedString() const
{
    return attributedStringOfDocument(*document(), m_fontScale);
}

void QvNSTextView::setAttributedString(const AttributedString& text)
{
    // Showing a text is no edit: it is not undone by the user.
    const bool undoable = document()->isUndoRedoEnabled();
    // Turning undo off also clears the document's undo stack, so steps recorded for the former
    // text cannot be applied to the new one.
    document()->setUndoRedoEnabled(false);
    setAttributedStringOfDocument(*document(), text, m_fontScale);
    document()->setUndoRedoEnabled(undoable);
    // The new revision counts as seen, so a later contentsChanged without an edit does not report
    // this text as a change.
    m_lastRevision = document()->revision();
    updateGeometry();
}

void QvNSTextView::setString(const QString& text)
{
    // The whole string becomes a single run with the attributes of the current typing format.
    AttributedString plain(text, attributesForCharFormat(currentCharFormat(), m_fontScale));
    setAttributedString(plain);
}

void QvNSTextView::setFontScale(TextDocumentFontScale scale)
{
    // An unchanged scale returns early, which also keeps the undo history that the rewrite below
    // would clear.
    if (scale == m_fontScale)
        return;
    // Fonts sit in the document at the old scale, so text and typing attributes are read before
    // m_fontScale changes and written after it. A 12-point font at 2 pixels per point is 24
    // pixels; read at a scale of 3 it would come back as 8 points.
    const AttributedString text = attributedString();
    const AttributeDictionary typing = attributesForCharFormat(currentCharFormat(), m_fontScale);
    const TextRange selection = selectedRange();
    m_fontScale = scale;
    setAttributedString(text);
    // Replacing the contents loses the selection and the typing format, so both are put back. The
    // selection comes first, because moving the cursor resets the typing format.
    setSelectedRange(selection);
    setCurrentCharFormat(charFormatForAttributes(typing, m_fontScale));
}

// --- fields

void QvNSTextView::setQv_backgroundColor(const std::optional<QColor>& color)
{
    m_backgroundColor = color;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, color.has_value());
}

void QvNSTextView::setDrawsBackground(bool draws)
{
    viewport()->setAutoFillBackground(draws);
    // The viewport is filled from the palette's Base role, so that role turns transparent together
    // with the auto fill.
    QPalette palette = this->palette();
    if (!draws)
        palette.setColor(QPalette::Base, Qt::transparent);
    else
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    setPalette(palette);
    setFrameShape(draws ? frameShape() : QFrame::NoFrame);
}

void QvNSTextView::setQv_fixedColor(const std::optional<QColor>& color)
{
    m_fixedColor = color;
    if (color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, *color);
        setPalette(palette);
    }
    // Formats already laid over the text stay until the highlighter runs again, so a new colour
    // needs a full pass.
    m_highlighter->rehighlight();
}

void QvNSTextView::setQv_fontSelectionOwner(const std::shared_ptr<FontSelectionOwner>& owner)
{
    m_fontSelectionOwner = owner;
    // A view that already has the focus reports its fonts at once. Otherwise the owner would wait
    // for the next change of focus, selection or font.
    if (owner && hasFocus())
        owner->updateFontSelection(*this);
}

void QvNSTextView::setPlaceholderString(const std::optional<QString>& placeholder)
{
    // Kept beside Qt's own placeholder text, because the layout manager reads it from here when it
    // draws in place of QTextEdit.
    m_placeholder = placeholder;
    setPlaceholderText(placeholder.value_or(QString()));
    viewport()->update();
}

void QvNSTextView::setTagAlpha(double alpha)
{
    tagAlpha = alpha;
    m_highlighter->rehighlight();
}

std::optional<TextRange> QvNSTextView::tagRangeAtCursor() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return std::nullopt;
    // toPlainText has one character for each document position, block separators included, so the
    // lexer's range can be used with cursors as it is.
    const QString text = toPlainText();
    const std::optional<TokenRange> range
        = TagLexer::tagCompletionRange(cursor.position(), text, respectQuotesInTagScan);
    if (!range)
        return std::nullopt;
    return TextRange { range->start, range->end };
}

TextRange QvNSTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    // selectionStart is the smaller position whichever way the selection was made, so start never
    // exceeds end.
    return { cursor.selectionStart(), cursor.selectionEnd() };
}

void QvNSTextView::setSelectedRange(TextRange range)
{
    QTextCursor cursor(document());
    // characterCount includes the final separator: "abc" counts 4 and its last caret position is
    // 3. Positions outside the text are clamped to that range. The anchor goes to the range's
    // start and the caret to its end.
    const qsizetype last = std::max(0, document()->characterCount() - 1);
    cursor.setPosition(int(std::clamp<qsizetype>(range.start, 0, last)));
    cursor.setPosition(int(std::clamp<qsizetype>(range.end, 0, last)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// --- tag completion

std::optional<QStringList> QvNSTextView::completionsForPartialWord(const QString& partial)
{
    // There are three outcomes: nullopt without a tag index or when the text does not begin like a
    // tag, an empty list when nothing matches, and otherwise the candidates, which a delegate may
    // replace with its own answer.
    if (!m_tagIndex || !TagLexer::stringBeginsWithFormattedTagMarker(partial))
        return std::nullopt;
    const QStringList candidates = m_tagIndex->completions(partial, true);
    if (candidates.isEmpty())
        return QStringList();
    if (delegate)
        return delegate->textViewCompletions(*this, candidates);
    return candidates;
}

void QvNSTextView::complete()
{
    const std::optional<TextRange> range = tagRangeAtCursor();
    QStringList completions;
    if (range) {
        const QString partial = toPlainText().mid(range->start, range->length());
        completions = completionsForPartialWord(partial).value_or(QStringList());
    }
    // Remembered for insertCompletion, which replaces exactly this range. Without a range, a
    // choice from the list does nothing.
    m_completionRange = range;
    if (completions.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completionModel->setStringList(completions);
    m_completer->setCompletionPrefix(QString());
    // The completer opens its list at the rectangle's last row, in this view's coordinates: the caret's
    // line is in the viewport's, and the list starts on the row below it. In a field with no room for
    // another line under the caret's, the list opens below the field rather than over its lower margin.
    QRect at = cursorRect().translated(viewport()->pos());
    // In a field 22 high with the caret's bottom at 18 and a line height of 15, 3 rows are left,
    // too few for a line, so the list starts from the field's height, 22. In a view 200 high it
    // starts from 19.
    at.setBottom(height() - at.bottom() - 1 < fontMetrics().height() ? height() : at.bottom() + 1);
    // A widest entry of 100 pixels gives the least width of 160, one of 200 gives 224.
    at.setWidth(std::max(160, m_completer->popup()->sizeHintForColumn(0) + 24));
    // Up while the list opens, so that focusOutEvent does not take a focus lost in those moments
    // for the end of editing.
    m_openingCompletions = true;
    m_completer->complete(at);
    m_openingCompletions = false;
    // Nothing is preselected.
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

// Replaces the range that complete() remembered, not the current selection. The range is dropped
// afterwards, so it serves for one insertion.
void QvNSTextView::insertCompletion(const QString& completion)
{
    if (!m_completionRange)
        return;
    QTextCursor cursor = textCursor();
    // The text may have become shorter since the list opened, so both ends are kept within the
    // document.
    const qsizetype last = document()->characterCount() - 1;
    cursor.setPosition(int(std::min(m_completionRange->start, last)));
    cursor.setPosition(int(std::min(m_completionRange->end, last)), QTextCursor::KeepAnchor);
    cursor.insertText(completion);
    setTextCursor(cursor);
    m_completionRange.reset();
}

// --- paste

void QvNSTextView::paste()
{
    if (Preferences::shared().pasteAsPlainText())
        pasteAsPlainText();
    else
        pasteAsRichText();
}

void QvNSTextView::pasteAsPlainText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || isReadOnly())
        return;
    // Replaces the selection, if there is one. The pasted text takes the typing format, not the
    // look it had at its source.
    textCursor().insertText(data->text(), currentCharFormat());
    ensureCursorVisible();
}

void QvNSTextView::pasteAsRichText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || isReadOnly())
        return;
    // Overrides the preference for this one call. Drops, which Qt passes to insertFromMimeData
    // directly, find the flag down and follow the preference. A view that is not rich text inserts
    // plain text either way.
    m_pasteRich = true;
    insertFromMimeData(data);
    m_pasteRich = false;
    ensureCursorVisible();
}

bool QvNSTextView::canInsertFromMimeData(const QMimeData* source) const
{
    // Qt asks this before it accepts a drop. Both RTF types are named because QTextEdit's own
    // check does not know them.
    return source->hasText() || source->hasHtml() || source->hasFormat(rtfMimeType)
        || source->hasFormat(rtfMimeTypeAlternative);
}

void QvNSTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    const bool rich = isRichText() && (m_pasteRich || !Preferences::shared().pasteAsPlainText());
    if (!rich) {
        if (source->hasText())
            textCursor().insertText(source->text(), currentCharFormat());
        return;
    }
    // The flavours are tried from richest to plainest: RTF under either type, then HTML, then
    // plain text. The first one that can be read is inserted and the rest are left.
    for (const QString& type : { rtfMimeType, rtfMimeTypeAlternative }) {
        if (!source->hasFormat(type))
            continue;
        try {
            insertAttributed(readRTF(source->data(type)));
            return;
        } catch (const std::exception&) {
            // Unreadable RTF: the other flavours still may serve.
        }
    }
    if (source->hasHtml()) {
        // The HTML is laid out in a scratch document and read back as attributes, so that it
        // enters the text by the same path as RTF.
        QTextDocument html;
        html.setHtml(source->html());
        insertAttributed(attributedStringOfDocument(html, m_fontScale));
        return;
    }
    if (source->hasText())
        textCursor().insertText(source->text(), currentCharFormat());
}

QMimeData* QvNSTextView::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    const TextRange range = selectedRange();
    // Added beside Qt's own flavours. insertFromMimeData tries RTF first, so text copied from one
    // of these views and pasted into another goes through our own writer and reader.
    if (isRichText() && !range.isEmpty())
        data->setData(rtfMimeType, writeRTF(attributedString().substring(range)));
    return data;
}

void QvNSTextView::insertAttributed(const AttributedString& text)
{
    QTextCursor cursor = textCursor();
    // One edit block, so that a single Undo takes out the whole insertion and brings back the
    // selection it replaced.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QString& string = text.string();
    // A run carries only its length, so its start is kept as a running sum: runs of 3 and 4
    // characters start at 0 and 3.
    qsizetype start = 0;
    for (const AttributedString::Run& run : text.runs()) {
        const QTextCharFormat format = charFormatForAttributes(run.attributes, m_fontScale);
        const QString piece = string.mid(start, run.length);
        qsizetype from = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            // Breaks inside a run become new blocks: "ab\ncd" inserts "ab", a block and then "cd".
            // A break at the very start or end gives an empty piece, which inserts nothing.
            if (piece[i] != u'\n' && piece[i] != QChar::ParagraphSeparator)
                continue;
            cursor.insertText(piece.mid(from, i - from), format);
            cursor.insertBlock();
            from = i + 1;
        }
        // What follows the last break, or the whole run when it has none.
        cursor.insertText(piece.mid(from), format);
        start += run.length;
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// --- links

SelectionHyperlinkState QvNSTextView::hyperlinkState() const
{
    if (document()->isEmpty())
        return SelectionHyperlinkState::none();
    return SelectionHyperlinkState::compute(selectedRange(), attributedString());
}

void QvNSTextView::qv_addHyperlink()
{
    presentLinkSheet(std::nullopt);
}

void QvNSTextView::qv_editHyperlink()
{
    const SelectionHyperlinkState state = hyperlinkState();
    if (state.kind != SelectionHyperlinkState::Kind::hyperlinkedSelection)
        return;
    // Selects the link's range first, because the sheet's answer is applied to whatever is
    // selected when it arrives.
    setSelectedRange(state.range);
    presentLinkSheet(state.url);
}

void QvNSTextView::qv_removeHyperlink()
{
    const SelectionHyperlinkState state = hyperlinkState();
    if (state.kind != SelectionHyperlinkState::Kind::hyperlinkedSelection)
        return;
    setSelectedRange(state.range);
    // No URL means that the link attribute is removed.
    applyLinkToSelectedRanges(std::nullopt);
}

void QvNSTextView::qv_addOrEditHyperlink()
{
    const std::optional<QString> action = SelectionHyperlinkState::addOrEditAction(hyperlinkState());
    if (!action)
        return;
    if (*action == u"qv_addHyperlink:")
        qv_addHyperlink();
    else
        qv_editHyperlink();
}

void QvNSTextView::applyLinkToSelectedRanges(const std::optional<QUrl>& url)
{
    // The sheet may answer long after it was opened, so the range is read and checked only now. An
    // empty selection leaves the text unchanged.
    const TextRange range = selectedRange();
    const qsizetype length = document()->characterCount() - 1;
    if (range.isEmpty() || range.start < 0 || range.end > length)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(int(range.start));
    cursor.setPosition(int(range.end), QTextCursor::KeepAnchor);
    // This cursor holds the edit block. The runs are changed through cursors of their own on the
    // same document, and the block joins those changes into one undo step.
    cursor.beginEditBlock();
    // Fragment by fragment, so that the stored attributes of each keep the rest.
    const AttributedString text = attributedString();
    // Enumerates a copy of the text taken before the first change, so rewriting formats cannot
    // disturb the runs being visited. Formats move no characters, so the copy's positions stay
    // valid in the document.
    text.enumerateAttributes(range, [&](const AttributeDictionary& attributes, TextRange run, bool&) {
        AttributeDictionary changed = attributes;
        if (url)
            changed.set(AttributeKey::link, *url);
        else
            changed.remove(AttributeKey::link);
        QTextCursor part(document());
        part.setPosition(int(run.start));
        part.setPosition(int(run.end), QTextCursor::KeepAnchor);
        // setCharFormat replaces the run's format, which is why "changed" carries all its
        // attributes. Merging could not take a link away.
        part.setCharFormat(charFormatForAttributes(changed, m_fontScale));
    });
    cursor.endEditBlock();
}

void QvNSTextView::presentLinkSheet(const std::optional<QUrl>& initial)
{
    // The answer may come after the view is gone, so it holds a guarded pointer and then does
    // nothing.
    const QPointer<QvNSTextView> self(this);
    auto answer = [self](const std::optional<QUrl>& url) {
        if (self)
            self->applyLinkToSelectedRanges(url);
    };
    // The view's own presenter goes before the shared default. With neither set, no sheet appears
    // and the text stays as it is.
    if (const LinkSheetPresenter& presenter = m_linkSheetPresenter ? m_linkSheetPresenter : defaultLinkSheetPresenter())
        presenter(*this, initial, answer);
}

QvNSTextView::LinkSheetPresenter& QvNSTextView::defaultLinkSheetPresenter()
{
    // Made on first use and returned by reference, which lets setDefaultLinkSheetPresenter assign
    // through it.
    static LinkSheetPresenter presenter;
    return presenter;
}

void QvNSTextView::setDefaultLinkSheetPresenter(LinkSheetPresenter presenter)
{
    defaultLinkSheetPresenter() = std::move(presenter);
}

// --- underline and fonts

bool QvNSTextView::changeColor(QColorDialog* sender)
{
    // False tells the caller that the colour was not taken. Under a fixed colour the highlighter
    // would cover the change, so it is refused there as well as in plain or read-only text.
    if (!sender || m_fixedColor || !isRichText() || isReadOnly())
        return false;
    // The colour is stored with the other attributes of each run, so that it
    // is read back with the text.
    const QColor color = sender->currentColor();
    const auto recoloured = [&](const QTextCharFormat& format) {
        AttributeDictionary attributes = attributesForCharFormat(format, m_fontScale);
        attributes.set(AttributeKey::foregroundColor, color);
        return charFormatForAttributes(attributes, m_fontScale);
    };
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // With only a caret, the colour goes into the typing format and applies to what is typed
        // next.
        setCurrentCharFormat(recoloured(currentCharFormat()));
        return true;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    // Starts at the block holding the selection's start and stops at the first block that begins
    // at or after its end.
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only the overlap is recoloured: a fragment from 10 to 20 under a selection from 14
            // to 30 changes from 14 to 20.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCursor run(document());
            run.setPosition(from);
            run.setPosition(to, QTextCursor::KeepAnchor);
            run.setCharFormat(recoloured(fragment.charFormat()));
        }
    }
    cursor.endEditBlock();
    return true;
}

void QvNSTextView::toggleUnderlineOfSelection()
{
    if (!isRichText() || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        typing.setFontUnderline(!typing.fontUnderline());
        setCurrentCharFormat(typing);
        return;
    }
    // Underlined throughout: the underline goes; otherwise everything gets one.
    bool allUnderlined = true;
    const AttributedString text = attributedString();
    text.enumerateAttribute(AttributeKey::underlineStyle, selectedRange(),
        [&](const AttributeValue* value, TextRange, bool& stop) {
            // A missing attribute, a value of another type and a style of 0 all count as not
            // underlined. The first such run settles the answer and ends the search.
            const qint64* style = value ? std::get_if<qint64>(value) : nullptr;
            if (!style || !*style) {
                allUnderlined = false;
                stop = true;
            }
        });
    // Holds nothing but the underline. Merging it leaves the other properties of each run alone,
    // so no run-by-run rewrite is needed here.
    QTextCharFormat change;
    change.setFontUnderline(!allUnderlined);
    cursor.mergeCharFormat(change);
}

void QvNSTextView::computeFontSelection(SelectionFontAccumulator& accumulator) const
{
    const AttributeDictionary typing = attributesForCharFormat(currentCharFormat(), m_fontScale);
    const Font* typingFont = typing.get<Font>(AttributeKey::font);
    const Font typingOrSystem = typingFont ? *typingFont : Font::systemFont();
    // An empty document or a bare caret reports the font that typing would use, or the system font
    // when the format names none. A selection reports the fonts of all the text in it.
    if (document()->isEmpty()) {
        accumulator.add(typingOrSystem);
        return;
    }
    const TextRange range = selectedRange();
    if (range.isEmpty())
        accumulator.add(typingOrSystem);
    else
        accumulator.addFontsIn(attributedString(), range);
}

void QvNSTextView::applyFontChange(const QString& intent, const FontTransformation& transformation)
{
    Q_UNUSED(intent);
    const TextRange range = selectedRange();
    // With only a caret, the transformation changes the typing font and leaves the text alone.
    if (range.isEmpty()) {
        AttributeDictionary typing = attributesForCharFormat(currentCharFormat(), m_fontScale);
        const Font* font = typing.get<Font>(AttributeKey::font);
        typing.set(AttributeKey::font, transformation(font ? *font : Font::systemFont()));
        setCurrentCharFormat(charFormatForAttributes(typing, m_fontScale));
        return;
    }
    QTextCursor edit(document());
    // As in applyLinkToSelectedRanges, this cursor only carries the edit block that makes one undo
    // step of all the runs.
    edit.beginEditBlock();
    const AttributedString text = attributedString();
    text.enumerateAttributes(range, [&](const AttributeDictionary& attributes, TextRange run, bool&) {
        AttributeDictionary changed = attributes;
        const Font* font = attributes.get<Font>(AttributeKey::font);
        // Each run is transformed from its own font, so a selection of mixed fonts keeps the
        // differences that the transformation does not touch. A run without a font starts from the
        // system font.
        changed.set(AttributeKey::font, transformation(font ? *font : Font::systemFont()));
        QTextCursor part(document());
        part.setPosition(int(run.start));
        part.setPosition(int(run.end), QTextCursor::KeepAnchor);
        part.setCharFormat(charFormatForAttributes(changed, m_fontScale));
    });
    edit.endEditBlock();
    // New formats need not move the selection, so the font panel is told here rather than through
    // selectionChanged.
    updateFontPanel();
}

void QvNSTextView::updateFontPanel()
{
    // Only the focused rich-text view speaks for the font panel; otherwise a selection set by code
    // in another view would change what it shows.
    if (!isRichText() || !hasFocus())
        return;
    if (const std::shared_ptr<FontSelectionOwner> owner = m_fontSelectionOwner.lock())
        owner->updateFontSelection(*this);
}

// --- commands

std::shared_ptr<CommandTarget> QvNSTextView::commandTarget()
{
    // Built on first use and then kept. The target is shared and may outlive the view, so its
    // commands hold a guarded pointer: once the view is gone they perform nothing and validate as
    // false.
    if (m_commandTarget)
        return m_commandTarget;
    auto target = std::make_shared<SelectorTarget>();
    const QPointer<QvNSTextView> self(this);
    const auto add = [&](const QString& selector, std::function<void(QvNSTextView&)> perform,
                         std::function<bool(QvNSTextView&, ValidatedMenuItem&)> validate = {}) {
        SelectorTarget::Command command;
        command.perform = [self, perform](QObject*) {
            if (self)
                perform(*self);
        };
        command.validate = [self, validate](ValidatedMenuItem& item) {
            if (!self)
                return false;
            // A command added without a validator is available for as long as the view exists.
            return validate ? validate(*self, item) : true;
        };
        target->add(selector, std::move(command));
    };
    const auto editable = [](QvNSTextView& view, ValidatedMenuItem&) { return !view.isReadOnly(); };
    const auto linkItem = [](const QString& selector) {
        return [selector](QvNSTextView& view, ValidatedMenuItem& item) {
            if (!view.isRichText() || view.isReadOnly())
                return false;
            return applyToView(SelectionHyperlinkState::availability(selector, view.hyperlinkState()), item);
        };
    };
    add(
        QStringLiteral("undo:"),
        [](QvNSTextView& view) {
            // An undo manager set by the owner takes the place of the document's own history. The
            // validator below makes the same choice, so that the item's state matches what
            // performing it will do.
            if (UndoManager* history = view.undoManagerForTextView) {
                if (history->canUndo())
                    history->undo();
            } else {
                view.undo();
            }
        },
        [](QvNSTextView& view, ValidatedMenuItem& item) {
            if (UndoManager* history = view.undoManagerForTextView) {
                item.setTitle(history->undoMenuItemTitle());
                return history->canUndo();
            }
            return view.document()->isUndoAvailable();
        });
    add(
        QStringLiteral("redo:"),
        [](QvNSTextView& view) {
            if (UndoManager* history = view.undoManagerForTextView) {
                if (history->canRedo())
                    history->redo();
            } else {
                view.redo();
            }
        },
        [](QvNSTextView& view, ValidatedMenuItem& item) {
            if (UndoManager* history = view.undoManagerForTextView) {
                item.setTitle(history->redoMenuItemTitle());
                return history->canRedo();
            }
            return view.document()->isRedoAvailable();
        });
    add(
        QStringLiteral("cut:"), [](QvNSTextView& view) { view.cut(); },
        [](QvNSTextView& view, ValidatedMenuItem&) {
            return !view.isReadOnly() && view.textCursor().hasSelection();
        });
    add(
        QStringLiteral("copy:"), [](QvNSTextView& view) { view.copy(); },
        [](QvNSTextView& view, ValidatedMenuItem&) { return view.textCursor().hasSelection(); });
    add(
        QStringLiteral("paste:"), [](QvNSTextView& view) { view.paste(); }, editable);
    add(
        QStringLiteral("pasteAsPlainText:"), [](QvNSTextView& view) { view.pasteAsPlainText(); }, editable);
    add(
        QStringLiteral("pasteAsRichText:"), [](QvNSTextView& view) { view.pasteAsRichText(); },
        [](QvNSTextView& view, ValidatedMenuItem&) { return view.isRichText() && !view.isReadOnly(); });
    // No validator is given, since selecting changes no text and also works in a read-only view.
    add(QStringLiteral("selectAll:"), [](QvNSTextView& view) { view.selectAll(); });
    add(
        QStringLiteral("delete:"), [](QvNSTextView& view) { view.textCursor().removeSelectedText(); },
        [](QvNSTextView& view, ValidatedMenuItem&) {
            return !view.isReadOnly() && view.textCursor().hasSelection();
        });
    add(
        QStringLiteral("underline:"), [](QvNSTextView& view) { view.toggleUnderlineOfSelection(); },
        [](QvNSTextView& view, ValidatedMenuItem&) { return view.isRichText() && !view.isReadOnly(); });
    add(
        QStringLiteral("toggleUnderlineOfSelection:"),
        [](QvNSTextView& view) { view.toggleUnderlineOfSelection(); },
        [](QvNSTextView& view, ValidatedMenuItem&) { return view.isRichText() && !view.isReadOnly(); });
    add(
        QStringLiteral("qv_addHyperlink:"), [](QvNSTextView& view) { view.qv_addHyperlink(); },
        linkItem(QStringLiteral("qv_addHyperlink:")));
    add(
        QStringLiteral("qv_editHyperlink:"), [](QvNSTextView& view) { view.qv_editHyperlink(); },
        linkItem(QStringLiteral("qv_editHyperlink:")));
    add(
        QStringLiteral("qv_removeHyperlink:"), [](QvNSTextView& view) { view.qv_removeHyperlink(); },
        linkItem(QStringLiteral("qv_removeHyperlink:")));
    add(
        QStringLiteral("qv_addOrEditHyperlink:"), [](QvNSTextView& view) { view.qv_addOrEditHyperlink(); },
        [](QvNSTextView& view, ValidatedMenuItem&) { return view.isRichText() && !view.isReadOnly(); });
    // Answered with a command that does nothing and is never enabled. While the text has the
    // focus, FocusedTextViewResponder thus claims the selector before the rest of the command
    // chain sees it.
    add(
        QStringLiteral("toggleQuickLookPreviewPanel:"), [](QvNSTextView&) {},
        [](QvNSTextView&, ValidatedMenuItem&) { return false; });
    m_commandTarget = target;
    return m_commandTarget;
}

QvNSTextView* QvNSTextView::focusedTextView(const QWidget* inWindow)
{
    if (!inWindow)
        return nullptr;
    // focusWidget names the window's focused child even while the window is inactive. The hasFocus
    // test below rules that case out.
    QWidget* focus = inWindow->window()->focusWidget();
    // A text view's viewport or the view itself.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QvNSTextView*>(widget))
            return view->hasFocus() ? view : nullptr;
    }
    return nullptr;
}

QMenu* QvNSTextView::defaultMenu()
{
    static QPointer<QMenu> menu;
    static bool made = false;
    // Tested apart from the pointer, so that a menu deleted elsewhere is not built again. The
    // result is then null, and contextMenuEvent falls back on QTextEdit's menu.
    if (made)
        return menu;
    made = true;
    menu = new QMenu();
    const auto item = [](const QString& title, const QString& selector) {
        QAction* action = menu->addAction(title);
        action->setData(selector);
    };
    item(QStringLiteral("Cut"), QStringLiteral("cut:"));
    item(QStringLiteral("Copy"), QStringLiteral("copy:"));
    item(QStringLiteral("Paste"), QStringLiteral("paste:"));
    menu->addSeparator();
    item(QStringLiteral("Add Link…"), QStringLiteral("qv_addHyperlink:"));
    item(QStringLiteral("Edit Link…"), QStringLiteral("qv_editHyperlink:"));
    item(QStringLiteral("Remove Link"), QStringLiteral("qv_removeHyperlink:"));
    return menu;
}

void QvNSTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = defaultMenu();
    if (!menu) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    const std::shared_ptr<CommandTarget> target = commandTarget();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        TextViewMenuItem item(*action);
        // All views share the menu, so the state left by the last opening must go. The item is
        // shown before it is validated, because validation may hide it through setHidden.
        action->setVisible(true);
        action->setEnabled(target->validateMenuItem(item));
    }
    // exec waits until the menu closes and gives null when nothing was chosen.
    if (QAction* chosen = menu->exec(event->globalPos()))
        target->performAction(chosen->data().toString(), this);
}

// --- sizes

QSizeF QvNSTextView::usedSize() const
{
    return document()->size();
}

QSize QvNSTextView::sizeHint() const
{
    const QSizeF used = usedSize();
    const QMargins margins = contentsMargins() + viewportMargins();
    // Rounded up before the margins are added: text 100.2 wide with margins of 4 on both sides
    // asks for 109.
    return { int(std::ceil(used.width())) + margins.left() + margins.right(),
        int(std::ceil(used.height())) + margins.top() + margins.bottom() };
}

QSize QvNSTextView::minimumSizeHint() const
{
    return { 10, 20 };
}

// --- events

bool QvNSTextView::doCommand(TextViewCommand command)
{
    // False without a delegate or when the delegate declines; the caller then does what the key
    // normally does.
    return delegate && delegate->textViewDoCommand(*this, command);
}

void QvNSTextView::keyPressEvent(QKeyEvent* event)
{
    // The completion list takes its own keys while it is open.
    if (m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            if (m_completer->popup()->currentIndex().isValid() || event->key() == Qt::Key_Escape) {
                // An ignored event leaves the key to the completer, which accepts the current
                // entry or closes the list. With no current entry, keys other than Escape close
                // the list below and go on to the delegate as usual.
                event->ignore();
                return;
            }
            m_completer->popup()->hide();
            break;
        default:
            break;
        }
    }
    std::optional<TextViewCommand> command;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = (event->modifiers() & Qt::AltModifier) ? TextViewCommand::insertNewlineIgnoringFieldEditor
                                                         : TextViewCommand::insertNewline;
        break;
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Tab with Shift or as Key_Backtab. Both become insertBacktab.
        command = (event->modifiers() & Qt::ShiftModifier) ? TextViewCommand::insertBacktab
                                                           : TextViewCommand::insertTab;
        break;
    case Qt::Key_Backtab:
        command = TextViewCommand::insertBacktab;
        break;
    case Qt::Key_Escape:
        command = TextViewCommand::cancelOperation;
        break;
    case Qt::Key_Up:
        command = TextViewCommand::moveUp;
        break;
    case Qt::Key_Down:
        command = TextViewCommand::moveDown;
        break;
    default:
        break;
    }
    // A command the delegate takes ends here. One it declines goes on: Return, Tab and the arrows
    // reach QTextEdit, while the next two cases are handled in this method.
    if (command && doCommand(*command))
        return;
    if (command == TextViewCommand::insertNewlineIgnoringFieldEditor) {
        // A line break, as Return would make without a delegate.
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    if (command == TextViewCommand::cancelOperation) {
        // An ignored key goes on to the parent widget, so Escape can still act on whatever the
        // text sits in.
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Underline) && isRichText()) {
        toggleUnderlineOfSelection();
        return;
    }
    // The key takes effect before the tag test, so that tagRangeAtCursor sees the text with the
    // new character and the moved caret.
    QTextEdit::keyPressEvent(event);
    // Typing a tag opens the list of matching tags by itself.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && m_tagIndex
        && Preferences::shared().hashtagCompletion() && tagRangeAtCursor())
        complete();
    else if (m_completer->popup()->isVisible() && !tagRangeAtCursor())
        m_completer->popup()->hide();
}

bool QvNSTextView::event(QEvent* event)
{
    // Keys this view acts on come here before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of
        // triggering a shortcut. Escape is claimed only with a delegate, which may take it as
        // cancelOperation.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Underline)
            || (key->key() == Qt::Key_Escape && delegate)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void QvNSTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    updateFontPanel();
    Q_EMIT textDidBeginEditing();
}

void QvNSTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // The completion list borrows the focus without ending anything.
    if (event->reason() == Qt::PopupFocusReason || m_completer->popup()->isVisible() || m_openingCompletions
        || QApplication::activePopupWidget())
        return;
    // The application going to the background (or the list's window taking
    // the activation) ends nothing; another window of ours does.
    if (event->reason() == Qt::ActiveWindowFocusReason
        && (!QApplication::activeWindow() || QApplication::activeWindow() == m_completer->popup()))
        return;
    // Panels that act on the focused text (the colour panel) leave the edit open.
    if (event->reason() == Qt::ActiveWindowFocusReason
        && QApplication::activeWindow()->property(keepsTextEditingProperty).toBool())
        return;
    // What is left is the focus going to another widget or to another window of the application,
    // as after Tab or a click in a second field.
    Q_EMIT textDidEndEditing();
}

void QvNSTextView::mousePressEvent(QMouseEvent* event)
{
    QTextEdit::mousePressEvent(event);
}

void QvNSTextView::mouseReleaseEvent(QMouseEvent* event)
{
    const QString href = anchorAt(event->position().toPoint());
    QTextEdit::mouseReleaseEvent(event);
    if (href.isEmpty() || !delegate)
        return;
    const int index = cursorForPosition(event->position().toPoint()).position();
    // The index is a document position, counted as in selectedRange. When the delegate returns
    // true, the caret moves there and any selection is dropped.
    if (delegate->textViewClickedOnLink(*this, QUrl(href), index)) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(index);
        setTextCursor(cursor);
    }
}

void QvNSTextView::paintEvent(QPaintEvent* event)
{
    if (layoutManager && layoutManager->adapts()) {
        // drawText paints text, selection, caret and placeholder, so QTextEdit's painting must not
        // follow it. The painter ends with this block, because QTextEdit opens its own on the same
        // viewport and a widget takes one painter at a time.
        QPainter painter(viewport());
        if (layoutManager->drawText(painter, *this, event->rect()))
            return;
    }
    QTextEdit::paintEvent(event);
}

} // namespace vellumark
