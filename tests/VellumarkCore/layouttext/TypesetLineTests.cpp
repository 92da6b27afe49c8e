/*
 * Checks how a single line of attributed text is measured, truncated, split into glyph runs and
 * drawn. The first part compares lines with Qt's own font metrics and with colours read back from
 * small images. The second part runs a table of texts through two ways of setting a line, the
 * usual constructor and TypesetLine::measuredInFull, and demands equal measures, cuts and pixels.
 * The table also records which texts can be measured from the font's advances alone, so a text
 * that takes the wrong way is noticed even if its numbers agree.
 */
#include "TextTestSupport.h"

#include "VellumarkCore/layout/text/TypesetLine.h"

#include <ReZerere/text/UserCharacters.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::dejaVu;
using test::metricsOf;
using test::plain;

struct SizeCase {
    const char* name;
    double pointSize;
    quint32 traits;
};

class TypesetLineMetrics : public testing::TestWithParam<SizeCase> { };

TEST_P(TypesetLineMetrics, BoxIsTheFontsAscentDescentAndAdvance)
{
    const Font font = dejaVu(GetParam().pointSize, GetParam().traits);
    const QString text = QStringLiteral("Timeline, 1582");
    const TypesetLine line(plain(text, font));
    const QFontMetricsF metrics = metricsOf(font);

    EXPECT_DOUBLE_EQ(line.ascent(), metrics.ascent());
    EXPECT_DOUBLE_EQ(line.descent(), metrics.descent());
    EXPECT_DOUBLE_EQ(line.leading(), metrics.leading());
    EXPECT_NEAR(line.width(), metrics.horizontalAdvance(text), 0.02);
    // The box is given relative to the start of the baseline with y growing downwards, so its top
    // is at minus the ascent and its height is ascent plus descent.
    EXPECT_EQ(line.bounds(), Rect(0, -metrics.ascent(), line.width(), metrics.ascent() + metrics.descent()));
}

INSTANTIATE_TEST_SUITE_P(Fonts, TypesetLineMetrics,
    testing::Values(SizeCase { "regular_9", 9, 0 }, SizeCase { "regular_12", 12, 0 },
        SizeCase { "bold_12", 12, boldTrait }, SizeCase { "regular_30", 30, 0 }),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A font of point size 24 must measure like one of 24 pixels. If points were converted for a
// screen of 96 dots per inch, the size would become 24 * 96 / 72 = 32 and both checks would fail.
TEST(TypesetLine, PointSizesAreLayoutUnits)
{
    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(24);
    const TypesetLine line(plain(QStringLiteral("Hx"), dejaVu(24)));
    EXPECT_NEAR(line.ascent(), QFontMetricsF(pixels).ascent(), 0.05);
    EXPECT_NEAR(line.width(), QFontMetricsF(pixels).horizontalAdvance(QStringLiteral("Hx")), 0.1);
}

TEST(TypesetLine, MixedFontsTakeTheLargestAscentAndDescent)
{
    AttributedString text = plain(QStringLiteral("small "), dejaVu(10));
    text.append(plain(QStringLiteral("LARGE"), dejaVu(20)));
    const TypesetLine line(text);
    // The larger font comes second, so taking the metrics of the first run would not pass.
    EXPECT_DOUBLE_EQ(line.ascent(), metricsOf(dejaVu(20)).ascent());
    EXPECT_DOUBLE_EQ(line.descent(), metricsOf(dejaVu(20)).descent());
    EXPECT_NEAR(line.width(),
        metricsOf(dejaVu(10)).horizontalAdvance(QStringLiteral("small "))
            + metricsOf(dejaVu(20)).horizontalAdvance(QStringLiteral("LARGE")),
        0.05);
}

TEST(TypesetLine, TrailingSpacesCount)
{
    const TypesetLine bare(plain(QStringLiteral("A")));
    const TypesetLine spaced(plain(QStringLiteral("A  ")));
    // The two lines differ by two spaces at the end, so the difference in width must be two space
    // advances. A measure of the ink alone would give none.
    EXPECT_NEAR(spaced.width() - bare.width(), 2 * metricsOf(dejaVu()).horizontalAdvance(u' '), 0.02);
}

TEST(TypesetLine, EmptyTextSetsNothing)
{
    // A string without characters has no font to ask, so every measure has to come out as zero,
    // just as for a line built from nothing.
    const TypesetLine line(AttributedString {});
    EXPECT_EQ(line.bounds(), Rect(0, 0, 0, 0));
    EXPECT_EQ(line.leading(), 0);
    EXPECT_TRUE(line.glyphRuns().empty());
    EXPECT_EQ(TypesetLine().bounds(), Rect(0, 0, 0, 0));
}

TEST(TypesetLine, TruncationKeepsTheWidestPrefixThatFitsWithTheToken)
{
    const QString text = QStringLiteral("The quick brown fox jumps");
    const TypesetLine line(plain(text));
    const TypesetLine token(plain(QStringLiteral("\u2026")));
    // Half the line's width makes sure that something has to be cut, yet leaves room for some text
    // before the token.
    const double room = line.width() / 2;

    const std::optional<TypesetLine> cut = line.truncatedAtEnd(room, token);
    ASSERT_TRUE(cut.has_value());
    const QString shown = cut->attributedString().string();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("\u2026")));
    // The ellipsis is a single code unit, so chopping one unit leaves exactly the text that was
    // kept.
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(text.startsWith(kept));
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_LE(cut->width(), room);
    // One more character would not fit.
    const TypesetLine longer(plain(text.left(kept.size() + 1) + QStringLiteral("\u2026")));
    EXPECT_GT(longer.width(), room);
}

