#include "Platform/events/CurrentEvent.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace vellumark {

namespace {

struct CurrentEventState {
    bool keyRepeat = false;
    Qt::KeyboardModifiers modifiers;
};

CurrentEventState& currentEventState()
{
    static CurrentEventState state;
    return state;
}

// Sees every event before its receiver and lets it pass on.
class CurrentEventFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CurrentEvent::record(*event);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CurrentEvent::install()
{
    static QPointer<CurrentEventFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new CurrentEventFilter(app);
    app->installEventFilter(filter);
}

bool CurrentEvent::isKeyRepeat()
{
    return currentEventState().keyRepeat;
}

Qt::KeyboardModifiers CurrentEvent::modifiers()
{
    return currentEventState().modifiers;
}

void CurrentEvent::record(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // A key bound to a shortcut reaches the application only as this.
    case QEvent::ShortcutOverride: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        currentEventState() = { event.type() != QEvent::KeyRelease && key.isAutoRepeat(), key.modifiers() };
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        currentEventState() = { false, static_cast<const QInputEvent&>(event).modifiers() };
        break;
    default:
        break;
    }
}

} // namespace vellumark
