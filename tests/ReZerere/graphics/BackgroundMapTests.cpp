/*
 * Checks a map that keeps a rectangle divided into opaque coloured regions while paint is added to
 * it. The tests build a map from a base colour and bounds, paint with add or addRect, and mostly
 * compare whole region lists, so geometry, layer, colour and order all count. The base lies on
 * layer 0, and a paint that covers something takes the current overlaySequence as its layer and
 * raises it by one. One longer test repeats the same paints on a plain grid of cells, as an
 * independent model of the result.
 */
#include "support/CaseNames.h"

#include <ReZerere/graphics/BackgroundMap.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <tuple>

namespace vellumark {

// Declared in the enclosing namespace because googletest finds PrintTo by argument-dependent
// lookup, in the namespace of the printed type. The colour space is printed too, so equal
// components in different spaces can be told apart in a failure message.
void PrintTo(const BackgroundMap::Region& r, std::ostream* os)
{
    *os << "[" << r.left << "–" << r.right << " × " << r.top << "–" << r.bottom << ", layer " << r.layer
        << ", (" << r.color.red << ", " << r.color.green << ", " << r.color.blue << ", " << r.color.alpha
        << ") in space " << int(r.color.space) << "]";
}

namespace VELLUMARK_FILE_SCOPE {

using Region = BackgroundMap::Region;

constexpr Color red = SharedColors::red;
constexpr Color blue = Color::sRGB(0, 0, 1);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Translucent paint is stored in extended sRGB, the space that compositing yields, so expected
// blends must carry that tag.
Color extended(double r, double g, double b)
{
    return { r, g, b, 1, ColorSpace::extendedSRGB };
}

TEST(BackgroundMap, StartsWithOneOpaqueBaseRegion)
{
    // The rectangle starts at its far corner with negative sizes, so the map has to standardise it
    // to 0–100. The half transparent red must also lose its transparency, since everything painted
    // later is composited over an opaque base.
    const BackgroundMap map(red.withAlpha(0.5), Rect(100, 100, -100, -100));
    EXPECT_EQ(map.boundsLeft, 0);
    EXPECT_EQ(map.boundsRight, 100);
    EXPECT_EQ(map.boundsTop, 0);
    EXPECT_EQ(map.boundsBottom, 100);
    EXPECT_EQ(map.regions, (QList<Region> { { 0, 100, 0, 100, 0, red } }));
    // Counting starts at 1 because the base already occupies layer 0.
    EXPECT_EQ(map.overlaySequence, 1);
    EXPECT_TRUE(map.coloredRegions(true).isEmpty());
    EXPECT_EQ(map.coloredRegions(false), map.regions);

    const BackgroundMap empty;
    EXPECT_EQ(empty.regions, (QList<Region> { { 0, 0, 0, 0, 0, SharedColors::white } }));
    EXPECT_EQ(empty.overlaySequence, 1);
}

TEST(BackgroundMap, OpaquePaintCutsTheRegionsItCovers)
{
    BackgroundMap map(red.withAlpha(0.5), Rect(0, 0, 100, 100));
    // The arguments run left, right, top, bottom, unlike Rect, which takes origin and size. The
    // cut leaves strips above and below at full width and side pieces only between 25 and 75: 2500
    // + 2500 + 1250 + 1250 = 7500, which with the 2500 painted makes the full 10000.
    map.add(25, 75, 25, 75, blue);
    // Layer 0 first, ordered by left then top; then the painted rectangle.
    const QList<Region> expected {
        { 0, 100, 0, 25, 0, red }, // above
        { 0, 25, 25, 75, 0, red }, // left
        { 0, 100, 75, 100, 0, red }, // below
        { 75, 100, 25, 75, 0, red }, // right
        { 25, 75, 25, 75, 1, blue },
    };
    EXPECT_EQ(map.regions, expected);
    EXPECT_EQ(map.overlaySequence, 2);
    EXPECT_EQ(map.coloredRegions(true), (QList<Region> { { 25, 75, 25, 75, 1, blue } }));
}

TEST(BackgroundMap, TranslucentPaintIsCompositedOverWhatLiesBeneath)
{
    BackgroundMap map(SharedColors::white, Rect(0, 0, 100, 100));
    // Half black over white gives 1 × 0.5 + 0 × 0.5 = 0.5 per channel. The paint covers the whole
    // base, so one region on layer 1 remains and nothing of layer 0.
    map.addRect(Rect(0, 0, 100, 100), SharedColors::black.withAlpha(0.5));
    EXPECT_EQ(map.regions, (QList<Region> { { 0, 100, 0, 100, 1, extended(0.5, 0.5, 0.5) } }));
    EXPECT_EQ(map.overlaySequence, 2);
}

TEST(BackgroundMap, PaintBeyondTheBoundsIsClipped)
{
    BackgroundMap opaque(SharedColors::white, Rect(0, 0, 100, 100));
    // Clipped to 0–50 both ways, the paint sits in the top left corner. Only pieces below and to
    // the right survive; those above and to the left would have no area and must not appear.
    opaque.add(-50, 50, -50, 50, blue);
    EXPECT_EQ(opaque.regions,
        (QList<Region> { { 0, 100, 50, 100, 0, SharedColors::white },
            { 50, 100, 0, 50, 0, SharedColors::white }, { 0, 50, 0, 50, 1, blue } }));

    BackgroundMap translucent(SharedColors::white, Rect(0, 0, 100, 100));
    translucent.add(-50, 50, -50, 50, SharedColors::black.withAlpha(0.5));
    EXPECT_EQ(
        translucent.coloredRegions(true), (QList<Region> { { 0, 50, 0, 50, 1, extended(0.5, 0.5, 0.5) } }));
}

// The four edges follow the argument order of add.
struct NoOpCase {
    const char* name;
    double left, right, top, bottom;
};

void PrintTo(const NoOpCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintingNothing : public ::testing::TestWithParam<NoOpCase> { };

TEST_P(PaintingNothing, LeavesTheMapAsItWas)
{
    const auto& c = GetParam();
    // Opaque and translucent paint must both leave the map alone, since one replaces colours and
    // the other blends them.
    for (const Color& color : { blue, blue.withAlpha(0.5) }) {
        BackgroundMap map(SharedColors::white, Rect(0, 0, 100, 100));
        // Start from a map that is already cut into several regions, so a stray cut or blend has
        // more places to show.
        map.add(10, 20, 10, 20, red);
        const BackgroundMap before = map;
        map.add(c.left, c.right, c.top, c.bottom, color);
        EXPECT_EQ(map, before);
    }
}

// Edges given the wrong way round are not swapped here, unlike those of the constructor's
// rectangle. NaN makes every ordered comparison false, so a guard has to ask whether left < right
// holds; asking whether left >= right would let it through.
INSTANTIATE_TEST_SUITE_P(Cases, PaintingNothing,
    ::testing::Values(NoOpCase { "wholly outside", 200, 300, 0, 100 }, NoOpCase { "above", 0, 100, -20, -10 },
        NoOpCase { "zero width", 50, 50, 0, 100 }, NoOpCase { "zero height", 0, 100, 50, 50 },
        NoOpCase { "inverted", 60, 40, 0, 100 }, NoOpCase { "not a number", nan, 50, 0, 100 },
        // Paints that only touch the bounds cover nothing and add no region without area.
        NoOpCase { "touching the left edge", -10, 0, 0, 100 },
        NoOpCase { "touching the top edge", 0, 100, -10, 0 },
        NoOpCase { "touching the right edge", 100, 110, 0, 100 },
        NoOpCase { "touching the bottom edge", 0, 100, 100, 110 }),
    test::PrintedName());

TEST(BackgroundMap, MapWithoutAreaTakesNoPaint)
{
    BackgroundMap map;
    const BackgroundMap before = map;
    // The bounds shrink to the point 0, 0, which lies inside this paint; after clipping, no width
    // or height is left.
    map.add(-10, 10, -10, 10, blue);
    map.add(-10, 10, -10, 10, blue.withAlpha(0.5));
    EXPECT_EQ(map, before);
}

// Paints a sequence of rectangles, some translucent, some sticking out of the
// bounds, onto a 20 × 20 map and onto a grid of unit cells, and compares the
// colour under every cell.
TEST(BackgroundMap, AgreesWithAPaintedGrid)
{
    struct Paint {
        double left, right, top, bottom;
        Color color;
    };
    const Paint paints[] = {
        { 2, 12, 3, 9, blue },
        { 5, 18, 6, 15, SharedColors::black.withAlpha(0.5) },
        { -4, 7, 11, 25, Color::sRGB(0, 1, 0, 0.25) },
        { 8, 10, 0, 20, red },
        { 0, 20, 4, 5, SharedColors::white.withAlpha(0.75) },
        { 3, 17, 2, 18, Color::sRGB(1, 1, 0, 0.5) },
        { 15, 30, 15, 30, SharedColors::gray40 },
    };
    // Cells are addressed as grid[y][x], and both models start from the same grey.
    constexpr int side = 20;
    std::array<std::array<Color, side>, side> grid;
    for (auto& row : grid)
        row.fill(SharedColors::gray60);
    BackgroundMap map(SharedColors::gray60, Rect(0, 0, side, side));

    for (const Paint& paint : paints) {
        map.add(paint.left, paint.right, paint.top, paint.bottom, paint.color);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Paint edges are whole numbers, so a cell is either fully covered or not at all.
                // Parts outside the bounds need no clipping because the loops never go there: the
                // paint from -4 to 7 and 11 to 25 reaches columns 0–6 and rows 11–19. Opaque paint
                // replaces the cell; translucent paint blends with what earlier paints left, so
                // order matters.
                if (x >= paint.left && x + 1 <= paint.right && y >= paint.top && y + 1 <= paint.bottom)
                    grid[y][x] = paint.color.alpha >= 1 ? paint.color : overlaid(grid[y][x], { paint.color });
            }
        }
    }

