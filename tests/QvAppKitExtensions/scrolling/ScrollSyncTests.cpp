#include <QvAppKitExtensions/scrolling/ScrollSync.h>
#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QScrollBar>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Scroll views of 100 x 100 over 1000 x 1000 documents, each counting the
// bounds changes of its clip view.
class ScrollGroup : public ::testing::Test {
protected:
    ScrollView* make()
    {
        auto* scrollView = new ScrollView({ 0, 0, 100, 100 }, &window);
        scrollView->setDocumentView(new CocoaView({ 0, 0, 1000, 1000 }));
        QObject::connect(scrollView->contentView(), &CocoaView::boundsDidChange,
            [this, scrollView] { ++moves[scrollView]; });
        return scrollView;
    }
    static Point origin(const ScrollView* scrollView) { return scrollView->contentView()->bounds().origin; }
    static void scroll(ScrollView* scrollView, Point to) { scrollView->contentView()->scrollToPoint(to); }

    QWidget window;
    std::map<ScrollView*, int> moves;
};

TEST_F(ScrollGroup, VerticalCopiesOnlyYBothWays)
{
    ScrollView* first = make();
    ScrollView* second = make();
    scroll(second, { 40, 0 });
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { first, second });
    sync.setActive(true);

    scroll(first, { 70, 250 });
    EXPECT_EQ(origin(second), (Point { 40, 250 }));

    scroll(second, { 40, 300 });
    EXPECT_EQ(origin(first), (Point { 70, 300 }));
}

TEST_F(ScrollGroup, HorizontalCopiesOnlyX)
{
    ScrollView* first = make();
    ScrollView* second = make();
    scroll(second, { 0, 40 });
    ScrollSync sync(ScrollSync::SyncAxis::horizontal, { first, second });
    sync.setActive(true);

    scroll(first, { 250, 70 });
    EXPECT_EQ(origin(second), (Point { 250, 40 }));
}

TEST_F(ScrollGroup, ThreeViewsEachMoveOnceWithoutFeedback)
{
    ScrollView* a = make();
    ScrollView* b = make();
    ScrollView* c = make();
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { a, b, c });
    sync.setActive(true);
    moves.clear();

    scroll(b, { 0, 123.5 });

    EXPECT_EQ(moves[a], 1);
    EXPECT_EQ(moves[b], 1);
    EXPECT_EQ(moves[c], 1);
    EXPECT_EQ(origin(a).y, 123.5);
    EXPECT_EQ(origin(c).y, 123.5);
}

TEST_F(ScrollGroup, InactiveGroupMovesNothing)
{
    ScrollView* first = make();
    ScrollView* second = make();
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { first, second });

    scroll(first, { 0, 250 });
    EXPECT_EQ(origin(second).y, 0);

    sync.setActive(true);
    sync.setActive(false);
    scroll(first, { 0, 260 });
    EXPECT_EQ(origin(second).y, 0);
}

TEST_F(ScrollGroup, ActivatingTwiceObservesOnce)
{
    ScrollView* first = make();
    ScrollView* second = make();
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { first, second });
    sync.setActive(true);
    sync.setActive(true);
    moves.clear();

    scroll(first, { 0, 250 });
    EXPECT_EQ(moves[second], 1);
    // Once stopped, no second registration is left behind.
    sync.setActive(false);
    scroll(first, { 0, 260 });
    EXPECT_EQ(origin(second).y, 250);
}

TEST_F(ScrollGroup, SyncFromAnOutsideViewMovesTheWholeGroup)
{
    ScrollView* first = make();
    ScrollView* second = make();
    ScrollView* outside = make();
    scroll(outside, { 0, 400 });
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { first, second });

    sync.sync(outside);
    EXPECT_EQ(origin(first).y, 400);
    EXPECT_EQ(origin(second).y, 400);
}

TEST_F(ScrollGroup, EmptyGroupDoesNothing)
{
    ScrollView* view = make();
    {
        ScrollSync sync(ScrollSync::SyncAxis::horizontal, {});
        sync.setActive(true);
        sync.sync(view);
    }
    EXPECT_EQ(origin(view), (Point { 0, 0 }));
}

TEST_F(ScrollGroup, ReleasedGroupNoLongerFollows)
{
    ScrollView* first = make();
    ScrollView* second = make();
    auto sync
        = std::make_unique<ScrollSync>(ScrollSync::SyncAxis::vertical, QList<ScrollView*> { first, second });
    sync->setActive(true);
    sync.reset();

    scroll(first, { 0, 250 });
    EXPECT_EQ(origin(second).y, 0);
}

TEST_F(ScrollGroup, DeletedMemberDropsOut)
{
    ScrollView* first = make();
    ScrollView* second = make();
    ScrollView* third = make();
    ScrollSync sync(ScrollSync::SyncAxis::vertical, { first, second, third });
    sync.setActive(true);
    moves.erase(second);
    delete second;

    scroll(first, { 0, 250 });
    EXPECT_EQ(origin(third).y, 250);
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(ScrollView, ScrollBarsFollowAndDriveTheClipView)
{
    QWidget window;
    auto* scroll = new ScrollView({ 0, 0, 200, 100 }, &window);
    scroll->setDocumentView(new CocoaView({ 0, -50, 1000, 600 }));
    scroll->setHasVerticalScroller(true);
    QScrollBar* bar = scroll->verticalScroller();
    ASSERT_NE(bar, nullptr);
    const double strip = bar->width();
    ClipView* clip = scroll->contentView();
    EXPECT_EQ(clip->frame(), (Rect { 0, 0, 200 - strip, 100 }));
    EXPECT_EQ(bar->maximum(), 500);

    clip->scrollToPoint({ 0, 150 });
    EXPECT_EQ(bar->value(), 200);
    bar->setValue(300);
    EXPECT_EQ(clip->bounds().origin.y, 250);

    scroll->setMagnification(2);
    EXPECT_EQ(bar->maximum(), 1100);
    EXPECT_EQ(bar->value(), 600);

    // A taller document widens the range at once.
    scroll->documentView()->setFrameSize({ 1000, 800 });
    EXPECT_EQ(bar->maximum(), 1500);
}

} // namespace
} // namespace vellumark
