#pragma once

#include <QWidget>

namespace vellumark {

class InputError;

// A bar shown above the timeline (the filter bar or the quick-add bar). The
// timeline's view controller installs one at a time and calls the hooks.
class InputBarViewController : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Right after the bar has been installed: the bar's first field takes the focus.
    virtual void focusInput() { }
    // Before the bar is removed.
    virtual void inputBarWillClose() { }
    // Closes this window's error popover when one is shown.
    virtual void dismissErrorPopover();
    // Focuses the control, selects the offending text (all of it when the
    // error has no range) and shows the message in the window's error popover.
    virtual void showInputError(const InputError& error, QWidget* control);
};

} // namespace vellumark
