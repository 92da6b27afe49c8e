/*
 * Checks that style objects keep their properties when written as property elements and read back
 * over a seed style. styleXML writes a style under a root element, and readStyle loads such XML
 * into a copy of a seed, so properties the XML leaves out keep the seed's values. The round trip
 * test walks the key table of each style type, builds styles that differ from the seed in one
 * property, and sends them through both functions, alone and combined. Further tests fix the order
 * and exact form of the output, what is left out, how single elements change a document style, and
 * which input ends the load.
 */
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/StyleContainerReader.h>
#include <VellumarkCore/fileformat/StyleProperties.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include "VellumarkCore/fileformat/DocumentNamespaceAliases.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::docNS;

// Passed to DocumentLoader as its problem handler. It keeps the reports in the order they arrive,
// so tests can ask for none or for exactly one.
struct StyleProblemHandler {
    QStringList reports;
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { reports.append(text); }
};

// The properties of a style inside a root element "style".
template <StyleContainer T> QByteArray styleXML(const T& style)
{
    // The root must be opened before the properties and closed before finishDocument, and the data
    // is fetched after that.
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startDocument();
    saver.startElement(docNS, QStringLiteral("style"));
    writeStyleProperties(style, saver);
    saver.endElement();
    saver.finishDocument();
    return saver.xmlData();
}

// The default namespace on the root also covers unprefixed elements in the body, so cases can
// write a bare property element. The body is pasted in without escaping.
QByteArray styleDocument(const QByteArray& body)
{
    return "<style xmlns=\"" + docNS.toUtf8() + "\">" + body + "</style>";
}

template <StyleContainer T> struct ReadStyle {
    // Empty when the input was refused.
    std::optional<T> style;
    QStringList reports;
};

// The seed stands for everything the XML does not mention. Reading the same XML over another seed
// can thus give another style.
template <StyleContainer T> ReadStyle<T> readStyle(const QByteArray& xml, const T& seed)
{
    StyleProblemHandler handler;
    // The first callback makes the reader for the root, starting from the seed, and gives null for
    // another name or namespace. The second takes the finished style out of the reader. The seed
    // is captured by reference, which is enough because parse() runs before this function returns.
    DocumentLoader<T, StyleContainerReader<T>> loader(
        xml, handler,
        [&seed](const QString& ns, const QString& name) {
            return ns == docNS && name == u"style" ? std::make_unique<StyleContainerReader<T>>(seed)
                                                   : nullptr;
        },
        [](StyleContainerReader<T>& reader) { return reader.style(); });
    DocumentLoadResult<T> result = loader.parse();
    return { result.value, handler.reports };
}

// Texts that some option, list element, flag, locale or icon reads; each
// text property takes the first of them that changes it.
QStringList candidateTexts()
{
    // The order matters, since the first text that changes a property is the one used. These few
    // come first; the raw values of the option types follow.
    QStringList texts { "true", "dashed#3", "dotted", "fr_FR", "#u7", "birds:owl" };
    // Generic because each table pairs its raw texts with a different value type; just the text is
    // kept.
    const auto addAll = [&texts](const auto& table) {
        for (const auto& [value, raw] : table)
            texts.append(raw);
    };
    addAll(EnumRawValues<EventDateLabeling>::table());
    addAll(EnumRawValues<EventTitlePositioning>::table());
    addAll(EnumRawValues<FillPattern>::table());
    addAll(EnumRawValues<HighlightVerticalExtent>::table());
    addAll(EnumRawValues<SpanEventEndStyle>::table());
    addAll(EnumRawValues<SpanEventVerticalLayout>::table());
    addAll(EnumRawValues<TimeIndexTextAlignment>::table());
    addAll(EnumRawValues<TimeIndexHorizontalLineStyle>::table());
    addAll(EnumRawValues<TodayHighlightStyle>::table());
    addAll(EnumRawValues<ToplevelSectionHeaderStyle>::table());
    addAll(EnumRawValues<TimeIndexLabelFormat>::table());
    addAll(EnumRawValues<TimeIndexStyle::RowTextStyle>::table());
    // Units have their texts from stringified instead of a table of raw values.
    for (const TimeUnit unit : UserPickable<TimeUnit>::allChoices())
        texts.append(stringified(unit));
    return texts;
}

// Whether the style keeps its own invariants: a row's labeling belongs to
// its unit (set through the wrappers one by one, it need not).
template <StyleContainer T> bool isConsistent(const T&)
{
    // Style types without such a rule accept any combination of properties.
    return true;
}

