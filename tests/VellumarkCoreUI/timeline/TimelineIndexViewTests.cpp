/*
 * Draws a TimelineIndexView into images filled with magenta and counts the magenta pixels left
 * over to tell what was painted. The fixture builds the document, lays it out and gives the view
 * matching frame and bounds; the tests then draw it for chosen dirty rectangles or under a changed
 * preference.
 */
#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// The index of a two-year document, its bounds over the first 600 layout units of the axis.
struct IndexFixture {
    std::shared_ptr<EditingContext> ec = EditingContext::building(true, [] {
        TimelineDocument::BuilderElements elements;
        for (int month = 1; month <= 24; ++month) {
            // Month 13 gives year 2000 + 12 / 12 = 2001 and month 1 + 12 % 12 = 1, so the events
            // run from January 2000 to December 2001.
            const DateValue day(2000 + (month - 1) / 12, 1 + (month - 1) % 12, 1);
            elements.append({ Event::make(
                DocumentElementID<Event>(QStringLiteral("E%1").arg(month)), std::nullopt, day, day) });
        }
        return elements;
    });
    // Declared after ec because members are initialised in this order and the view takes the
    // context.
    TimelineIndexView view { ec };
    double h = 0;
    double x = 0;

    IndexFixture()
    {
        ec->layout().performLayout();
        h = ec->layout().time().fitHeight();
        x = ec->layout().time().xForDate(DateValue(2000, 1, 1));
        // The position of the start date comes from the first layout pass, and the second pass
        // takes in the range set here.
        ec->wholeLayout()->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(x, x + 600); });
        ec->layout().performLayout();
        view.setFrame({ 0, 0, 600, h });
        // Frame and bounds have the same size, so one layout unit is one pixel; the bounds reach
        // from -h up to 0.
        view.setBounds({ x, -h, 600, h });
    }

    // The view drawn for a dirty rectangle (bounds coordinates) over magenta.
    QImage drawn(const Rect& dirty)
    {
        QImage image(600, int(std::ceil(h)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.setTransform(view.boundsToWidget());
        view.draw(painter, dirty);
        return image;
    }
};

int magentaPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == QColor(Qt::magenta) ? 1 : 0;
    return count;
}

TEST(TimelineIndexView, DrawsOnlyInsideItsBoundsAndCoversWhatItDraws)
{
    IndexFixture fixture;
    ASSERT_GT(fixture.h, 4);
    EXPECT_TRUE(fixture.view.isOpaque());
    const QImage outside = fixture.drawn({ fixture.x + 700, -fixture.h, 100, fixture.h });
    EXPECT_EQ(magentaPixels(outside, outside.rect()), outside.width() * outside.height());

    // The left half: every pixel of it painted, none of the right half.
    const QImage left = fixture.drawn({ fixture.x, -fixture.h, 300, fixture.h });
    // The image height is rounded up, so a fractional h leaves a last row that is only partly
    // covered; rounding down leaves it out.
    const int rows = int(std::floor(fixture.h));
    EXPECT_EQ(magentaPixels(left, QRect(0, 0, 300, rows)), 0);
    // Column 300, at the edge of the dirty rectangle, is not judged.
    EXPECT_EQ(magentaPixels(left, QRect(301, 0, 299, rows)), 299 * rows);
}

TEST(TimelineIndexView, DebugMarkupPreferenceIsReadAtEveryDraw)
{
    IndexFixture fixture;
    const Rect all = fixture.view.bounds();
    const bool old = Preferences::shared().drawDebugMarkup();
    Preferences::shared().setDrawDebugMarkup(false);
    const QImage plain = fixture.drawn(all);
    Preferences::shared().setDrawDebugMarkup(true);
    const QImage marked = fixture.drawn(all);
    // The preferences object is shared, so the old value goes back for the tests that follow.
    Preferences::shared().setDrawDebugMarkup(old);
    EXPECT_NE(plain, marked);
}

} // namespace
