/*
 * Drives a timeline window from opening a file to reading it back, using scratch folders and a
 * running event loop. Documents are built in memory or copied from test data, opened through a
 * TimelineDocumentController directly or by startApplication, and then worked through the window's
 * host, its commands or a header view. Layout, saving and closing can end on later turns, so
 * results are read after runUntil has seen the state they depend on. The tests of saved state
 * close the document, drop their reference and open the same path again before they compare.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/timeline/LeftPanelView.h>
#include <VellumarkApp/timeline/SectionHeaderView.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/InputBarViewController.h>
#include <VellumarkApp/window/TimelineNSViewController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <QvAppKitExtensions/declarative/ToolkitButtons.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// A year of events, one a week from 2010.
std::unique_ptr<TimelineDocument> weeklyDocument()
{
    QStringList titles;
    for (int i = 0; i < 52; ++i)
        titles.append(QStringLiteral("Week %1").arg(i + 1));
    return TimelineDocument::build([&titles](TimelineDocument::Mutation& m) {
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Counts in days from 4 January 2010: i = 0 gives that day, and i = 51 adds 357 days
            // and gives 27 December. The fit-all test names both dates, so a change here has to be
            // made there too.
            const DateValue day = m.doc().timeContext().add(7 * i, TimeUnit::day, DateValue(2010, 1, 4));
            // Start and end are the same value, so the event is a point in time. IDs count from 1
            // like the titles: "W1" is "Week 1".
            Event event = Event::make(
                DocumentElementID<Event>(QStringLiteral("W%1").arg(i + 1)), std::nullopt, day, day);
            event.title = RichText::fromMultilineString(titles[i]);
            m.addOrReplace(event);
        }
    });
}

// Opens the path and runs the event loop until the callback has delivered a document. An open that
// delivers null keeps the condition false, so it ends like a timeout, with a null result that
// callers assert on.
std::shared_ptr<TimelineNSDocument> openAndWait(TimelineDocumentController& controller, const QString& path)
{
    std::shared_ptr<TimelineNSDocument> opened;
    controller.openDocument(path, true, [&](std::shared_ptr<TimelineNSDocument> document, bool, const auto&) {
        opened = std::move(document);
    });
    if (!runUntil([&] { return opened != nullptr; }))
        return nullptr;
    return opened;
}

// Gives null when the document has no window or the window no timeline view. Otherwise it waits
// for the layout to be fully operational first, because callers go on to read positions, header
// views and the centre date.
TimelineView* shownTimeline(TimelineNSDocument& document)
{
    TimelineView* view = document.window() ? document.window()->timelineView() : nullptr;
    if (!view)
        return nullptr;
    runUntil([&] { return view->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational; });
    return view;
}

// Six hundred overlapping spans, a row each: far more rows than a window shows.
std::unique_ptr<TimelineDocument> tallDocument()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 600; ++i) {
            // Starts cycle through five days, 4 to 8 January, and each span lasts 40 days. The
            // latest start, 8 January, comes before the earliest end, 13 February, so all the
            // spans overlap and no two can share a row.
            const DateValue start = m.doc().timeContext().add(i % 5, TimeUnit::day, DateValue(2010, 1, 4));
            const DateValue end = m.doc().timeContext().add(40, TimeUnit::day, start);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("T%1").arg(i)), std::nullopt, start, end);
            event.title = RichText::fromMultilineString(QStringLiteral("Row %1").arg(i));
            // One tag for each event, from "tag 0" to "tag 6", so a tag index by event must hold
            // 600 entries.
            event.tags = { QStringLiteral("tag %1").arg(i % 7) };
            m.addOrReplace(event);
        }
    });
}

// A document opens to a window laid out before it is shown: when the window
// is visible the rows in view hold what a full pass gives them and the rest
// waits; the turns after finish it, and then every event is where a pass
// from scratch puts it.
TEST(TimelineWindow, OpensWithTheRowsInViewLaidOutBeforeItIsShown)
{
    const QString folder = makeScratchFolder(QStringLiteral("timeline-opening"));
    const QString path = writeDocument(QDir(folder).filePath(QStringLiteral("tall.vellumark")), *tallDocument());
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> opened;
    // Both flags are filled inside the callback because the state they describe lasts for that
    // turn. By the time runUntil returns, later turns may have laid out the waiting rows.
    bool shownLaidOut = false;
    bool restWaited = false;
    controller.openDocument(path, true, [&](std::shared_ptr<TimelineNSDocument> document, bool, const auto&) {
        opened = std::move(document);
        // The turn that showed the window, before any drawing.
        TimelineNSWindowController* window = opened ? opened->window() : nullptr;
        // Leaving early keeps both flags false, so a window that is missing or not yet visible
        // fails the expectations after the wait.
        if (!window || !window->isVisible())
            return;
        const TimelineView& view = *window->timelineView();
        const Layout& layout = *opened->ec().wholeLayout();
        const Rect visible = view.visibleBodyRect();
        // All parts must hold together: the view reports itself ready, no invalidation is pending,
        // and the rows across the visible height are current. The height must be above zero, since
        // a check over an empty range of rows would prove nothing.
        shownLaidOut = view.layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational
            && layout.layoutInvalidations().rawValue == 0 && visible.height() > 0
            && layout.rowsAreCurrent(visible.minY(), visible.maxY());
        // With 600 rows some must still be waiting here; if none were, opening would have paid for
        // the full layout before showing the window.
        restWaited = layout.hasDeferredRows();
    });
    ASSERT_TRUE(runUntil([&] { return opened != nullptr; }));
    EXPECT_TRUE(shownLaidOut);
    EXPECT_TRUE(restWaited) << "the rows out of view are laid out after the first drawing";

    Layout& live = *opened->ec().wholeLayout();
    // Waits for the deferred rows and for the pending release, so that the comparison below reads
    // a layout that has settled.
    ASSERT_TRUE(runUntil([&] { return !live.hasDeferredRows() && !live.hasPendingRelease(); }));
    // A second layout over the same document, given the live layout's time so that both place
    // dates on the same scale. It does its work in one pass, which leaves the deferred route as
    // the difference being tested.
    Layout full(live.documentPointer());
    full.setTime(live.time());
    full.performLayout();
    // Equal counts come first: the loop looks up the full layout's events in the live one, and
    // would not notice an extra event there by itself.
    ASSERT_EQ(live.positionedEventCount(), full.positionedEventCount());
    for (const PositionedEvent& event : full.allPositionedEvents()) {
        const PositionedEvent* seen = live.positionedEvents.find(event.positionableEvent.id);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->timeBounds, event.timeBounds);
        EXPECT_EQ(seen->trackTopY, event.trackTopY);
        // Compares whether a text frame exists, not its size or place.
        EXPECT_EQ(seen->textFrame.has_value(), event.textFrame.has_value());
    }
    EXPECT_EQ(live.contentRect(), full.contentRect());
    // The tags were indexed while reading; the window's index is that of
    // the document it shows.
    const std::shared_ptr<TagIndex> indexed = TagIndex::builtFrom(opened->ec().doc());
    EXPECT_EQ(opened->ec().tagIndex().tagsByEvent(), indexed->tagsByEvent());
    // Guards the comparison above, which two empty indexes would also pass.
    EXPECT_EQ(opened->ec().tagIndex().tagsByEvent().size(), 600);
    controller.closeDocument(opened, {});
}

// Start-up installs the symbol catalogue: a button naming a symbol draws it,
// whatever icon theme the desktop has.
TEST(TimelineWindow, StartUpLetsButtonsDrawTheirSymbols)
{
    // Takes away a catalogue that an earlier start-up in the same process may have installed. The
    // null icon on the next line then shows that the one drawn later comes from this start-up.
    setSymbolResolver({});
    ASSERT_TRUE(symbolIcon(QStringLiteral("paintbrush")).isNull());
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ {}, false });
    EXPECT_FALSE(symbolIcon(QStringLiteral("paintbrush")).isNull());
    // No path was given, but start-up may still have opened a document of its own; what is open
    // gets closed before the delegate goes.
    for (const std::shared_ptr<TimelineNSDocument>& document : delegate->documentController().documents())
        delegate->documentController().closeDocument(document, {});
}

// `vellumark a.vellumark`: the window shows the timeline; zoom and scroll
// through the window's host, save, close, reopen: the same zoom, the same
// day in the middle.
TEST(TimelineWindow, ZoomAndScrollAreSavedWithTheDocument)
{
    const QString folder = makeScratchFolder(QStringLiteral("timeline-window"));
    const QString path
        = writeDocument(QDir(folder).filePath(QStringLiteral("weeks.vellumark")), *weeklyDocument());
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window && window->isVisible());
    TimelineView* view = shownTimeline(*document);
    ASSERT_TRUE(view);
    EXPECT_EQ(window->docViewController()->timelineView(), view);
    EXPECT_GT(view->bodyView()->frame().width(), 0);

    EditingHost& host = *window->host();
    host.zoom(1.5, false);
    ASSERT_TRUE(runUntil([&] { return !view->needsLayout(); }));
    EXPECT_EQ(host.currentZoom(), 1.5);
    // Read after the zoom has been laid out, so that the shift measured below comes from the
    // scroll alone.
    const std::optional<DateValue> before = host.centerDate();
    ASSERT_TRUE(before);
    host.scroll({ ScrollRequest::XPlusOffset { 200 }, std::nullopt, false, false });
    ASSERT_TRUE(runUntil([&] { return !view->needsLayout(); }));
    const std::optional<DateValue> centre = host.centerDate();
    ASSERT_TRUE(centre);
    EXPECT_LT(*before, *centre);
    const double timeScale = document->ec().layout().time().timeScalePoints();
    // The host answers in dates, so both are turned back into layout points to compare with the
    // 200 asked for. The tolerance follows the time scale, because the same stretch of time covers
    // more points at a larger scale.
    EXPECT_NEAR(
        document->ec().layout().time().xForDate(*centre) - document->ec().layout().time().xForDate(*before),
        200, timeScale / 7);

    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // The close is sent once saving has ended, so the reopening further down reads a finished
    // file.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Drops the test's own hold on the closed document, so that what is checked next belongs to
    // the one opened again from the path.
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openAndWait(controller, path);
    ASSERT_TRUE(reopened);
    TimelineView* again = shownTimeline(*reopened);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->magnification(), 1.5);
    // Compared exactly, unlike the scroll distance: the date has to come back as the same value,
    // not merely a near one.
    EXPECT_EQ(reopened->window()->host()->centerDate(), centre);
}

// Sends the host three kinds of scale request in turn, a fixed number of points, the default and a
// fit to all events. The middle date is compared after the first; the others are judged by the
// scale reached and by the dates in view.
TEST(TimelineWindow, TimeScaleRequestsKeepTheMiddleDate)
{
    const QString folder = makeScratchFolder(QStringLiteral("timeline-scale"));
    const QString path
        = writeDocument(QDir(folder).filePath(QStringLiteral("weeks.vellumark")), *weeklyDocument());
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineView* view = shownTimeline(*document);
    ASSERT_TRUE(view);
    EditingHost& host = *document->window()->host();
    const std::optional<DateValue> middle = host.centerDate();
    ASSERT_TRUE(middle);

    host.setTimeScale({ TimeScaleRequest::Scale { 120 }, false });
    ASSERT_TRUE(runUntil([&] { return !view->needsLayout(); }));
    EXPECT_EQ(document->ec().layout().time().timeScalePoints(), 120);
    // The scale of 120 points is taken as 28 days, so a day is about 4.3 points wide and the
    // tolerance of one and a half days about 6.4 points.
    const double dayWidth = 120.0 / 28;
    // Both dates are placed with the new scale, so the difference is how far the middle moved in
    // points as they are now.
    EXPECT_NEAR(document->ec().layout().time().xForDate(*host.centerDate()),
        document->ec().layout().time().xForDate(*middle), dayWidth * 1.5);

    // The default scale is reached through an animation.
    host.setTimeScale({ TimeScaleRequest::Default {}, false });
    // Waits for the scale itself, since needsLayout can be false between two steps of an
    // animation. The comparison is exact, so a value just short of the default does not end the
    // wait.
    EXPECT_TRUE(runUntil(
        [&] { return document->ec().layout().time().timeScalePoints() == TimeLayout::zoomUnitPoints; }));

    // Fitting every event shows the year from the first week to the last,
    // the first icon whole just inside the left edge.
    host.setTimeScale({ TimeScaleRequest::FitAllEvents {}, false });
    ASSERT_TRUE(runUntil([&] { return !view->needsLayout(); }));
    const Rect visible = *host.documentViewport();
    const TimeLayout& time = document->ec().layout().time();
    // Strictly greater, so the first event may not start on the edge itself. The next check bounds
    // the gap to a twentieth of the width: in a viewport 1000 points wide, the event lies within
    // the first 50.
    EXPECT_GT(time.xForDate(DateValue(2010, 1, 4)), visible.minX());
    EXPECT_NEAR(time.xForDate(DateValue(2010, 1, 4)), visible.minX(), visible.width() * 0.05);
    // The start of the last week may pass the right edge by one point, which leaves room for
    // rounding.
    EXPECT_LE(time.xForDate(DateValue(2010, 12, 27)), visible.maxX() + 1);
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

// `vellumark left-headers.xml`: the left panel shows the section titles;
// expanding the collapsed subsection through its header is saved with the
// document.
TEST(TimelineWindow, LeftPanelHeaderExpandsASectionThatStaysExpanded)
{
    const QString folder = makeScratchFolder(QStringLiteral("timeline-left-headers"));
    const QString path = QDir(folder).filePath(QStringLiteral("left.vellumark"));
    // Works on a copy, because the test saves the document and the shared test data must stay as
    // it is.
    ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("timeline/left-headers.xml")), path));
    // QFile::copy carries the source's permissions over, so a copy of a read-only file could not
    // be saved without this.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    TimelineView* view = shownTimeline(*document);
    ASSERT_TRUE(view);
    const auto& headers = view->leftSectionHeadersView()->sectionHeaderViews();
    const DocumentElementID<Section> outer(QStringLiteral("S1"));
    const DocumentElementID<Section> inner(QStringLiteral("S2"));
    ASSERT_TRUE(headers.contains(outer) && headers.contains(inner));
    // A bare ampersand is not allowed in XML text, so this also shows that the title was unescaped
    // while reading.
    EXPECT_EQ(headers.value(outer)->section.title.string(), QStringLiteral("Work & play"));
    EXPECT_TRUE(headers.value(outer)->isTitleVisible());
    // The inner section starts collapsed; without this check the click below could pass with
    // nothing to expand.
    EXPECT_FALSE(headers.value(inner)->isTitleVisible());

    SectionHeaderView* collapsed = headers.value(inner);
    // Clicks two points inside the right edge at mid-height, the part of a collapsed header that
    // expands its section.
    collapsed->handleClick({ collapsed->bounds().maxX() - 2, collapsed->bounds().midY() });
    ASSERT_TRUE(runUntil([&] { return !view->needsLayout(); }));
    // Asks the document, not the view: the click has to change the section's stored state, or
    // there would be nothing to save.
    EXPECT_EQ(document->ec().doc().sections().lookup(inner)->state, Section::State::normal);

    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openAndWait(controller, path);
    ASSERT_TRUE(reopened);
    TimelineView* again = shownTimeline(*reopened);
    ASSERT_TRUE(again);
    // Checks the state read from the file and then the header built from it, since either could be
    // right without the other.
    EXPECT_EQ(reopened->ec().doc().sections().lookup(inner)->state, Section::State::normal);
    EXPECT_TRUE(again->leftSectionHeadersView()->sectionHeaderViews().value(inner)->isTitleVisible());
}

} // namespace