// Sets the unit a row already has on a copy. If that changes the copy, the labeling did not belong
// to the unit, and the row is rejected as a variant: such a row need not survive a round trip.
template <> bool isConsistent(const TimeIndexStyle::Row& row)
{
    TimeIndexStyle::Row normalised = row;
    normalised.setUnit(row.unit);
    return normalised == row;
}

template <StyleContainer T> struct Variant {
    // The key whose property was changed, used to label failures and to pick what to copy into the
    // combined style.
    QString key;
    T style;
};

// For every written key, copies of the seed that differ from it in that
// key's property alone: a colour and automatic, a font, numbers, or the
// first candidate text that changes it (the third list element for lists).
template <StyleContainer T> QList<Variant<T>> variantsOf(const T& seed, QStringList* keysWithoutVariant)
{
    // Each key is offered every kind of value. A wrapper's setter returns whether it took the
    // value, so the function needs no table of which key is a colour, a font, a number or a text.
    QList<Variant<T>> variants;
    const QStringList skipped = unwrittenStyleKeys<T>();
    QStringList keys = T::styleKeys().keys();
    // Gives the variants a fixed order, whatever order the key table has.
    keys.sort();
    for (const QString& key : keys) {
        if (skipped.contains(key))
            continue;
        const auto& wrapper = *T::styleKeys().value(key);
        const qsizetype before = variants.size();
        // A setter may accept a value the seed already has, such as automatic for an automatic
        // colour. Such a copy would prove nothing and is dropped.
        const auto keep = [&](const T& changed) {
            if (!(changed == seed))
                variants.append({ key, changed });
        };
        // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, a number with a long
        // decimal form, so rounding in the written colour can show up.
        for (const ColorChoice& color :
            { ColorChoice::color(Color::sRGB(0.25, 0.5, 0.1 + 0.2, 0.5)), ColorChoice::automatic() }) {
            T changed = seed;
            if (wrapper.setColor(color, changed))
                keep(changed);
        }
        if (T changed = seed; wrapper.setFont(Font::withFamily("DejaVu Sans", 13.5, boldTrait), changed))
            keep(changed);
        if (T changed = seed; wrapper.setMetrics({ 7.5, 9.25 }, changed))
            keep(changed);
        // indices() has a value for list properties alone, and index 2 picks the third element.
        // For other properties the index stays empty.
        const std::optional<qsizetype> index
            = wrapper.indices(seed) ? std::optional<qsizetype>(2) : std::nullopt;
        for (const QString& text : candidateTexts()) {
            T changed = seed;
            // Comparing with the seed here, before the break, makes the loop go on to the next
            // text when one is accepted but changes nothing.
            if (wrapper.setStoredString(text, index, changed) && !(changed == seed)
                && isConsistent(changed)) {
                keep(changed);
                break;
            }
        }
        // A key that no value could change is reported, and the caller expects this list to be
        // empty. A new property whose texts are missing from candidateTexts thus fails the test
        // instead of slipping through untested.
        if (variants.size() == before)
            keysWithoutVariant->append(key);
    }
    return variants;
}

// Goes from simple to combined: the seed itself, then one changed property at a time, then all
// changes together. The trace adds the type name to failures, since the same checks run for
// several types.
template <StyleContainer T> void expectRoundTrips(const T& seed, const char* typeName)
{
    SCOPED_TRACE(typeName);
    QStringList keysWithoutVariant;
    const QList<Variant<T>> variants = variantsOf(seed, &keysWithoutVariant);
    EXPECT_EQ(keysWithoutVariant, QStringList {});

    // The seed itself: every property equals the seed's.
    const ReadStyle<T> same = readStyle(styleXML(seed), seed);
    EXPECT_EQ(same.reports, QStringList {});
    EXPECT_TRUE(same.style == seed);

    for (const Variant<T>& variant : variants) {
        const QByteArray xml = styleXML(variant.style);
        const ReadStyle<T> read = readStyle(xml, seed);
        // A difference in style alone would not reveal a property that was reported on reading, so
        // the reports are checked as well.
        EXPECT_EQ(read.reports, QStringList {}) << variant.key.toStdString();
        EXPECT_TRUE(read.style == variant.style) << variant.key.toStdString() << "\n" << xml.toStdString();
        // Writing is stable.
        EXPECT_EQ(styleXML(variant.style), xml) << variant.key.toStdString();
    }

    // Everything changed at once, read over the seed.
    T all = seed;
    // Variants of the same key are applied in their order, so the last one stays. A colour key
    // that has both variants ends up automatic.
    for (const Variant<T>& variant : variants) {
        for (const auto& [key, wrapper] : T::styleKeys().asKeyValueRange()) {
            if (key != variant.key)
                continue;
            if (const auto color = wrapper->colorValue(variant.style))
                wrapper->setColor(*color, all);
            if (const auto font = wrapper->fontValue(variant.style))
                wrapper->setFont(*font, all);
            if (const auto numbers = wrapper->metricsValue(variant.style))
                wrapper->setMetrics(*numbers, all);
            // Lists are copied element by element from the front. Take none, none, dashed: the
            // first two may leave the list short, but setting the third pads it again, so the full
            // length is reached.
            if (const auto count = wrapper->indices(variant.style)) {
                for (qsizetype i = 0; i < *count; ++i)
                    wrapper->setStoredString(*wrapper->storedString(variant.style, i), i, all);
            } else if (const auto text = wrapper->storedString(variant.style, std::nullopt)) {
                wrapper->setStoredString(*text, std::nullopt, all);
            }
        }
    }
    // Shows that the properties do not disturb each other when they are read one after another in
    // the written order.
    const ReadStyle<T> read = readStyle(styleXML(all), seed);
    EXPECT_TRUE(read.style == all) << styleXML(all).toStdString();
}