TEST(TypesetLine, TruncationOfALineThatFitsOrWhereNotEvenTheTokenFits)
{
    const TypesetLine line(plain(QStringLiteral("Short")));
    const TypesetLine token(plain(QStringLiteral("\u2026")));
    // A room exactly as wide as the line still counts as fitting, and the line comes back
    // unchanged, without a token.
    EXPECT_EQ(line.truncatedAtEnd(line.width(), token), line);
    // Nothing is returned when the token itself is too wide, so callers have to expect an empty
    // optional.
    EXPECT_FALSE(line.truncatedAtEnd(token.width() / 2, token).has_value());
    // Room for the token only.
    const std::optional<TypesetLine> onlyToken = line.truncatedAtEnd(token.width() + 0.5, token);
    ASSERT_TRUE(onlyToken.has_value());
    EXPECT_EQ(onlyToken->attributedString().string(), QStringLiteral("\u2026"));
}

TEST(TypesetLine, TruncationCutsOnlyBetweenCharactersAndKeepsRunAttributes)
{
    // Each "e" with a combining acute accent is one character of two code units.
    const QString accented = QStringLiteral("e\u0301").repeated(20);
    AttributedString text = plain(QStringLiteral("ab"), dejaVu(12, boldTrait));
    AttributedString linked = plain(accented);
    linked.addAttribute(
        AttributeKey::link, QUrl(QStringLiteral("https://example.org/")), linked.wholeRange());
    text.append(linked);
    const TypesetLine line(text);
    const TypesetLine token(plain(QStringLiteral("\u2026")));

    // The text has 2 + 20 * 2 = 42 code units. A room of 0.6 of the width puts the cut among the
    // accented letters.
    const std::optional<TypesetLine> cut = line.truncatedAtEnd(line.width() * 0.6, token);
    ASSERT_TRUE(cut.has_value());
    const AttributedString& shown = cut->attributedString();
    const qsizetype keptLength = shown.length() - 1;
    // More than two units kept means that the cut lies beyond "ab", so index 2 below is a linked
    // letter and not the token.
    EXPECT_GT(keptLength, 2);
    // The two units of "ab" and the pairs after them always add up to an even number. An odd
    // length would mean an "e" parted from its accent.
    EXPECT_EQ(keptLength % 2, 0) << "cut inside a character";
    EXPECT_EQ(*shown.attributes(0).get<Font>(AttributeKey::font), dejaVu(12, boldTrait));
    EXPECT_NE(shown.attributes(2).get<QUrl>(AttributeKey::link), nullptr);
    // This index is the token itself. It must not take over the link of the text it follows.
    EXPECT_EQ(shown.attributes(keptLength).get<QUrl>(AttributeKey::link), nullptr);
}

TEST(TypesetLine, GlyphRunsGiveTheInkOfEachStretch)
{
    AttributedString text = plain(QStringLiteral("ab "));
    AttributedString linked = plain(QStringLiteral("H"));
    linked.addAttribute(
        AttributeKey::link, QUrl(QStringLiteral("https://example.org/")), linked.wholeRange());
    text.append(linked);
    const TypesetLine line(text);

    const std::vector<TypesetLine::GlyphRun> runs = line.glyphRuns();
    // Both parts use the same font and colour; the link on the second is what makes it a run of
    // its own.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].attributes.get<QUrl>(AttributeKey::link), nullptr);
    ASSERT_NE(runs[1].attributes.get<QUrl>(AttributeKey::link), nullptr);

    const QFontMetricsF metrics = metricsOf(dejaVu());
    const QRectF inkOfH = metrics.boundingRect(u'H');
    // Image bounds are counted from the start of the line, not of the run, so the advance of the
    // text before the "H" has to be added.
    const double start = metrics.horizontalAdvance(QStringLiteral("ab "));
    const Rect ink = runs[1].imageBounds;
    EXPECT_NEAR(ink.minX(), start + inkOfH.left(), 0.05);
    EXPECT_NEAR(ink.width(), inkOfH.width(), 0.05);
    // Capital H stands on the baseline and reaches up to the cap height.
    EXPECT_NEAR(ink.maxY(), 0, 0.05);
    EXPECT_NEAR(ink.minY(), inkOfH.top(), 0.05);
    // The ink stays below the top of the line's box, which shows that the bounds are those of the
    // glyph and not of the font.
    EXPECT_LT(-line.ascent(), ink.minY());
}

TEST(TypesetLine, GlyphRunOfSpacesHasNoInk)
{
    const TypesetLine line(plain(QStringLiteral("   ")));
    const std::vector<TypesetLine::GlyphRun> runs = line.glyphRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The run exists although it marks nothing. Its null rectangle tells callers that there is no
    // ink to cover.
    EXPECT_TRUE(runs[0].imageBounds.isNull());
}

TEST(TypesetLine, InkBoundsHoldEveryGlyphAndAreUnknownForUnderlines)
{
    AttributedString text = plain(QStringLiteral("ab "));
    text.append(plain(QStringLiteral("H")));
    const TypesetLine line(text);
    // Starting from the null rectangle lets the union hold the runs' ink only; a zero rectangle at
    // the origin could add a point of its own.
    Rect glyphs = Rect::null();
    for (const TypesetLine::GlyphRun& run : line.glyphRuns())
        glyphs = glyphs.unionWith(run.imageBounds);
    EXPECT_EQ(line.inkBounds(), glyphs);
    EXPECT_FALSE(glyphs.isNull());

    // No ink and unknown ink are different answers: spaces give a null rectangle inside the
    // optional, the underlined text below gives an empty optional.
    const std::optional<Rect> spaces = TypesetLine(plain(QStringLiteral("   "))).inkBounds();
    ASSERT_TRUE(spaces);
    EXPECT_TRUE(spaces->isNull());

    AttributedString underlined = plain(QStringLiteral("ab cd"));
    // The range runs from its start up to but not including its end, so it underlines "cd". Part
    // of a line being underlined is enough to make its ink unknown.
    underlined.addAttribute(AttributeKey::underlineStyle, qint64(1), { 3, 5 });
    EXPECT_EQ(TypesetLine(underlined).inkBounds(), std::nullopt);
}

// Finds the colour a text was drawn in on white. Smoothed edges are mixed with the paper and so
// come out lighter, while pixels wholly inside a stroke keep the pure colour. If nothing was drawn
// the result is white.
QColor darkestPixel(const QImage& image)
{
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.lightness() < darkest.lightness())
                darkest = c;
        }
    return darkest;
}

QColor drawnColor(const AttributedString& text, const QColor& pen)
{
    // The baseline is set at y = 30 of 40 rows, which leaves room for capitals of size 24 above
    // it.
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(pen);
    TypesetLine(text).draw(painter, { 2, 30 });
    painter.end();
    return darkestPixel(image);
}

