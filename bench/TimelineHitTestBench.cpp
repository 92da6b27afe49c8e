// Hit testing a point of the timeline view over a 10,000-event document in
// a 1600-point-wide window, and recycling the across-top header views while
// scrolling down through 1,000 sections (views made once warm are counted:
// the goal is none).
#include <VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/RealisticDocuments.h"

#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

namespace {

// Owns a shown window with the view inside it. The view is a raw pointer because its Qt parent,
// the window, deletes it. Members are destroyed in reverse order, so the window and its view go
// before the menus the view was given.
struct HostedView {
    ContextMenuManager menus;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TimelineView* view = nullptr;

    explicit HostedView(std::shared_ptr<EditingContext> ec)
    {
        window->resize(1600, 1000);
        view = new TimelineView(std::move(ec), menus);
        // Parented before the window is shown, so that show() brings up the view with it; a child
        // added to a visible window stays hidden until it is shown itself.
        view->setParent(window.get());
        view->setGeometry(0, 0, 1600, 1000);
        window->show();
        view->setPendingRestorableState({});
        settle();
    }

    // Handles the events already queued first, then lays out what they leave to be done, so the
    // caller goes on with a view that has caught up.
    void settle() const
    {
        QCoreApplication::processEvents();
        view->layoutSubtreeIfNeeded();
    }
};

void BM_TimelineMouseHit(benchmark::State& state)
{
    auto router = std::make_shared<ChangeRouter>();
    HostedView hosted(EditingContext::forDocument(
        std::shared_ptr<TimelineDocument>(realisticdocuments::realisticDocument(10000, router))));
    // A grid of points over the whole window, visited in turn.
    std::vector<Point> points;
    // 27 rows (y from 5 to 967) of 31 columns (x from 5 to 1595) make 837 points, all inside the
    // 1600 by 1000 view.
    for (int y = 5; y < 1000; y += 37) {
        for (int x = 5; x < 1600; x += 53)
            points.push_back({ double(x), double(y) });
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hosted.view->mouseHit(points[i]));
        // Wraps after the last point, so the index stays valid for any number of iterations.
        i = (i + 1) % points.size();
    }
}

std::shared_ptr<EditingContext> thousandSections()
{
    return EditingContext::building(true, [] {
        TimelineDocument::BuilderElements elements;
        for (int i = 0; i < 1000; ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i + 1));
            section.title = RichText::fromString(QStringLiteral("Section %1").arg(i + 1));
            elements.append({ section });
            // For i = 13 this is 1 February 2003, in S14. The two remainders repeat together after
            // 60 sections, so the events share 60 distinct days.
            const DateValue day(2000 + i % 5, 1 + i % 12, 1);
            elements.append({ Event::make(
                DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)), section.id, day, day) });
        }
        return elements;
    });
}

void BM_TimelineHeaderRecyclingScroll(benchmark::State& state)
{
    HostedView hosted(thousandSections());
    TimelineView& view = *hosted.view;
    AcrossTopSectionHeadersOverlay* overlay = view.aboveSectionHeadersView();
    const double height = view.ec()->wholeLayout()->contentRect().height();
    const double step = 120;
    double y = 0;
    const auto scroll = [&] {
        // With a height of 30,000, y climbs to 28,920; the next step, 29,040, passes 29,000 and
        // goes back to 0. Below a height of 1,120, y would stay at 0.
        y += step;
        if (y > height - 1000)
            y = 0;
        view.scrollTo(view.targetPosition().x, y, false);
        hosted.settle();
    };
    // Warm: one pass down the whole document.
    for (double warm = 0; warm < height; warm += step)
        scroll();
    // Read after the warm pass, which has enough steps to get down the document and wrap to the
    // top, so that views made on the way are left out of the timed loop's count.
    const int warmViews = overlay->createdHeaderViewCount();
    for (auto _ : state)
        scroll();
    state.counters["viewsMadeOnceWarm"] = overlay->createdHeaderViewCount() - warmViews;
    state.counters["headerViews"] = warmViews;
}

} // namespace

BENCHMARK(BM_TimelineMouseHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimelineHeaderRecyclingScroll)->Unit(benchmark::kMillisecond);
