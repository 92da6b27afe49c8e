#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <iterator>

class QWidget;

namespace vellumark {

// An object that answers selectors itself rather than through invokable
// methods (the command dispatcher's handlers, test doubles).
class SelectorResponder {
public:
    virtual ~SelectorResponder() = default;
    virtual bool respondsToSelector(const QString& selector) const = 0;
    virtual void performSelector(const QString& selector, QObject* sender) = 0;
};

// The links of the responder chain: a widget's next responder is its parent
// widget; a window's, and any other object's, is the one set for it (the
// window's controller, then the document, then the application).
struct Responders {
    static QObject* nextResponder(const QObject* responder);
    // Links the responder to the next; nullptr removes the link. The link
    // does not keep either alive.
    static void setNextResponder(QObject* responder, QObject* next);

    // Whether the object answers the selector: as a SelectorResponder, or
    // through an invokable method named after it ("copy:" is copy(QObject*),
    // "reload" is reload()).
    static bool respondsToSelector(const QObject* responder, const QString& selector);
    static void performSelector(QObject* responder, const QString& selector, QObject* sender);
};

// A walk along the responder chain from a starting responder, as a sequence
// of the responders on it. Main thread only.
class ResponderChain {
public:
    explicit ResponderChain(QObject* start = nullptr)
        : m_curr(start)
    {
    }

    // The current responder, moving on to the next; null once exhausted.
    QObject* next();
    QObject* current() const { return m_curr; }

    // The first responder from the current one on that answers the selector.
    QObject* nextResponder(const QString& selector) const;
    // The chain n steps further along (the same chain for n < 1).
    ResponderChain dropFirst(int n) const;
    // Sends the selector to nextResponder(selector) with the sender, or the
    // application object when there is none; returns the target, null when
    // nothing answers (and nothing is sent).
    QObject* send(const QString& selector, QObject* sender = nullptr) const;

    QList<QObject*> toList() const;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QObject*;
        iterator() = default;
        explicit iterator(QObject* at)
            : m_at(at)
        {
        }
        QObject* operator*() const { return m_at; }
        iterator& operator++()
        {
            m_at = Responders::nextResponder(m_at);
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator&) const = default;

    private:
        QObject* m_at = nullptr;
    };
    iterator begin() const { return iterator(m_curr); }
    iterator end() const { return iterator(); }

private:
    QPointer<QObject> m_curr;
};

inline ResponderChain responderChain(QObject* responder)
{
    return ResponderChain(responder);
}

// Whether keyboard focus lies in the view or one of its descendants: the
// view is on the chain from its window's focus widget. False outside a window.
bool qv_isInResponderChainOfWindow(const QWidget* view);
// Whether the responder is on the chain from the window's focus widget; false
// when the window has no focus widget.
bool qv_responderChainContains(const QWidget* window, const QObject* responder);
// The window's focus widget. Text fields edit themselves here (there is no
// shared field editor), so it is the field being edited when one is.
QWidget* qv_firstResponderExcludingFieldEditor(const QWidget* window);

} // namespace vellumark
