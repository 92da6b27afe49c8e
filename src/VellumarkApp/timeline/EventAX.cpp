/*
 * Presents one event to assistive technologies as a leaf element without children. The element
 * keeps the event's identifier rather than the event, so the label is built from the document each
 * time it is asked for. The selected flag and the hash are instead snapshots taken by refresh,
 * which has to run again after the event or the selection changes.
 */
#include "VellumarkApp/timeline/EventAX.h"

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <ReZerere/localization/QvLocaleGetter.h>

#include <QAccessible>
#include <QHashFunctions>
#include <QWidget>
#include <QWindow>

namespace vellumark {

// The "point." or "span." prefix is chosen here once, so the identifier stays the same for the
// life of the element even if the event later changes from one kind to the other.
EventAX::EventAX(const Event& event, std::shared_ptr<EditingContext> editingContext, QWidget* container)
    : m_axid((event.isPoint() ? QStringLiteral("point.") : QStringLiteral("span.")) + event.id.rawValue())
    , m_id(event.id)
    , m_ec(std::move(editingContext))
    , m_container(container)
    , m_identity(std::make_unique<QObject>())
{
    m_identity->setObjectName(m_axid);
    // Forcing announces the new element even if its hash equals the initial 0, and it also sets
    // the first selected state.
    refresh(event, true);
}

EventAX::~EventAX() = default;

std::optional<QString> EventAX::accessibilityLabel() const
{
    const TimelineDocument& document = m_ec->doc();
    const std::optional<Event> event = document.events().lookup(m_id);
    if (!event)
        return std::nullopt;
    const EventStyle style = document.effectiveEventStyle(*event);
    // A style that hides dates on the canvas still gets full dates when spoken.
    const DateValueFormatSpec::Components components
        = vellumark::components(style.dateLabeling).value_or(DateValueFormatSpec::Components::yearMonthDay());
    const DateValueFormatter formatter(
        DateValueFormatSpec(QvLocaleGetter::shared().currentLocale(), components, false, false, true, false),
        document.timeContext());
    QString label = QChar(0x201C) + event->title.string() + QChar(0x201D) + QStringLiteral(", ")
        + formatter.rangeString(DateRange(event->date, event->end));
    if (event->dependsOnToday())
        label += QStringLiteral(" (following today\u2019s date)");
    return label;
}

void EventAX::refresh(const Event& event, bool force)
{
    // Covers the title and the year, month and day of both ends. A change to other data leaves the
    // hash alone and is announced only when forced.
    const int h = int(qHashMulti(0, event.title.string(), event.date.year(), event.date.month(),
        event.date.day(), event.end.year(), event.end.month(), event.end.day()));
    if (h != m_etag || force) {
        m_etag = h;
        // Lives on the stack, so an announcer may use it only during the call.
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        announcer(&changed);
    }
    // Done even when the hash is unchanged, because selecting an event alters neither its title
    // nor its dates.
    m_selected = m_ec->sel().containsEvent(m_id);
}

bool EventAX::isValid() const
{
    // The guarded pointer turns null when the container is destroyed, and the element then reports
    // itself invalid.
    return m_container != nullptr;
}

QObject* EventAX::object() const
{
    return m_identity.get();
}

QWindow* EventAX::window() const
{
    // Null also while the top-level widget has no native window yet.
    return m_container ? m_container->window()->windowHandle() : nullptr;
}

QAccessibleInterface* EventAX::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* EventAX::parent() const
{
    return m_container ? QAccessible::queryAccessibleInterface(m_container.data()) : nullptr;
}

QAccessibleInterface* EventAX::child(int) const
{
    return nullptr;
}

int EventAX::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString EventAX::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // An event that has left the document reads as an empty name.
        return accessibilityLabel().value_or(QString());
    case QAccessible::Description:
        return roleName;
    default:
        return {};
    }
}

void EventAX::setText(QAccessible::Text, const QString&)
{
}

QAccessible::State EventAX::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = m_selected;
    return state;
}

} // namespace vellumark
