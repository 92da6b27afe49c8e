#pragma once

#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QList>
#include <QPointer>

namespace vellumark {

// What a timeline scroll view asks of its owner when the wheel should
// change the time scale instead of scrolling.
class ScrollWheelScalingDelegate {
public:
    virtual ~ScrollWheelScalingDelegate() = default;
    // The wheel's vertical delta, in the platform's scrolling units.
    virtual void scaleByScrollWheel(double delta) = 0;
};

// The scroll views of a timeline: with the Control key held (and the
// preference on) the wheel scales time through the delegate rather than
// scrolling. It keeps floating subviews, which do not move along one axis
// when the document scrolls (the time index across the top, for instance).
class TimelineScrollView final : public ScrollView {
    Q_OBJECT

public:
    // The axis along which a floating subview stays put.
    enum class FloatingAxis { horizontal, vertical };

    explicit TimelineScrollView(const QString& identifier);

    // Held weakly: the owner outlives its scroll views.
    ScrollWheelScalingDelegate* scrollWheelScalingDelegate = nullptr;

    // Adds the view above the document, inside the clip view; along the axis
    // its frame origin follows the scroll position, so it stays in place.
    void addFloatingSubview(CocoaView* view, FloatingAxis axis);

    // The wheel event's handling: answers whether it scaled time.
    bool scrollWheel(double deltaY, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Floating {
        QPointer<CocoaView> view;
        FloatingAxis axis;
    };
    void pinFloatingSubviews();

    QList<Floating> m_floating;
    bool m_pinning = false;
};

} // namespace vellumark
