#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/ChangeRouter.h>

#include "support/LogProbe.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct ChangeA {
    int n = 0;
};
struct ChangeB {
    QString text;
};

class ChangeRouting : public ::testing::Test {
protected:
    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>(QStringLiteral("test"));
    ChangePort document { QStringLiteral("document"), router };
    ChangePort layout { QStringLiteral("layout"), router };
    ChangePort view { QStringLiteral("body view"), router };
    QStringList seen;
};

TEST_F(ChangeRouting, DeliversOnlyTheSubscribedType)
{
    view.handle<ChangeA>([&](const ChangeA& a) { seen << QStringLiteral("A%1").arg(a.n); });
    view.handle<ChangeB>([&](const ChangeB& b) { seen << QStringLiteral("B") + b.text; });
    document.post(ChangeA { 1 });
    layout.post(ChangeB { QStringLiteral("x") });
    document.post(42);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("A1"), QStringLiteral("Bx") }));
}

TEST_F(ChangeRouting, ChangesPostedByAHandlerWaitUntilEverySubscriberHasTheFirst)
{
    // Whichever of the two subscribers is called first posts B and C.
    bool posted = false;
    auto postFollowUps = [&](const ChangeA&) {
        if (!std::exchange(posted, true)) {
            document.post(ChangeB { QStringLiteral("B") });
            document.post(ChangeB { QStringLiteral("C") });
        }
    };
    layout.handle<ChangeA>([&](const ChangeA& a) {
        seen << QStringLiteral("layout A");
        postFollowUps(a);
    });
    view.handle<ChangeA>([&](const ChangeA& a) {
        seen << QStringLiteral("view A");
        postFollowUps(a);
    });
    layout.handle<ChangeB>([&](const ChangeB& b) { seen << QStringLiteral("layout ") + b.text; });
    view.handle<ChangeB>([&](const ChangeB& b) { seen << QStringLiteral("view ") + b.text; });

    document.post(ChangeA {});
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(QStringList(seen.mid(0, 2)).filter(QStringLiteral(" A")).size(), 2);
    EXPECT_EQ(QStringList(seen.mid(2, 2)).filter(QStringLiteral(" B")).size(), 2);
    EXPECT_EQ(QStringList(seen.mid(4, 2)).filter(QStringLiteral(" C")).size(), 2);
}

TEST_F(ChangeRouting, SuppressionOnAnyPortDropsPostsOnEveryPortForGood)
{
    view.handle<ChangeA>([&](const ChangeA& a) { seen << QString::number(a.n); });
    layout.withChangesSuppressed([&] {
        document.post(ChangeA { 1 });
        document.withChangesSuppressed([&] { layout.post(ChangeA { 2 }); });
        // The inner scope has closed, the outer one has not.
        view.post(ChangeA { 3 });
    });
    EXPECT_EQ(router->suppressionCount(), 0);
    document.post(ChangeA { 4 });
    EXPECT_EQ(seen, QStringList { QStringLiteral("4") });
}

TEST_F(ChangeRouting, ABodyThatThrowsRestoresTheSuppressionCount)
{
    document.withChangesSuppressed([&] {
        EXPECT_THROW(
            layout.withChangesSuppressed([] { throw std::runtime_error("boom"); }), std::runtime_error);
        EXPECT_EQ(router->suppressionCount(), 1);
    });
    EXPECT_EQ(router->suppressionCount(), 0);
}

TEST_F(ChangeRouting, AHandlerThatThrowsJamsNothing)
{
    layout.handle<ChangeA>([](const ChangeA& a) {
        if (a.n == 1)
            throw std::runtime_error("layout broke");
    });
    view.handle<ChangeA>([&](const ChangeA& a) {
        seen << QString::number(a.n);
        if (a.n == 1)
            document.post(ChangeA { 2 });
    });
    document.post(ChangeA { 1 });
    document.post(ChangeA { 3 });
    EXPECT_EQ(seen, (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    EXPECT_GE(test::timesLogged(QStringLiteral("|ERR] a change subscriber failed: layout broke")), 1);
}

TEST_F(ChangeRouting, ASubscriptionMadeByAHandlerGetsTheLaterChanges)
{
    ChangePort late(QStringLiteral("inspector"), router);
    view.handle<ChangeA>([&](const ChangeA& a) {
        if (a.n == 1) {
            late.handle<ChangeA>([&](const ChangeA& b) { seen << QStringLiteral("late %1").arg(b.n); });
            document.post(ChangeA { 2 });
        }
    });
    document.post(ChangeA { 1 });
    EXPECT_EQ(seen, QStringList { QStringLiteral("late 2") });
}

TEST_F(ChangeRouting, SubscriptionsEndWithTheirPort)
{
    {
        ChangePort shortLived(QStringLiteral("inspector"), router);
        shortLived.handle<ChangeA>([&](const ChangeA&) { seen << QStringLiteral("short"); });
        document.post(ChangeA {});
    }
    document.post(ChangeA {});
    EXPECT_EQ(seen, QStringList { QStringLiteral("short") });
}

TEST_F(ChangeRouting, ObjectWillChangeBypassesTheSuppression)
{
    int signals = 0;
    const Subscription subscription
        = router->objectWillChangePublisher().subscribe([&](const Unit&) { ++signals; });
    document.withChangesSuppressed([&] { layout.notifyObjectWillChange(); });
    EXPECT_EQ(signals, 1);
}

TEST(ChangePortWithoutRouter, AcceptsEveryCallAndDoesNothing)
{
    ChangePort port = ChangePort::detached();
    EXPECT_EQ(port.name(), u"<detached>");
    EXPECT_FALSE(port.isAttached());
    bool called = false;
    port.handle<ChangeA>([&](const ChangeA&) { called = true; });
    port.post(ChangeA {});
    port.notifyObjectWillChange();
    int runs = 0;
    port.withChangesSuppressed([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(called);
}

TEST(ChangeRouterNames, AreFreshUppercaseUUIDs)
{
    const ChangeRouter first;
    const ChangeRouter second;
    EXPECT_NE(first.name(), second.name());
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(first.name()).hasMatch()) << first.name().toStdString();
}

} // namespace
} // namespace vellumark
