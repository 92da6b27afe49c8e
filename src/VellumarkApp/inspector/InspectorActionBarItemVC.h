#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkInspector/kinds/ValueItems.h>

class QToolButton;

namespace vellumark {

// A row of small buttons, each running its action; all are disabled while
// the document cannot be edited.
class InspectorActionBarItemVC final : public EditableInspectorItemVC {
    Q_OBJECT
public:
    explicit InspectorActionBarItemVC(QWidget* parent = nullptr);

    void setActions(const QList<ActionBarItem::Action>& actions);
    const QList<QToolButton*>& buttons() const { return m_buttons; }

protected:
    void editableDidChange() override;

private:
    QList<ActionBarItem::Action> m_actions;
    QList<QToolButton*> m_buttons;
};

} // namespace vellumark
