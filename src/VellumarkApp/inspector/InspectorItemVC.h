#pragma once

#include <VellumarkCore/editing/SelectionAttributeValue.h>

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace vellumark {

// The base of every item's view controller: one control of a module panel.
class InspectorItemVC : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The height, in this view, of the centre of its first line, on which
    // the item's label is centred; none centres the label on the view.
    virtual std::optional<int> labelCenterY() const { return std::nullopt; }
    // Finishes an edit in progress before the focus leaves or the panel is
    // rebuilt; false keeps the focus (the text cannot be taken yet).
    virtual bool commitPendingEdits() { return true; }
    // The panel moved into a window of its own (the window) or back (none).
    virtual void popoutWindowDidChange(QWidget*) { }
};

// A view controller whose control can be made read-only.
class EditableInspectorItemVC : public InspectorItemVC {
    Q_OBJECT
public:
    using InspectorItemVC::InspectorItemVC;

    bool isEditable() const { return m_isEditable; }
    void setEditable(bool editable)
    {
        m_isEditable = editable;
        editableDidChange();
    }

protected:
    virtual void editableDidChange() { }

private:
    bool m_isEditable = false;
};

// A view controller of one value read across the selection. When the user
// commits a change it stores the new value and calls onUserChange, which
// may throw; it shows noSelection and multipleValues in its mixed state.
template <class V> class SingleEditableValueInspectorItemVC : public EditableInspectorItemVC {
public:
    using Value = V;
    using EditableInspectorItemVC::EditableInspectorItemVC;

    const SelectionAttributeValue<V>& value() const { return m_value; }
    void setValue(SelectionAttributeValue<V> value)
    {
        m_value = std::move(value);
        valueDidChange();
    }

    std::function<void(SingleEditableValueInspectorItemVC&)> onUserChange;

protected:
    virtual void valueDidChange() { }
    // The user's change: stored, then handed on.
    void userChanged(V newValue)
    {
        m_value = SelectionAttributeValue<V>::commonValue(std::move(newValue));
        if (onUserChange)
            onUserChange(*this);
    }

private:
    SelectionAttributeValue<V> m_value = SelectionAttributeValue<V>::noSelection();
};

// The shared text field of the date, number, size and string views.
QLineEdit* makeInspectorTextField(std::optional<int> maximumWidth, int minimumWidth, QWidget* parent = nullptr);
// Draws a read-only control in the disabled colours, so that it reads as the
// disabled rows beside it do while its text stays selectable.
void showAsReadOnly(QWidget* control, bool readOnly);

// Closes the error popover of the control's window, if one is shown.
void dismissErrorPopover(QWidget* control);

} // namespace vellumark
