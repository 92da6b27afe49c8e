/*
 * Checks how styles turn into stored properties and back. Each style type has a table of keys; its
 * properties are written as four maps, for colours, fonts, numbers and texts, and are read by
 * applying one stored value under one key to an existing style. The tests fix the key names and
 * stored spellings, then the reading rules for retired, indexed, unknown and unreadable entries.
 * At the end, whole styles are written and read back into a built-in style, which must give an
 * equal style.
 */
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Differs from the standard colours checked here, so a stored red can't be mistaken for a default.
const Color red = Color::sRGB(1, 0, 0, 1);

// Sorting makes the comparison independent of the order in which the table lists its keys. The
// expected lists below must be in the same order, by character code.
template <StyleContainer T> QStringList sortedKeys()
{
    QStringList keys = T::styleKeys().keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Lets the expected maps be written with plain literals. A key given twice keeps its later value,
// as QMap::insert replaces.
QMap<QString, QString> texts(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QMap<QString, QString> result;
    for (const auto& [key, value] : entries)
        result.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return result;
}

TEST(StyleKeyTables, EventStyleKeysAndStoredForms)
{
    // The list is complete, so adding, renaming or removing a key fails here. Stored documents
    // depend on these names; a renamed key needs an entry among the legacy keys to stay readable.
    EXPECT_EQ(sortedKeys<EventStyle>(),
        (QStringList { "dateLabeling", "graphic.color", "graphic.point.keepColors", "graphic.point.size",
            "graphic.style.point", "graphic.style.spanEnd", "graphic.style.spanPattern",
            "graphic.style.spanStart", "graphic.style.spanType", "timeRange.color", "timeRange.extent",
            "title.position", "title.text.baseColor", "title.text.baseFont" }));
    // A retired key maps to a list, because one old key can stand for several present ones.
    EXPECT_EQ(EventStyle::legacyStyleKeys().value(QStringLiteral("graphic.size.point")),
        QStringList { "graphic.point.size" });

    const EventStyle standard = EventStyle::standardSpan();
    // timeRange.color is in the table but not in this map: an optional colour that is not set is
    // not written.
    EXPECT_EQ(colorProperties(standard),
        (QMap<QString, ColorChoice> { { "graphic.color", ColorChoice::color(Color::sRGB(0.1, 0.55, 1, 1)) },
            { "title.text.baseColor", ColorChoice::automatic() } }));
    EXPECT_EQ(
        fontProperties(standard), (QMap<QString, Font> { { "title.text.baseFont", standard.baseFont } }));
    // A point height of 0 is the implicit default and is not written.
    EXPECT_TRUE(numberProperties(standard).isEmpty());
    // Flags that are off are left out too, which is why graphic.point.keepColors is missing here.
    EXPECT_EQ(textProperties(standard),
        texts({ { "dateLabeling", "none" }, { "graphic.style.point", ":diamond" },
            { "graphic.style.spanEnd", "roundedRect" }, { "graphic.style.spanPattern", "solid" },
            { "graphic.style.spanStart", "roundedRect" }, { "graphic.style.spanType", "fullHeight" },
            { "timeRange.extent", "full" }, { "title.position", "insideLeft" } }));

    // Sets what the standard style leaves out, so that the keys missing above now appear, and
    // picks a pattern whose stored spelling differs from its name.
    EventStyle full = standard;
    full.pointShapeHeight = 12.5;
    full.pointShapeKeepColor = true;
    full.timeRangeHighlightColor = ColorChoice::color(red);
    full.spanFillPattern = FillPattern::pointingLeft;
    EXPECT_EQ(numberProperties(full), (QMap<QString, QList<double>> { { "graphic.point.size", { 12.5 } } }));
    EXPECT_EQ(colorProperties(full).value(QStringLiteral("timeRange.color")), ColorChoice::color(red));
    EXPECT_EQ(textProperties(full).value(QStringLiteral("graphic.point.keepColors")), u"true");
    // The stored spelling is a short form of its own. It can't be derived from the enumerator's
    // name, so renaming the enumerator must not change it.
    EXPECT_EQ(textProperties(full).value(QStringLiteral("graphic.style.spanPattern")), u"ptLf");
}

TEST(StyleKeyTables, SectionAndImageStyleKeysAndStoredForms)
{
    EXPECT_EQ(sortedKeys<SectionStyle>(),
        (QStringList { "body.color", "events.colors.point", "events.colors.span", "events.colors.text",
            "events.commonColors", "header.color", "title.text.baseColor", "title.text.baseFont" }));
    EXPECT_TRUE(SectionStyle::legacyStyleKeys().isEmpty());
    const SectionStyle section = SectionStyle::standard();
    // body.color and events.commonColors are absent, as the standard style sets neither. An
    // automatic colour, in contrast, counts as a value and is written.
    EXPECT_EQ(colorProperties(section),
        (QMap<QString, ColorChoice> { { "events.colors.point", ColorChoice::automatic() },
            { "events.colors.span", ColorChoice::automatic() },
            { "events.colors.text", ColorChoice::automatic() },
            { "header.color", ColorChoice::color(Color::sRGB(0, 0.25, 0.5, 1)) },
            { "title.text.baseColor", ColorChoice::automatic() } }));
    EXPECT_EQ(fontProperties(section).keys(), QStringList { "title.text.baseFont" });
    EXPECT_TRUE(numberProperties(section).isEmpty());
    EXPECT_TRUE(textProperties(section).isEmpty());
    SectionStyle preferring = section;
    // Turning the flag on adds one text, and setting the optional colour adds one entry to the
    // colour map.
    preferring.preferCommonEventColors = true;
    preferring.sectionBodyBackgroundColor = ColorChoice::color(red);
    EXPECT_EQ(textProperties(preferring), texts({ { "events.commonColors", "true" } }));
    EXPECT_EQ(colorProperties(preferring).value(QStringLiteral("body.color")), ColorChoice::color(red));

    EXPECT_EQ(
        sortedKeys<EmbeddedImageStyle>(), (QStringList { "anchor.style", "border.style", "line.color" }));
    const EmbeddedImageStyle image { GridlineStyle::dashed(3), GridlineStyle::none(),
        ColorChoice::automatic() };
    // A gridline style is stored as its name, followed by # and its number where there is one to
    // give: dashed(3) becomes dashed#3.
    EXPECT_EQ(textProperties(image), texts({ { "anchor.style", "dashed#3" }, { "border.style", "none" } }));
    EXPECT_EQ(
        colorProperties(image), (QMap<QString, ColorChoice> { { "line.color", ColorChoice::automatic() } }));
}

TEST(StyleKeyTables, DocumentStyleKeysAndStoredForms)
{
    // The # at the end of grid.sectionlevel.# stands for a level number. Stored keys have the
    // number in its place, such as grid.sectionlevel.0.
    EXPECT_EQ(sortedKeys<DocumentStyle>(),
        (QStringList { "background.color", "dateLocale", "grid.sectionlevel.#", "grid.time.style",
            "grid.track.style", "hideAllDates", "highlight.past.color", "highlight.range.color",
            "highlight.today.color", "highlight.today.extent", "highlight.today.style",
            "highlight.today.width", "highlight.weekends.color", "layout.height.event.point",
            "layout.height.event.span", "layout.height.sectionHeader", "layout.height.verticalGap",
            "layout.points.atNoon", "leftPanel.widths", "sectionHeaders.topLevelStyle",
            "timeIndex.background", "timeIndex.borders.style", "timeIndex.borders.which",
            "timeIndex.text.alignment", "timeIndex.text.color", "timeIndex.text.primaryFont" }));
    // One old height was split in two, so reading the old key has to set both the span and the
    // point height.
    EXPECT_EQ(DocumentStyle::legacyStyleKeys().value(QStringLiteral("layout.height.event")),
        (QStringList { "layout.height.event.span", "layout.height.event.point" }));

    const DocumentStyle standard = DocumentStyle::standard();
    // The colours for the past, for weekends and for the index background are optional and unset
    // here, so they are missing from the map.
    EXPECT_EQ(colorProperties(standard),
        (QMap<QString, ColorChoice> { { "background.color", ColorChoice::color(Color::sRGB(1, 1, 1, 1)) },
            { "highlight.range.color", ColorChoice::color(Color::sRGB(1, 0.9, 0.8, 1)) },
            { "highlight.today.color", ColorChoice::color(Color::sRGB(0.01, 0.55, 1, 1)) },
            { "timeIndex.text.color", ColorChoice::automatic() } }));
    EXPECT_EQ(fontProperties(standard).keys(), QStringList { "timeIndex.text.primaryFont" });
    // An empty width list is written too.
    EXPECT_EQ(numberProperties(standard),
        (QMap<QString, QList<double>> { { "highlight.today.width", { 2 } },
            { "layout.height.event.point", { 23 } }, { "layout.height.event.span", { 38 } },
            { "layout.height.sectionHeader", { 29 } }, { "layout.height.verticalGap", { 6.5 } },
            { "leftPanel.widths", {} } }));
    // The locale, the section dividers and the two flags are absent because the standard style
    // does not set them.
    EXPECT_EQ(textProperties(standard),
        texts({ { "grid.track.style", "none" }, { "highlight.today.extent", "full" },
            { "highlight.today.style", "line" }, { "sectionHeaders.topLevelStyle", "top" },
            { "timeIndex.borders.style", "solid" }, { "timeIndex.borders.which", "" },
            { "timeIndex.text.alignment", "leading" } }));
}

TEST(StyleKeyTables, DocumentStyleOptionalsWhenSet)
{
    DocumentStyle style = DocumentStyle::standard();
    // This field is set just to show that it is not written: the key is still read, but no style
    // stores it any more.
    style.legacyTimeIndexGridStyle = GridlineStyle::dotted(2);
    style.locale = LocaleChoice::use(QStringLiteral("de_DE"));
    style.hideAllDates = true;
    style.placePointEventsAtMidpoint = true;
    // Given as bottom, top but stored as top,bottom. The order is fixed, so equal sets give equal
    // texts however they were built.
    style.timelineHeader.horizontalBorders
        = { TimeIndexHorizontalLineStyle::bottom, TimeIndexHorizontalLineStyle::top };
    style.timelineHeader.backgroundColor = ColorChoice::automatic();
    style.pastHighlightColor = ColorChoice::color(red);
    style.weekendHighlightColor = ColorChoice::automatic();
    // Each entry gets a key with its position in the list. A none in the middle is written as
    // well, or the levels after it could not be told from a shorter list.
    style.sectionDividerGridStyles
        = { GridlineStyle::dotted(2), GridlineStyle::none(), GridlineStyle::solid(4) };
    style.leftHeaderWidths = { 120, 80.5 };

    const QMap<QString, QString> stored = textProperties(style);
    EXPECT_FALSE(stored.contains(QStringLiteral("grid.time.style")));
    EXPECT_EQ(stored.value(QStringLiteral("dateLocale")), u"de_DE");
    EXPECT_EQ(stored.value(QStringLiteral("hideAllDates")), u"true");
    EXPECT_EQ(stored.value(QStringLiteral("layout.points.atNoon")), u"true");
    EXPECT_EQ(stored.value(QStringLiteral("timeIndex.borders.which")), u"top,bottom");
    // The number 2 is left out for a dotted line, while 4 is written for the solid one below.
    EXPECT_EQ(stored.value(QStringLiteral("grid.sectionlevel.0")), u"dotted");
    EXPECT_EQ(stored.value(QStringLiteral("grid.sectionlevel.1")), u"none");
    EXPECT_EQ(stored.value(QStringLiteral("grid.sectionlevel.2")), u"solid#4");
    // The list has three entries, for levels 0 to 2, so there is no key for level 3.
    EXPECT_FALSE(stored.contains(QStringLiteral("grid.sectionlevel.3")));
    const QMap<QString, ColorChoice> colors = colorProperties(style);
    EXPECT_EQ(colors.value(QStringLiteral("timeIndex.background")), ColorChoice::automatic());
    EXPECT_EQ(colors.value(QStringLiteral("highlight.past.color")), ColorChoice::color(red));
    EXPECT_TRUE(colors.contains(QStringLiteral("highlight.weekends.color")));
    EXPECT_EQ(
        numberProperties(style).value(QStringLiteral("leftPanel.widths")), (QList<double> { 120, 80.5 }));
}

// Reading: one stored string applied under a key, and what it does.
TEST(StyleKeyReading, FlagsAndFlagSets)
{
    // Four exact spellings mean true. The comparison is case-sensitive, so YES reads as false.
    const struct {
        const char* text;
        bool expected;
    } flags[] = { { "true", true }, { "yes", true }, { "on", true }, { "1", true }, { "YES", false },
        { "false", false }, { "", false } };
    for (const auto& c : flags) {
        SCOPED_TRACE(c.text);
        EventStyle style = EventStyle::standardPoint();
        // Starts from the opposite value, so a call that did nothing would fail the check after
        // it.
        style.pointShapeKeepColor = !c.expected;
        // The call returns true for texts that mean false as well: a flag key accepts them as a
        // value instead of refusing them.
        EXPECT_TRUE(
            applyStoredString(QString::fromUtf8(c.text), QStringLiteral("graphic.point.keepColors"), style));
        EXPECT_EQ(style.pointShapeKeepColor, c.expected);
    }

    using F = TimeIndexHorizontalLineStyle;
    DocumentStyle document = DocumentStyle::standard();
    // Spaces around the names are trimmed and an entry with nothing in it is skipped.
    EXPECT_TRUE(applyStoredString(
        QStringLiteral(" top , ,bottom "), QStringLiteral("timeIndex.borders.which"), document));
    EXPECT_EQ(document.timelineHeader.horizontalBorders, (FlagSet<F> { F::top, F::bottom }));
    EXPECT_TRUE(
        applyStoredString(QStringLiteral("left,Top"), QStringLiteral("timeIndex.borders.which"), document));
    // Neither left nor Top, with its capital, is a known name, so both are dropped. The call still
    // succeeds and replaces the earlier top and bottom with an empty set.
    EXPECT_TRUE(document.timelineHeader.horizontalBorders.isEmpty());
}

// A refused value returns false and must leave the style untouched. The five refused calls share
// one style, which is compared once after them.
TEST(StyleKeyReading, UnreadableValuesAndUnknownKeysChangeNothing)
{
    const EventStyle standard = EventStyle::standardSpan();
    EventStyle style = standard;
    EXPECT_FALSE(
        applyStoredString(QStringLiteral("squiggly"), QStringLiteral("graphic.style.spanStart"), style));
    // The value would be fine for an end style; it is the key that is not in the table.
    EXPECT_FALSE(applyStoredString(QStringLiteral("pointy"), QStringLiteral("graphic.style.nothing"), style));
    // A value of another kind than the key's.
    EXPECT_FALSE(applyStoredColor(ColorChoice::color(red), QStringLiteral("graphic.style.spanStart"), style));
    // Colours are read by applyStoredColor alone, so a text that looks like a colour is refused
    // under a colour key.
    EXPECT_FALSE(applyStoredString(QStringLiteral("ff0000"), QStringLiteral("graphic.color"), style));
    EXPECT_FALSE(applyStoredMetrics({ 3 }, QStringLiteral("title.position"), style));
    EXPECT_EQ(style, standard);

    // The same key takes a readable value, which shows that the refusal above was due to the text
    // and not to the key.
    EXPECT_TRUE(
        applyStoredString(QStringLiteral("pointy"), QStringLiteral("graphic.style.spanStart"), style));
    EXPECT_EQ(style.leftEndStyle, SpanEventEndStyle::pointy);
}

TEST(StyleKeyReading, RetiredKeysReadAsTheirReplacements)
{
    EventStyle event = EventStyle::standardPoint();
    // The old key is looked up in the legacy table and sets the field of its replacement.
    EXPECT_TRUE(applyStoredMetrics({ 7 }, QStringLiteral("graphic.size.point"), event));
    EXPECT_EQ(event.pointShapeHeight, 7);
    // Read as 0, which then is not written back.
    EXPECT_TRUE(applyStoredMetrics({ 0 }, QStringLiteral("graphic.point.size"), event));
    // A height of 0 is valid to read and equals the implicit default, so writing the style leaves
    // the key out.
    EXPECT_EQ(event.pointShapeHeight, 0);
    EXPECT_FALSE(numberProperties(event).contains(QStringLiteral("graphic.point.size")));

    DocumentStyle document = DocumentStyle::standard();
    EXPECT_TRUE(applyStoredMetrics({ 44 }, QStringLiteral("layout.height.event"), document));
    // A single 44 under the retired key lands in both heights, which start out as 38 and 23.
    EXPECT_EQ(document.eventSpanHeight, 44);
    EXPECT_EQ(document.eventPointHeight, 44);
    // An empty list leaves a single number as it was.
    EXPECT_TRUE(applyStoredMetrics({}, QStringLiteral("layout.height.sectionHeader"), document));
    // The call reports success although nothing changes: 29 is still the standard height.
    EXPECT_EQ(document.sectionHeaderHeight, 29);
}

TEST(StyleKeyReading, FontsColoursAndMetrics)
{
    EventStyle event = EventStyle::standardSpan();
    // A face that is not installed must keep its name. Replacing it on reading would lose the
    // original choice once the document is saved again.
    const Font missing = Font::named(QStringLiteral("NoSuchFace-Bold"), 13);
    EXPECT_TRUE(applyStoredFont(missing, QStringLiteral("title.text.baseFont"), event));
    EXPECT_EQ(event.baseFont.postScriptName, u"NoSuchFace-Bold");
    EXPECT_TRUE(applyStoredColor(ColorChoice::automatic(), QStringLiteral("timeRange.color"), event));
    // The field is optional and unset in the standard style; reading an automatic colour sets it,
    // which is not the same as leaving it unset.
    EXPECT_EQ(event.timeRangeHighlightColor, ColorChoice::automatic());

    DocumentStyle document = DocumentStyle::standard();
    EXPECT_TRUE(applyStoredMetrics({ 100, 200 }, QStringLiteral("leftPanel.widths"), document));
    EXPECT_EQ(document.leftHeaderWidths, (QList<double> { 100, 200 }));
    // For a key that holds a list, an empty list is a real value and clears the widths. A key that
    // holds a single number ignores it.
    EXPECT_TRUE(applyStoredMetrics({}, QStringLiteral("leftPanel.widths"), document));
    EXPECT_TRUE(document.leftHeaderWidths.isEmpty());
    EXPECT_TRUE(
        applyStoredString(QStringLiteral("left"), QStringLiteral("sectionHeaders.topLevelStyle"), document));
    EXPECT_EQ(document.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerOnLeft);
    // An unknown name is refused, so the header style read just before stays in place.
    EXPECT_FALSE(applyStoredString(
        QStringLiteral("bottom"), QStringLiteral("sectionHeaders.topLevelStyle"), document));
}

TEST(StyleKeyReading, LegacyTimeGridIsReadButNotWritten)
{
    DocumentStyle document = DocumentStyle::standard();
    // The style takes the value in, so older documents can still be interpreted, but writing this
    // style afterwards drops the key.
    EXPECT_TRUE(applyStoredString(QStringLiteral("dashed#3"), QStringLiteral("grid.time.style"), document));
    EXPECT_EQ(document.legacyTimeIndexGridStyle, GridlineStyle::dashed(3));
    EXPECT_FALSE(textProperties(document).contains(QStringLiteral("grid.time.style")));
}

TEST(StyleKeyReading, DateLocale)
{
    // The standard style has no locale to store, so the key is absent until one is read.
    DocumentStyle document = DocumentStyle::standard();
    EXPECT_FALSE(textProperties(document).contains(QStringLiteral("dateLocale")));
    EXPECT_TRUE(applyStoredString(QString(), QStringLiteral("dateLocale"), document));
    // Even a null string is kept as a choice of locale, which stays distinct from a style where
    // the key was not read at all.
    EXPECT_EQ(document.locale, LocaleChoice::use(QString()));
    EXPECT_TRUE(applyStoredString(QStringLiteral("fr_CA"), QStringLiteral("dateLocale"), document));
    EXPECT_EQ(document.locale, LocaleChoice::use(QStringLiteral("fr_CA")));
}

TEST(StyleKeyReading, IndexedDividerKeys)
{
    const QString key2 = QStringLiteral("grid.sectionlevel.2");
    DocumentStyle document = DocumentStyle::standard();
    EXPECT_TRUE(applyStoredString(QStringLiteral("dotted"), key2, document));
    // Setting level 2 in an empty list first fills levels 0 and 1 with none, giving three entries.
    EXPECT_EQ(document.sectionDividerGridStyles,
        (QList<GridlineStyle> { GridlineStyle::none(), GridlineStyle::none(), GridlineStyle::dotted() }));
    // Once level 2 is none, the whole list is none. Trailing nones are dropped, so all three
    // entries go and the list is empty again.
    EXPECT_TRUE(applyStoredString(QStringLiteral("none"), key2, document));
    EXPECT_TRUE(document.sectionDividerGridStyles.isEmpty());

    // none beyond the end changes nothing.
    EXPECT_TRUE(applyStoredString(QStringLiteral("none"), QStringLiteral("grid.sectionlevel.5"), document));
    EXPECT_TRUE(document.sectionDividerGridStyles.isEmpty());

    // Within the list: set, then trailing nones drop.
    document.sectionDividerGridStyles
        = { GridlineStyle::solid(), GridlineStyle::none(), GridlineStyle::dotted() };
    // The list becomes solid, none, none, and both trailing entries are dropped, not just the one
    // that was set.
    EXPECT_TRUE(applyStoredString(QStringLiteral("none"), key2, document));
    EXPECT_EQ(document.sectionDividerGridStyles, QList<GridlineStyle> { GridlineStyle::solid() });
}

TEST(StyleKeyReading, IndexedKeysOutsideTheAcceptedRangeAreIgnored)
{
    const DocumentStyle standard = DocumentStyle::standard();
    // Level 64 is the highest accepted. Without a limit, a stored key such as the one with
    // 1000000000 would make the list grow to that many entries. Negative, missing and non-numeric
    // levels are refused, and so is the table's own form with #.
    for (const char* key : { "grid.sectionlevel.65", "grid.sectionlevel.1000000000", "grid.sectionlevel.-1",
             "grid.sectionlevel.x", "grid.sectionlevel.", "grid.sectionlevel.#", "grid.sectionlevel" }) {
        SCOPED_TRACE(key);
        // A fresh copy for each key, so a change made by one can't hide in the next.
        DocumentStyle document = standard;
        EXPECT_FALSE(applyStoredString(QStringLiteral("solid"), QString::fromUtf8(key), document));
        EXPECT_EQ(document, standard);
    }
    DocumentStyle document = standard;
    EXPECT_TRUE(applyStoredString(QStringLiteral("solid"), QStringLiteral("grid.sectionlevel.64"), document));
    // Levels count from 0, so level 64 needs 65 entries: 64 of none, then the solid one.
    EXPECT_EQ(document.sectionDividerGridStyles.size(), 65);
    EXPECT_EQ(document.sectionDividerGridStyles.last(), GridlineStyle::solid());
}

TEST(StyleKeyReading, SplitsIndexedKeys)
{
    using P = std::pair<QString, std::optional<qsizetype>>;
    // The number is replaced by # to give the form found in the table, and is returned beside it.
    EXPECT_EQ(splitIndexedStyleKey<DocumentStyle>(QStringLiteral("grid.sectionlevel.12")),
        P(QStringLiteral("grid.sectionlevel.#"), 12));
    // A number at the end is split off only if the table has a matching key with #. There is no
    // layout.height.#, so the key stays whole.
    EXPECT_EQ(splitIndexedStyleKey<DocumentStyle>(QStringLiteral("layout.height.12")),
        P(QStringLiteral("layout.height.12"), std::nullopt));
    EXPECT_EQ(splitIndexedStyleKey<DocumentStyle>(QStringLiteral("hideAllDates")),
        P(QStringLiteral("hideAllDates"), std::nullopt));
}

// Every property a style gives, read back into the built-in style, yields
// the style again.
template <StyleContainer T> T readBack(const T& written, T start)
{
    // The results of the apply calls are not checked here: a refused property leaves the starting
    // value and shows up when the caller compares the styles. The four loops cover the four kinds
    // of property, and a new kind would need its own.
    for (const auto& [key, value] : colorProperties(written).asKeyValueRange())
        applyStoredColor(value, key, start);
    for (const auto& [key, value] : fontProperties(written).asKeyValueRange())
        applyStoredFont(value, key, start);
    for (const auto& [key, value] : numberProperties(written).asKeyValueRange())
        applyStoredMetrics(value, key, start);
    for (const auto& [key, value] : textProperties(written).asKeyValueRange())
        applyStoredString(value, key, start);
    return start;
}

TEST(StyleKeyRoundTrip, StylesReadBackEqual)
{
    // This style starts as a standard point but is read back into a standard span, so differences
    // between the two built-in styles have to travel through the stored keys as well.
    EventStyle event = EventStyle::standardPoint();
    event.baseTextColor = ColorChoice::color(red);
    event.leftEndStyle = SpanEventEndStyle::zigzag;
    // An icon from a pack needs both the pack's identifier and the icon's name to survive in one
    // text.
    event.pointShapeKey = PointIconID::inIconPack(QStringLiteral("com.example.pack"), QStringLiteral("owl"));
    event.pointShapeHeight = 18;
    event.pointShapeKeepColor = true;
    event.titlePositioning = EventTitlePositioning::hidden;
    event.dateLabeling = EventDateLabeling::ymd;
    event.timeRangeHighlightColor = ColorChoice::color(red);
    event.timeRangeHighlightVerticalExtent = HighlightVerticalExtent::enclosingSection;
    EXPECT_EQ(readBack(event, EventStyle::standardSpan()), event);

    DocumentStyle document = DocumentStyle::standard();
    // The leading none is the interesting part. Reading none for level 0 into an empty list
    // changes nothing; reading level 1 then fills level 0 with none again, so the list comes out
    // equal.
    document.sectionDividerGridStyles = { GridlineStyle::none(), GridlineStyle::dashed(6) };
    document.locale = LocaleChoice::use(QStringLiteral("ja_JP"));
    document.timelineHeader.horizontalBorders = { TimeIndexHorizontalLineStyle::middle };
    document.timelineHeader.textAlignment = TimeIndexTextAlignment::trailing;
    // Optional colours are set here to automatic, which must come back as a value and not as
    // unset.
    document.pastHighlightColor = ColorChoice::automatic();
    document.leftHeaderWidths = { 10, 20, 30 };
    document.todayHighlightStyle = TodayHighlightStyle::fill;
    document.hideAllDates = true;
    // Equality holds only for fields that are written. The legacy time grid is left unset above,
    // since it has no stored form and would be lost.
    EXPECT_EQ(readBack(document, DocumentStyle::standard()), document);

    SectionStyle section = SectionStyle::standard();
    section.preferCommonEventColors = true;
    section.commonEventSpanColor = ColorChoice::color(red);
    section.sectionBodyBackgroundColor = ColorChoice::automatic();
    // The flag, the common span colour and the body colour all differ from the standard section,
    // so each has to arrive through its own key.
    EXPECT_EQ(readBack(section, SectionStyle::standard()), section);
}

} // namespace
} // namespace vellumark
