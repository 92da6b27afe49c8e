/*
 * Checks the table of built-in shapes and everything derived from it: the icon set, the SVG text
 * of each row, the HTML list and the drawn result. The table is the source, and set and list have
 * to follow its order. The SVG is examined both as text and through the document reader, which
 * shows that the figures carry no colour of their own. The last test then draws each icon and
 * looks at the pixels to see that the colour passed in is the one that appears.
 */
#include <VellumarkCore/icons/SystemIconStorage.h>

#include <ReZerereImages/RozaSVGDocument.h>
#include <ReZerereImages/VectorImage.h>

#include "support/QStringPrinting.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(SystemIconStorage, BuildsTheBuiltInSetFromEveryRowInTableOrder)
{
    const QList<SystemIconStorage::Row>& table = SystemIconStorage::table();
    // The HTML test expects 33 items and 34 line feeds, so adding or removing a row means changing
    // those numbers along with this one.
    ASSERT_EQ(table.size(), 33);
    const IconSet& set = SystemIconStorage::systemIconSet();
    EXPECT_EQ(set.id, QString());
    EXPECT_EQ(set.title, QStringLiteral("Vellumark Icons"));
    EXPECT_FALSE(set.userCanEditIcons);
    EXPECT_FALSE(set.isInstallableIconPack);
    EXPECT_EQ(set.iconPackMeta, IconSet::IconPackMeta {});
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(set.count(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const PointIcon& icon = set.entries.at(i);
        EXPECT_EQ(icon.id, PointIconID::system(table.at(i).id));
        EXPECT_EQ(icon.title, table.at(i).title);
        // The lines below go through the shape pointer, so a missing picture must end the test
        // here.
        ASSERT_TRUE(icon.shape && icon.shape->isVector()) << table.at(i).id.toStdString();
        // The picture has to hand back the row's SVG byte for byte, not a rewritten form of it.
        EXPECT_EQ(icon.shape->exportData(), table.at(i).svg.toUtf8());
        EXPECT_TRUE(icon.shape->isTemplate());
    }
    EXPECT_EQ(set.entries.first().id.stringValue(), QStringLiteral(":diamond"));
    EXPECT_EQ(set.entries.last().title, QStringLiteral("Dot"));
}

TEST(SystemIconStorage, EveryShapeIsACompleteDocumentPaintedWithCurrentColor)
{
    for (const SystemIconStorage::Row& row : SystemIconStorage::table()) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_TRUE(row.svg.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")));
        EXPECT_TRUE(
            row.svg.contains(QStringLiteral("width=\"256px\" height=\"256px\" viewBox=\"0 0 256 256\"")));
        // The row's identifier appears twice in its own SVG, as title and as group id, so renaming
        // a row means changing the text in both places.
        EXPECT_TRUE(row.svg.contains(QStringLiteral("<title>") + row.id + QStringLiteral("</title>")));
        EXPECT_TRUE(row.svg.contains(QStringLiteral("<g id=\"") + row.id
            + QStringLiteral("\" stroke=\"none\" fill=\"none\" fill-rule=\"evenodd\">")));
        const auto document = RozaSVGDocument::read(row.svg.toUtf8());
        ASSERT_TRUE(document);
        EXPECT_EQ(document->rootViewBox(), Rect(0, 0, 256, 256));
        // Every figure made it through the reader, and none has a colour of its own.
        const qsizetype figures
            = row.svg.count(QRegularExpression(QStringLiteral("<(rect|circle|path|polygon|polyline) ")));
        // Counts opening tags in the text and compares them with what the reader returned; a
        // figure the reader dropped would make the numbers differ.
        ASSERT_EQ(qsizetype(document->graphicPaints().size()), figures);
        for (const SVGGraphicPaints& paints : document->graphicPaints()) {
            // No value here means that the figure names no paint itself, which leaves the choice
            // to the caller of draw().
            EXPECT_EQ(paints.fill, std::nullopt);
            EXPECT_EQ(paints.stroke, std::nullopt);
        }
    }
}

TEST(SystemIconStorage, ListsTheShapesAsCompactHTML)
{
    const QString html = SystemIconStorage::pointIconListHTML();
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("<ul class=\"point-icon-list\">\n   <li id=\"diamond\"><svg ")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</svg> <span class=\"point-icon-title\">Dot</span>\n</ul>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<?xml")));
    // The only white space between tags is the line feed before each item
    // and the space before each title.
    EXPECT_FALSE(QRegularExpression(QStringLiteral(">\\s+<(?!li |span |/ul>)")).match(html).hasMatch());
    EXPECT_EQ(html.count(QStringLiteral("<li id=")), 33);
    // One line feed before each of the 33 items and one before the closing tag.
    EXPECT_EQ(html.count(u'\n'), 34);
    EXPECT_LT(html.indexOf(QStringLiteral("<li id=\"triangleUp\">")),
        html.indexOf(QStringLiteral("<li id=\"triangleDown\">")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<title>x</title><g id=\"x\" stroke=\"none\" fill=\"none\" fill-rule=\"evenodd\"><rect ")));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(SystemIconStorage, EveryBuiltInShapeDrawsInTheColourItIsGiven)
{
    const auto& entries = SystemIconStorage::systemIconSet().entries;
    ASSERT_FALSE(entries.isEmpty());
    for (const PointIcon& icon : entries) {
        SCOPED_TRACE(icon.id.stringValue().toStdString());
        // The canvas starts out transparent, so a pixel with any alpha must come from the shape.
        // Drawing into 64 by 64 scales the 256 unit view box to a quarter.
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.shape->draw(painter, Color::sRGB(0, 0, 1, 1), Rect(0, 0, 64, 64));
        // Painting is ended before the pixels are read, so that the image is complete and no
        // longer in use by the painter.
        painter.end();
        int painted = 0;
        bool onlyBlue = true;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QColor c = canvas.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                ++painted;
                // Smoothed edges vary in alpha, but with pure blue their red and green stay at 0,
                // so those two channels are enough to reveal another colour.
                onlyBlue = onlyBlue && c.red() == 0 && c.green() == 0;
            }
        // More than 64 of the 4096 pixels, or one in 64, must be covered, so a few stray dots do
        // not pass for a shape.
        EXPECT_GT(painted, 64) << "draws a visible shape";
        EXPECT_TRUE(onlyBlue) << "takes the colour it is given";
    }
}

} // namespace
} // namespace vellumark
