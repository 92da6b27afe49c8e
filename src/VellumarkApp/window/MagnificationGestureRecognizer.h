#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QNativeGestureEvent;
class QPinchGesture;
class QWidget;

namespace vellumark {

// Turns pinches over a view and its descendants into one magnification
// gesture: touchpad zoom gestures, or touch-screen pinches where the
// platform has no zoom gesture. The magnification is cumulative from the
// start of the pinch (0 there, 1 when the fingers have doubled their
// distance); the action runs for every state change.
class MagnificationGestureRecognizer final : public QObject {
    Q_OBJECT

public:
    enum class State { possible, began, changed, ended, cancelled };

    MagnificationGestureRecognizer(
        QWidget* view, std::function<void(MagnificationGestureRecognizer&)> action);
    ~MagnificationGestureRecognizer() override;

    State state() const { return m_state; }
    double magnification() const { return m_magnification; }
    // Where the fingers are, in the view's window coordinates.
    QPointF locationInWindow() const { return m_locationInWindow; }

    // One step of a touchpad zoom (its value added to the magnification), or
    // the begin and end around the steps; false for another gesture type.
    bool handleNativeGesture(QWidget* receiver, const QNativeGestureEvent& event);
    // A touch-screen pinch; its total scale factor less 1 is the magnification.
    void handlePinch(QWidget* receiver, const QPinchGesture& pinch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTo(State state, QWidget* receiver, QPointF localPosition);

    QPointer<QWidget> m_view;
    std::function<void(MagnificationGestureRecognizer&)> m_action;
    State m_state = State::possible;
    double m_magnification = 0;
    QPointF m_locationInWindow;
};

} // namespace vellumark
