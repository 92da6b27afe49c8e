#pragma once

#include <QToolButton>

namespace vellumark {

// An icon button without a bezel that Tab can reach: the bezel shows while
// the pointer is over it and while it has the keyboard focus, so a focused
// button stands out as plainly as a hovered one. Space, Return and Enter
// press it.
class BorderlessButton : public QToolButton {
public:
    explicit BorderlessButton(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vellumark
