#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkCore/clipboard/ClipboardManager.h>
#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/CopyPasteDupeActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <gtest/gtest.h>

#include <optional>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Three hundred overlapping spans of 2010, a row each: far more rows than a
// window shows.
std::unique_ptr<TimelineDocument> tallDocument()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 300; ++i) {
            const DateValue start = m.doc().timeContext().add(i % 5, TimeUnit::day, DateValue(2010, 1, 4));
            const DateValue end = m.doc().timeContext().add(40, TimeUnit::day, start);
            Event event = Event::make(
                DocumentElementID<Event>(QStringLiteral("T%1").arg(i)), std::nullopt, start, end);
            event.title = RichText::fromMultilineString(QStringLiteral("Row %1").arg(i));
            m.addOrReplace(event);
        }
    });
}

// Events pasted out of view (their dates years to the left) are revealed: the
// topmost of them, at the top of the view, is found among the rows laid out
// for the view, so the paste's turn leaves the hundreds of rows below to the
// turns after it, as any paste that shows where it lands does.
TEST(PasteReveal, FindsTheTopmostPastedEventWithoutLayingOutTheRowsOutOfView)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *tallDocument(), QStringLiteral("paste-reveal"));
    ASSERT_TRUE(document);
    TimelineNSViewController& vc = *document->window()->docViewController();
    TimelineView& view = *vc.timelineView();
    EditingContext& ec = document->ec();
    Layout& layout = *ec.wholeLayout();
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout() && !layout.hasDeferredRows(); }));

    ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    Selection all;
    for (const Event& event : ec.doc().events())
        all.selectedItems.insert(Selection::SelectedItem::event(event.id));
    ec.setSel(all);
    CopyPasteDupeActions(document->editingContext(), vc.host()).copy();
    vc.scroll(
        { ScrollRequest::DateToCenter { DateValue(2030, 1, 1) }, 0.0 + view.effectiveTimeIndexHeight() });
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));

    ASSERT_TRUE(CopyPasteDupeActions(document->editingContext(), vc.host()).paste(std::nullopt));
    EXPECT_TRUE(layout.hasDeferredRows()) << "the reveal laid out every row";

    // The topmost (then leftmost) pasted event comes into view.
    std::optional<PositionedEvent> topmost;
    ASSERT_TRUE(runUntil([&] { return !layout.hasDeferredRows() && !view.needsLayout(); }));
    for (const Selection::SelectedItem& item : ec.sel().selectedItems) {
        const std::optional<PositionedEvent> event = layout.positionedEvent(*item.eventID());
        ASSERT_TRUE(event);
        if (!topmost || event->timeBounds.minY() < topmost->timeBounds.minY()
            || (event->timeBounds.minY() == topmost->timeBounds.minY()
                && event->timeBounds.minX() < topmost->timeBounds.minX()))
            topmost = event;
    }
    ASSERT_TRUE(topmost);
    const Point start { topmost->timeBounds.minX() + 1, topmost->timeBounds.minY() + 1 };
    EXPECT_TRUE(runUntil([&] { return view.visibleBodyRect().contains(start); }));
}

} // namespace VELLUMARK_FILE_SCOPE