    // All seven paints reach into the bounds, and the count began at 1.
    EXPECT_EQ(map.overlaySequence, 8);
    double area = 0;
    for (qsizetype i = 0; i < map.regions.size(); ++i) {
        const Region& r = map.regions[i];
        EXPECT_LT(r.left, r.right);
        EXPECT_LT(r.top, r.bottom);
        EXPECT_EQ(r.color.alpha, 1);
        area += (r.right - r.left) * (r.bottom - r.top);
        if (i > 0) {
            const Region& p = map.regions[i - 1];
            // Regions stay sorted by layer, then left, then top, which the list comparisons in the
            // other tests rely on.
            EXPECT_LE(std::tie(p.layer, p.left, p.top), std::tie(r.layer, r.left, r.top));
        }
    }
    // The sum alone could hide a gap offset by an overlap; the cell probes below exclude that.
    EXPECT_EQ(area, side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The probe is inset by a quarter on each side, for example 3.25 to 3.75 in column 3,
            // so it stays clear of region borders and must meet exactly one region.
            const auto under = map.regionsIntersecting(Rect(x + 0.25, y + 0.25, 0.5, 0.5));
            // An assertion that stops the test, because under[0] is read next.
            ASSERT_EQ(under.size(), 1) << "at " << x << ", " << y;
            EXPECT_EQ(under[0].color, grid[y][x]) << "at " << x << ", " << y;
        }
    }
}

