/*
 * Exercises three small timeline widgets on their own, without a TimelineView around them: the
 * badge for hidden header rows, the horizontal gridline and the needle bar. The badge is judged by
 * its tooltip text, its frame and the clicks that reach a target object by method name. The
 * gridline is painted into an image whose dark rows are then listed, so the checks see pixels. The
 * needle is read from the path its layer holds after a layout pass. The moc include at the end is
 * needed because a QObject class is declared in this source file.
 */
#include <VellumarkApp/timeline/CollapsedHeaderRowIndicator.h>
#include <VellumarkApp/timeline/HorizontalGridlineView.h>
#include <VellumarkApp/timeline/NeedleView.h>

#include <VellumarkCore/timeindex/TimeIndexLabelFormat.h>

#include "support/CaseNames.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

TimeIndexStyle::Row row(TimeUnit unit, std::optional<TimeIndexLabelFormat> labeling)
{
    TimeIndexStyle::Row result;
    result.unit = unit;
    result.labeling = labeling;
    return result;
}

TEST(CollapsedHeaderRowIndicator, ToolTipNamesLabelledRowsInOrder)
{
    using F = TimeIndexLabelFormat;
    // Only the row titles come from title(); the sentence and the joining words are spelled out,
    // so a change of wording shows up as a failure.
    const QString lead
        = QStringLiteral("Click to expand timescale until all rows are visible.\n(Currently hidden: ");
    const QString year = title(F::year);
    const QString month = title(F::month);
    const QString day = title(F::dayOfMonth);
    struct Case {
        const char* name;
        QList<TimeIndexStyle::Row> rows;
        // Empty when there is nothing to name; the widget itself then reports an empty tooltip
        // string.
        std::optional<QString> expected;
    };
    // Day, week, year with an unlabelled week reads "day and year": the row is dropped before the
    // joining words are chosen. Two names take "and" without a comma, three take commas and a
    // final ", and".
    const QList<Case> cases {
        { "no rows", {}, std::nullopt },
        { "unlabelled only", { row(TimeUnit::week, std::nullopt) }, std::nullopt },
        { "one", { row(TimeUnit::month, F::month) }, lead + month + ")" },
        { "unlabelled skipped",
            { row(TimeUnit::day, F::dayOfMonth), row(TimeUnit::week, std::nullopt),
                row(TimeUnit::year, F::year) },
            lead + day + " and " + year + ")" },
        { "three keep their order",
            { row(TimeUnit::year, F::year), row(TimeUnit::month, F::month),
                row(TimeUnit::day, F::dayOfMonth) },
            lead + year + ", " + month + ", and " + day + ")" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollapsedHeaderRowIndicator::toolTipFor(c.rows), c.expected);
        CollapsedHeaderRowIndicator indicator(c.rows);
        EXPECT_EQ(indicator.toolTip(), c.expected.value_or(QString()));
        // The size does not depend on the rows: it is 20 by 8 even for an empty list.
        EXPECT_EQ(indicator.frame(), Rect(0, 0, 20, 8));
    }
}

// Receives the badge's action as the responder chain would deliver it.
class ScaleCommandTarget : public QObject {
    Q_OBJECT
public:
    int received = 0;
    QObject* lastSender = nullptr;
    // Q_INVOKABLE registers the method with the meta-object, which lets it be called by name. The
    // action string used below is this name plus a colon, so a rename must change both.
    Q_INVOKABLE void qv_increaseTimeScaleToFitAllIndexRows(QObject* sender)
    {
        ++received;
        lastSender = sender;
    }
};

