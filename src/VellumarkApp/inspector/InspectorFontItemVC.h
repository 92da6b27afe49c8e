#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <Platform/publish/Subscription.h>
#include <VellumarkCore/editing/FontSelection.h>

#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace vellumark {

class BlockingNumberFormatter;
class EditingContext;
class FontChanging;
class InspectorFieldCommitFilter;

// The font chooser: family, face, size field and stepper over the font
// selection the editing context publishes (of the selected elements, or of
// the focused rich text). Changes go through the font commands to the
// window's focused text view that owns a font selection, else to the
// window's editing context. A control is enabled only while the document is
// editable and the control has a value.
class InspectorFontItemVC final : public EditableInspectorItemVC {
    Q_OBJECT
public:
    explicit InspectorFontItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent = nullptr);

    QComboBox* familyPicker() const { return m_familyPicker; }
    QComboBox* facePicker() const { return m_facePicker; }
    QLineEdit* sizeField() const { return m_sizeField; }
    QToolButton* stepUpButton() const { return m_stepUp; }
    QToolButton* stepDownButton() const { return m_stepDown; }
    double stepperValue() const { return m_stepperValue; }

    std::optional<int> labelCenterY() const override;
    bool commitPendingEdits() override;

    // Where font changes go.
    FontChanging& fontChangeTarget() const;
    // A size from the field or the stepper: shown in both, then sent when
    // greater than 0 (the command holds it to the allowed sizes).
    void sizeChanged(double number);

protected:
    void editableDidChange() override { updateEnabledState(); }

private:
    void showFontSelection(const FontSelection& selection);
    void updateEnabledState();
    void familyChanged(int index);
    void faceChanged(int index);
    bool commitSizeText(const QString& text);
    void step(int direction);

    std::shared_ptr<EditingContext> m_ec;
    QComboBox* m_familyPicker = nullptr;
    QComboBox* m_facePicker = nullptr;
    QLineEdit* m_sizeField = nullptr;
    QToolButton* m_stepUp = nullptr;
    QToolButton* m_stepDown = nullptr;
    BlockingNumberFormatter* m_sizeNumberFormatter = nullptr;
    InspectorFieldCommitFilter* m_commitFilter = nullptr;
    double m_stepperValue = 12;
    FontSelection m_shown;
    Subscription m_sub;
};

} // namespace vellumark
