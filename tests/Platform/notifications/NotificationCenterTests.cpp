/*
 * Observers register for a name and get a Subscription whose lifetime is the lifetime of the
 * registration. A post runs the matching observers directly on the posting thread, before post()
 * returns, so the tests read their results straight afterwards without an event loop.
 */
#include <Platform/notifications/NotificationCenter.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(NotificationCenter, DeliversAPostToTheObserversOfItsNameOnly)
{
    NotificationCenter center;
    QStringList seen;
    const Subscription colours = center.addObserver(QStringLiteral("colour"), [&](const Notification& n) {
        // The cast throws unless the object is exactly a QString, so each post of this name has to
        // carry one. The other observer reads only the name, as its posts have no object.
        seen.append(n.name + QLatin1Char('=') + std::any_cast<QString>(n.object));
    });
    const Subscription zoom
        = center.addObserver(QStringLiteral("zoom"), [&](const Notification& n) { seen.append(n.name); });

    center.post(QStringLiteral("colour"), QStringLiteral("red"));
    center.post(QStringLiteral("other"));
    center.post(QStringLiteral("zoom"));

    EXPECT_EQ(seen, (QStringList { QStringLiteral("colour=red"), QStringLiteral("zoom") }));
}

TEST(NotificationCenter, AnObserverStopsWhenItsTokenGoes)
{
    NotificationCenter center;
    int calls = 0;
    {
        const Subscription token
            = center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++calls; });
        center.post(QStringLiteral("n"));
    }
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, AnObserverMayCancelItselfWhileCalled)
{
    NotificationCenter center;
    int calls = 0;
    // The optional lets the observer destroy its own token. It is declared before the lambda so
    // that it can be captured by reference.
    std::optional<Subscription> token;
    token = center.addObserver(QStringLiteral("n"), [&](const Notification&) {
        ++calls;
        // Ends the registration while the center is still inside this call. The second post then
        // finds no observer, and the count stays at 1.
        token.reset();
    });
    center.post(QStringLiteral("n"));
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostsFromAnotherThreadArriveOnThatThread)
{
    NotificationCenter center;
    std::thread::id deliveredOn;
    const Subscription token = center.addObserver(
        QStringLiteral("n"), [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id posterID;
    std::thread poster([&] {
        posterID = std::this_thread::get_id();
        center.post(QStringLiteral("n"));
    });
    // Joining first makes both thread ids safe to read here without a lock.
    poster.join();
    EXPECT_EQ(deliveredOn, posterID);
}

} // namespace
} // namespace vellumark
