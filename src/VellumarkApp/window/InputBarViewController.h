#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace vellumark {

// A bar shown above the timeline (the filter bar or the quick-add bar). The
// timeline's view controller installs one at a time and calls the two hooks.
class InputBarViewController : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Right after the bar has been installed.
    virtual void focusInput() { }
    // Before the bar is removed.
    virtual void inputBarWillClose() { }
};

// The event filter's input: a text field and the hide-empty-sections switch.
class FilterEventsInputBarViewController final : public InputBarViewController {
    Q_OBJECT
public:
    explicit FilterEventsInputBarViewController(QWidget* parent = nullptr);

    void setText(const QString& text, bool hideEmptySections);
    QLineEdit* field() const { return m_field; }
    QCheckBox* hideEmptySectionsToggle() const { return m_hideEmpty; }
    void focusInput() override;

private:
    QLineEdit* m_field;
    QCheckBox* m_hideEmpty;
};

// The quick-add input: one line of text that becomes an event.
class QuickAddInputBarViewController final : public InputBarViewController {
    Q_OBJECT
public:
    explicit QuickAddInputBarViewController(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    void focusInput() override;

private:
    QLineEdit* m_field;
};

} // namespace vellumark
