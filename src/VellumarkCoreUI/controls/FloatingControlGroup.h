#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vellumark {

// One strip of floating controls: a row of controls spaced `spacing` apart,
// as high as a floating button, on a capsule 2 points larger on every side,
// with a shadow. The name only identifies the strip. Everything inside
// counts as enclosed in a strip.
class FloatingControlGroup : public QWidget {
    Q_OBJECT

public:
    FloatingControlGroup(std::optional<QString> name, double spacing, QWidget* parent = nullptr);

    const std::optional<QString>& name() const { return m_name; }
    double spacing() const { return m_spacing; }

    // Appends a control to the row (the group becomes its parent).
    void addControl(QWidget* control);
    void removeControl(QWidget* control);
    const QList<QWidget*>& controls() const { return m_controls; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();

    std::optional<QString> m_name;
    double m_spacing;
    QList<QWidget*> m_controls;
};

} // namespace vellumark
