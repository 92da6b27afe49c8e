#include <QvAppKitExtensions/views/SubviewManager.h>

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

struct Model {
    int id = 0;
    QString title;
};

// A host with a manager of labels that counts what the manager does.
struct Host {
    QWidget host;
    int made = 0;
    QList<QLabel*> disposed;
    QList<std::pair<QLabel*, QString>> configured;

    SubviewManager<Model, QLabel> plain()
    {
        return SubviewManager<Model, QLabel>([this](const Model&) {
            ++made;
            return new QLabel(&host);
        });
    }

    void update(SubviewManager<Model, QLabel>& manager, const QList<Model>& models)
    {
        configured.clear();
        manager.update(models, [this](QLabel* view, const Model& model) {
            view->setText(model.title);
            configured.append({ view, model.title });
        });
    }
};

TEST(SubviewManager, KeepsOneViewPerModelAcrossUpdates)
{
    Host h;
    auto manager = h.plain();
    h.update(manager, { { 1, u"a"_s }, { 2, u"b"_s } });
    ASSERT_EQ(h.made, 2);
    QLabel* first = manager.views().at(1);
    QLabel* second = manager.views().at(2);

    // Same identifiers, new order and titles: no view made or removed.
    h.update(manager, { { 2, u"B"_s }, { 1, u"A"_s } });
    EXPECT_EQ(h.made, 2);
    EXPECT_EQ(manager.views().at(1), first);
    EXPECT_EQ(manager.views().at(2), second);
    EXPECT_EQ(h.configured, (QList<std::pair<QLabel*, QString>> { { second, u"B"_s }, { first, u"A"_s } }));
    EXPECT_EQ(first->text(), u"A"_s);

    // One new, one gone.
    h.update(manager, { { 1, u"A"_s }, { 3, u"c"_s } });
    EXPECT_EQ(h.made, 3);
    EXPECT_EQ(manager.views().size(), 2u);
    EXPECT_FALSE(manager.views().contains(2));
    EXPECT_EQ(h.host.findChildren<QLabel*>().size(), 2);

    h.update(manager, {});
    EXPECT_TRUE(manager.allViews().isEmpty());
    EXPECT_TRUE(h.host.findChildren<QLabel*>().isEmpty());
}

TEST(SubviewManager, ReusesSpareViewsLastInFirstOut)
{
    Host h;
    QList<QLabel*> frozen;
    QList<std::pair<QLabel*, int>> defrosted;
    SubviewManager<Model, QLabel> manager(
        2,
        [&](const Model&) {
            ++h.made;
            return new QLabel(&h.host);
        },
        [&](QLabel* view, const Model& model) {
            view->setParent(&h.host);
            defrosted.append({ view, model.id });
        },
        [&](QLabel* view) {
            EXPECT_EQ(view->parent(), nullptr);
            frozen.append(view);
        });
    h.update(manager, { { 1, {} }, { 2, {} }, { 3, {} } });
    ASSERT_EQ(h.made, 3);

    h.update(manager, {});
    ASSERT_EQ(frozen.size(), 3);
    // The pool keeps two of the three; the later-added comes out first.
    h.update(manager, { { 4, {} }, { 5, {} }, { 6, {} } });
    ASSERT_EQ(defrosted.size(), 2);
    EXPECT_EQ(defrosted[0], std::make_pair(frozen[1], 4));
    EXPECT_EQ(defrosted[1], std::make_pair(frozen[0], 5));
    EXPECT_EQ(h.made, 4);
}

TEST(SubviewManager, ReusingWithNoRoomMakesEveryView)
{
    Host h;
    int frozen = 0;
    int defrosted = 0;
    SubviewManager<Model, QLabel> manager(
        0,
        [&](const Model&) {
            ++h.made;
            return new QLabel(&h.host);
        },
        [&](QLabel*, const Model&) { ++defrosted; }, [&](QLabel*) { ++frozen; });
    h.update(manager, { { 1, {} } });
    h.update(manager, { { 2, {} } });
    EXPECT_EQ(h.made, 2);
    EXPECT_EQ(frozen, 1);
    EXPECT_EQ(defrosted, 0);
}

TEST(SubviewManager, CopiesShareThePool)
{
    Host h;
    SubviewManager<Model, QLabel> manager(
        1,
        [&](const Model&) {
            ++h.made;
            return new QLabel(&h.host);
        },
        [&](QLabel* view, const Model&) { view->setParent(&h.host); }, [](QLabel*) {});
    h.update(manager, { { 1, {} } });
    // The copy's leaving view goes to the pool that every copy draws from.
    auto copy = manager;
    h.update(copy, {});
    auto another = copy;
    h.update(another, { { 2, {} } });
    EXPECT_EQ(h.made, 1);
}

} // namespace
} // namespace vellumark
