#include <QvAppKitExtensions/scrolling/ScrollView.h>
#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/CaseNames.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A window holding views nested through a magnified, scrolled scroll view and
// views with scaled bounds and negative bounds origins:
//   root (10, 20, 400, 300) in the window
//     scroll (5.5, 7.25, 200, 150), magnification 2, scrolled to (30.5, -12.25)
//       doc (-50, -40, 1000, 800)
//         a (100.25, 60.5, 80, 40), bounds (-10, -5, 40, 20): scale 2
//           b (3, 4, 10, 10)
//     side (300, 0, 100, 100), bounds (-20, -20, 50, 50): scale 2
struct NestedViews {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CocoaView* root = new CocoaView({ 10, 20, 400, 300 }, window.get());
    ScrollView* scroll = new ScrollView({ 5.5, 7.25, 200, 150 }, root);
    CocoaView* doc = new CocoaView({ -50, -40, 1000, 800 });
    CocoaView* a = nullptr;
    CocoaView* b = nullptr;
    CocoaView* side = new CocoaView({ 300, 0, 100, 100 }, root);

    NestedViews()
    {
        window->resize(800, 600);
        scroll->setDocumentView(doc);
        scroll->setMagnification(2);
        scroll->contentView()->scrollToPoint({ 30.5, -12.25 });
        a = new CocoaView({ 100.25, 60.5, 80, 40 }, doc);
        a->setBounds({ -10, -5, 40, 20 });
        b = new CocoaView({ 3, 4, 10, 10 }, a);
        side->setBounds({ -20, -20, 50, 50 });
        window->show();
    }

    CocoaView* view(const std::string& name) const
    {
        if (name == "root")
            return root;
        if (name == "clip")
            return scroll->contentView();
        if (name == "doc")
            return doc;
        if (name == "a")
            return a;
        if (name == "b")
            return b;
        if (name == "side")
            return side;
        return nullptr; // the window
    }
};

