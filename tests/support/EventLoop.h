#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace vellumark::test {

// Runs the event loop until the condition holds or the generous limit passes
// (generous enough for a machine busy with other work);
// answers whether it held. Tests wait on conditions, never on fixed sleeps.
inline bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 30000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace vellumark::test