TEST(CollapsedHeaderRowIndicator, OnlyTheReleaseOfALeftClickSendsTheAction)
{
    CollapsedHeaderRowIndicator indicator({ row(TimeUnit::day, TimeIndexLabelFormat::dayOfMonth) });
    ScaleCommandTarget target;
    // The target is set while the action is still empty, so the first click shows that a target
    // alone sends nothing.
    indicator.target = &target;
    indicator.show();
    QTest::mousePress(&indicator, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(target.received, 0);
    QTest::mouseRelease(&indicator, Qt::LeftButton, {}, QPoint(5, 4));
    // Without an action a click does nothing.
    EXPECT_EQ(target.received, 0);

    indicator.action = QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:");
    // The right click comes before the left one and leaves the count at 0, so the later 1 belongs
    // to the left click alone.
    QTest::mouseClick(&indicator, Qt::RightButton, {}, QPoint(5, 4));
    EXPECT_EQ(target.received, 0);
    QTest::mouseClick(&indicator, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(target.received, 1);
    EXPECT_EQ(target.lastSender, &indicator);
}

// The rows of an image that hold a pixel darker than mid grey.
QList<int> inkedRows(const QImage& image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                rows.append(y);
                // One dark pixel is enough, and leaving the inner loop here lists each row once.
                break;
            }
        }
    }
    return rows;
}

// Calls draw() directly with a chosen dirty rectangle, without showing the view, so no widget
// repaint can widen the area.
QImage drawnGridline(const GridlineStyle& style, const Rect& frame, const Rect& dirty)
{
    HorizontalGridlineView view(frame);
    view.gridlineStyle = style;
    view.gridlineColor = Color::sRGB(0, 0, 0);
    QImage image(int(frame.width()), int(frame.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the white ground makes the black line the only ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.draw(painter, dirty);
    return image;
}

// The line covers y from 4.0 to 5.0, so dirty rectangles ending at 3.9 and 4.1 fall just either
// side of its upper edge.
TEST(HorizontalGridlineView, StrokesOneLineThroughTheMiddle)
{
    // Height 9: the middle is y = 4.5, a 1-point line covers row 4.
    EXPECT_EQ(inkedRows(drawnGridline(GridlineStyle::solid(4), { 0, 0, 30, 9 }, { 0, 0, 30, 9 })),
        QList<int> { 4 });
    // A dirty rectangle that ends more than half a width above the line draws nothing.
    EXPECT_TRUE(
        inkedRows(drawnGridline(GridlineStyle::solid(4), { 0, 0, 30, 9 }, { 0, 0, 30, 3.9 })).isEmpty());
    // Touching within half the width draws it.
    EXPECT_FALSE(
        inkedRows(drawnGridline(GridlineStyle::solid(4), { 0, 0, 30, 9 }, { 0, 0, 30, 4.1 })).isEmpty());
    EXPECT_TRUE(inkedRows(drawnGridline(GridlineStyle::none(), { 0, 0, 30, 9 }, { 0, 0, 30, 9 })).isEmpty());
}

TEST(NeedleView, BarIsClippedToTheBounds)
{
    NeedleView needle(4, Qt::red);
    needle.setFrame({ 0, 0, 100, 50 });
    struct Case {
        const char* name;
        NeedleView::XRange range;
        QRectF expected;
    };
    // With bounds 100 wide, the bar from 98 to 102 keeps only 98 to 100, which is 2 wide. The bar
    // from 120 to 124 lies wholly outside and leaves an empty path.
    for (const Case& c : { Case { "inside", { 10, 14 }, QRectF(10, 0, 4, 50) },
             Case { "over the right edge", { 98, 102 }, QRectF(98, 0, 2, 50) },
             Case { "outside", { 120, 124 }, QRectF() } }) {
        SCOPED_TRACE(c.name);
        needle.centerX = (c.range.first + c.range.second) / 2;
        needle.xrange = c.range;
        // The test writes the fields directly, so it asks for the layer update itself and then
        // runs the pass that refreshes the path.
        needle.setNeedsUpdateLayer();
        needle.layoutSubtreeIfNeeded();
        EXPECT_EQ(needle.layer()->path.boundingRect(), c.expected);
        EXPECT_EQ(needle.layer()->fillColor, QColor(Qt::red));
    }
}

} // namespace

#include "TimelineSmallViewTests.moc"