void expectNear(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectNear(const Rect& actual, const Rect& expected)
{
    expectNear(actual.origin, expected.origin);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

struct PointCase {
    std::string name;
    std::string from;
    std::string to;
    Point point;
    Point expected;
};

void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointConversion : public ::testing::TestWithParam<PointCase> { };

TEST_P(PointConversion, MapsBothWays)
{
    const PointCase& c = GetParam();
    NestedViews views;
    CocoaView* from = views.view(c.from);
    CocoaView* to = views.view(c.to);
    expectNear(from->convertTo(c.point, to), c.expected);
    expectNear(from->convertFrom(c.expected, to), c.point);
    if (to) {
        expectNear(to->convertFrom(c.point, from), c.expected);
        expectNear(to->convertTo(c.expected, from), c.point);
    }
}

INSTANTIATE_TEST_SUITE_P(NestedScaledScrolled, PointConversion,
    ::testing::Values(PointCase { "b origin to window", "b", "window", { 0, 0 }, { 107, 128.75 } },
        PointCase { "b far corner to window", "b", "window", { 10, 10 }, { 147, 168.75 } },
        PointCase { "a negative bounds origin to window", "a", "window", { -10, -5 }, { 55, 92.75 } },
        PointCase { "clip scroll origin to window", "clip", "window", { 30.5, -12.25 }, { 15.5, 27.25 } },
        PointCase { "doc origin scrolled out to window", "doc", "window", { 0, 0 }, { -145.5, -28.25 } },
        PointCase { "doc into b", "doc", "b", { 130, 80 }, { 1.875, 0.75 } },
        PointCase { "a origin into b", "a", "b", { 0, 0 }, { -3, -4 } },
        PointCase { "b across the scroll view into side", "b", "side", { 5, 5 }, { -111.5, 44.375 } },
        PointCase { "side into scaled a", "side", "a", { 0, 0 }, { 63.75, -13.1875 } }),
    test::PrintedName {});

struct RectCase {
    std::string name;
    std::string from;
    std::string to;
    Rect rect;
    Rect expected;
};

void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectConversion : public ::testing::TestWithParam<RectCase> { };

TEST_P(RectConversion, MapsBothWays)
{
    const RectCase& c = GetParam();
    NestedViews views;
    CocoaView* from = views.view(c.from);
    CocoaView* to = views.view(c.to);
    expectNear(from->convertTo(c.rect, to), c.expected);
    expectNear(from->convertFrom(c.expected, to), c.rect.standardized());
}

INSTANTIATE_TEST_SUITE_P(NestedScaledScrolled, RectConversion,
    ::testing::Values(
        RectCase { "b bounds to window", "b", "window", { 0, 0, 10, 10 }, { 107, 128.75, 40, 40 } },
        RectCase {
            "a bounds to doc is its frame", "a", "doc", { -10, -5, 40, 20 }, { 100.25, 60.5, 80, 40 } },
        RectCase { "doc into b", "doc", "b", { 130, 80, 4, 2 }, { 1.875, 0.75, 2, 1 } },
        RectCase { "side to window", "side", "window", { 0, 0, 10, 10 }, { 350, 60, 20, 20 } },
        RectCase { "unstandardised rect", "b", "window", { 10, 10, -10, -10 }, { 107, 128.75, 40, 40 } }),
    test::PrintedName {});

TEST(CocoaViewGeometry, WidgetsCoverTheirFramesInTheWindow)
{
    NestedViews views;
    // b covers window x 107..147, y 128.75..168.75; a covers 55..215, 92.75..172.75.
    EXPECT_EQ(views.window->childAt(QPoint(108, 130)), views.b);
    EXPECT_EQ(views.window->childAt(QPoint(146, 168)), views.b);
    EXPECT_EQ(views.window->childAt(QPoint(150, 130)), views.a);
    EXPECT_EQ(views.b->mapTo(views.window.get(), QPoint(0, 0)), QPoint(107, 128));
    EXPECT_EQ(views.b->size(), QSize(40, 41));
}

TEST(CocoaViewGeometry, ScreenCoordinatesAreTheWindowsMoved)
{
    NestedViews views;
    const Point windowOrigin = Point::from(QPointF(views.window->mapToGlobal(QPoint(0, 0))));
    expectNear(views.b->convertToScreen({ 0, 0 }), windowOrigin + Point { 107, 128.75 });
    expectNear(views.side->convertFromScreen(windowOrigin + Point { 350, 60 }), { 0, 0 });
}

TEST(CocoaViewGeometry, HitTestingUsesTheExactGeometry)
{
    NestedViews views;
    // In the doc, b covers x 126.25..146.25 and y 78.5..98.5.
    EXPECT_EQ(views.doc->hitTest(Point { -50 + 126.3, -40 + 78.6 }), views.b);
    EXPECT_EQ(views.doc->hitTest(Point { -50 + 126.2, -40 + 78.6 }), views.a);
    EXPECT_EQ(views.doc->hitTest(Point { -50 + 5000, 0 }), nullptr);
    views.b->hide();
    EXPECT_EQ(views.doc->hitTest(Point { -50 + 126.3, -40 + 78.6 }), views.a);
}

TEST(CocoaViewGeometry, ScrollingMovesTheDocumentAndItsViewsByFractions)
{
    NestedViews views;
    ClipView* clip = views.scroll->contentView();
    int boundsChanges = 0;
    QObject::connect(clip, &CocoaView::boundsDidChange, [&] { ++boundsChanges; });

    clip->scrollToPoint({ 30.75, -12 });

    EXPECT_EQ(boundsChanges, 1);
    // Half a pixel left and down in the window at magnification 2.
    expectNear(views.b->convertTo(Point { 0, 0 }, nullptr), { 106.5, 128.25 });
    EXPECT_EQ(views.b->mapTo(views.window.get(), QPoint(0, 0)), QPoint(106, 128));
    EXPECT_EQ(views.window->childAt(QPoint(106, 128)), views.b);
}

TEST(CocoaViewGeometry, ScrollingStaysWithinTheDocument)
{
    NestedViews views;
    ClipView* clip = views.scroll->contentView();
    // The visible area is 100 x 75 document points at magnification 2.
    clip->scrollToPoint({ 5000, -5000 });
    EXPECT_EQ(clip->bounds().origin, (Point { 850, -40 }));
    expectNear(clip->documentVisibleRect(), { 900, 0, 100, 75 });

    views.scroll->setMagnification(0.5);
    EXPECT_EQ(clip->bounds().size, (Size { 400, 300 }));
    EXPECT_EQ(clip->bounds().origin, (Point { 550, -40 }));
}

TEST(CocoaViewGeometry, ResizingKeepsTheScale)
{
    NestedViews views;
    views.a->setFrameSize({ 160, 10 });
    EXPECT_EQ(views.a->bounds(), (Rect { -10, -5, 80, 5 }));
    EXPECT_DOUBLE_EQ(views.a->magnification(), 2);
}

TEST(CocoaViewGeometry, RootViewFollowsItsWidget)
{
    QWidget window;
    auto* root = new CocoaView({ 0, 0, 100, 50 }, &window);
    root->setBounds({ 0, 0, 50, 25 });
    // Qt reports geometry changes of widgets not yet shown only when they show.
    window.show();
    root->setGeometry(10, 20, 300, 100);
    EXPECT_EQ(root->frame(), (Rect { 10, 20, 300, 100 }));
    EXPECT_EQ(root->bounds(), (Rect { 0, 0, 150, 50 }));
}

TEST(CocoaViewGeometry, FrameAndBoundsTogether)
{
    CocoaView view;
    view.setFrameAndBounds({ 10, 20, 30, 40 }, 5);
    EXPECT_EQ(view.frame(), (Rect { 10, 20, 30, 40 }));
    EXPECT_EQ(view.bounds(), (Rect { 10, 5, 30, 40 }));
    EXPECT_TRUE(view.needsLayout());
    view.setFrameAndBounds({ 1, 2, 3, 4 });
    EXPECT_EQ(view.bounds(), (Rect { 1, 2, 3, 4 }));
}

TEST(CocoaViewState, NewViewIsFlippedAndNotOpaque)
{
    CocoaView view;
    EXPECT_TRUE(view.isFlipped());
    EXPECT_FALSE(view.isOpaque());
    view.setOpaque(true);
    EXPECT_TRUE(view.isOpaque());
}

class RecordingView : public CocoaView {
public:
    RecordingView(std::vector<std::string>& log, std::string name, QWidget* parent = nullptr)
        : CocoaView({ 0, 0, 10, 10 }, parent)
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    std::function<void()> onLayout;

protected:
    void layoutView() override
    {
        m_log.push_back(m_name);
        if (onLayout)
            onLayout();
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(CocoaViewLayout, FlagsAreCoalescedIntoOnePassSuperviewsFirst)
{
    std::vector<std::string> log;
    RecordingView parent(log, "parent");
    auto* child = new RecordingView(log, "child", &parent);
    auto* grandchild = new RecordingView(log, "grandchild", child);

    grandchild->setNeedsLayout();
    child->setNeedsLayout();
    parent.setNeedsLayout();
    child->setNeedsLayout();
    EXPECT_TRUE(log.empty());

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "parent", "child", "grandchild" }));
    EXPECT_FALSE(child->needsLayout());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.size(), 3u);
}

