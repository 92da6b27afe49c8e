#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkInspector/kinds/ValueItems.h>

class QToolButton;

namespace vellumark {

// A Boolean of the selection as a checkable tool button at the trailing
// edge, its frame shown only under the mouse. The item's symbols and titles
// for the two states are set once: the off ones while off, the on ones
// while on, the symbol before the title. Several values or none show the
// mixed state, drawn as off; a click from there turns it on.
class InspectorToggleButtonItemVC final : public SingleEditableValueInspectorItemVC<bool> {
    Q_OBJECT
public:
    explicit InspectorToggleButtonItemVC(const ToggleButtonItem& item, QWidget* parent = nullptr);

    QToolButton* field() const { return m_field; }
    Qt::CheckState state() const;

    // The symbol image of a name: the application's stand-in for the
    // platform's symbol, else the desktop theme's icon; null for a name
    // neither knows.
    static QIcon symbolIcon(const QString& name);

protected:
    void valueDidChange() override { refreshButton(); }
    void editableDidChange() override { refreshButton(); }

private:
    void refreshButton();
    void switched();

    std::optional<std::pair<QString, QString>> m_onOffTitles;
    QToolButton* m_field = nullptr;
};

} // namespace vellumark
