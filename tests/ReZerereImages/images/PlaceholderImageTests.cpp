/*
 * Checks the image that stands in for a picture that could not be loaded: it keeps an identifier
 * and a source path, draws nothing, and may carry the original bytes. Whether bytes were kept
 * decides the export, which either returns them unchanged or returns nothing and logs. The tests
 * compare log counts before and after a call to show which path was taken.
 */
#include <ReZerereImages/ImageTypes.h>
#include <ReZerereImages/PlaceholderImage.h>

#include "ImageTestSupport.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;

TEST(PlaceholderImage, TakesItsSourceFromTheIdentifier)
{
    // Without an explicit path the source comes from the identifier. An internal identifier
    // therefore gets the leading star and logs the warning once, just as asking it for its
    // container path would.
    EXPECT_EQ(PlaceholderImage(ImageID(QStringLiteral("AB.png"), false)).src(), QStringLiteral("AB.png"));

    const QString warning = QStringLiteral("|SNO] tried to find container path for internal-only image name");
    const int before = timesLogged(warning);
    EXPECT_EQ(PlaceholderImage(ImageID(QStringLiteral("failureToLoad"), true)).src(),
        QStringLiteral("*failureToLoad"));
    EXPECT_EQ(timesLogged(warning), before + 1);

    // An explicit path replaces the derived one and leaves the identifier alone.
    const PlaceholderImage given(ImageID(QStringLiteral("x.png"), false), QStringLiteral("media/x.png"));
    EXPECT_EQ(given.src(), QStringLiteral("media/x.png"));
    EXPECT_EQ(given.id(), ImageID(QStringLiteral("x.png"), false));
}

TEST(PlaceholderImage, ExportsNothingAndLogsEachAttempt)
{
    const QString message = QStringLiteral("|LOG] attempting to export a placeholder; image will be removed");
    const auto placeholder
        = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("x.png"), false));
    const int before = timesLogged(message);
    // The answer is an absent value, not empty bytes, and the second call logs again, so two calls
    // add two lines.
    EXPECT_EQ(placeholder->exportData(), std::nullopt);
    EXPECT_EQ(placeholder->exportData(), std::nullopt);
    EXPECT_EQ(timesLogged(message), before + 2);
    // The type falls back to generic data; the ".png" in the name is not consulted.
    EXPECT_EQ(placeholder->utiForExport(), ImageTypes::data);
}

TEST(PlaceholderImage, ExportsKeptBytesUnchangedWithoutLogging)
{
    const QString message = QStringLiteral("|LOG] attempting to export a placeholder; image will be removed");
    // The length is given because the first byte is zero and would end a C string. The 15 bytes
    // are two leading ones, eleven letters, 0xff and the literal's closing zero.
    const QByteArray bytes("\x00\x01undecodable\xff", 15);
    const auto placeholder = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("x.jxl"), false),
        QStringLiteral("media/x.jxl"), bytes, QStringLiteral("public.jpeg-xl"));
    const int before = timesLogged(message);
    EXPECT_EQ(placeholder->exportData(), bytes);
    EXPECT_EQ(placeholder->originalData(), bytes);
    EXPECT_EQ(placeholder->utiForExport(), QStringLiteral("public.jpeg-xl"));
    // No rise in the count shows that kept bytes bypass the warning about a removed image.
    EXPECT_EQ(timesLogged(message), before);
    // Kept bytes survive re-optimisation for an old file version.
    EXPECT_EQ(placeholder->reoptimized(VersionNumber::v(4, 1, 0)), placeholder);

    // Bytes without a stated type still export as generic data.
    const PlaceholderImage untyped(ImageID(QStringLiteral("y"), false), QStringLiteral("media/y"), bytes, {});
    EXPECT_EQ(untyped.utiForExport(), ImageTypes::data);
}

TEST(PlaceholderImage, HasNoMarginsOrTintAndStaysItself)
{
    const auto placeholder
        = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("x.png"), false));
    EXPECT_FALSE(placeholder->isTemplate());
    EXPECT_EQ(placeholder->fractionalInsets(), FractionalInsets {});
    EXPECT_EQ(placeholder->insets(Rect(0, 0, 50, 20)), ImageInsets {});
    // Pointers are compared here, so the very same object must come back, not an equal copy.
    EXPECT_EQ(placeholder->reoptimized(VersionNumber::v(1, 0, 0)), placeholder);
}

TEST(PlaceholderImage, DrawsNothingAndLogs)
{
    const QString message = QStringLiteral("|SNO] attempting to draw a placeholder!");
    const PlaceholderImage placeholder(ImageID(QStringLiteral("x.png"), false));
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    // A deep copy, so that painting on the canvas cannot alter the reference.
    const QImage before = canvas.copy();
    const int logged = timesLogged(message);
    QPainter painter(&canvas);
    // The replacement colour is red on a white canvas, so any painting would show up in the
    // comparison.
    placeholder.draw(painter, Color::sRGB(1, 0, 0), Rect(0, 0, 10, 10));
    painter.end();
    EXPECT_EQ(canvas, before);
    EXPECT_EQ(timesLogged(message), logged + 1);
}

} // namespace
} // namespace vellumark
