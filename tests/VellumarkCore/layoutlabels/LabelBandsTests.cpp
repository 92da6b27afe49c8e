#include <VellumarkCore/layout/labels/LabelBands.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Band {
    double minX;
    double maxX;
    int owner;
};

// The plain walk over every band that the index stands in for.
double greatestEndBefore(const std::vector<Band>& bands, double x, int owner, bool inclusive)
{
    double best = -inf;
    for (const Band& band : bands) {
        if (band.owner != owner && (inclusive ? band.minX <= x : band.minX < x))
            best = std::max(best, band.maxX);
    }
    return best;
}

double leastStartAfter(const std::vector<Band>& bands, double x, int owner)
{
    double least = inf;
    for (const Band& band : bands) {
        if (band.owner != owner && x < band.maxX)
            least = std::min(least, band.minX);
    }
    return least;
}

TEST(LabelBands, EmptyLeavesEveryRoomOpen)
{
    const LabelBands bands;
    EXPECT_EQ(bands.greatestEndStartingBefore(10, 0), -inf);
    EXPECT_EQ(bands.leastStartEndingAfter(10, 0), inf);
}

TEST(LabelBands, OwnBandsNeverLimitTheOwner)
{
    LabelBands bands;
    bands.add(0, 50, 1); // the owner's wide band
    bands.add(10, 20, 2); // another event's narrower one
    bands.add(60, 70, 1);
    EXPECT_EQ(bands.greatestEndStartingBefore(30, 1), 20);
    EXPECT_EQ(bands.greatestEndStartingBefore(30, 2), 50);
    EXPECT_EQ(bands.leastStartEndingAfter(15, 2), 0);
    EXPECT_EQ(bands.leastStartEndingAfter(15, 1), 10);
    // Only the owner's bands: nothing limits it.
    EXPECT_EQ(bands.greatestEndStartingBefore(65, 1), 20);
    EXPECT_EQ(bands.leastStartEndingAfter(55, 1), inf);
}

TEST(LabelBands, EdgesAreStrictUnlessInclusive)
{
    LabelBands bands;
    bands.add(10, 20, 1);
    EXPECT_EQ(bands.greatestEndStartingBefore(10, 0), -inf);
    EXPECT_EQ(bands.greatestEndStartingBefore(10, 0, true), 20);
    EXPECT_EQ(bands.leastStartEndingAfter(20, 0), inf);
    EXPECT_TRUE(bands.anyStartingIn(10, 11, [](double, double, int) { return true; }));
    EXPECT_FALSE(bands.anyStartingIn(5, 10, [](double, double, int) { return true; }));
    EXPECT_TRUE(bands.anyEndingIn(19, 20, [](double, double, int) { return true; }));
    EXPECT_FALSE(bands.anyEndingIn(20, 25, [](double, double, int) { return true; }));
}

TEST(LabelBands, EmptyLabelBandsAndNaNEdgesLimitNothing)
{
    LabelBands bands;
    bands.add(inf, -inf, 1); // a label without placed lines
    bands.add(std::nan(""), 30, 2);
    bands.add(5, std::nan(""), 3);
    EXPECT_EQ(bands.greatestEndStartingBefore(100, 0), -inf);
    EXPECT_EQ(bands.leastStartEndingAfter(0, 0), inf);
    EXPECT_EQ(bands.leastStartEndingAfter(std::nan(""), 0), inf);
    EXPECT_EQ(bands.greatestEndStartingBefore(std::nan(""), 0), -inf);
}

// Adds and queries interleaved as a row's passes make them, left to right
// and again from the left, against the plain walk; this is what the lazily
// kept extremes must never get wrong. With `reuse`, one index serves every
// round, cleared in between as from one row to the next.
void checkAgainstAWalkOverEveryBand(bool reuse)
{
    std::mt19937 random(30);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    LabelBands reused;
    for (int round = 0; round < 40; ++round) {
        LabelBands own;
        reused.clear();
        LabelBands& bands = reuse ? reused : own;
        std::vector<Band> plain;
        // Rows of varying length, so that a cleared index meets both fewer and more bands.
        const int events = 1 + (round * 7) % 40 * 3;
        const auto add = [&](double minX, double maxX, int owner) {
            bands.add(minX, maxX, owner);
            plain.push_back({ minX, maxX, owner });
        };
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < events; ++i) {
                const double x = i * 10.0 + unit(random) * 30.0 - 10.0;
                // Sometimes long bands, sometimes ties on an edge.
                const double width = unit(random) < 0.1 ? unit(random) * 400.0 : unit(random) * 25.0;
                const double minX = unit(random) < 0.1 ? std::floor(x / 10.0) * 10.0 : x;
                if (unit(random) < 0.7)
                    add(minX, minX + width, i);
                for (const bool inclusive : { false, true }) {
                    const double guide = x + unit(random) * 5.0;
                    const int owner = unit(random) < 0.8 ? i : events;
                    ASSERT_EQ(bands.greatestEndStartingBefore(guide, owner, inclusive),
                        greatestEndBefore(plain, guide, owner, inclusive))
                        << "round " << round << " pass " << pass << " event " << i;
                    ASSERT_EQ(bands.leastStartEndingAfter(guide, owner), leastStartAfter(plain, guide, owner))
                        << "round " << round << " pass " << pass << " event " << i;
                }
            }
        }
        EXPECT_EQ(bands.isEmpty(), plain.empty());
    }
}

class LabelBandsAgainstAWalk : public testing::TestWithParam<bool> { };

TEST_P(LabelBandsAgainstAWalk, AgreeOnEveryQuery)
{
    checkAgainstAWalkOverEveryBand(GetParam());
}

INSTANTIATE_TEST_SUITE_P(LabelBands, LabelBandsAgainstAWalk, testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "cleared_between_rows" : "new_for_each_row"); });

} // namespace
} // namespace vellumark
