#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <QSizeF>

class QLabel;

namespace vellumark {

class BlockingNumberFormatter;
class InspectorFieldCommitFilter;

// A width and a height in two locale-aware number fields around "✕". An
// entered side is held between the minimum and the largest dimension, the
// other following it when the aspect ratio is kept. Committed when editing
// ends; a refused size brings the numbers back and shows the error at the
// field, which keeps the focus.
class InspectorRectSizeItemVC final : public SingleEditableValueInspectorItemVC<QSizeF> {
    Q_OBJECT
public:
    InspectorRectSizeItemVC(bool preserveAspectRatio, QSizeF minimumSize, QWidget* parent = nullptr);

    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    QSizeF minimumSize() const { return m_minimumSize; }
    QLineEdit* widthField() const { return m_wfield; }
    QLineEdit* heightField() const { return m_hfield; }

    bool commitPendingEdits() override;

protected:
    void valueDidChange() override { refreshFields(); }
    void editableDidChange() override;

private:
    void refreshFields();
    // Whether editing of the field may end.
    bool edited(QLineEdit* sender, const QString& text);

    const bool m_preserveAspectRatio;
    const QSizeF m_minimumSize;
    BlockingNumberFormatter* m_formatter = nullptr;
    QLineEdit* m_wfield = nullptr;
    QLabel* m_times = nullptr;
    QLineEdit* m_hfield = nullptr;
    InspectorFieldCommitFilter* m_wcommit = nullptr;
    InspectorFieldCommitFilter* m_hcommit = nullptr;
};

} // namespace vellumark
