/*
 * Keeps one number equal to the tallest height among the captured widgets. An event filter and the
 * destroyed signal each trigger a full recomputation, and the result goes into a State whose
 * change handlers feed the bindings.
 */
#include <QvAppKitExtensions/declarative/ViewHeightPreference.h>

#include <QEvent>

namespace vellumark {

ViewHeightPreference::ViewHeightPreference(QObject* parent)
    : QObject(parent)
{
}

void ViewHeightPreference::capture(QWidget* widget)
{
    m_widgets.emplace_back(widget);
    widget->installEventFilter(this);
    // The QPointer already reads null when this signal arrives, so the widget drops out of the
    // maximum.
    connect(widget, &QObject::destroyed, this, [this] { recompute(); });
    recompute();
}

void ViewHeightPreference::updating(Binding<double> binding)
{
    m_subscriptions.push_back(
        m_height.onChange([binding](const double&, const double& now) { binding.set(now); }));
}

bool ViewHeightPreference::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        recompute();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ViewHeightPreference::recompute()
{
    double value = ViewHeightPreferenceKey::defaultValue;
    for (const QPointer<QWidget>& widget : m_widgets) {
        // isHidden is the widget's own flag: one that is only waiting for its parent to be shown
        // still counts.
        if (widget && !widget->isHidden())
            ViewHeightPreferenceKey::reduce(value, widget->height());
    }
    m_height.set(value);
}

} // namespace vellumark
