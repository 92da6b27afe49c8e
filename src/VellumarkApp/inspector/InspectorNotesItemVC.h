#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"
#include "VellumarkApp/textviews/QvNSTextView.h"

#include <ReZerere/richtext/RichText.h>

#include <QPointer>

namespace vellumark {

class NoteFormattingTitlebarAccessoryVC;
class TagIndex;

// The rich-text view of a notes item (a description): a bordered, scrolling
// text view with tag completion and colouring and the link commands. The
// text is committed when editing ends, never per keystroke; the view keeps
// its own undo history, emptied whenever a value is shown. Tab and
// Shift-Tab leave the view. In a pop-out window it grows and the window
// gets the formatting bar.
class InspectorNotesItemVC final : public SingleEditableValueInspectorItemVC<RichText>, private QvNSTextViewDelegate {
    Q_OBJECT
public:
    // The number of lines the view is high in the column, and its least
    // size in a pop-out window.
    static constexpr int inlineLineCount = 6;
    static constexpr QSize popoutMinimumSize { 300, 150 };

    explicit InspectorNotesItemVC(const TagIndex* tagIndex, QWidget* parent = nullptr);
    ~InspectorNotesItemVC() override;

    QvNSTextView* textView() const { return m_textView; }
    // The formatting bar; made anew when the window it was put in has gone.
    NoteFormattingTitlebarAccessoryVC* inputAccessory() const { return m_inputAccessory; }
    bool isPoppedOut() const { return m_isPoppedOut; }

    // Replaces the view's contents, keeping a selection that still fits and
    // emptying the view's undo history.
    void setDisplayedText(const RichText& text);
    // The view's contents as a description is stored.
    RichText currentText() const;

    std::optional<int> labelCenterY() const override;
    bool commitPendingEdits() override;
    void popoutWindowDidChange(QWidget* window) override;

protected:
    void valueDidChange() override;
    void editableDidChange() override;

private:
    bool textViewDoCommand(QvNSTextView& view, TextViewCommand command) override;
    void refreshTextView();
    void textDidChange();
    void applyInteraction();

    QvNSTextView* m_textView = nullptr;
    QPointer<NoteFormattingTitlebarAccessoryVC> m_inputAccessory;
    // The contents as read back right after the last display: editing ends
    // without a commit while the view still holds exactly this.
    RichText m_shownText;
    bool m_isPoppedOut = false;
    bool m_keepingText = false;
    bool m_displaying = false;
};

} // namespace vellumark
