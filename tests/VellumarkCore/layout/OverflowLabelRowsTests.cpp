#include "VellumarkCore/layouttext/TextTestSupport.h"

#include <VellumarkCore/layout/pass/OverflowLabelRows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A label of two lines anchored at xguide whose first band was too low to
// hold a line: it waits for rows below the content.
std::shared_ptr<Framesetter> pendingLabel(double xguide)
{
    const std::vector<RichText> lines { richText(QStringLiteral("Label title")),
        richText(QStringLiteral("1 Jan")) };
    return std::make_shared<Framesetter>(lines, Framesetter::XAlignment::min,
        DocumentElementID<Event>(QString::number(xguide)), Framesetter::Options {}, xguide,
        Framesetter::Rect { 30, 32, xguide, xguide + 400 });
}

// Drops the finished framesetters and unions their frames, as the layout does.
void applyFinished(PendingLabelFramesetters& pending, Rect& contentUnion)
{
    pending.removeIf([&](const std::shared_ptr<Framesetter>& framesetter) {
        if (!framesetter->complete())
            return false;
        if (framesetter->textFrame())
            contentUnion = contentUnion.unionWith(framesetter->textFrame()->frame);
        return true;
    });
}

struct Metrics {
    const char* name;
    double eventSpanHeight;
    double pointsBetweenTracks;
};

class OverflowLabelRows : public ::testing::TestWithParam<Metrics> { };

TEST_P(OverflowLabelRows, EndsForAnyMetrics)
{
    PendingLabelFramesetters pending { pendingLabel(10), pendingLabel(10), pendingLabel(200) };
    Rect content(0, 0, 400, 40);
    const int cycles = placeOverflowLabelRows(
        pending, content, GetParam().eventSpanHeight, GetParam().pointsBetweenTracks, applyFinished);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_LE(cycles, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverflowLabelRows,
    ::testing::Values(Metrics { "standard", 38, 6.5 }, Metrics { "zero_height_negative_gap", 0, -50 },
        Metrics { "negative_height", -38, 0 }, Metrics { "nan_metrics", nan, nan },
        Metrics { "infinite_metrics", inf, -inf }, Metrics { "tiny_height", 1e-300, 0 }),
    [](const ::testing::TestParamInfo<Metrics>& info) { return std::string(info.param.name); });

TEST(OverflowLabelRowsPlacement, WaitingLinesArePlacedBelowTheContent)
{
    PendingLabelFramesetters pending { pendingLabel(10), pendingLabel(300) };
    const PendingLabelFramesetters labels = pending;
    Rect content(0, 0, 400, 40);
    placeOverflowLabelRows(pending, content, 38, 6.5, applyFinished);
    for (const std::shared_ptr<Framesetter>& label : labels) {
        ASSERT_TRUE(label->textFrame());
        EXPECT_EQ(label->linesCompleted(), 2);
        EXPECT_GT(label->textFrame()->frame.maxY(), 40.0);
    }
    EXPECT_GT(content.maxY(), 40.0);
}

// Labels at the same x take the row in the order of the list (the row's
// order), whatever their identifiers: the first places its waiting line, the
// second would overlap it and ends with the line it has.
TEST(OverflowLabelRowsPlacement, EqualLabelsTakeRowsInListOrder)
{
    for (const bool reversed : { false, true }) {
        const std::shared_ptr<Framesetter> a = pendingLabel(10);
        const std::shared_ptr<Framesetter> b = pendingLabel(10);
        PendingLabelFramesetters pending
            = reversed ? PendingLabelFramesetters { b, a } : PendingLabelFramesetters { a, b };
        const PendingLabelFramesetters order = pending;
        Rect content(0, 0, 400, 40);
        placeOverflowLabelRows(pending, content, 38, 6.5, applyFinished);
        ASSERT_TRUE(order[0]->textFrame() && order[1]->textFrame());
        EXPECT_EQ(order[0]->linesCompleted(), 2) << "reversed " << reversed;
        EXPECT_EQ(order[1]->linesCompleted(), 1) << "reversed " << reversed;
    }
}

TEST(OverflowLabelRowsPlacement, EndsEvenWhenFinishedLabelsAreNotTakenOut)
{
    PendingLabelFramesetters pending { pendingLabel(10) };
    Rect content(0, 0, 400, 40);
    const int cycles
        = placeOverflowLabelRows(pending, content, 38, 6.5, [](PendingLabelFramesetters&, Rect&) {});
    EXPECT_LT(cycles, 100);
    EXPECT_TRUE(pending.first()->complete());
}

} // namespace
} // namespace vellumark::test
