#pragma once

#include <Platform/publish/Publisher.h>
#include <Platform/publish/Subject.h>

#include <QString>

#include <any>
#include <deque>
#include <exception>
#include <functional>

namespace vellumark {

class ChangePort;

// The change hub of one open document. Changes are values of any type; they
// are delivered synchronously on the posting thread, first in, first out:
// a change posted while another is being delivered waits until the earlier
// one has reached every subscriber. A subscriber that throws is logged and
// passed over, so it never keeps the change from the others or jams the
// queue. Nobody posts here directly: each party holds a ChangePort. Used on
// the main thread only.
class ChangeRouter {
public:
    // A router named by a fresh UUID string (upper-case, 36 characters).
    ChangeRouter();
    explicit ChangeRouter(QString name);
    ChangeRouter(const ChangeRouter&) = delete;
    ChangeRouter& operator=(const ChangeRouter&) = delete;

    const QString& name() const { return m_name; }
    // Posts are dropped while this is above zero.
    int suppressionCount() const { return m_suppressionCount; }

    // Both publishers are built out of line, not in every file that includes
    // this header.
    // The value-less signal that the document is about to change; it bypasses
    // the queue and the suppression.
    Publisher<Unit> objectWillChangePublisher() const;
    // Every delivered change, untyped.
    Publisher<std::any> changePublisher() const;

    // The delivered changes that are a T; the others are left out.
    template <class T> Publisher<T> publisher() const
    {
        const Subject<std::any> changes = m_changes;
        return Publisher<T>(
            [changes](typename Publisher<T>::Receiver receive, typename Publisher<T>::Completion complete) {
                return changes.subscribe(
                    [receive = std::move(receive)](const std::any& change) {
                        if (const T* typed = std::any_cast<T>(&change))
                            deliverGuarded([&] { receive(*typed); });
                    },
                    std::move(complete));
            });
    }

private:
    friend class ChangePort;

    void post(std::any change);
    void sendObjectWillChange() const;
    void drainChanges();

    // Runs one subscriber's receiver; what it throws is logged, not passed on.
    static void deliverGuarded(const std::function<void()>& receive);
    template <class T> static Publisher<T> guarded(const Subject<T>& subject)
    {
        return Publisher<T>(
            [subject](typename Publisher<T>::Receiver receive, typename Publisher<T>::Completion complete) {
                return subject.subscribe([receive = std::move(receive)](
                                             const T& value) { deliverGuarded([&] { receive(value); }); },
                    std::move(complete));
            });
    }

    QString m_name;
    Subject<Unit> m_objectWillChange;
    Subject<std::any> m_changes;
    int m_suppressionCount = 0;
    // Posted and not yet delivered; the head is the one being delivered.
    std::deque<std::any> m_changeQueue;
};

} // namespace vellumark
