#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

class QCheckBox;

namespace vellumark {

// A Boolean of the selection as a check control: partly checked for
// several values or none, on and off otherwise. A click is handed on at once.
class InspectorSwitchItemVC final : public SingleEditableValueInspectorItemVC<bool> {
    Q_OBJECT
public:
    explicit InspectorSwitchItemVC(QWidget* parent = nullptr);

    QCheckBox* field() const { return m_field; }

protected:
    void valueDidChange() override { refreshSwitch(); }
    void editableDidChange() override { refreshSwitch(); }

private:
    void refreshSwitch();
    void switched();

    QCheckBox* m_field = nullptr;
};

// The state a Boolean of the selection shows, and the value a clicked
// control's state stands for (none for the mixed state).
Qt::CheckState checkStateFor(const SelectionAttributeValue<bool>& value);
std::optional<bool> valueForCheckState(Qt::CheckState state);

} // namespace vellumark
