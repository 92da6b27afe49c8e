/*
 * Checks that a DocumentTheme survives being written as a theme element and read again, and that
 * hand-written XML gives the expected theme, failure or log line. The writing tests fill a sample
 * theme, pass it with a set of element IDs to a DocumentSaver, and look at the text or feed it to
 * readThemeFileXML. The reading tests wrap a fragment in a root element and compare the result
 * with a standard theme that got the same change by hand. Styles shared between events get tests
 * of their own, which compare bulk writing and reading with handling one event at a time.
 */
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/ThemeFile.h>
#include <VellumarkCore/fileformat/ThemeIO.h>
#include <VellumarkCore/fileformat/StyleProperties.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerereImages/PlaceholderImage.h>

#include <Platform/errors/Error.h>

#include "VellumarkCore/fileformat/DocumentNamespaceAliases.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::docNS;
using EventID = DocumentTheme::EventID;
using SectionID = DocumentTheme::SectionID;
using ObjectID = DocumentTheme::ImageID;
using SavedKey = DocumentTheme::SavedEventStyleKey;
using Result = DocumentLoadResult<DocumentTheme>;

// The library of these tests holds the built-in shapes and one pack icon.
bool libraryHolds(const PointIconID& id)
{
    // Handed to the reader to tell which point-shape elements name icons that need no copy in the
    // theme. With it "star" and "birds:owl" count as held, while "u7" does not and so ends up in
    // documentIconSet.
    return id.isSystemIcon() || id == PointIconID::inIconPack("birds", "owl");
}

Result readTheme(const QByteArray& body, const QByteArray& root = "theme", const QByteArray& attributes = {})
{
    return readThemeFileXML(
        "<" + root + " xmlns=\"" + docNS.toUtf8() + "\"" + attributes + ">" + body + "</" + root + ">",
        &libraryHolds);
}

// The element IDs choose which per-event, per-section and per-image styles are written; with the
// default empty set the theme's own entries for them stay out.
QString writeTheme(const DocumentTheme& theme, const ThemeElementIDs& elements = {})
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    writeThemeElement(theme, elements, saver);
    saver.finishDocument();
    return QString::fromUtf8(saver.xmlData());
}