TEST(StyleProperties, EveryKeyOfEveryStyleTypeRoundTripsOverItsSeed)
{
    // Each call needs a seed of its own, because the seed decides which values count as a change.
    expectRoundTrips(DocumentStyle::standard(), "DocumentStyle");
    expectRoundTrips(EventStyle::standardPoint(), "EventStyle point");
    expectRoundTrips(EventStyle::standardSpan(), "EventStyle span");
    expectRoundTrips(SectionStyle::standard(), "SectionStyle");
    expectRoundTrips(EmbeddedImageStyle(), "EmbeddedImageStyle");
    expectRoundTrips(TimeIndexStyle::Row::defaultRow(), "TimeIndexStyle::Row");
}

TEST(StyleProperties, AreWrittenColoursFontsNumbersTextsEachSortedByKey)
{
    DocumentStyle style = DocumentStyle::standard();
    // Eleven entries give the indices 0 to 10. Keys are sorted as text, so the expected list has
    // 10 between 1 and 2.
    style.sectionDividerGridStyles = QList<GridlineStyle>(11, GridlineStyle::solid(1));
    // Set although its key, grid.time.style, is missing from the expected list: that key is read
    // but not written.
    style.legacyTimeIndexGridStyle = GridlineStyle::dashed();
    style.hideAllDates = true;
    style.leftHeaderWidths = { 120, 80.5 };
    style.timelineHeader.horizontalBorders = { TimeIndexHorizontalLineStyle::bottom };
    QStringList keys;
    const QString xml = QString::fromUtf8(styleXML(style));
    for (const QString& line : xml.split(u'\n')) {
        // The opening key=" is five characters long, so the name starts at at + 5 and runs up to
        // the next quote. Looking once per line is enough because the saver puts one attribute on
        // a line.
        if (const qsizetype at = line.indexOf(QStringLiteral("key=\"")); at >= 0)
            keys.append(line.mid(at + 5, line.indexOf(u'"', at + 5) - at - 5));
    }
    // Four groups in turn: colours up to timeIndex.text.color, one font, numbers up to
    // leftPanel.widths, then texts. The alphabet starts afresh in each group, which is why
    // highlight.today.width comes after timeIndex.text.primaryFont.
    EXPECT_EQ(keys,
        (QStringList { "background.color", "highlight.range.color", "highlight.today.color",
            "timeIndex.text.color", "timeIndex.text.primaryFont", "highlight.today.width",
            "layout.height.event.point", "layout.height.event.span", "layout.height.sectionHeader",
            "layout.height.verticalGap", "leftPanel.widths", "grid.sectionlevel.0", "grid.sectionlevel.1",
            "grid.sectionlevel.10", "grid.sectionlevel.2", "grid.sectionlevel.3", "grid.sectionlevel.4",
            "grid.sectionlevel.5", "grid.sectionlevel.6", "grid.sectionlevel.7", "grid.sectionlevel.8",
            "grid.sectionlevel.9", "grid.track.style", "hideAllDates", "highlight.today.extent",
            "highlight.today.style", "sectionHeaders.topLevelStyle", "timeIndex.borders.style",
            "timeIndex.borders.which", "timeIndex.text.alignment" }));
}

