/*
 * Pins down how style options are stored, titled, offered and converted: enum tables, gridline
 * strings, colour choices and zoom arithmetic. Each enum table is a list of literals handed to
 * expectOption, which checks it against the conversion functions and the picker, so a changed
 * text, title or order fails here. The gridline tests read text into a style and write it back,
 * since several texts can stand for one style. The tests share no variables and can run in any
 * order.
 */
#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleOptions.h>
#include <VellumarkCore/styles/Zoom.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// One option case: its stored text and picker title.
template <class E> struct OptionCase {
    E value;
    // Both texts are string literals in the tests, so the raw pointers stay valid however long a
    // case is kept.
    const char* stored;
    const char* title;
};

// Checks the stored texts and titles of every case, that each stored text
// reads back, and the offered order (whose first is the default).
template <class E> void expectOption(const QList<OptionCase<E>>& cases, const QList<E>& offered)
{
    // Without this check, an enum value added to the table but not to the cases would go untested.
    // A failed ASSERT leaves only this helper; the calling test carries on with its remaining
    // lines.
    ASSERT_EQ(EnumRawValues<E>::table().size(), cases.size());
    for (const auto& c : cases) {
        // The checks below share the same lines for every case, so the trace names the stored text
        // that failed.
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(stringified(c.value), QString::fromUtf8(c.stored));
        // The read returns an optional. An empty one never equals a plain value, so unreadable
        // text fails here without being dereferenced.
        EXPECT_EQ(fromStringified<E>(QString::fromUtf8(c.stored)), c.value);
        EXPECT_EQ(UserPickable<E>::title(c.value), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(UserPickable<E>::allChoices(), offered);
    // first() needs a non-empty list, so each caller must offer at least one choice.
    EXPECT_EQ(defaultChoice<E>(), offered.first());
}

TEST(StyleOptions, EventDateLabelingTable)
{
    using E = EventDateLabeling;
    expectOption<E>(
        { { E::none, "none", "None" }, { E::md, "md", "Month, Day" }, { E::ym, "ym", "Year, Month" },
            { E::ymd, "ymd", "Year, Month, Day" }, { E::y, "y", "Year Only" } },
        { E::none, E::md, E::ym, E::ymd, E::y });
    using C = DateValueFormatSpec::Components;
    // No date at all is an empty optional, not an empty set of components.
    EXPECT_EQ(components(E::none), std::nullopt);
    // The components add up as bits: year alone is 1, year and month 3, so month is 2; month and
    // day are 6, so day is 4, and all three make 7.
    EXPECT_EQ(components(E::md), C(6));
    EXPECT_EQ(components(E::ym), C(3));
    EXPECT_EQ(components(E::ymd), C(7));
    EXPECT_EQ(components(E::y), C(1));
}

TEST(StyleOptions, EventTitlePositioningTable)
{
    using E = EventTitlePositioning;
    // The cases follow no required order; only the last list must match the picker, where the
    // three inside positions sit between before and after.
    expectOption<E>(
        { { E::hidden, "hidden", "Hidden" }, { E::beforeGraphic, "beforeGraphic", "Before" },
            { E::afterGraphic, "afterGraphic", "After" }, { E::insideLeft, "insideLeft", "Left" },
            { E::insideCentered, "insideCentered", "Center" }, { E::insideRight, "insideRight", "Right" } },
        { E::beforeGraphic, E::insideLeft, E::insideCentered, E::insideRight, E::afterGraphic, E::hidden });
}

TEST(StyleOptions, PointEventsPlaceInsideTitlesAfterTheIcon)
{
    using E = EventTitlePositioning;
    // With true as second argument, an inside position becomes afterGraphic, while positions
    // outside the graphic and hidden pass through. With false, even an inside position is kept.
    EXPECT_EQ(effective(E::insideCentered, true), E::afterGraphic);
    EXPECT_EQ(effective(E::insideLeft, true), E::afterGraphic);
    EXPECT_EQ(effective(E::beforeGraphic, true), E::beforeGraphic);
    EXPECT_EQ(effective(E::hidden, true), E::hidden);
    EXPECT_EQ(effective(E::insideCentered, false), E::insideCentered);
    EXPECT_TRUE(isInside(E::insideRight));
    EXPECT_FALSE(isInside(E::afterGraphic));
}

TEST(StyleOptions, FillPatternTable)
{
    using E = FillPattern;
    // The stored texts are shorter than the enumerator names, so neither can be derived from the
    // other.
    expectOption<E>(
        { { E::solid, "solid", "Solid" }, { E::diagonalUp, "diagUp", "Striped" },
            { E::diagonalDown, "diagDn", "Striped Left" }, { E::pointingRight, "ptRt", "Pointing" },
            { E::pointingLeft, "ptLf", "Pointing Left" } },
        { E::solid, E::diagonalUp, E::diagonalDown, E::pointingRight, E::pointingLeft });
}

TEST(StyleOptions, StoredTextsAreReadWholeAndExactly)
{
    // Near misses must not be accepted: "diagonalUp" is the enumerator's name while "diagUp" is
    // what is stored, and changes of case or added spaces are not forgiven.
    for (const char* text : { "diagonalUp", "Solid", " solid", "solid ", "" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromStringified<FillPattern>(QString::fromUtf8(text)), std::nullopt);
    }
    // The stored text is "sec", so the longer word is refused.
    EXPECT_EQ(fromStringified<HighlightVerticalExtent>(QStringLiteral("section")), std::nullopt);
    EXPECT_EQ(fromRawValue<TimeIndexHorizontalLineStyle>(QStringLiteral("Top")), std::nullopt);
}

TEST(StyleOptions, HighlightVerticalExtentTable)
{
    using E = HighlightVerticalExtent;
    expectOption<E>(
        { { E::onlyIndex, "index", "In Header" }, { E::fullDocument, "full", "Full Height" },
            { E::onlyBody, "body", "Below Header" }, { E::enclosingSection, "sec", "In Section" } },
        { E::fullDocument, E::onlyBody, E::onlyIndex, E::enclosingSection });
}

TEST(StyleOptions, SpanEventEndStyleTable)
{
    using E = SpanEventEndStyle;
    // The picker default is rectangular, yet the built-in event styles use roundedRect; the two
    // defaults are independent.
    expectOption<E>(
        { { E::rectangular, "rectangular", "Square Corners" },
            { E::roundedRect, "roundedRect", "Rounded Corners" }, { E::rounded, "rounded", "Round" },
            { E::pointy, "pointy", "Pointed" }, { E::tiltedRight, "tiltedRight", "Angled Right" },
            { E::tiltedLeft, "tiltedLeft", "Angled Left" },
            { E::inwardPointing, "inwardPointing", "Pointed Inward" }, { E::zigzag, "zigzag", "Jagged" } },
        { E::rectangular, E::roundedRect, E::pointy, E::inwardPointing, E::rounded, E::tiltedLeft,
            E::tiltedRight, E::zigzag });
}

TEST(StyleOptions, SmallOptionTables)
{
    {
        using E = SpanEventVerticalLayout;
        // Titles are compared with case, so "Full height" here differs from the "Full Height" of
        // HighlightVerticalExtent.
        expectOption<E>(
            { { E::fullHeight, "fullHeight", "Full height" }, { E::thinAtTop, "thinAtTop", "Line above" },
                { E::thinAtBottom, "thinAtBottom", "Line below" } },
            { E::fullHeight, E::thinAtTop, E::thinAtBottom });
    }
    {
        using E = TimeIndexTextAlignment;
        expectOption<E>({ { E::leading, "leading", "Left" }, { E::centered, "centered", "Centered" },
                            { E::trailing, "trailing", "Right" } },
            { E::leading, E::centered, E::trailing });
    }
    {
        using E = TodayHighlightStyle;
        // The default is line, although fill comes first among the cases: only the offered order
        // decides it.
        expectOption<E>({ { E::fill, "fill", "Fill" }, { E::line, "line", "Line" } }, { E::line, E::fill });
    }
    {
        using E = ToplevelSectionHeaderStyle;
        expectOption<E>({ { E::headerOnLeft, "left", "On Left" }, { E::headerAbove, "top", "Above" } },
            { E::headerOnLeft, E::headerAbove });
    }
}

TEST(StyleOptions, TimeIndexBorderFlags)
{
    using F = TimeIndexHorizontalLineStyle;
    using Flags = UserPickableFlags<F>;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Flags::allFlags(), (QList<F> { F::top, F::middle, F::bottom }));
    EXPECT_EQ(Flags::defaultFlags(), FlagSet<F> { F::bottom });
    EXPECT_EQ(Flags::title(F::top), u"Border above");
    EXPECT_EQ(Flags::title(F::middle), u"Border between rows");
    EXPECT_EQ(Flags::title(F::bottom), u"Border below");
    EXPECT_EQ(rawValue(F::middle), u"middle");
    // Members come back in the order of allFlags, not in the order given: bottom, top is listed as
    // top, bottom.
    EXPECT_EQ((FlagSet<F> { F::bottom, F::top }).members(), (QList<F> { F::top, F::bottom }));
}

TEST(GridlineStyle, ReadsStoredTexts)
{
    using G = GridlineStyle;
    // A kind without a number means width 2, a sign is allowed, and a negative width is kept.
    // Width 0 turns any kind into none, as "dashed#0" shows. A missing, partly numeric, spaced or
    // overflowing number rejects the whole text, written here as nullopt.
    const struct {
        const char* text;
        std::optional<G> style;
    } cases[] = {
        { "none", G::none() },
        { "solid", G::solid(2) },
        { "solid#2", G::solid(2) },
        { "solid#4", G::solid(4) },
        { "solid#+3", G::solid(3) },
        { "solid#-3", G { G::Kind::solid, -3 } },
        { "dotted", G::dotted(2) },
        { "dotted#6", G::dotted(6) },
        { "dashed", G::dashed(2) },
        { "dashed#0", G::none() },
        { "dotted#", std::nullopt },
        { "dotted#x", std::nullopt },
        { "dotted#1x", std::nullopt },
        { "dotted# 1", std::nullopt },
        { "solid#99999999999999999999", std::nullopt },
        { "Solid", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<G> read = G::fromStringValue(QString::fromUtf8(c.text));
        // Once this holds, c.style has a value whenever read does, so both can be dereferenced
        // below.
        ASSERT_EQ(read.has_value(), c.style.has_value());
        if (read) {
            EXPECT_EQ(read->kind, c.style->kind);
            // The width is compared through the written text, which carries it after the "#".
            EXPECT_EQ(read->stringValue(), c.style->stringValue());
        }
    }
}

TEST(GridlineStyle, WritesTitlesAndEquality)
{
    using G = GridlineStyle;
    // Width 2 is the default and is left out when writing, so "solid#2" comes back as "solid".
    EXPECT_EQ(G::fromStringValue(QStringLiteral("solid#2"))->stringValue(), u"solid");
    EXPECT_EQ(*G::fromStringValue(QStringLiteral("solid#2")), *G::fromStringValue(QStringLiteral("solid")));
    EXPECT_EQ(G::fromStringValue(QStringLiteral("solid#+3"))->stringValue(), u"solid#3");
    EXPECT_EQ((G { G::Kind::dashed, -5 }).stringValue(), u"dashed#-5");
    EXPECT_EQ(G::none().stringValue(), u"none");
    EXPECT_NE(G::solid(2), G::solid(3));
    // The hash is that of the written text, so styles that write the same text also hash the same.
    EXPECT_EQ(qHash(G::dotted(2)), qHash(QStringLiteral("dotted")));

    // Widths count quarter units: 6 / 4 gives 1.5 and 1 / 4 gives 0.25. Whole results keep one
    // decimal, as in "1.0".
    EXPECT_EQ(G::dotted(6).title(), u"1.5 Dotted");
    EXPECT_EQ(G::solid(4).title(), u"1.0 Solid");
    EXPECT_EQ(G::solid(2).title(), u"0.5 Solid");
    EXPECT_EQ(G::dashed(1).title(), u"0.25 Dashed");
    EXPECT_EQ(G::dashed(8).title(), u"2.0 Dashed");
    EXPECT_EQ(G::none().title(), u"None");
    EXPECT_EQ(G::dotted(6).lineWidth(), 1.5);
    EXPECT_EQ(G::none().lineWidth(), 0);
}

TEST(GridlineStyle, OffersNineteenStyles)
{
    // None plus three kinds in six widths (1, 2, 3, 4, 6, 8) makes 1 + 3 * 6 = 19. Width 2 appears
    // without its number.
    const QList<GridlineStyle>& choices = UserPickable<GridlineStyle>::allChoices();
    QStringList texts;
    for (const GridlineStyle& style : choices)
        texts.append(style.stringValue());
    EXPECT_EQ(texts,
        (QStringList { "none", "solid#1", "solid", "solid#3", "solid#4", "solid#6", "solid#8", "dotted#1",
            "dotted", "dotted#3", "dotted#4", "dotted#6", "dotted#8", "dashed#1", "dashed", "dashed#3",
            "dashed#4", "dashed#6", "dashed#8" }));
    EXPECT_EQ(defaultChoice<GridlineStyle>(), GridlineStyle::none());
}

TEST(ColorChoice, AutomaticAndSpecificColours)
{
    // Automatic yields white when a colour is demanded, but must stay distinct from a chosen
    // white, or the two could not be told apart again.
    const ColorChoice white = ColorChoice::color(Color::sRGB(1, 1, 1, 1));
    EXPECT_EQ(ColorChoice::automatic().cgColor(), Color::sRGB(1, 1, 1, 1));
    EXPECT_NE(ColorChoice::automatic(), white);
    EXPECT_EQ(ColorChoice::automatic(), ColorChoice::automatic());
    EXPECT_FALSE(ColorChoice::automatic().hasColor());
    EXPECT_EQ(ColorChoice::automatic().nsColor(), std::nullopt);
    EXPECT_TRUE(white.hasColor());
    EXPECT_NE(qHash(ColorChoice::automatic()), qHash(white));
    EXPECT_EQ(ColorChoice::autoKeyword, u"auto");

    ColorChoice choice = ColorChoice::automatic();
    // Setting a colour turns an automatic choice into a specific one.
    choice.setCGColor(Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(choice, ColorChoice::color(Color::sRGB(1, 0, 0, 1)));
    EXPECT_EQ(ColorChoice::fromQColor(QColor(255, 0, 0)), choice);
    EXPECT_EQ(choice.nsColor(), QColor(255, 0, 0));
}

TEST(Zoom, ClampsAndConverts)
{
    EXPECT_EQ(Zoom::clamped(0.1), 0.25);
    // NaN compares false with both bounds, so plain range comparisons would let it through; it
    // must end at the minimum.
    EXPECT_EQ(Zoom::clamped(std::numeric_limits<double>::quiet_NaN()), 0.25);
    EXPECT_EQ(Zoom::clamped(4.0), 4.0);
    EXPECT_EQ(Zoom::clamped(9.0), 4.0);
    EXPECT_EQ(Zoom::clamped(2.5), 2.5);
    EXPECT_EQ(Zoom::sliderPosition(0.25), 0);
    EXPECT_EQ(Zoom::sliderPosition(4), 1);
    EXPECT_EQ(Zoom::sliderPosition(-1), 0);
    EXPECT_EQ(Zoom::fromSliderPosition(0), 0.25);
    // The slider is geometric: 0.25 * 16^0.5 = 1. A linear scale would give 2.125 at the middle.
    EXPECT_EQ(Zoom::fromSliderPosition(0.5), 1);
    EXPECT_EQ(Zoom::fromSliderPosition(1), 4);
    // Percentages are cut toward zero, not rounded: 123.9 becomes 123 and -123.9 becomes -123.
    EXPECT_EQ(Zoom::percent(1.239), 123);
    EXPECT_EQ(Zoom::percent(-1.239), -123);
    // Converting a double too large for int is undefined in C++, so the result must be capped
    // first.
    EXPECT_EQ(Zoom::percent(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(Zoom::fromPercent(150), 1.5);
}

} // namespace
} // namespace vellumark