TEST(CocoaViewLayout, ViewsFlaggedDuringThePassAreLaidOutInIt)
{
    std::vector<std::string> log;
    RecordingView parent(log, "parent");
    auto* child = new RecordingView(log, "child", &parent);
    parent.onLayout = [&] { child->setNeedsLayout(); };
    parent.setNeedsLayout();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "parent", "child" }));
}

TEST(CocoaViewLayout, SubtreeLaidOutOnRequestAndNotAgain)
{
    std::vector<std::string> log;
    RecordingView parent(log, "parent");
    auto* child = new RecordingView(log, "child", &parent);
    child->setNeedsLayout();
    parent.layoutSubtreeIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "child" }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.size(), 1u);
}

TEST(CocoaViewLayout, DeletedFlaggedViewIsSkipped)
{
    std::vector<std::string> log;
    auto* view = new RecordingView(log, "gone");
    view->setNeedsLayout();
    delete view;
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
}

TEST(CocoaViewHierarchy, SubviewsFollowReparenting)
{
    CocoaView first({ 0, 0, 100, 100 });
    CocoaView second({ 0, 0, 100, 100 });
    second.setBounds({ 0, 0, 50, 50 });
    auto* view = new CocoaView({ 10, 10, 10, 10 }, &first);
    EXPECT_EQ(view->superview(), &first);
    second.addSubview(view);
    EXPECT_EQ(first.subviews(), QList<CocoaView*> {});
    EXPECT_EQ(second.subviews(), QList<CocoaView*> { view });
    // Placed by its new superview's scale.
    EXPECT_EQ(view->geometry(), QRect(20, 20, 20, 20));
    view->removeFromSuperview();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(second.subviews().isEmpty());
    delete view;
}

} // namespace
} // namespace vellumark
