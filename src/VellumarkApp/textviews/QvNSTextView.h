#pragma once

#include "VellumarkApp/textviews/AttributedTextDocument.h"

#include <VellumarkCore/editing/FontChanging.h>
#include <VellumarkCore/editing/SelectionHyperlinkState.h>

#include <Platform/attributed/AttributedString.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QColorDialog;
class QCompleter;
class QMenu;
class QStringListModel;

namespace vellumark {

class ColorAdaptiveLayoutManager;
class CommandTarget;
class QvNSTextView;
class TagIndex;
class UndoManager;
class TagHighlighter;

// A window property: while a window carrying it true takes the activation,
// the text view being edited keeps its edit open.
inline constexpr char keepsTextEditingProperty[] = "vellumarkKeepsTextEditing";

// The editing commands a text view's keys stand for, offered to its delegate
// before the view carries them out.
enum class TextViewCommand {
    insertNewline, // Return
    insertNewlineIgnoringFieldEditor, // Option-Return (Alt+Return here)
    insertTab,
    insertBacktab,
    cancelOperation, // Escape
    moveUp,
    moveDown,
};

// What the owner of a text view may answer or hear. Every method has a default.
class QvNSTextViewDelegate {
public:
    virtual ~QvNSTextViewDelegate() = default;
    // True when the delegate handled the command; the view then does nothing more.
    virtual bool textViewDoCommand(QvNSTextView& view, TextViewCommand command)
    {
        Q_UNUSED(view);
        Q_UNUSED(command);
        return false;
    }
    // The tag completions to offer, given the candidates found; may reorder or filter.
    virtual QStringList textViewCompletions(QvNSTextView& view, const QStringList& candidates)
    {
        Q_UNUSED(view);
        return candidates;
    }
    // A link was clicked; true when handled (the view then only moves the caret there).
    virtual bool textViewClickedOnLink(QvNSTextView& view, const QUrl& url, qsizetype index)
    {
        Q_UNUSED(view);
        Q_UNUSED(url);
        Q_UNUSED(index);
        return false;
    }
};

// The application's rich-text view: a text edit whose text goes in and out as
// an attributed string, with an optional fixed text colour, tag colouring and
// completion from a tag index, plain or rich paste by preference, a
// placeholder, a caret coloured for the background under it (with a
// colour-adapting layout manager), the link commands and font changes. Each
// view keeps its own undo history; the window's Undo and Redo reach it
// through commandTarget() while it has the focus.
class QvNSTextView : public QTextEdit, public FontChanging {
    Q_OBJECT

public:
    explicit QvNSTextView(QWidget* parent = nullptr);
    ~QvNSTextView() override;

    // --- text through the attributed-string layer
    AttributedString attributedString() const;
    void setAttributedString(const AttributedString& text);
    QString string() const { return toPlainText(); }
    // Plain text with the current typing attributes.
    void setString(const QString& text);
    // How fonts are sized (layout points over a magnified canvas).
    TextDocumentFontScale fontScale() const { return m_fontScale; }
    void setFontScale(TextDocumentFontScale scale);

    // Rich text takes formatting and links; plain text offers neither.
    bool isRichText() const { return acceptRichText(); }
    void setRichText(bool rich) { setAcceptRichText(rich); }

    // --- fields
    std::optional<QColor> qv_backgroundColor() const { return m_backgroundColor; }
    void setQv_backgroundColor(const std::optional<QColor>& color);
    // Whether the view fills its background (and keeps its frame).
    void setDrawsBackground(bool draws);
    std::optional<QColor> qv_fixedColor() const { return m_fixedColor; }
    // A colour shows all text in it (display only, never read back) and
    // makes colour changes pass the view by.
    void setQv_fixedColor(const std::optional<QColor>& color);
    // The owner of the font selection the font panel shows; held weakly.
    std::shared_ptr<FontSelectionOwner> qv_fontSelectionOwner() const { return m_fontSelectionOwner.lock(); }
    void setQv_fontSelectionOwner(const std::shared_ptr<FontSelectionOwner>& owner);
    std::optional<QString> placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const std::optional<QString>& placeholder);
    // The source of tag completions; it must outlive the view (or be reset).
    const TagIndex* tagIndex() const { return m_tagIndex; }
    void setTagIndex(const TagIndex* index) { m_tagIndex = index; }
    bool respectQuotesInTagScan = false;
    // The opacity tags are shown at, 0 to 1.
    double tagAlpha = 0.7;
    void setTagAlpha(double alpha);
    QvNSTextViewDelegate* delegate = nullptr;
    // The history the view's Undo and Redo commands act on when its owner
    // keeps one of its own (the text's built-in history is then off); it
    // must outlive the view or be reset.
    UndoManager* undoManagerForTextView = nullptr;
    // Set by owners that draw the text themselves against a background.
    ColorAdaptiveLayoutManager* layoutManager = nullptr;

