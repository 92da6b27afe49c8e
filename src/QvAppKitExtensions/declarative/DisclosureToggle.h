#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace vellumark {

// A toggle drawn as its label followed by a disclosure chevron, the whole of
// it one flat button: the label takes the accent colour and the chevron turns
// down while on; off, the label has the text colour and the chevron points
// right. The chevron turns smoothly when the state changes.
class DisclosureToggle : public QAbstractButton {
public:
    explicit DisclosureToggle(QWidget* label, QWidget* parent = nullptr);

    QWidget* label() const { return m_label; }
    // Degrees the chevron is turned clockwise from pointing right.
    double chevronAngle() const { return m_angle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stateChanged(bool on);

    QWidget* m_label;
    QVariantAnimation* m_turn;
    double m_angle = 0;
};

} // namespace vellumark
