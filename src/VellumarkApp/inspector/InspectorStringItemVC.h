#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

class QLabel;

namespace vellumark {

class InspectorFieldCommitFilter;

// A single-line text field over a string of the selection, or (display
// only) a read-only, selectable text that may wrap. The text is committed
// when editing ends (Return, Tab, focus leaving), never per keystroke; a
// refused text keeps the focus and stays in the field for correction.
class InspectorStringItemVC final : public SingleEditableValueInspectorItemVC<QString> {
    Q_OBJECT
public:
    explicit InspectorStringItemVC(bool isDisplayOnly, QWidget* parent = nullptr);

    bool isDisplayOnly() const { return m_isDisplayOnly; }
    bool canWrap() const { return m_canWrap; }
    void setCanWrap(bool canWrap);

    // The editable field; none for a display-only view.
    QLineEdit* field() const { return m_field; }
    // The display text; none for an editable view.
    QLabel* label() const;

    bool commitPendingEdits() override;

protected:
    void valueDidChange() override { refreshField(); }
    void editableDidChange() override;

private:
    class DisplayTextLabel;

    void refreshField();
    // Whether editing may end.
    bool commitText(const QString& text);

    const bool m_isDisplayOnly;
    bool m_canWrap = true;
    // Typed in since the last refresh: text over "multiple values" is taken
    // only when the user typed it.
    bool m_wasTyped = false;
    QLineEdit* m_field = nullptr;
    DisplayTextLabel* m_label = nullptr;
    InspectorFieldCommitFilter* m_commitFilter = nullptr;
};

} // namespace vellumark