TEST(TypesetLine, RunsAreDrawnInTheirColourTheContextsOrBlack)
{
    const QColor pen(0, 0, 200);
    const QString word = QStringLiteral("MMMM");
    // The plain helper marks its text as taking the context's colour, so the pen shows through.
    EXPECT_EQ(drawnColor(plain(word, dejaVu(24)), pen), pen);

    AttributedString colored = plain(word, dejaVu(24));
    // This text carries both the context mark and a colour of its own, and its own colour has to
    // win.
    colored.addAttribute(AttributeKey::foregroundColor, QColor(200, 0, 0), colored.wholeRange());
    EXPECT_EQ(drawnColor(colored, pen), QColor(200, 0, 0));

    // With neither attribute the text must be black, even though the pen is blue.
    const AttributedString bare(word, AttributeDictionary { { AttributeKey::font, dejaVu(24) } });
    EXPECT_EQ(drawnColor(bare, pen), QColor(Qt::black));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A text measured from its font's advances must come out as the full
// layout sets it; texts the advances cannot answer for are set in full.
struct MeasuringCase {
    const char* name;
    // A function and not a finished string, so that each text is built when its test runs and not
    // while the global table is being set up.
    AttributedString (*text)();
    // Whether the advances answer; nothing where it depends on the font's
    // ligatures.
    std::optional<bool> fromAdvances;
};

// gtest finds this function by its name and parameters and uses it to show the case in messages,
// in place of a dump of its bytes.
void PrintTo(const MeasuringCase& c, std::ostream* os)
{
    *os << c.name;
}

AttributedString tagged()
{
    // The string is 24 units long. Units 5 to 9 are "#team" and 14 to 23 are "Vaudeville", so the
    // runs change colour and underline but share one font.
    AttributedString text = plain(QStringLiteral("Meet #team at Vaudeville"));
    text.addAttribute(AttributeKey::foregroundColor, QColor(Qt::gray), { 5, 10 });
    text.addAttribute(AttributeKey::underlineStyle, qint64(1), { 14, 24 });
    return text;
}

// Kerning stops where the runs change, in the full layout as well.
AttributedString kerningPairSplit()
{
    AttributedString text = plain(QStringLiteral("AVAV To"));
    // The range covers units 1 and 2, which splits "AVAV" into "A", "VA" and "V". The underline on
    // unit 5 parts the "T" from the "o" in the same way.
    text.addAttribute(AttributeKey::foregroundColor, QColor(Qt::red), { 1, 3 });
    text.addAttribute(AttributeKey::underlineStyle, qint64(1), { 5, 6 });
    return text;
}

// Runs in their own colour, the context's and black, none underlined.
AttributedString colouredRuns()
{
    AttributedString text = plain(QStringLiteral("Red, context "), dejaVu(13));
    text.addAttribute(AttributeKey::foregroundColor, QColor(200, 30, 0), { 0, 4 });
    text.append(AttributedString(QStringLiteral("and black AV"), AttributeDictionary { { AttributeKey::font, dejaVu(13) } }));
    return text;
}

// The fonts differ in size as well as weight, and such a text is expected to be set in full.
AttributedString twoFonts()
{
    AttributedString text = plain(QStringLiteral("Plain "));
    text.append(plain(QStringLiteral("Bold"), dejaVu(14, boldTrait)));
    return text;
}

// Texts marked true keep to one font and simple left-to-right characters, whatever their colours
// and underlines. Those marked false mix fonts, run from right to left, combine marks, hold a tab
// or use characters expected to need a fallback font.
const MeasuringCase measuringCases[] = {
    { "latin_word", [] { return plain(QStringLiteral("Timeline")); }, true },
    { "spaces_digits_punctuation", [] { return plain(QStringLiteral("Event 1582, (the \"year\")!")); },
        true },
    { "kerning_pairs", [] { return plain(QStringLiteral("AVAWAY To Ty LT Yo P. r,")); }, true },
    { "accented_latin", [] { return plain(QStringLiteral("Crème brûlée à São Paulo")); }, true },
    { "trailing_spaces", [] { return plain(QStringLiteral("Trailing   ")); }, true },
    { "bold_small", [] { return plain(QStringLiteral("War of 1812"), dejaVu(9.5, boldTrait)); }, true },
    { "tag_and_link_runs", tagged, true },
    { "kerning_pair_split_by_runs", kerningPairSplit, true },
    { "coloured_runs", colouredRuns, true },
    { "marker", [] { return plain(QStringLiteral("\u2026")); }, true },
    { "ligature_candidates", [] { return plain(QStringLiteral("office affinity fjord")); }, std::nullopt },
    { "two_fonts", twoFonts, false },
    { "hebrew", [] { return plain(QStringLiteral("שלום עולם")); }, false },
    { "mixed_direction", [] { return plain(QStringLiteral("Event שלום 12")); }, false },
    { "arabic", [] { return plain(QStringLiteral("مرحبا بالعالم")); }, false },
    { "combining_marks", [] { return plain(QStringLiteral("e\u0301te\u0301")); }, false },
    { "cjk_fallback", [] { return plain(QStringLiteral("東京 Tokyo")); }, false },
    { "tab", [] { return plain(QStringLiteral("a\tb")); }, false },
};

class TypesetLineMeasuring : public testing::TestWithParam<MeasuringCase> { };

TEST_P(TypesetLineMeasuring, MatchesTheFullLayout)
{
    const AttributedString text = GetParam().text();
    const TypesetLine line(text);
    const TypesetLine full = TypesetLine::measuredInFull(text);

    // A case without an answer skips only this check; the comparisons below still have to hold,
    // whichever way was taken.
    if (GetParam().fromAdvances) {
        EXPECT_EQ(TypesetLine::isMeasuredFromAdvances(text), *GetParam().fromAdvances);
    }
    EXPECT_EQ(line.ascent(), full.ascent());
    EXPECT_EQ(line.descent(), full.descent());
    EXPECT_EQ(line.leading(), full.leading());
    // The widths are compared without tolerance, so both ways have to arrive at the very same
    // number.
    EXPECT_EQ(line.width(), full.width());
    EXPECT_EQ(line.bounds(), full.bounds());
    // The glyphs come from the full layout, built when first asked for.
    EXPECT_EQ(line.glyphRuns().size(), full.glyphRuns().size());
}

TEST_P(TypesetLineMeasuring, TruncatesToTheWidestPrefixTheFullLayoutFits)
{
    const AttributedString text = GetParam().text();
    const TypesetLine line(text);
    const TypesetLine token(plain(QStringLiteral("\u2026")));
    const QList<qsizetype> boundaries = characterBoundaries(text.string());
    for (const double share : { 0.3, 0.55, 0.8 }) {
        const double room = line.width() * share;
        // The widest prefix whose fully set line with the token fits.
        std::optional<QString> expected;
        // The first and last boundaries are left out, as they stand for the empty prefix and the
        // whole text. With boundaries 0, 1, 2 and 3 the loop tries the prefixes of length 1 and 2.
        // A later fit replaces an earlier one, so the longest prefix that fits remains.
        for (qsizetype i = 1; i + 1 < boundaries.size(); ++i) {
            AttributedString kept = text.substring({ 0, boundaries[i] });
            kept.append(token.attributedString());
            if (TypesetLine::measuredInFull(kept).width() <= room)
                expected = kept.string();
        }
        const std::optional<TypesetLine> cut = line.truncatedAtEnd(room, token);
        // The "marker" case always ends here: its line is as wide as the token, so 0.3, 0.55 or
        // 0.8 of that width cannot hold the token.
        if (token.width() > room) {
            EXPECT_FALSE(cut.has_value()) << share;
            continue;
        }
        ASSERT_TRUE(cut.has_value()) << share;
        // If not even one character fits beside the token, the cut must consist of the token
        // alone.
        EXPECT_EQ(cut->attributedString().string(), expected.value_or(QStringLiteral("\u2026"))) << share;
        EXPECT_EQ(cut->width(), TypesetLine::measuredInFull(cut->attributedString()).width()) << share;
    }
}

// Rooms exactly as wide as a candidate cut: measuring the candidates any
// other way than setting them must not miss one by rounding. (Shaped
// scripts are left out: their prefixes do not widen steadily, and the
// search looks only near the predicted cut.)
TEST_P(TypesetLineMeasuring, TruncatesAtARoomExactlyAsWideAsACandidate)
{
    // Comparing an empty optional with false gives false, so the ligature case is not skipped and
    // only the texts expected to need the full layout are.
    if (GetParam().fromAdvances == false)
        GTEST_SKIP() << "shaped or mixed text";
    const AttributedString text = GetParam().text();
    const TypesetLine line(text);
    const QList<qsizetype> boundaries = characterBoundaries(text.string());
    // The tokens differ in length and font. The last one is smaller than the texts, so each
    // candidate cut joins two fonts.
    for (const AttributedString& tokenText : { plain(QStringLiteral("\u2026")), plain(QStringLiteral("..")),
             plain(QStringLiteral("\u2026"), dejaVu(9)) }) {
        const TypesetLine token(tokenText);
        std::vector<double> widths;
        std::vector<QString> strings;
        for (qsizetype i = 1; i + 1 < boundaries.size(); ++i) {
            AttributedString kept = text.substring({ 0, boundaries[i] });
            kept.append(tokenText);
            widths.push_back(TypesetLine::measuredInFull(kept).width());
            strings.push_back(kept.string());
        }
        for (std::size_t candidate = 0; candidate < widths.size(); ++candidate) {
            const double room = widths[candidate];
            // A room as wide as the line or wider would return the line uncut, and one narrower
            // than the token would return nothing. Neither says anything about the choice of a
            // cut.
            if (!(room < line.width()) || token.width() > room)
                continue;
            std::optional<QString> expected;
            // All candidates are tried, as the widths need not grow with each character. For
            // widths 10, 14 and 13 and a room of 13, the first and third fit and the third is
            // expected.
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (widths[i] <= room)
                    expected = strings[i];
            }
            const std::optional<TypesetLine> cut = line.truncatedAtEnd(room, token);
            ASSERT_TRUE(cut.has_value()) << candidate;
            EXPECT_EQ(cut->attributedString().string(), expected.value_or(tokenText.string()))
                << tokenText.string().toStdString() << " room of candidate " << candidate;
            EXPECT_EQ(cut->width(), TypesetLine::measuredInFull(cut->attributedString()).width())
                << candidate;
        }
    }
}