TEST(StyleProperties, AreWrittenAsTheseAttributes)
{
    EventStyle style = EventStyle::standardSpan();
    // Shows how the hex form cuts off fractions: 0.5 times 255 is 127.5 and is written as 7F,
    // which is 127. The color attribute keeps the exact numbers beside it.
    style.baseTextColor = ColorChoice::color(Color::sRGB(1, 0.5, 0));
    style.pointShapeHeight = 12.5;
    // Within an element the attributes are sorted by name and lined up under the first one. Any
    // change in spacing, order or number format fails this comparison, and %1 takes the namespace.
    EXPECT_EQ(QString::fromUtf8(styleXML(style)),
        QStringLiteral("<?xml version=\"1.0\"?>\n"
                       "<style xmlns=\"%1\"\n"
                       "       xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "       xmlns:html=\"http://www.w3.org/1999/xhtml\">\n"
                       "  <property color=\"sRGB 0.1 0.55 1.0 1.0\"\n"
                       "            key=\"graphic.color\"\n"
                       "            srgb-hex=\"198CFFFF\">\n"
                       "  </property>\n"
                       "  <property color=\"sRGB 1.0 0.5 0.0 1.0\"\n"
                       "            key=\"title.text.baseColor\"\n"
                       "            srgb-hex=\"FF7F00FF\">\n"
                       "  </property>\n"
                       "  <property face=\"AvenirNext-Regular\"\n"
                       "            family=\"AvenirNext\"\n"
                       "            key=\"title.text.baseFont\"\n"
                       "            size=\"16.0\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.point.size\"\n"
                       "            points=\"12.5\">\n"
                       "  </property>\n"
                       "  <property key=\"dateLabeling\"\n"
                       "            value=\"none\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.style.point\"\n"
                       "            value=\":diamond\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.style.spanEnd\"\n"
                       "            value=\"roundedRect\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.style.spanPattern\"\n"
                       "            value=\"solid\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.style.spanStart\"\n"
                       "            value=\"roundedRect\">\n"
                       "  </property>\n"
                       "  <property key=\"graphic.style.spanType\"\n"
                       "            value=\"fullHeight\">\n"
                       "  </property>\n"
                       "  <property key=\"timeRange.extent\"\n"
                       "            value=\"full\">\n"
                       "  </property>\n"
                       "  <property key=\"title.position\"\n"
                       "            value=\"insideLeft\">\n"
                       "  </property>\n"
                       "</style>\n")
            .arg(docNS));
}

// What is left out on writing has to equal what a reader assumes without it, so these omissions
// are part of the format.
TEST(StyleProperties, LeaveOutFalseFlagsUnsetOptionsAndImplicitDefaults)
{
    DocumentStyle document = DocumentStyle::standard();
    // Even with a value set, this property must not appear as grid.time.style.
    document.legacyTimeIndexGridStyle = GridlineStyle::solid();
    const QByteArray documentXML = styleXML(document);
    for (const char* key :
        { "hideAllDates", "layout.points.atNoon", "timeIndex.background", "highlight.past.color",
            "highlight.weekends.color", "dateLocale", "grid.time.style", "grid.sectionlevel" })
        EXPECT_FALSE(documentXML.contains(QByteArray(QByteArray("\"") + key))) << key;
    const QByteArray eventXML = styleXML(EventStyle::standardPoint());
    for (const char* key : { "graphic.point.size", "graphic.point.keepColors", "timeRange.color" })
        EXPECT_FALSE(eventXML.contains(QByteArray(QByteArray("\"") + key))) << key;
    EXPECT_FALSE(styleXML(SectionStyle::standard()).contains("body.color"));
}

struct StyleReadCase {
    std::string name;
    QByteArray body;
    // Turns a copy of the seed into the expected style. An empty function means that the input
    // must change nothing.
    std::function<void(DocumentStyle&)> expectedChange;
};

