#pragma once

#include <VellumarkCore/trackmap/AutomaticEventLayout.h>

#include <QDialog>

#include <optional>

class QAbstractButton;
class QPushButton;

namespace vellumark {

// Picks the style in which "Arrange Events" lays events out: two buttons
// that behave as a pair of radio buttons, "OK" (result 1) and "Cancel"
// (result 0, the style cleared).
class AutomaticEventLayoutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AutomaticEventLayoutDialog(QWidget* parent = nullptr);

    std::optional<AutomaticEventLayout::Style> selectedStyle;
    QPushButton* waterfallLayoutTypeButton = nullptr;
    QPushButton* compactLayoutTypeButton = nullptr;

    void selectLayoutType(QObject* sender);
    void ok();
    void cancel();

private:
    void viewDidLoad();
};

} // namespace vellumark
