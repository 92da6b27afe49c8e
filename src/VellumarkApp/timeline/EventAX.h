#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace vellumark {

class EditingContext;
struct Event;

// The accessibility element of one event drawn in the timeline body: a
// stable identifier ("point." or "span." and the event's identifier), a
// spoken label of the title and dates, a selected state that follows the
// selection and a frame on screen set by the body. Qt has no custom roles:
// the element answers the list-item role and carries its own role, "Event",
// as its description; its identifier is the object name of the object it
// answers for.
class EventAX final : public QAccessibleInterface {
public:
    static inline const QString roleName = QStringLiteral("Event");
    // Where announcements go: to assistive technologies, or to a test.
    using Announcer = void (*)(QAccessibleEvent* event);
    static inline Announcer announcer = &QAccessible::updateAccessibility;

    // `container` is the body that lists the element among its children.
    EventAX(const Event& event, std::shared_ptr<EditingContext> editingContext, QWidget* container);
    ~EventAX() override;
    EventAX(const EventAX&) = delete;
    EventAX& operator=(const EventAX&) = delete;

    const QString& axid() const { return m_axid; }
    const DocumentElementID<Event>& id() const { return m_id; }
    int etag() const { return m_etag; }

    // The title and dates as spoken; none once the event is gone.
    std::optional<QString> accessibilityLabel() const;
    // Announces a changed title or dates (always when forced) and takes the
    // selected state from the current selection.
    void refresh(const Event& event, bool force);

    // In screen pixels.
    QRect accessibilityFrame() const { return m_frame; }
    void setAccessibilityFrame(const QRect& frame) { m_frame = frame; }
    bool isAccessibilitySelected() const { return m_selected; }

    // QAccessibleInterface.
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override { return m_frame; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QString m_axid;
    DocumentElementID<Event> m_id;
    std::shared_ptr<EditingContext> m_ec;
    int m_etag = 0;
    bool m_selected = false;
    QRect m_frame;
    QPointer<QWidget> m_container;
    // Carries the identifier as its object name.
    std::unique_ptr<QObject> m_identity;
};

} // namespace vellumark