void PrintTo(const StyleReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class StylePropertyReading : public testing::TestWithParam<StyleReadCase> { };

TEST_P(StylePropertyReading, ChangesOnlyWhatTheElementsName)
{
    const StyleReadCase& c = GetParam();
    DocumentStyle seed = DocumentStyle::standard();
    // Three entries with none in the middle and two widths give the list cases something to
    // extend, shorten and clear.
    seed.sectionDividerGridStyles
        = { GridlineStyle::solid(), GridlineStyle::none(), GridlineStyle::dotted() };
    seed.leftHeaderWidths = { 100, 50 };
    const ReadStyle<DocumentStyle> read = readStyle(styleDocument(c.body), seed);
    // Unknown keys, texts that do not parse and values of the wrong kind are passed over without a
    // report.
    EXPECT_EQ(read.reports, QStringList {});
    DocumentStyle expected = seed;
    c.expectedChange(expected);
    // Stops here if there is no style, because the next line dereferences it.
    ASSERT_TRUE(read.style);
    EXPECT_TRUE(*read.style == expected) << styleXML(*read.style).toStdString();
}

// Expected both for the text "sRGB 1 0 0 1" and for the hex form FF0000, whose missing alpha
// counts as full.
const ColorChoice styleRed = ColorChoice::color(Color::sRGB(1, 0, 0));

// When an element carries several kinds of value, one decides: a font goes before a colour, and a
// colour or points before value. The losing kind is not tried, so a font on a colour key changes
// nothing even beside auto. Empty points clear a list but leave a single number alone. Setting
// element 2 of the seed's list to none leaves solid, none, none, which shrinks to solid. Index 65
// is past the cap and ignored.
INSTANTIATE_TEST_SUITE_P(Cases, StylePropertyReading,
    testing::Values(StyleReadCase { "no_properties", "", [](DocumentStyle&) {} },
        StyleReadCase { "key_only", R"(<property key="hideAllDates"/>)", [](DocumentStyle&) {} },
        StyleReadCase {
            "unknown_key", R"(<property key="future.key" value="true"/>)", [](DocumentStyle&) {} },
        StyleReadCase { "value_of_another_kind", R"(<property key="background.color" value="red"/>)",
            [](DocumentStyle&) {} },
        StyleReadCase { "unparsable_option", R"(<property key="highlight.today.style" value="Fill"/>)",
            [](DocumentStyle&) {} },
        StyleReadCase { "legacy_event_height_sets_both",
            R"(<property key="layout.height.event" points="44"/>)",
            [](DocumentStyle& s) { s.eventSpanHeight = s.eventPointHeight = 44; } },
        StyleReadCase { "empty_points_empty_a_list", R"(<property key="leftPanel.widths" points=""/>)",
            [](DocumentStyle& s) { s.leftHeaderWidths.clear(); } },
        StyleReadCase { "empty_points_leave_a_number",
            R"(<property key="highlight.today.width" points=" "/>)", [](DocumentStyle&) {} },
        StyleReadCase { "points_win_over_value",
            R"(<property key="highlight.today.width" points="3" value="5"/>)",
            [](DocumentStyle& s) { s.todayHighlightWidth = 3; } },
        StyleReadCase { "colour_wins_over_value",
            R"(<property key="background.color" color="sRGB 1 0 0 1" value="auto"/>)",
            [](DocumentStyle& s) { s.backgroundColor = styleRed; } },
        StyleReadCase { "font_wins_over_colour",
            R"(<property key="background.color" face="Courier" size="12" auto="auto"/>)",
            [](DocumentStyle&) {} },
        StyleReadCase { "auto_colour", R"(<property key="background.color" auto="auto"/>)",
            [](DocumentStyle& s) { s.backgroundColor = ColorChoice::automatic(); } },
        StyleReadCase { "optional_colour_is_set",
            R"(<property key="highlight.past.color" srgb-hex="FF0000"/>)",
            [](DocumentStyle& s) { s.pastHighlightColor = styleRed; } },
        StyleReadCase { "nested_property_counts_as_sibling",
            R"(<property key="hideAllDates" value="true"><property key="highlight.today.width" points="7"/></property>)",
            [](DocumentStyle& s) {
                // Both properties take effect, the outer and the one nested in it, as if they
                // stood side by side.
                s.hideAllDates = true;
                s.todayHighlightWidth = 7;
            } },
        StyleReadCase { "flag_set_keeps_known_names",
            R"(<property key="timeIndex.borders.which" value="top, sideways,bottom ,"/>)",
            [](DocumentStyle& s) {
                // The value is split at commas and the spaces are trimmed. The unknown name and
                // the empty piece after the last comma are dropped, while the two known names
                // count.
                s.timelineHeader.horizontalBorders
                    = { TimeIndexHorizontalLineStyle::top, TimeIndexHorizontalLineStyle::bottom };
            } },
        StyleReadCase { "empty_flag_set", R"(<property key="timeIndex.borders.which" value=""/>)",
            [](DocumentStyle& s) { s.timelineHeader.horizontalBorders = {}; } },
        StyleReadCase { "list_element_past_the_end_pads_with_none",
            R"(<property key="grid.sectionlevel.5" value="dashed"/>)",
            [](DocumentStyle& s) {
                // The seed has the indices 0 to 2, so writing index 5 first fills 3 and 4 with
                // none.
                s.sectionDividerGridStyles << GridlineStyle::none() << GridlineStyle::none()
                                           << GridlineStyle::dashed();
            } },
        StyleReadCase { "none_at_the_end_shortens_past_trailing_nones",
            R"(<property key="grid.sectionlevel.2" value="none"/>)",
            [](DocumentStyle& s) { s.sectionDividerGridStyles = { GridlineStyle::solid() }; } },
        StyleReadCase { "list_index_beyond_the_cap",
            R"(<property key="grid.sectionlevel.65" value="solid"/>)", [](DocumentStyle&) {} },
        StyleReadCase { "list_key_without_index", R"(<property key="grid.sectionlevel.#" value="solid"/>)",
            [](DocumentStyle&) {} },
        StyleReadCase { "unwritten_key_is_still_read",
            R"(<property key="grid.time.style" value="dotted#3"/>)",
            [](DocumentStyle& s) { s.legacyTimeIndexGridStyle = GridlineStyle::dotted(3); } },
        StyleReadCase { "locale", R"(<property key="dateLocale" value="de_CH"/>)",
            [](DocumentStyle& s) { s.locale = LocaleChoice::use("de_CH"); } },
        StyleReadCase { "later_property_wins",
            R"(<property key="hideAllDates" value="true"/><property key="hideAllDates" value="false"/>)",
            [](DocumentStyle&) {} }),
    [](const testing::TestParamInfo<StyleReadCase>& info) { return info.param.name; });

// The key is graphic.size.point, while writing uses graphic.point.size. Of the two numbers the
// first becomes the height. It needs an event style, so it cannot be a row in the table above.
TEST(StylePropertyReading, LegacyPointSizeSetsThePointShapeHeight)
{
    const ReadStyle<EventStyle> read = readStyle(
        styleDocument(R"(<property key="graphic.size.point" points="18 4"/>)"), EventStyle::standardPoint());
    ASSERT_TRUE(read.style);
    EXPECT_EQ(read.style->pointShapeHeight, 18);
}

struct RefusalCase {
    std::string name;
    QByteArray body;
    // The start of the report, without the prefix that the test adds.
    QString report;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class StylePropertyRefusals : public testing::TestWithParam<RefusalCase> { };

// In contrast to the cases above, these inputs break the structure or a number, and then no style
// comes back at all.
TEST_P(StylePropertyRefusals, EndTheLoad)
{
    const ReadStyle<DocumentStyle> read
        = readStyle(styleDocument(GetParam().body), DocumentStyle::standard());
    EXPECT_FALSE(read.style);
    // Must stop the test if it fails, since the next check takes the first report by index.
    ASSERT_EQ(read.reports.size(), 1);
    // Compares just the start, so what follows the word "at" in the report is left open.
    EXPECT_TRUE(read.reports[0].startsWith(QStringLiteral("nonrecoverable error: ") + GetParam().report))
        << read.reports[0].toStdString();
}

// A missing key and points that are not finite numbers are refused, whereas an unknown key or
// option text is merely ignored. One bad number spoils the whole attribute: in "10 wide" the 10 is
// not kept. Text inside a property is refused even where the same word would be valid as its
// value.
INSTANTIATE_TEST_SUITE_P(Cases, StylePropertyRefusals,
    testing::Values(RefusalCase { "no_key", R"(<property value="true"/>)",
                        "element property missing required attribute key at" },
        RefusalCase { "no_attributes", "<property/>", "element property missing required attribute key at" },
        RefusalCase { "non_numeric_points", R"(<property key="leftPanel.widths" points="10 wide"/>)",
            "element property, attribute points has illegal value '10 wide' at" },
        RefusalCase { "infinite_points", R"(<property key="highlight.today.width" points="inf"/>)",
            "element property, attribute points has illegal value 'inf' at" },
        RefusalCase { "other_element", R"(<color key="x"/>)", "unrecognized element color at" },
        RefusalCase { "property_of_another_namespace", R"(<x:property xmlns:x="urn:x" key="x"/>)",
            "unrecognized element property at" },
        RefusalCase { "text_inside_property", R"(<property key="hideAllDates">true</property>)",
            "text not allowed in this element at" }),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumark
