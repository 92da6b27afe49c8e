#pragma once

#include <QWidget>

#include <memory>

namespace vellumark {

class EditingHost;
class FloatingCircleButton;

// The floating scroll control: four repeating buttons that scroll the
// timeline by half the visible width or by a small step, left or right,
// through the host.
class ControlSegmentScroll : public QWidget {
    Q_OBJECT

public:
    ControlSegmentScroll(std::shared_ptr<EditingHost> host, double smallStepDX, QWidget* parent = nullptr);

    // In order: "Scroll Left More", "Scroll Left", "Scroll Right", "Scroll Right More".
    const QList<FloatingCircleButton*>& buttons() const { return m_buttons; }
    // The offset a button asks for now: half the viewport's width (500
    // without one) or the small step, negative towards earlier dates.
    double offsetForButton(int index) const;

private:
    std::shared_ptr<EditingHost> m_host;
    double m_smallStepDX;
    QList<FloatingCircleButton*> m_buttons;
};

} // namespace vellumark