// The names of the theme's children with their "id", "type" and "name".
QStringList childElements(const QString& xml)
{
    // Works on the indented text rather than parsing XML. A direct child is a line break, exactly
    // two spaces and an opening tag: deeper elements have more spaces, and closing tags fail on
    // the slash. An attribute value containing ">" would cut the match short.
    QStringList children;
    static const QRegularExpression child(QStringLiteral(R"(\n  <([a-z-]+)([^>]*)>)"));
    for (const auto& tag : child.globalMatch(xml)) {
        QString text = tag.captured(1);
        for (const char* attribute : { "id", "type", "name" }) {
            // The whitespace before the name keeps "id" from matching inside "event-id" or
            // "section-id". That is why per-event styles show up in the expected lists as a bare
            // "event-style". Attributes come out in the loop's order, whatever their order in the
            // tag.
            const QRegularExpression value(
                QStringLiteral(R"re(\s%1="([^"]*)")re").arg(QLatin1String(attribute)));
            if (const auto match = value.match(tag.captured(2)); match.hasMatch())
                text += u' ' + match.captured(0).trimmed();
        }
        children.append(text);
    }
    return children;
}

// The image name serves both as the image's ID and, behind "media/", as its path. An icon built
// with "u7.png" therefore compares equal to one read from an img element with the source
// "media/u7.png".
PointIcon icon(PointIconID id, QString title, QString imageName)
{
    return PointIcon { std::move(id), std::move(title),
        std::make_shared<PlaceholderImage>(ImageID(imageName, false), QStringLiteral("media/") + imageName) };
}

TEST(ThemeElement, OfTheStandardThemeHoldsItsFixedStylesOnly)
{
    // The IDs name an event, a section and an image for which the standard theme has no style of
    // its own, so they add nothing to the output. The unchanged built-in index styles are left out
    // as well.
    EXPECT_EQ(childElements(writeTheme(
                  DocumentTheme::standard(), { { EventID("E1") }, { SectionID("S1") }, { ObjectID("O1") } })),
        (QStringList { "document-style", "default-section-style", "event-style type=\"point\"",
            "event-style type=\"span\"", "default-image-style" }));
}

// A theme with something in every place, and the elements it belongs to.
struct Sample {
    DocumentTheme theme;
    // Says which elements the document holds; for events it also gives the order in which their
    // styles are written.
    ThemeElementIDs elements;
};

Sample sample()
{
    // Starting from the standard theme means that the optional children in the output, such as
    // index-style and point-shape, come from the changes made below.
    Sample s { DocumentTheme::standard(), {} };
    DocumentTheme& t = s.theme;
    t.documentStyle.backgroundColor = ColorChoice::color(Color::sRGB(0.1, 0.2, 0.3));
    t.documentStyle.hideAllDates = true;
    // Changing one row is enough to make the built-in month design differ from the standard, so
    // that it gets written under its "#month" ID.
    t.modifyTimeIndexStyle(TimeIndexStyle::monthID(),
        [](TimeIndexStyle& style) { style.rows.last().gridStyle = GridlineStyle::dashed(4); });
    t.timeIndexStyles.insertOrReplace(
        TimeIndexStyle { TimeIndexStyle::ID("I3"), "Mine", { TimeIndexStyle::Row::defaultRow() } });
    // Has to come before S3 copies defaultSectionStyle further down. Set afterwards, it would make
    // S3 differ from the default, and the tests that expect S3 to be dropped would fail.
    t.defaultSectionStyle.preferCommonEventColors = true;
    // Used twice: as the saved style named "Bold" and as the style of event E2, so the same values
    // pass through both kinds of event-style element.
    EventStyle bold = EventStyle::standardSpan();
    bold.baseFont = Font::named("AvenirNext-Bold", 18);
    t.savedEventStyles.insert(SavedKey { EventDurationType::span, "Bold" }, bold);
    // Alters the existing default for points in place, whereas the insert above adds a new named
    // entry.
    t.savedEventStyles[SavedKey::defaultFor(EventDurationType::point)].pointShapeKeepColor = true;
    t.defaultImageStyle.borderLineStyle = GridlineStyle::solid();
    t.documentIconSet.entries = { icon(PointIconID::notInIconPack("u7"), "Mine", "u7.png") };
    t.eventStyles.insert(EventID("E1"), EventStyle::standardSpan());
    t.eventStyles.insert(EventID("E2"), bold);
    SectionStyle green = SectionStyle::standard();
    green.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(0, 1, 0));
    // S2 and S10 tell text order from numeric order: as text "S10" sorts before "S2", because "1"
    // comes before "2".
    t.sectionStyles.insert(SectionID("S2"), green);
    t.sectionStyles.insert(SectionID("S10"), green);
    // Equal to the default section style on purpose: such an entry is not written, and so is
    // missing after reading.
    t.sectionStyles.insert(SectionID("S3"), t.defaultSectionStyle);
    EmbeddedImageStyle anchored;
    anchored.anchorLineStyle = GridlineStyle::dotted();
    t.imageStyles.insert(ObjectID("O1"), anchored);
    // E2 stands before E1 so that writing in the given order can be told apart from sorting. The
    // sections are listed in numeric order, which differs from the text order they are written in.
    s.elements = { { EventID("E2"), EventID("E1") }, { SectionID("S2"), SectionID("S3"), SectionID("S10") },
        { ObjectID("O1") } };
    return s;
}

TEST(ThemeElement, WritesItsChildrenInTheirOrder)
{
    Sample s = sample();
    // Styles of elements the document does not hold are not written.
    s.theme.eventStyles.insert(EventID("E9"), EventStyle::standardPoint());
    // Like E9 above, S9 has a style in the theme but is not in the element IDs, so the list below
    // must not grow by it.
    s.theme.sectionStyles.insert(SectionID("S9"), SectionStyle::standard());
    // The sample lists three sections but two section-style elements are expected, since S3
    // matches the default.
    EXPECT_EQ(childElements(writeTheme(s.theme, s.elements)),
        (QStringList { "document-style", "index-style id=\"#month\"", "index-style id=\"I3\"",
            "default-section-style", "event-style type=\"point\"", "event-style type=\"span\"",
            "event-style type=\"span\" name=\"Bold\"", "default-image-style", "point-shape id=\"u7\"",
            "event-style", "event-style", "section-style", "section-style", "image-style" }));
    // childElements leaves out event-id and section-id, so the order within each group is checked
    // on the raw text.
    const QString xml = writeTheme(s.theme, s.elements);
    // Events in collection order; sections by plain text order, S10 first.
    EXPECT_LT(xml.indexOf("event-id=\"E2\""), xml.indexOf("event-id=\"E1\""));
    EXPECT_LT(xml.indexOf("section-id=\"S10\""), xml.indexOf("section-id=\"S2\""));
    EXPECT_FALSE(xml.contains("section-id=\"S3\""));
    // Writing the same theme a second time must give identical text; the first pass may leave
    // nothing behind that alters the next.
    EXPECT_EQ(writeTheme(s.theme, s.elements), xml);
}

TEST(ThemeElement, ReadsBackWhatItWrote)
{
    // Follows the sample through writer and reader with the same library predicate. The icon "u7"
    // is outside that library, so it must come back with its title and image.
    const Sample s = sample();
    const QString xml = writeTheme(s.theme, s.elements);
    const Result read = readThemeFileXML(xml.toUtf8(), &libraryHolds);
    ASSERT_EQ(read.kind, Result::Kind::success);
    DocumentTheme expected = s.theme;
    // A section whose style is the default's keeps no entry.
    expected.removeSectionStyle(SectionID("S3"));
    const DocumentTheme& theme = *read.value;
    // Comparing part by part shows which one was lost when the test fails; the comparison of whole
    // themes at the end also covers whatever the parts do not.
    EXPECT_TRUE(theme.documentStyle == expected.documentStyle);
    EXPECT_TRUE(theme.timeIndexStyles == expected.timeIndexStyles);
    EXPECT_TRUE(theme.defaultSectionStyle == expected.defaultSectionStyle);
    EXPECT_TRUE(theme.savedEventStyles == expected.savedEventStyles);
    EXPECT_TRUE(theme.defaultImageStyle == expected.defaultImageStyle);
    EXPECT_TRUE(theme.documentIconSet == expected.documentIconSet);
    EXPECT_TRUE(theme.eventStyles == expected.eventStyles);
    EXPECT_TRUE(theme.sectionStyles == expected.sectionStyles);
    EXPECT_TRUE(theme.imageStyles == expected.imageStyles);
    EXPECT_TRUE(theme == expected);
}

TEST(ThemeElement, OfCopiedEventsHoldsTheirStylesAndIconsOnly)
{
    // Without events and icons the clipping theme is just the root with its namespace
    // declarations. Unlike a document's theme, it carries no document, section or image defaults.
    DocumentSaver empty(DocumentSavingOptions::pasteboard());
    writeClippingThemeElement({}, {}, empty);
    EXPECT_EQ(QString::fromUtf8(empty.xmlData()),
        QStringLiteral("<theme xmlns=\"%1\"\n"
                       "       xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "       xmlns:html=\"http://www.w3.org/1999/xhtml\">\n"
                       "</theme>")
            .arg(docNS));

    // The icons are given as z, star, a. The built-in star is dropped, and z staying ahead of a
    // shows that the given order is kept rather than sorted.
    DocumentSaver saver(DocumentSavingOptions::pasteboard());
    writeClippingThemeElement({ { EventID("E5"), EventStyle::standardPoint() } },
        { icon(PointIconID::notInIconPack("z"), "Zed", "z.png"),
            icon(PointIconID::system("star"), "Star", "s.png"),
            icon(PointIconID::notInIconPack("a"), "Ay", "a.png") },
        saver);
    const QString xml = QString::fromUtf8(saver.xmlData());
    EXPECT_EQ(
        childElements(xml), (QStringList { "event-style", "point-shape id=\"z\"", "point-shape id=\"a\"" }));
    // The ordinary theme reader must accept a clipping theme too, although finishDocument was not
    // called on its saver.
    const Result read = readThemeFileXML(xml.toUtf8(), &libraryHolds);
    ASSERT_EQ(read.kind, Result::Kind::success);
    EXPECT_TRUE(read.value->eventStyles.value(EventID("E5")) == EventStyle::standardPoint());
}

// Events that share styles: many of the standard styles, runs of more
// distinct styles than the writer remembers, and styles that differ in one
// field only.
QHash<EventID, EventStyle> sharedEventStyles()
{
    QHash<EventID, EventStyle> styles;
    // The remainders make the changes overlap in varying ways. E1 stays a plain standard point;
    // E15 is a point with font size 12 (10 + 15 % 13) and height 15; E45 is a span with font size
    // 16 and a highlight whose blue is 0.75.
    for (int i = 0; i < 60; ++i) {
        EventStyle style = i % 2 ? EventStyle::standardPoint() : EventStyle::standardSpan();
        if (i % 5 == 0)
            style.baseFont = Font::named("AvenirNext-Bold", 10 + i % 13);
        // The divisor must be 60.0: with whole numbers i / 60 is 0 throughout this loop, and the
        // highlight colors would no longer differ.
        if (i % 7 == 3)
            style.timeRangeHighlightColor = ColorChoice::color(Color::sRGB(0.25, 0.5, i / 60.0));
        if (i % 11 == 4)
            style.pointShapeHeight = i;
        styles.insert(EventID(QStringLiteral("E%1").arg(i)), style);
    }
    return styles;
}

QList<EventID> sortedIDs(const QHash<EventID, EventStyle>& styles)
{
    // The keys of a QHash come in no defined order, so they are sorted to give the expected text
    // and the document's event list one fixed order.
    QList<EventID> ids = styles.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The event styles of a theme written one by one in full, from the first
// event style's line to the end.
QString eventStylesEachAlone(const QHash<EventID, EventStyle>& styles)
{
    // Calls writeStyleProperties separately for each event instead of going through the theme
    // writers, which makes this the reference text for them. The enclosing theme element is there
    // to give the styles the same indentation.
    DocumentSaver oneAtATime(DocumentSavingOptions::pasteboard());
    oneAtATime.startElement(docNS, "theme");
    for (const EventID& id : sortedIDs(styles)) {
        oneAtATime.startElement(docNS, "event-style", { { "event-id", id.rawValue() } });
        writeStyleProperties(styles.value(id), oneAtATime);
        oneAtATime.endElement();
    }
    oneAtATime.endElement();
    const QString xml = QString::fromUtf8(oneAtATime.xmlData());
    // Cuts off the root's opening tag, so its namespace declarations play no part in the
    // comparison. The closing theme tag stays in.
    return xml.mid(xml.indexOf(QStringLiteral("\n  <event-style")));
}

// Shared styles are written as if each were written on its own, in the
// theme of copied events and in a document's.
TEST(ThemeElement, OfCopiedEventsWritesSharedStylesAsEachAlone)
{
    const QHash<EventID, EventStyle> styles = sharedEventStyles();
    DocumentSaver saver(DocumentSavingOptions::pasteboard());
    // No order is passed along with the hash, so the texts match only if the writer puts the
    // events in the same order as sortedIDs.
    writeClippingThemeElement(styles, {}, saver);
    const QString xml = QString::fromUtf8(saver.xmlData());
    EXPECT_EQ(xml.mid(xml.indexOf(QStringLiteral("\n  <event-style"))), eventStylesEachAlone(styles));
}

TEST(ThemeElement, OfADocumentWritesSharedEventStylesAsEachAlone)
{
    const QHash<EventID, EventStyle> styles = sharedEventStyles();
    DocumentTheme theme = DocumentTheme::standard();
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        theme.setEventStyle(it.key(), it.value());
    // A document's event styles follow the order of the IDs given, hence the sorted list. Leaving
    // sections and images empty makes the event styles the last children, so the text can be
    // compared to its end.
    const QString xml = writeTheme(theme, { sortedIDs(styles), {}, {} });
    // Searching for the event-id attribute skips the saved default styles, which are event-style
    // elements as well but start with a type.
    const QString fromEventStyles = xml.mid(xml.indexOf(QStringLiteral("\n  <event-style event-id")));
    // The finished document ends with a line break that the reference text, taken without
    // finishDocument, does not have.
    EXPECT_EQ(fromEventStyles, eventStylesEachAlone(styles) + QLatin1Char('\n'));
}

struct ThemeReadCase {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores, and
    // must be unique within the suite.
    std::string name;
    QByteArray body;
    // Makes on a standard theme, by hand, the change that reading the body should cause. An empty
    // function states that the body has no effect.
    std::function<void(DocumentTheme&)> expectedChange;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ThemeReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThemeReading : public testing::TestWithParam<ThemeReadCase> { };

TEST_P(ThemeReading, SetsOrAddsOnTopOfTheStandardTheme)
{
    const Result read = readTheme(GetParam().body);
    ASSERT_EQ(read.kind, Result::Kind::success);
    // The whole theme is compared, so a case also fails when its body changes something it did not
    // mention.
    DocumentTheme expected = DocumentTheme::standard();
    GetParam().expectedChange(expected);
    EXPECT_TRUE(*read.value == expected);
}

const QByteArray keepColors = R"(<property key="graphic.point.keepColors" value="true"/>)";
const QByteArray bottomTitles = R"(<property key="title.position" value="below"/>)";

EventStyle withKeepColors(EventStyle style)
{
    style.pointShapeKeepColor = true;
    return style;
}

INSTANTIATE_TEST_SUITE_P(Cases, ThemeReading,
    testing::Values(ThemeReadCase { "empty", "", [](DocumentTheme&) {} },
        ThemeReadCase { "legacy_default_event_style_sets_both_defaults",
            "<default-event-style>" + keepColors + "</default-event-style>",
            [](DocumentTheme& t) {
                // The legacy element starts from the standard span style for both defaults, so the
                // point default becomes a span style with the change applied, not a point style.
                t.savedEventStyles.insert(SavedKey::defaultFor(EventDurationType::point),
                    withKeepColors(EventStyle::standardSpan()));
                t.savedEventStyles.insert(SavedKey::defaultFor(EventDurationType::span),
                    withKeepColors(EventStyle::standardSpan()));
            } },
        ThemeReadCase { "later_saved_point_default_replaces_the_legacy_one",
            "<default-event-style>" + keepColors + R"(</default-event-style><event-style type="point"/>)",
            [](DocumentTheme& t) {
                // The empty point element that follows starts afresh from the standard point
                // style, which puts the point default back to standard. What remains of the legacy
                // element is the span default.
                t.savedEventStyles.insert(SavedKey::defaultFor(EventDurationType::span),
                    withKeepColors(EventStyle::standardSpan()));
            } },
        ThemeReadCase { "saved_style_with_a_name",
            R"(<event-style type="point" name="Keep">)" + keepColors + "</event-style>",
            [](DocumentTheme& t) {
                // Here the type picks the starting point: a saved point style begins as the
                // standard point.
                t.savedEventStyles.insert(SavedKey { EventDurationType::point, "Keep" },
                    withKeepColors(EventStyle::standardPoint()));
            } },
        ThemeReadCase { "event_id_wins_over_type_and_seeds_a_span_style",
            R"(<event-style event-id="E1" type="point" name="x">)" + keepColors + "</event-style>",
            [](DocumentTheme& t) {
                // With an event-id present, type and name are ignored: nothing is saved under "x",
                // and the style starts from the standard span although the type says point.
                t.eventStyles.insert(EventID("E1"), withKeepColors(EventStyle::standardSpan()));
            } },
        ThemeReadCase { "capitalised_type_is_skipped",
            R"(<event-style type="Point">)" + keepColors + "</event-style>", [](DocumentTheme&) {} },
        ThemeReadCase { "event_style_without_target_is_skipped",
            "<event-style>" + keepColors + "</event-style>", [](DocumentTheme&) {} },
        ThemeReadCase { "section_style_without_id_is_skipped",
            R"(<section-style><property key="events.commonColors" value="true"/></section-style>)"
            R"(<section-style section-id="S1"><property key="body.color" auto="auto"/></section-style>)",
            [](DocumentTheme& t) {
                // The first element has no section-id and leaves no trace, not even in the default
                // section style. S1 starts from the standard section style.
                SectionStyle style = SectionStyle::standard();
                style.sectionBodyBackgroundColor = ColorChoice::automatic();
                t.sectionStyles.insert(SectionID("S1"), style);
            } },
        ThemeReadCase { "image_styles_start_without_lines",
            R"(<image-style image-id="O1"/><default-image-style><property key="line.color" srgb-hex="FF0000"/></default-image-style>)"
            R"(<image-style><property key="anchor.style" value="solid"/></image-style>)",
            [](DocumentTheme& t) {
                // O1 starts from an empty EmbeddedImageStyle and does not pick up the red line of
                // the default. The default element changes just its line color, and the
                // image-style without an ID is skipped.
                t.imageStyles.insert(ObjectID("O1"), EmbeddedImageStyle {});
                t.defaultImageStyle.lineColor = ColorChoice::color(Color::sRGB(1, 0, 0));
            } },
        ThemeReadCase { "unknown_elements_are_skipped_with_their_content",
            R"(<stickers><sticker x="1">text</sticker></stickers><document-style><property key="hideAllDates" value="true"/></document-style>)",
            [](DocumentTheme& t) { t.documentStyle.hideAllDates = true; } },
        ThemeReadCase { "unknown_builtin_design_is_dropped",
            R"(<index-style id="#decade"><row><property key="unit" value="year"/></row></index-style>)",
            [](DocumentTheme&) {} },
        ThemeReadCase { "builtin_design_adopts_row_settings_by_position",
            R"(<index-style id="#month" title="Renamed"><row><property key="unit" value="year"/><property key="grid.style" value="dashed"/></row>)"
            R"(<row><property key="unit" value="week"/><property key="grid.style" value="solid#8"/></row><row/></index-style>)",
            [](DocumentTheme& t) {
                // Row settings are matched by position. Row 0 takes the dashed grid, and its
                // labeling and text style, absent from the file, are cleared to none and regular.
                // The title "Renamed" and the unit "year" are not adopted, and the later row
                // elements change nothing.
                t.modifyTimeIndexStyle(TimeIndexStyle::monthID(), [](TimeIndexStyle& style) {
                    style.rows[0].gridStyle = GridlineStyle::dashed();
                    style.rows[0].labeling = std::nullopt;
                    style.rows[0].textStyle = TimeIndexStyle::RowTextStyle::regular;
                });
            } },
        ThemeReadCase { "user_design_read_twice_keeps_the_second",
            R"(<index-style id="I3" title="One"><row/></index-style><index-style id="I3"><row/><row/></index-style>)",
            [](DocumentTheme& t) {
                // The second element replaces the first entirely: the title "One" is gone because
                // the second has none, and its two empty rows become two default rows.
                t.timeIndexStyles.insertOrReplace(TimeIndexStyle { TimeIndexStyle::ID("I3"), QString(),
                    { TimeIndexStyle::Row::defaultRow(), TimeIndexStyle::Row::defaultRow() } });
            } },
        ThemeReadCase { "library_icons_are_not_copied",
            R"(<point-shape id="birds:owl"><img src="media/owl.png"/></point-shape>)"
            R"(<point-shape id="star"><img src="media/star.png"/></point-shape>)"
            R"(<point-shape id="u1" title="No picture"/>)"
            R"(<point-shape id="u7" title="Mine"><img src="media/u7.png"/></point-shape>)",
            [](DocumentTheme& t) {
                // Of four shapes one is added: the owl and the star are in the library, and u1 has
                // no image.
                t.documentIconSet.entries.append(icon(PointIconID::notInIconPack("u7"), "Mine", "u7.png"));
            } }),
    [](const testing::TestParamInfo<ThemeReadCase>& info) { return info.param.name; });

// Runs of per-event styles that repeat, extend, cut short or change the one
// before them, or alternate between several: each event gets the style its
// element gives on its own.
TEST(ThemeReading, EachEventStyleInARunIsItsOwn)
{
    // Red and blue set the same key, so swapping them changes a value without changing the shape
    // of the element, and a body with both sets that key twice.
    const QByteArray red = R"(<property key="graphic.color" color="sRGB 1.0 0.0 0.0 1.0"/>)";
    const QByteArray blue = R"(<property key="graphic.color" color="sRGB 0.0 0.0 1.0 1.0"/>)";
    const QByteArray greenTitles = R"(<property key="title.text.baseColor" color="sRGB 0.0 1.0 0.0 1.0"/>)";
    // Compared with the one before: body 1 repeats, 2 drops the last property, 3 adds it again, 4
    // changes the first value, 6 swaps the order and 8 is empty. Body 10 nests the red color
    // inside another property, where it must not be mistaken for a direct child.
    const QList<QByteArray> bodies { red + keepColors + greenTitles, red + keepColors + greenTitles,
        red + keepColors, red + keepColors + greenTitles, blue + keepColors + greenTitles,
        blue + keepColors + greenTitles, blue + greenTitles + keepColors, blue, "",
        blue + keepColors + greenTitles + red,
        blue + "<property key=\"dateLabeling\" value=\"none\">" + red + "</property>",
        // Back to earlier kinds, then more kinds than are remembered in turn.
        red + keepColors + greenTitles, "", blue + greenTitles, red, greenTitles, keepColors, blue + red, red,
        greenTitles, red + keepColors, red + greenTitles, blue + greenTitles };
    QByteArray run;
    for (qsizetype i = 0; i < bodies.size(); ++i)
        run += "<event-style event-id=\"E" + QByteArray::number(i) + "\">" + bodies[i] + "</event-style>";
    const Result read = readTheme(run);
    ASSERT_EQ(read.kind, Result::Kind::success);
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        // Read in a theme of its own, the body has no preceding style to borrow from, so this
        // result is what the same body must give within the run.
        const Result alone = readTheme("<event-style event-id=\"E\">" + bodies[i] + "</event-style>");
        ASSERT_EQ(alone.kind, Result::Kind::success);
        EXPECT_TRUE(read.value->eventStyles.value(EventID(QStringLiteral("E%1").arg(i)))
            == alone.value->eventStyles.value(EventID("E")))
            << "event " << i;
    }
}

TEST(ThemeReading, LogsTheLegacyDefaultStyle)
{
    const QString line = QStringLiteral("|LOG] ") + ThemeReader::legacyDefaultStyleMessage;
    // Other cases read the same legacy element and may already have logged this line, so the test
    // compares counts from before and after instead of expecting one.
    const int before = test::timesLogged(line);
    readTheme("<default-event-style/>");
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

TEST(ThemeReading, LogsADesignNamedAfterNoBuiltInOne)
{
    // The "#" in front of the ID is what marks a design as built-in; a user design such as "I3" is
    // accepted under an ID the reader does not know.
    const QString line
        = QStringLiteral("|ERR] document referenced a presumably built-in time index style #decade, "
                         "but that ID doesn't exist in this version; skipping");
    const int before = test::timesLogged(line);
    readTheme(R"(<index-style id="#decade"><row/></index-style>)");
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

struct RootCase {
    std::string name;
    QByteArray root;
    QByteArray attributes;
    // Empty when the root must be accepted; otherwise the exact reason expected, including the
    // version number for files that are too new.
    std::optional<DocumentUnloadableReason> failure;
};

void PrintTo(const RootCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThemeRoots : public testing::TestWithParam<RootCase> { };

TEST_P(ThemeRoots, AcceptEitherNameAndVersionsUpToTheCurrentOne)
{
    const RootCase& c = GetParam();
    const Result read = readTheme("<document-style/>", c.root, c.attributes);
    if (!c.failure) {
        EXPECT_EQ(read.kind, Result::Kind::success);
    } else {
        EXPECT_EQ(read.kind, Result::Kind::documentError);
        EXPECT_EQ(read.reason, *c.failure);
    }
}

// The limit lies at 4.2: "4.2.0" counts as the same version, while "4.2.1" is already too new. A
// bare "5" is reported as 5.0. A version that is no number and a root of another name are schema
// errors, not future versions.
INSTANTIATE_TEST_SUITE_P(Cases, ThemeRoots,
    testing::Values(RootCase { "theme_without_version", "theme", "", std::nullopt },
        RootCase { "theme_file_root", "timeline-theme", "", std::nullopt },
        RootCase { "version_4_2", "theme", " version=\"4.2\"", std::nullopt },
        RootCase { "version_4_2_0", "timeline-theme", " version=\"4.2.0\"", std::nullopt },
        RootCase { "older_version", "theme", " version=\"3\"", std::nullopt },
        RootCase { "version_4_2_1", "theme", " version=\"4.2.1\"",
            DocumentUnloadableReason::futureVersion(VersionNumber::v(4, 2, 1)) },
        RootCase { "version_5", "theme", " version=\"5\"",
            DocumentUnloadableReason::futureVersion(VersionNumber::v(5, 0)) },
        RootCase { "version_of_letters", "theme", " version=\"new\"",
            unloadableBecause(DocumentUnloadableReason::Case::schemaError) },
        RootCase {
            "other_root", "timeline", "", unloadableBecause(DocumentUnloadableReason::Case::schemaError) }),
    [](const testing::TestParamInfo<RootCase>& info) { return info.param.name; });

TEST(ThemeReading, StopsAtAChildOfAnotherNamespaceAndReportsIt)
{
    // Unknown elements in the document's own namespace are skipped, but one from another namespace
    // ends the reading. The text stops after the line number, so the test does not depend on the
    // column.
    const QString line
        = QStringLiteral("|ERR] theme file: nonrecoverable error: unrecognized element style at 1:");
    // Counted by this line: a long test run fills the buffer, whose total
    // then stops growing.
    const auto timesSeen = [&line] {
        // Entries carry a repeat count, so the counts are added up rather than the entries.
        int times = 0;
        for (const auto& entry : test::loggedEntries())
            if (entry.message.contains(line))
                times += entry.count;
        return times;
    };
    const int before = timesSeen();
    const Result read = readTheme(R"(<x:style xmlns:x="urn:x"/>)");
    EXPECT_EQ(read.kind, Result::Kind::documentError);
    EXPECT_EQ(read.reason, unloadableBecause(DocumentUnloadableReason::Case::schemaError));
    EXPECT_GT(timesSeen(), before);
}

TEST(ThemeFile, AnyPrefixOfAFileReadsOrFailsCleanly)
{
    const Sample s = sample();
    // Renames the root to the one used by theme files. The opening and closing tags need separate
    // replacements because the slash keeps the first pattern from matching the closing tag.
    const QByteArray xml = writeTheme(s.theme, s.elements)
                               .replace("<theme", "<timeline-theme")
                               .replace("</theme>", "</timeline-theme>")
                               .toUtf8();
    // The complete text has to read successfully first, or the failures of the shortened ones
    // would prove nothing.
    ASSERT_EQ(readThemeFileXML(xml).kind, Result::Kind::success);
    // Begins with the empty file. Steps of 7 bytes place the cuts at varying points, inside tags,
    // names and values, without parsing at every length.
    for (qsizetype length = 0; length < xml.size(); length += 7) {
        const Result read = readThemeFileXML(xml.left(length));
        EXPECT_EQ(read.kind, Result::Kind::documentError) << length;
    }
}

TEST(ThemeFile, OpensPlainAndGzipContainers)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<timeline-theme xmlns=\"" + docNS.toUtf8()
        + "\" version=\"4.2\"><document-style><property key=\"hideAllDates\" "
          "value=\"true\"/></document-style></timeline-theme>\n";
    // The same bytes go in plain and compressed, with nothing passed to say which is which; the
    // loader has to tell from the data.
    for (const QByteArray& data : { xml, *Gzip::gzip(xml) }) {
        const DocumentTheme theme = loadThemeFileData(data);
        EXPECT_TRUE(theme.documentStyle.hideAllDates);
        EXPECT_TRUE(theme.defaultSectionStyle == SectionStyle::standard());
    }
    // Unlike readThemeFileXML, which returns a result kind, the loading functions return the theme
    // itself and report failure by throwing Error, for unreadable content as well as for a missing
    // file.
    EXPECT_THROW(loadThemeFileData("not a theme"), Error);
    EXPECT_THROW(loadThemeFile(QStringLiteral("/nonexistent/theme.vellumarktheme")), Error);
}

} // namespace
} // namespace vellumark
