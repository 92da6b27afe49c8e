#pragma once

#include "VellumarkApp/textviews/ColorAdaptiveLayoutManager.h"
#include "VellumarkApp/textviews/QvNSTextView.h"

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/Font.h>

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QUrl;
class QWidget;

namespace vellumark {

class EditingContext;
class InlineEditingTextViewController;
class MouseTransparencyView;

// What the owner of an inline editor hears from it.
class InlineEditingDelegate {
public:
    // The text movements that may end editing, by their platform codes.
    enum class TextMovement { returnKey = 16, tab = 17, backtab = 18 };

    virtual ~InlineEditingDelegate() = default;
    // Called exactly once each time editing ends.
    virtual void inlineEditingDidEnd(InlineEditingTextViewController& editor) = 0;
    virtual bool inlineEditingShouldEndWith(InlineEditingTextViewController& editor, TextMovement movement)
    {
        Q_UNUSED(editor);
        Q_UNUSED(movement);
        return true;
    }
    virtual void inlineEditingClickedLink(InlineEditingTextViewController& editor, const QUrl& url)
    {
        Q_UNUSED(editor);
        Q_UNUSED(url);
    }
};

// A small editor of a title in place: shows rich text while idle (letting
// clicks through to the view underneath) and edits it on request. Return,
// Tab and Backtab end editing (when the delegate agrees), Escape restores the
// text last shown and ends, and losing the focus ends with the text as typed.
// Keystrokes go to the editor's own undo history, never the document's. The
// owner reads textStorage() when told of the end and commits it; the editor
// never touches the document.
class InlineEditingTextViewController final : public QObject, private QvNSTextViewDelegate {
    Q_OBJECT

public:
    // With a scroll view the text wraps at the width the owner gives the
    // view (a section header); without, the view grows with its text.
    InlineEditingTextViewController(
        std::shared_ptr<EditingContext> editingContext, bool withScrollView, bool withWordWrap);
    ~InlineEditingTextViewController() override;

    // The view the owner places; it belongs to the editor.
    QWidget* view() const;
    QvNSTextView* textView() const;

    InlineEditingDelegate* delegate = nullptr;
    bool isEditing() const { return m_isEditing; }
    // The font the owner bases the title on.
    std::optional<Font> baseFont;
    // The colour displayed text is given.
    QColor textColor;
    ColorAdaptiveLayoutManager layoutManager;

    // The edited rich text as it now stands.
    AttributedString textStorage() const;
    // Space kept on each side of the text inside the view, in layout points.
    double lineFragmentPadding() const;

    // Shows the text (also the text Escape goes back to) and sizes the view to it.
    void setDisplayedText(const RichText& text);
    // Editable, all selected, focused. Nothing when already editing.
    void beginEditing();
    // Idle again; the delegate is told when editing was going on.
    void endEditing();

    // The view scaled for drawing at a magnification (view points per layout point).
    void setMagnification(double magnification);
    // Sizes the view to its text (growing) or the text to the view's width (wrapping).
    void sizeToFit();

private:
    bool textViewDoCommand(QvNSTextView& view, TextViewCommand command) override;
    bool textViewClickedOnLink(QvNSTextView& view, const QUrl& url, qsizetype index) override;
    void moveFocus(InlineEditingDelegate::TextMovement movement);
    void setIdleLayout(bool idle);

    std::shared_ptr<EditingContext> m_ec;
    bool m_withScrollView = false;
    bool m_withWordWrap = false;
    bool m_isEditing = false;
    double m_magnification = 1.0;
    std::optional<RichText> m_reversionValue;
    QPointer<MouseTransparencyView> m_transparentizer;
    QPointer<QvNSTextView> m_textView;
};

} // namespace vellumark
