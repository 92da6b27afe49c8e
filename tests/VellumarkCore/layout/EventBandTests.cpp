/*
 * Runs one band query two ways over the same laid-out nested fixture and expects equal lists of
 * event ids. Each case derives its band from the finished layout, so the rectangles follow the
 * fixture's geometry instead of fixed coordinates.
 */
#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/layout/hittest/EventBand.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

struct BandCase {
    const char* name;
    // The band, from the laid-out layout.
    std::function<Rect(const Layout&)> band;
};

// The id must name an event the layout has placed, since the lookup result is dereferenced
// unchecked.
Rect boundsOf(const Layout& layout, const char* id)
{
    return layout.positionedEvent(EventID(QString::fromUtf8(id)))->intersectionBounds();
}

class EventBand : public ::testing::TestWithParam<BandCase> { };

// The band finds what the layout's copying query finds, in the same order.
TEST_P(EventBand, FindsWhatTheLayoutQueryFinds)
{
    const std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    const Rect band = GetParam().band(*layout);
    QList<EventID> expected;
    for (const PositionedEvent& event : layout->positionedEventsIntersecting(band))
        expected.append(event.positionableEvent.id);
    // List equality also fails on a missing, extra or repeated id.
    EXPECT_EQ(eventsInBand(layout->positionedEvents, band), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventBand,
    ::testing::Values(BandCase { "whole_content", [](const Layout& l) { return l.contentRect(); } },
        BandCase { "one_event", [](const Layout& l) { return boundsOf(l, "e4").insetBy(2, 2); } },
        BandCase { "touching_an_events_right_edge",
            [](const Layout& l) {
                const Rect b = boundsOf(l, "e2");
                // Shares only an edge with e2: bounds from x 100 to 140 give a band from 140 to
                // 150. Whether touching counts is left to the layout's query.
                return Rect(b.maxX(), b.minY(), 10, b.height());
            } },
        BandCase { "zero_width_inside_an_event",
            [](const Layout& l) {
                const Rect b = boundsOf(l, "e4");
                return Rect(b.midX(), b.minY(), 0, b.height());
            } },
        BandCase { "left_of_everything",
            [](const Layout& l) {
                const Rect c = l.contentRect();
                // Ends 40 short of the content: a left edge at 0 gives -50 to -40.
                return Rect(c.minX() - 50, c.minY(), 10, c.height());
            } },
        BandCase { "below_everything",
            [](const Layout& l) {
                const Rect c = l.contentRect();
                return Rect(c.minX(), c.maxY() + 10, c.width(), 10);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark::test
