#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkInspector/kinds/NumberItems.h>

class QCheckBox;
class QToolButton;

namespace vellumark {

class BlockingNumberFormatter;
class InspectorFieldCommitFilter;

// A right-aligned number field with a stepper and, for a number whose
// sentinel means "not customised", a checkbox in front. Typed text is taken
// when editing ends and held to the item's range; nothing is committed per
// keystroke. Absent numbers are the blank entry of a nullable item.
class InspectorNumberItemVC final : public SingleEditableValueInspectorItemVC<std::optional<double>> {
    Q_OBJECT
public:
    InspectorNumberItemVC(bool allowNull, NumberItemParams<double> params, std::optional<double> sentinelValue,
        std::optional<double> replacementValue, QWidget* parent = nullptr);

    const NumberItemParams<double>& params() const { return m_params; }
    void setParams(NumberItemParams<double> params);
    std::optional<double> replacementValue() const { return m_replacementValue; }
    void setReplacementValue(std::optional<double> value) { m_replacementValue = value; }

    // Zero held to the range: what the stepper shows without one number.
    double restingStepperValue() const;
    double stepperValue() const { return m_stepperValue; }

    QLineEdit* field() const { return m_field; }
    QToolButton* stepUpButton() const { return m_up; }
    QToolButton* stepDownButton() const { return m_down; }
    QCheckBox* checkbox() const { return m_checkbox; }

    bool commitPendingEdits() override;
    bool commitText(const QString& text);
    bool commitNull();
    bool commitNumber(double number);

    // The shortest text that reads back as the same number, in plain
    // decimals from 0.0001 up to 2^54, ".0" after a whole number.
    static QString boundText(double bound);

protected:
    void valueDidChange() override { refreshControls(); }
    void editableDidChange() override { updateEnabledState(); }

private:
    void refreshControls();
    void updateEnabledState();
    void showError(const QString& message);
    bool handOn(const SelectionAttributeValue<std::optional<double>>& before);
    void checkboxChecked();
    void step(int direction);
    bool isSentinel() const;
    // Up and Down step the shown number; true when handled.
    bool arrowKeyPressed(int key);

    const bool m_allowNull;
    const std::optional<double> m_sentinelValue;
    NumberItemParams<double> m_params;
    std::optional<double> m_replacementValue;
    double m_stepperValue = 0;
    QLineEdit* m_field = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QCheckBox* m_checkbox = nullptr;
    BlockingNumberFormatter* m_formatter = nullptr;
    InspectorFieldCommitFilter* m_commitFilter = nullptr;
};

} // namespace vellumark