TEST(BackgroundMap, RegionsIntersectingClipsAndSkipsMereTouches)
{
    BackgroundMap map(red, Rect(0, 0, 100, 100));
    map.add(25, 75, 25, 75, blue);
    EXPECT_EQ(map.regionsIntersecting(Rect(0, 0, 100, 100)), map.regions);
    EXPECT_EQ(map.regionsIntersecting(Rect(-50, -50, 300, 300)), map.regions);
    // Touches the blue region's left edge and lies inside the left red region.
    EXPECT_EQ(map.regionsIntersecting(Rect(10, 40, 15, 10)), (QList<Region> { { 10, 25, 40, 50, 0, red } }));
    // Unstandardised: spans the blue region's right edge.
    EXPECT_EQ(map.regionsIntersecting(Rect(80, 50, -10, -5)),
        (QList<Region> { { 75, 80, 45, 50, 0, red }, { 70, 75, 45, 50, 1, blue } }));
    // A rectangle that begins on the right edge, one without width and the null rectangle all
    // share no area with the map.
    EXPECT_TRUE(map.regionsIntersecting(Rect(100, 0, 10, 10)).isEmpty());
    EXPECT_TRUE(map.regionsIntersecting(Rect(50, 50, 0, 10)).isEmpty());
    EXPECT_TRUE(map.regionsIntersecting(Rect::null()).isEmpty());
}

TEST(BackgroundMap, TranslatedMovesEverythingButTheSequence)
{
    BackgroundMap map(red, Rect(0, 0, 100, 100));
    map.add(25, 75, 25, 75, blue);
    // Bounds and regions shift together, so blue goes from 25–75 both ways to 35–85 and 20–70. The
    // sequence stays at 2, so the next paint still gets a layer above the existing ones.
    const BackgroundMap moved = map.translated(10, -5);
    EXPECT_EQ(moved.boundsLeft, 10);
    EXPECT_EQ(moved.boundsRight, 110);
    EXPECT_EQ(moved.boundsTop, -5);
    EXPECT_EQ(moved.boundsBottom, 95);
    EXPECT_EQ(moved.overlaySequence, 2);
    EXPECT_EQ(moved.coloredRegions(true), (QList<Region> { { 35, 85, 20, 70, 1, blue } }));
    EXPECT_EQ(moved.regions.size(), map.regions.size());
    // Whole-number offsets are exact in doubles, so moving back restores an equal map.
    EXPECT_EQ(moved.translated(-10, 5), map);
}

TEST(BackgroundMap, RegionRectAndColour)
{
    // Regions hold edges while Rect holds origin and size: 30 - 10 = 20 wide and 45 - 5 = 40 high.
    Region region { 10, 30, 5, 45, 2, blue };
    EXPECT_EQ(region.rect(), Rect(10, 5, 20, 40));
    region.color = red;
    EXPECT_EQ(region.color, red);
    EXPECT_NE(region, (Region { 10, 30, 5, 45, 2, blue }));
}

} // namespace
} // namespace vellumark
