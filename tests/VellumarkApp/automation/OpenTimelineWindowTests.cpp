/*
 * Tests the action that shows a document in a window and sets up what the window displays. Each
 * test performs it on one plan file, either closed or already open in a window, and then looks at
 * the window, its inspector and its layout. Several effects arrive after the answer, so those
 * checks wait with runUntil.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class OpenTimelineWindowTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    }

    // Adds the document to whatever the test passes, so each test names only the settings it is
    // about.
    ShortcutResponse open(QVariantMap parameters)
    {
        parameters.insert(QStringLiteral("document"), fileValue(plan));
        return perform(QStringLiteral("OpenTimelineWindow"), parameters);
    }

    QString plan;
};

TEST_F(OpenTimelineWindowTest, AClosedDocumentGetsOneWindowAndTheSameFile)
{
    const ShortcutResponse answer = open({});
    EXPECT_EQ(answer.code, 4);
    EXPECT_EQ(answer.outputs.value(QStringLiteral("document")), QVariant(fileValue(plan)));
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    ASSERT_TRUE(document && document->window());
    // A window keeps it open past the clean-up.
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
}

TEST_F(OpenTimelineWindowTest, AnOpenWindowIsReusedAndTheInspectorHiddenWhenLeftEmpty)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, plan);
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    // Shown first, so that the collapse seen later must come from the action, which was given no
    // inspector setting.
    window->setInspectorVisible(true);
    ASSERT_EQ(open({}).code, 4);
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(document->window(), window) << "no second window";
    EXPECT_TRUE(runUntil([&] { return window->isInspectorCollapsed(); }));
}

TEST_F(OpenTimelineWindowTest, AnEndBeforeTheStartKeepsTheZoomAndScrollsToTheStart)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, plan);
    ASSERT_TRUE(document);
    TimelineView& view = *document->window()->timelineView();
    // Read before the action, to compare with the scale afterwards.
    const double scale = document->ec().layout().time().timeScalePoints();
    ASSERT_EQ(open({ { QStringLiteral("visibleTimeRangeStart"), dateValue(2019, 6, 1) },
                  { QStringLiteral("visibleTimeRangeEnd"), dateValue(2019, 5, 1) } })
                  .code,
        4);
    const TimeLayout& time = document->ec().layout().time();
    // Waits for the layout to settle and for 1 June to lie within two points of the left edge of
    // the visible body, which leaves room for rounding in the scroll position.
    ASSERT_TRUE(runUntil([&] {
        return !view.needsLayout() && std::abs(time.xForDate(DateValue(2019, 6, 1)) - view.visibleBodyRect().minX()) < 2;
    }));
    // An exact comparison is right here: the zoom must not be worked out again from a range that
    // ends before it starts.
    EXPECT_EQ(time.timeScalePoints(), scale);
}

TEST_F(OpenTimelineWindowTest, WeekSwitchesToTheBuiltInWeekIndex)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, plan);
    ASSERT_TRUE(document);
    ASSERT_EQ(open({ { QStringLiteral("timeUnit"), qlonglong(4) } }).code, 4);
    // Time unit 4 selects the index by its built-in identifier, not by a name shown to people.
    EXPECT_TRUE(runUntil([&] { return document->ec().layout().time().config().id.rawValue() == u"#week"; }));
}

TEST_F(OpenTimelineWindowTest, AnEmptyTimeUnitKeepsTheIndex)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, plan);
    ASSERT_TRUE(document);
    const QString before = document->ec().layout().time().config().id.rawValue();
    // The inspector setting gives the test something to wait for. Once the inspector shows, the
    // action has taken effect, and an unchanged index means more than it would right after the
    // answer.
    ASSERT_EQ(open({ { QStringLiteral("isInspectorVisible"), true } }).code, 4);
    ASSERT_TRUE(runUntil([&] { return !document->window()->isInspectorCollapsed(); }));
    EXPECT_EQ(document->ec().layout().time().config().id.rawValue(), before);
}

} // namespace