    // The tag under the caret (the one that holds it or ends right at it);
    // nothing with a non-empty selection.
    std::optional<TextRange> tagRangeAtCursor() const;
    // The selection as a range of the text.
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);

    // --- tag completion
    // The completions for a partial word, "#" included; nothing offered
    // (no list) when the word is not a tag or there is no index.
    std::optional<QStringList> completionsForPartialWord(const QString& partial);
    // Opens the completion list for the tag under the caret.
    void complete();
    QCompleter* completer() const { return m_completer; }

    // --- paste: plain when the preference says so, else rich (RTF, then HTML)
    void paste();
    void pasteAsPlainText();
    void pasteAsRichText();

    // --- links
    SelectionHyperlinkState hyperlinkState() const;
    void qv_addHyperlink();
    void qv_editHyperlink();
    void qv_removeHyperlink();
    void qv_addOrEditHyperlink();
    // Links every selected range to the URL, or unlinks them.
    void applyLinkToSelectedRanges(const std::optional<QUrl>& url);
    // Replaces the link sheet (tests): called with the initial URL and the
    // function taking the answer.
    using LinkSheetPresenter = std::function<void(QvNSTextView& view, const std::optional<QUrl>& initial,
        std::function<void(const std::optional<QUrl>&)>)>;
    void setLinkSheetPresenter(LinkSheetPresenter presenter) { m_linkSheetPresenter = std::move(presenter); }
    // The link sheet of views that set none: the application's hyperlink
    // sheet, set at start-up; no sheet while none is set.
    static void setDefaultLinkSheetPresenter(LinkSheetPresenter presenter);

    // --- colour from the shared colour panel: colours the selection (the
    // typing colour with a caret); with a fixed colour, or where the text
    // takes no formatting, the text is left alone and false passes the
    // change on to the parents.
    Q_INVOKABLE bool changeColor(QColorDialog* sender);

    // --- underline and font changes
    void toggleUnderlineOfSelection();
    void computeFontSelection(SelectionFontAccumulator& accumulator) const override;
    // Rewrites the fonts of the selection (the typing font with a caret); the
    // intent is not used: the view's own undo takes the change.
    void applyFontChange(const QString& intent, const FontTransformation& transformation) override;
    // Tells the font selection owner about this view's selection, when focused.
    void updateFontPanel();

    // The commands this view answers while it has the focus: undo:, redo:,
    // cut:, copy:, paste:, pasteAsPlainText:, pasteAsRichText:, selectAll:,
    // underline:, the link commands, and validation of changeFont:.
    std::shared_ptr<CommandTarget> commandTarget();
    // The view (if any) that has the focus in the window of the widget.
    static QvNSTextView* focusedTextView(const QWidget* inWindow);

    // Moves the focus to the next (or previous) key view of the window.
    void selectNextKeyView(bool forward) { focusNextPrevChild(forward); }

    // The shared context menu of inline text editing.
    static QMenu* defaultMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size of the laid-out text.
    QSizeF usedSize() const;

Q_SIGNALS:
    void textDidChange();
    void textDidEndEditing();
    void textDidBeginEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    bool event(QEvent* event) override;

private:
    void insertCompletion(const QString& completion);
    void presentLinkSheet(const std::optional<QUrl>& initial);
    void insertAttributed(const AttributedString& text);
    bool doCommand(TextViewCommand command);

    std::optional<QColor> m_backgroundColor;
    std::optional<QColor> m_fixedColor;
    std::weak_ptr<FontSelectionOwner> m_fontSelectionOwner;
    std::optional<QString> m_placeholder;
    const TagIndex* m_tagIndex = nullptr;
    TextDocumentFontScale m_fontScale;
    TagHighlighter* m_highlighter = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completionModel = nullptr;
    std::optional<TextRange> m_completionRange;
    static LinkSheetPresenter& defaultLinkSheetPresenter();
    LinkSheetPresenter m_linkSheetPresenter;
    std::shared_ptr<CommandTarget> m_commandTarget;
    int m_lastRevision = 0;
    bool m_pasteRich = false;
    bool m_openingCompletions = false;
};

} // namespace vellumark
