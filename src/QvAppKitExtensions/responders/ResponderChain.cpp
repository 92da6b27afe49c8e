/*
 * Walks a sequence of linked objects and delivers a named action to the first one that answers it.
 * Responders supplies the single steps, from a shared table of set links or from widget parents,
 * and performs the action through SelectorResponder or Qt's meta-object. ResponderChain is a
 * cursor over those steps, and sending combines its search with that delivery.
 */
#include <QvAppKitExtensions/responders/ResponderChain.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QThread>
#include <QWidget>

namespace vellumark {

namespace {

// Set links, by responder. Each entry goes when its responder does.
QHash<const QObject*, QPointer<QObject>>& links()
{
    static QHash<const QObject*, QPointer<QObject>> table;
    return table;
}

// A trailing colon means that the action takes the sender: "copy:" becomes copy(QObject*), while
// "copy" becomes copy().
QByteArray signatureOf(const QString& selector)
{
    if (selector.endsWith(QLatin1Char(':')))
        return selector.chopped(1).toLatin1() + "(QObject*)";
    return selector.toLatin1() + "()";
}

int methodIndex(const QObject* responder, const QString& selector)
{
    if (selector.isEmpty())
        return -1;
    // indexOfMethod compares signatures as text, so this one must be in Qt's normalized form.
    const QByteArray signature = QMetaObject::normalizedSignature(signatureOf(selector).constData());
    const int index = responder->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return -1;
    const QMetaMethod method = responder->metaObject()->method(index);
    // Signals are not actions.
    return method.methodType() == QMetaMethod::Signal ? -1 : index;
}

} // namespace

QObject* Responders::nextResponder(const QObject* responder)
{
    if (!responder)
        return nullptr;
    // A set link wins over the widget parent. If the linked object has been destroyed, its
    // QPointer gives null and the chain ends here rather than falling back to the parent.
    if (auto link = links().constFind(responder); link != links().constEnd())
        return link->data();
    if (responder->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(responder);
        if (!widget->isWindow())
            return widget->parentWidget();
    }
    return nullptr;
}

void Responders::setNextResponder(QObject* responder, QObject* next)
{
    Q_ASSERT(responder);
    // Read before the insert, so that replacing a link does not connect another destroyed handler.
    // That handler removes the entry, since a later object at the same address would otherwise
    // inherit the link.
    const bool linked = links().contains(responder);
    if (!next) {
        links().remove(responder);
        return;
    }
    links().insert(responder, next);
    if (!linked)
        QObject::connect(responder, &QObject::destroyed, [responder] { links().remove(responder); });
}

bool Responders::respondsToSelector(const QObject* responder, const QString& selector)
{
    if (!responder)
        return false;
    // A SelectorResponder decides for itself: when it says no, the meta-object is not consulted.
    if (const auto* answering = dynamic_cast<const SelectorResponder*>(responder))
        return answering->respondsToSelector(selector);
    return methodIndex(responder, selector) >= 0;
}

void Responders::performSelector(QObject* responder, const QString& selector, QObject* sender)
{
    if (auto* answering = dynamic_cast<SelectorResponder*>(responder)) {
        answering->performSelector(selector, sender);
        return;
    }
    const int index = methodIndex(responder, selector);
    if (index < 0)
        return;
    const QMetaMethod method = responder->metaObject()->method(index);
    // methodIndex matches either no argument or a single QObject*, so the count is enough to
    // choose the call. The direct connection runs the method before this returns.
    if (method.parameterCount() == 1)
        method.invoke(responder, Qt::DirectConnection, Q_ARG(QObject*, sender));
    else
        method.invoke(responder, Qt::DirectConnection);
}

QObject* ResponderChain::next()
{
    QObject* current = m_curr;
    m_curr = Responders::nextResponder(current);
    return current;
}

QObject* ResponderChain::nextResponder(const QString& selector) const
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    for (QObject* responder : *this)
        if (Responders::respondsToSelector(responder, selector))
            return responder;
    return nullptr;
}

ResponderChain ResponderChain::dropFirst(int n) const
{
    ResponderChain chain(*this);
    // Stops at the end of the chain, so too large an n gives an empty chain; zero or less gives a
    // plain copy.
    for (int i = 0; i < n && chain.m_curr; ++i)
        chain.next();
    return chain;
}

QObject* ResponderChain::send(const QString& selector, QObject* sender) const
{
    QObject* target = nextResponder(selector);
    if (!target)
        return nullptr;
    // performSelector reports no result, so the returned target tells who claimed the selector,
    // not whether the action succeeded.
    Responders::performSelector(target, selector, sender ? sender : QCoreApplication::instance());
    return target;
}

QList<QObject*> ResponderChain::toList() const
{
    QList<QObject*> result;
    for (QObject* responder : *this)
        result.append(responder);
    return result;
}

bool qv_isInResponderChainOfWindow(const QWidget* view)
{
    return view && qv_responderChainContains(view->window(), view);
}

bool qv_responderChainContains(const QWidget* window, const QObject* responder)
{
    // The walk starts at the window's focus widget, so without one nothing counts as being in the
    // chain, not even the window itself.
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus)
        return false;
    for (QObject* link : ResponderChain(focus))
        if (link == responder)
            return true;
    return false;
}

QWidget* qv_firstResponderExcludingFieldEditor(const QWidget* window)
{
    return window ? window->focusWidget() : nullptr;
}

} // namespace vellumark
