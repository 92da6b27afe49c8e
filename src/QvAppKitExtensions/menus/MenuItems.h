#pragma once

#include <QAction>

class QDoubleSpinBox;
class QKeyEvent;

namespace vellumark {

// A menu item that never shows an image, whatever icon it is given.
class IconlessMenuItem : public QAction {
    Q_OBJECT

public:
    explicit IconlessMenuItem(const QString& title, QObject* parent = nullptr);
};

// True when no modifier is held. Qt reports no Caps Lock state and no
// function-key flag, so both are derived from the key: the Caps Lock key
// itself, and the arrows, the navigation block and the F keys, count as
// modified, as keypad keys do.
bool qv_noModifiersPressed(const QKeyEvent& event);

// A stepper (spin box) with its minimum, increment and maximum set, in that order.
QDoubleSpinBox* makeStepper(double min, double inc, double max, QWidget* parent = nullptr);

} // namespace vellumark
