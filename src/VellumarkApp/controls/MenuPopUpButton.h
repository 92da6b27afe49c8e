#pragma once

#include <QComboBox>

namespace vellumark {

// A pop-up button whose open list looks and measures as a menu does: each
// entry drawn as the style draws a menu item, with its padding, its
// highlight and the check of the chosen entry, instead of the rows of a bare
// list; open, the list is wide enough for its widest entry.
class MenuPopUpButton : public QComboBox {
public:
    explicit MenuPopUpButton(QWidget* parent = nullptr);

    void showPopup() override;
};

} // namespace vellumark
