/*
 * Watches the application's events for pinches over one view and reports them through a single
 * action callback. eventFilter sorts events by type and receiver, handleNativeGesture or
 * handlePinch updates the magnification, and both go through moveTo, which stores the state and
 * position and runs the action. The two routes share m_state and m_magnification, so the action
 * reads the same accessors whichever way the pinch arrived.
 */
#include "VellumarkApp/window/MagnificationGestureRecognizer.h"

#include <QApplication>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QWidget>

namespace vellumark {

MagnificationGestureRecognizer::MagnificationGestureRecognizer(
    QWidget* view, std::function<void(MagnificationGestureRecognizer&)> action)
    : QObject(view)
    , m_view(view)
    , m_action(std::move(action))
{
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->grabGesture(Qt::PinchGesture);
    // Zoom gestures go to the widget under the fingers, which may be any of
    // the view's descendants, made and remade as it scrolls.
    qApp->installEventFilter(this);
}

MagnificationGestureRecognizer::~MagnificationGestureRecognizer()
{
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MagnificationGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sees every event of the application, so the type is tested before the costlier
    // walk up the receiver's parents.
    if (type != QEvent::NativeGesture && type != QEvent::Gesture)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!m_view || !receiver || (receiver != m_view && !m_view->isAncestorOf(receiver)))
        return false;
    if (type == QEvent::NativeGesture) {
        // Not accepted, the event would go on to the receiver's parents.
        const bool handled = handleNativeGesture(receiver, *static_cast<QNativeGestureEvent*>(event));
        if (handled)
            event->accept();
        return handled;
    }
    auto* gestures = static_cast<QGestureEvent*>(event);
    auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
    if (!pinch)
        return false;
    gestures->accept(pinch);
    handlePinch(receiver, *pinch);
    return true;
}

bool MagnificationGestureRecognizer::handleNativeGesture(QWidget* receiver, const QNativeGestureEvent& event)
{
    const QPointF at = event.position();
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        m_magnification = 0;
        moveTo(State::began, receiver, at);
        return true;
    case Qt::ZoomNativeGesture:
        // Some platforms send the steps without a begin.
        if (m_state != State::began && m_state != State::changed) {
            // Zoom steps of 0.25 and 0.5 without a begin give began at 0, then changed at 0.25 and
            // changed at 0.75, so the action runs three times.
            m_magnification = 0;
            moveTo(State::began, receiver, at);
        }
        m_magnification += event.value();
        moveTo(State::changed, receiver, at);
        return true;
    case Qt::EndNativeGesture:
        // An end with no pinch under way is consumed without running the action.
        if (m_state == State::began || m_state == State::changed)
            moveTo(State::ended, receiver, at);
        return true;
    default:
        return false;
    }
}

void MagnificationGestureRecognizer::handlePinch(QWidget* receiver, const QPinchGesture& pinch)
{
    // The centre point is on the screen.
    const QPointF at = receiver->mapFromGlobal(pinch.centerPoint());
    switch (pinch.state()) {
    case Qt::GestureStarted:
        m_magnification = 0;
        moveTo(State::began, receiver, at);
        break;
    case Qt::GestureUpdated:
        // The factor already covers the whole pinch, so it replaces the value rather than adding
        // to it: 1.5 gives 0.5.
        m_magnification = pinch.totalScaleFactor() - 1;
        moveTo(State::changed, receiver, at);
        break;
    case Qt::GestureFinished:
        moveTo(State::ended, receiver, at);
        break;
    case Qt::GestureCanceled:
        moveTo(State::cancelled, receiver, at);
        break;
    case Qt::NoGesture:
        break;
    }
}

void MagnificationGestureRecognizer::moveTo(State state, QWidget* receiver, QPointF localPosition)
{
    // State and position are stored before the action runs, as the action is handed only this
    // object and reads everything from it.
    m_state = state;
    m_locationInWindow = receiver->mapTo(receiver->window(), localPosition);
    if (m_action)
        m_action(*this);
}

} // namespace vellumark
