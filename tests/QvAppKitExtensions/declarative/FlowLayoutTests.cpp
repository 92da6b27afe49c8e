/*
 * Checks where a wrapping row layout puts its items and what size it reports, first as plain
 * arithmetic and then on real widgets. A table row feeds item sizes to FlowLayout::arrange, whose
 * callback collects positions for comparison with the expected ones. The widget test repeats one
 * row's sizes through setGeometry, where the rectangle's origin is added and centres become left
 * edges.
 */
#include <QvAppKitExtensions/declarative/FlowLayout.h>

#include <support/CaseNames.h>

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

struct Placement {
    double centreX;
    double lineY;
    bool operator==(const Placement&) const = default;
};

struct FlowCase {
    const char* name;
    // No value means unbounded: the items stay on one line and the distribute flag has no effect.
    std::optional<double> width;
    double spacing;
    bool distribute;
    std::vector<QSizeF> items;
    std::vector<Placement> placements;
    QSizeF size;
};

void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlowArrangement : public ::testing::TestWithParam<FlowCase> { };

TEST_P(FlowArrangement, PlacesCellsAndReportsTheSize)
{
    const FlowCase& c = GetParam();
    std::vector<Placement> placements;
    // The callback drops the index, so the comparison below also relies on positions arriving in
    // item order.
    const QSizeF size = FlowLayout::arrange(
        c.width, c.items, c.spacing, c.distribute, [&](std::size_t, double x, double y) {
            placements.push_back({ x, y });
        });
    // Must stop the test on a mismatch, since the loop indexes the expected list by the actual
    // count.
    ASSERT_EQ(placements.size(), c.placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        EXPECT_NEAR(placements[i].centreX, c.placements[i].centreX, 1e-9) << "item " << i;
        EXPECT_DOUBLE_EQ(placements[i].lineY, c.placements[i].lineY) << "item " << i;
    }
    EXPECT_NEAR(size.width(), c.size.width(), 1e-9);
    EXPECT_DOUBLE_EQ(size.height(), c.size.height());
}

// In the wrapping case the second item ends at 40 + 10 + 40 = 90; the third would start at 100, so
// it drops to y = 30 + 10 = 40. Ending exactly on the width wraps too. Distributed cells are
// equally wide: three of 26 with two gaps of 10 put centres at 13, 49 and 85, and the reported
// width is the full 100.
INSTANTIATE_TEST_SUITE_P(FlowLayout, FlowArrangement,
    ::testing::Values(FlowCase { "no items", std::nullopt, 10, false, {}, {}, { 0, 0 } },
        FlowCase { "no items distributed", 100.0, 10, true, {}, {}, { 100, 0 } },
        FlowCase { "unbounded width keeps one line", std::nullopt, 10, true, { { 30, 5 }, { 20, 9 } },
            { { 15, 0 }, { 50, 0 } }, { 60, 9 } },
        FlowCase { "three items wrap after two", 100.0, 10, false, { { 40, 20 }, { 40, 30 }, { 40, 10 } },
            { { 20, 0 }, { 70, 0 }, { 20, 40 } }, { 90, 50 } },
        FlowCase { "an edge exactly on the width wraps", 90.0, 10, false, { { 40, 10 }, { 40, 10 } },
            { { 20, 0 }, { 20, 20 } }, { 40, 30 } },
        FlowCase { "an item wider than the width overhangs", 50.0, 10, false, { { 80, 10 }, { 10, 10 } },
            { { 40, 0 }, { 5, 20 } }, { 80, 30 } },
        FlowCase { "a zero width item at a line start adds no spacing", 100.0, 10, false,
            { { 0, 10 }, { 20, 10 } }, { { 0, 0 }, { 10, 0 } }, { 20, 10 } },
        FlowCase { "three columns of 26", 100.0, 10, true, { { 20, 10 }, { 5, 10 }, { 10, 10 }, { 20, 10 } },
            { { 13, 0 }, { 49, 0 }, { 85, 0 }, { 13, 20 } }, { 100, 30 } },
        FlowCase { "five columns of 53.6", 302.0, 8, true, { { 50, 10 }, { 50, 10 } },
            { { 26.8, 0 }, { 88.4, 0 } }, { 302, 10 } }),
    test::PrintedName {});

TEST(FlowLayoutWidget, PlacesChildWidgetsAtTheTopCentreOfTheirCells)
{
    QWidget host;
    auto* layout = new FlowLayout(10, false, &host);
    std::vector<QWidget*> children;
    for (QSize size : { QSize(40, 20), QSize(40, 30), QSize(40, 10) }) {
        auto* child = new QWidget;
        child->setFixedSize(size);
        layout->addWidget(child);
        children.push_back(child);
    }
    // The second child's centre is 70, so its left edge is 70 - 20 + 5 = 55. The height of 50
    // asked for below leaves the origin out.
    layout->setGeometry(QRect(5, 5, 100, 100));
    EXPECT_EQ(children[0]->geometry(), QRect(5, 5, 40, 20));
    EXPECT_EQ(children[1]->geometry(), QRect(55, 5, 40, 30));
    EXPECT_EQ(children[2]->geometry(), QRect(5, 45, 40, 10));
    EXPECT_EQ(layout->heightForWidth(100), 50);
}

} // namespace
