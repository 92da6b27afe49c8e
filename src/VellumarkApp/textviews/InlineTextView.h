#pragma once

#include <VellumarkCore/styles/ColorChoice.h>

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/Font.h>
#include <Platform/geometry/Rect.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTextEdit;
class QUrl;
class QWidget;

namespace vellumark {

struct BackgroundMap;
class EditingContext;
class InlineEditingTextViewController;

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

// Draws the text in a colour chosen against what lies under it. The owner
// sets the three fields; the editor asks the mapper for the background.
struct ColorAdaptiveLayoutManager {
    std::function<BackgroundMap(const Rect&)> bgmapper;
    QPointer<QWidget> bgview;
    ColorChoice colorChoice = ColorChoice::automatic();

    // From the top of a line to its baseline, for text in the font.
    double defaultBaselineOffsetForFont(const Font& font) const;
};

// A small editor of a title in place: shows a rich text while idle and edits
// it on request. Return, Tab and Backtab end editing (when the delegate
// agrees), Escape restores the text last shown and ends, and losing the
// focus ends with the text as typed. The owner reads textStorage() when told
// of the end and commits it; the editor never touches the document. Plain
// text editing over the shown text's formatting for now: the rich-text view
// replaces the editing surface when it comes.
class InlineEditingTextViewController final : public QObject {
    Q_OBJECT

public:
    InlineEditingTextViewController(
        std::shared_ptr<EditingContext> editingContext, bool withScrollView, bool withWordWrap);
    ~InlineEditingTextViewController() override;

    // The view the owner places; it belongs to the editor.
    QWidget* view() const;
    QTextEdit* textView() const;

    InlineEditingDelegate* delegate = nullptr;
    bool isEditing() const { return m_isEditing; }
    std::optional<Font> baseFont;
    ColorAdaptiveLayoutManager layoutManager;

    // The text as it now stands, with the formatting of the text last shown.
    AttributedString textStorage() const;
    // Space kept on each side of the text inside the view.
    double lineFragmentPadding() const;

    // Shows the text (also the text Escape goes back to) and sizes the view to it.
    void setDisplayedText(const RichText& text);
    // Editable, all selected, focused. Nothing when already editing.
    void beginEditing();
    // Idle again; the delegate is told when editing was going on.
    void endEditing();

    // The view scaled for drawing at a magnification (view points per layout point).
    void setMagnification(double magnification);

private:
    class TextEdit;
    friend class TextEdit;

    void sizeToFit();
    void handleMovement(InlineEditingDelegate::TextMovement movement);
    void cancel();
    void applyColors();

    std::shared_ptr<EditingContext> m_ec;
    bool m_withWordWrap = false;
    bool m_isEditing = false;
    bool m_ending = false;
    double m_magnification = 1.0;
    std::optional<RichText> m_reversionValue;
    QPointer<TextEdit> m_textView;
};

} // namespace vellumark