QImage drawnLine(const TypesetLine& line, double scale, Point origin)
{
    // The image grows with the scale and the painter is scaled alike, so the origin stays in
    // layout units. A scale of 2 gives 720 by 80 pixels.
    QImage image(int(360 * scale), int(40 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    // The pen is neither black nor one of the colours in the table, so a run that ignores the
    // context's colour shows up.
    painter.setPen(QColor(0, 90, 200));
    line.draw(painter, origin);
    painter.end();
    return image;
}

// A line measured from advances is drawn from its own glyphs, without the
// full layout: it must mark the very pixels the full layout marks, in the
// same colours, at any device scale and on any grid, with the same ink.
TEST_P(TypesetLineMeasuring, DrawsAsTheFullLayout)
{
    const AttributedString text = GetParam().text();
    const TypesetLine line(text);
    const TypesetLine full = TypesetLine::measuredInFull(text);
    for (const double scale : { 1.0, 2.0 }) {
        // The origins lie on whole, half and quarter units, so glyphs also start between pixels.
        // At scale 2 the point (3.5, 27.75) falls on (7, 55.5) in the image.
        for (const Point origin : { Point { 3, 28 }, Point { 3.5, 27.75 }, Point { 10.25, 30.5 } }) {
            EXPECT_EQ(drawnLine(line, scale, origin), drawnLine(full, scale, origin))
                << "scale " << scale << " at " << origin.x << ", " << origin.y;
        }
    }
    // For underlined texts both sides are expected to be empty optionals, which also compare
    // equal.
    EXPECT_EQ(line.inkBounds(), full.inkBounds());
}

INSTANTIATE_TEST_SUITE_P(Texts, TypesetLineMeasuring, testing::ValuesIn(measuringCases),
    [](const testing::TestParamInfo<MeasuringCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
