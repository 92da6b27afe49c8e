/*
 * Checks the elements for time index designs and point icons in both directions. Written text
 * comes from indexWritten, which wraps the output in a theme element; single elements are read by
 * making them the root of a small document with rooted and running a DocumentLoader over it with
 * the matching reader. IndexProblemHandler gathers what the loader reports, so a test can require
 * either an empty list or one refusal. Behaviour that shows in the log is checked by counting
 * lines before and after.
 */
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/PointIconIO.h>
#include <VellumarkCore/fileformat/TimeIndexStyleIO.h>

#include <ReZerereImages/PlaceholderImage.h>

#include "VellumarkCore/fileformat/DocumentNamespaceAliases.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::docNS;

struct IndexProblemHandler {
    QStringList reports;
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { reports.append(text); }
};

// Inserts the namespace declarations right after the tag name of the first element, which ends at
// a space, a slash or a closing bracket, whichever comes first. In a point-shape without
// attributes the first space belongs to the img inside it, so the cut falls at index 12, just
// before the first closing bracket.
QByteArray rooted(const QByteArray& element)
{
    // The element itself is the root; its namespace is the document's.
    const qsizetype end = element.indexOf(' ') > 0 && element.indexOf(' ') < element.indexOf('>')
        ? element.indexOf(' ')
        : element.indexOf(
            element.contains("/>") && element.indexOf("/>") < element.indexOf('>') ? "/>" : ">");
    // The s prefix is bound to the SVG namespace so that cases can hold children such as s:svg.
    return element.left(end) + " xmlns=\"" + docNS.toUtf8() + "\" xmlns:s=\"http://www.w3.org/2000/svg\""
        + element.mid(end);
}

template <class Reader, class Value> struct IndexRead {
    std::optional<Value> value;
    QStringList reports;
};

IndexRead<TimeIndexStyleReader, TimeIndexStyle> readIndexStyle(const QByteArray& element)
{
    IndexProblemHandler handler;
    // The loader's value type is itself optional, which gives two levels: the outer one is empty
    // when the load yields no value, the inner one when the reader has nothing to give. The return
    // folds both into a single empty value, so only the reports can tell them apart.
    DocumentLoader<std::optional<TimeIndexStyle>, TimeIndexStyleReader> loader(rooted(element), handler,
        &TimeIndexStyleReader::make, [](TimeIndexStyleReader& reader) { return reader.timeIndexStyle(); });
    auto result = loader.parse();
    return { result.value ? *result.value : std::nullopt, handler.reports };
}

IndexRead<PointShapeReader, PointIcon> readPointShape(const QByteArray& element)
{
    IndexProblemHandler handler;
    DocumentLoader<std::optional<PointIcon>, PointShapeReader> loader(rooted(element), handler,
        &PointShapeReader::make, [](PointShapeReader& reader) { return reader.pointIcon(); });
    auto result = loader.parse();
    return { result.value ? *result.value : std::nullopt, handler.reports };
}

QString indexWritten(const std::function<void(DocumentSaver&)>& write)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    // The namespace declarations land on this parent and the children are written without them, so
    // a child cut out of the text needs rooted before it can be loaded.
    saver.startElement(docNS, QStringLiteral("theme"));
    write(saver);
    saver.endElement();
    return QString::fromUtf8(saver.xmlData());
}

// The title needs XML escaping and the quarter row has no label format, so the round trip also
// covers escaped text and an absent optional value.
TimeIndexStyle userStyle()
{
    using Row = TimeIndexStyle::Row;
    return TimeIndexStyle { TimeIndexStyle::ID("I3"), "Quarters & <years>",
        { Row { TimeUnit::year, TimeIndexLabelFormat::year, TimeIndexStyle::RowTextStyle::bold,
              GridlineStyle::solid(3) },
            Row { TimeUnit::quarter, std::nullopt, TimeIndexStyle::RowTextStyle::small,
                GridlineStyle::none() } } };
}

TEST(IndexStyleElement, WritesTheDesignAndReadsItBack)
{
    const QString xml
        = indexWritten([](DocumentSaver& saver) { writeIndexStyleElement(userStyle(), saver); });
    EXPECT_TRUE(xml.contains(QStringLiteral("<index-style id=\"I3\"\n")));
    EXPECT_TRUE(xml.contains(QStringLiteral("title=\"Quarters &amp; &lt;years&gt;\">")));
    EXPECT_EQ(xml.count(QStringLiteral("<row>")), 2);
    const qsizetype start = xml.indexOf(QStringLiteral("<index-style"));
    // The closing tag is 14 characters long, so the cut ends just after it.
    const qsizetype end = xml.indexOf(QStringLiteral("</index-style>")) + 14;
    const auto read = readIndexStyle(xml.mid(start, end - start).toUtf8());
    EXPECT_EQ(read.reports, QStringList {});
    EXPECT_EQ(read.value, userStyle());
}

TEST(IndexStyleElement, LeavesOutUnchangedBuiltInDesignsOnly)
{
    QList<TimeIndexStyle> styles = TimeIndexStyle::builtIns();
    EXPECT_EQ(indexWritten([&](DocumentSaver& saver) {
        writeIndexStyleElements(styles, saver);
    }).count("<index-style"),
        0);

    styles[2].rows[1].gridStyle = GridlineStyle::dashed(); // "#month"
    // The renamed copy keeps the id #year, so the list holds that id twice: the unchanged original
    // is left out and the copy is written.
    TimeIndexStyle renamedYear = styles[0];
    renamedYear.title = "My years";
    // An id that starts like a built-in one but matches no built-in design is written.
    TimeIndexStyle unknownBuiltIn = userStyle().withID(TimeIndexStyle::ID("#decade"));
    // A design without rows is left out as well, in line with the reader, which refuses an
    // index-style that has no row.
    TimeIndexStyle rowless = userStyle().withID(TimeIndexStyle::ID("I4"));
    rowless.rows.clear();
    styles << renamedYear << unknownBuiltIn << userStyle() << rowless;
    const QString xml = indexWritten([&](DocumentSaver& saver) { writeIndexStyleElements(styles, saver); });
    QStringList ids;
    // The search text is 17 characters long, so the id begins at at + 17 and runs up to the next
    // quote.
    for (qsizetype at = xml.indexOf("<index-style id=\""); at >= 0;
         at = xml.indexOf("<index-style id=\"", at + 1))
        ids.append(xml.mid(at + 17, xml.indexOf(u'"', at + 17) - at - 17));
    EXPECT_EQ(ids, (QStringList { "#month", "#year", "#decade", "I3" }));
    // The changed design is written with all its rows.
    EXPECT_EQ(xml.count(QStringLiteral("<row>")), 2 + renamedYear.rows.size() + 2 + 2);
}

TEST(IndexStyleElement, ReadsRowsOverTheRowSeedAndAnEmptyTitleWhenAbsent)
{
    // The first row has an attribute the reader passes over and no properties, so it ends up equal
    // to the default row. The second sets only unit and text style and takes the rest from that
    // default.
    const auto read = readIndexStyle(R"(<index-style id="I9"><row any="thing"/>
        <row><property key="unit" value="month"/><property key="label.style" value="bold"/></row></index-style>)");
    ASSERT_EQ(read.reports, QStringList {});
    ASSERT_TRUE(read.value);
    EXPECT_EQ(read.value->title, QString());
    TimeIndexStyle::Row month = TimeIndexStyle::Row::defaultRow();
    month.unit = TimeUnit::month;
    month.textStyle = TimeIndexStyle::RowTextStyle::bold;
    EXPECT_EQ(read.value->rows, (QList<TimeIndexStyle::Row> { TimeIndexStyle::Row::defaultRow(), month }));
}

struct IndexRefusalCase {
    std::string name;
    QByteArray element;
    // The start of the report after its common prefix; whatever follows the final "at" is not
    // compared.
    QString report;
};

void PrintTo(const IndexRefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThemeChildRefusals : public testing::TestWithParam<IndexRefusalCase> { };

TEST_P(ThemeChildRefusals, EndTheLoad)
{
    const IndexRefusalCase& c = GetParam();
    const QStringList reports = c.element.startsWith("<index") ? readIndexStyle(c.element).reports
                                                               : readPointShape(c.element).reports;
    // The test must stop here on failure, since the next check reads the first report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("nonrecoverable error: ") + c.report))
        << reports[0].toStdString();
}

// An img in the SVG namespace is refused as an unknown child, and the report names it without its
// prefix.
INSTANTIATE_TEST_SUITE_P(Cases, ThemeChildRefusals,
    testing::Values(
        IndexRefusalCase { "index_style_without_id", R"(<index-style title="x"><row/></index-style>)",
            "element index-style missing required attribute id at" },
        IndexRefusalCase { "index_style_without_rows", R"(<index-style id="I1"></index-style>)",
            "element index-style had invalid content (per TimeIndexStyleReader) at" },
        IndexRefusalCase { "index_style_with_another_child",
            R"(<index-style id="I1"><row/><column/></index-style>)", "unrecognized element column at" },
        IndexRefusalCase { "point_shape_without_id", R"(<point-shape><img src="media/a.png"/></point-shape>)",
            "element point-shape missing required attribute id at" },
        IndexRefusalCase { "img_without_src", R"(<point-shape id="u1"><img/></point-shape>)",
            "element img missing required attribute src at" },
        IndexRefusalCase { "img_with_content", R"(<point-shape id="u1"><img src="a">x</img></point-shape>)",
            "text not allowed in this element at" },
        IndexRefusalCase { "point_shape_with_another_child",
            R"(<point-shape id="u1"><s:img src="a"/></point-shape>)", "unrecognized element img at" }),
    [](const testing::TestParamInfo<IndexRefusalCase>& info) { return info.param.name; });

PointIcon indexIcon(PointIconID id, QString title, QString imageName, bool internalOnly = false)
{
    return PointIcon { std::move(id), std::move(title),
        std::make_shared<PlaceholderImage>(ImageID(imageName, internalOnly), imageName) };
}

TEST(PointShapeElement, NamesTheIconAndItsPictureInTheContainer)
{
    const QString xml = indexWritten([](DocumentSaver& saver) {
        writePointShapeElement(indexIcon(PointIconID::notInIconPack("u7"), "Mine", "u7.png"), saver);
        writePointShapeElement(indexIcon(PointIconID::inIconPack("birds", "owl"), "Owl", "owl.svg"), saver);
        // The system icon leaves no element: the expected text ends after the pack icon, whose id
        // joins pack and icon name with a colon.
        writePointShapeElement(indexIcon(PointIconID::system("star"), "Star", "star.svg"), saver);
    });
    EXPECT_EQ(xml,
        QStringLiteral("<theme xmlns=\"%1\"\n"
                       "       xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "       xmlns:html=\"http://www.w3.org/1999/xhtml\">\n"
                       "  <point-shape id=\"u7\"\n"
                       "               title=\"Mine\">\n"
                       "    <img src=\"media/u7.png\"/>\n"
                       "  </point-shape>\n"
                       "  <point-shape id=\"birds:owl\"\n"
                       "               title=\"Owl\">\n"
                       "    <img src=\"media/owl.svg\"/>\n"
                       "  </point-shape>\n"
                       "</theme>")
            .arg(docNS));
}

TEST(PointShapeElement, MarksAnApplicationPictureThatNoContainerHolds)
{
    const int before = test::timesLogged(
        QStringLiteral("|SNO] tried to find container path for internal-only image name"));
    const QString xml = indexWritten([](DocumentSaver& saver) {
        writePointShapeElement(
            indexIcon(PointIconID::notInIconPack("u1"), "Odd", "builtin.png", true), saver);
    });
    // The picture is still referenced, with an asterisk before its name, and the log gains one
    // line.
    EXPECT_TRUE(xml.contains(QStringLiteral("<img src=\"media/*builtin.png\"/>")));
    EXPECT_EQ(
        test::timesLogged(QStringLiteral("|SNO] tried to find container path for internal-only image name")),
        before + 1);
}

TEST(PointShapeElement, SortsADocumentsIconsByTitleAsFileBrowsersDo)
{
    const QString xml = indexWritten([](DocumentSaver& saver) {
        writeDocumentPointShapeElements({ indexIcon(PointIconID::notInIconPack("a"), "Icon 10", "a.png"),
                                            indexIcon(PointIconID::notInIconPack("b"), "icon 2", "b.png"),
                                            indexIcon(PointIconID::notInIconPack("c"), "Icon 1", "c.png") },
            saver);
    });
    // The quotes are part of the search text, as Icon 1 without them would also be found in Icon
    // 10. Titles sort without regard to case and with numbers by value; plain character order
    // would put Icon 10 before icon 2.
    const qsizetype one = xml.indexOf("\"Icon 1\"");
    const qsizetype two = xml.indexOf("\"icon 2\"");
    const qsizetype ten = xml.indexOf("\"Icon 10\"");
    EXPECT_TRUE(one >= 0 && one < two && two < ten) << xml.toStdString();
}

struct ShapeCase {
    std::string name;
    QByteArray element;
    // Empty when no icon is expected; the fields after it are then not looked at.
    std::optional<PointIconID> id;
    QString title = {};
    QString imageName = {};
    QString src = {};
};

void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PointShapeReading : public testing::TestWithParam<ShapeCase> { };

TEST_P(PointShapeReading, GivesAnIconWithAPlaceholderPicture)
{
    const ShapeCase& c = GetParam();
    const auto read = readPointShape(c.element);
    ASSERT_EQ(read.reports, QStringList {});
    ASSERT_EQ(read.value.has_value(), c.id.has_value());
    if (!c.id)
        return;
    EXPECT_EQ(read.value->id, *c.id);
    EXPECT_EQ(read.value->title, c.title);
    // The cast yields null if the shape is some other kind of image, hence the ASSERT before the
    // pointer is used.
    const auto* placeholder = dynamic_cast<const PlaceholderImage*>(read.value->shape.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->id(), ImageID(c.imageName, false));
    EXPECT_EQ(placeholder->src(), c.src);
}

// The id text decides the kind: a colon splits pack and icon, the leading # of #u1 is dropped, and
// the bare name star gives a system icon. The media/ prefix is cut from the image name but kept in
// src; when nothing follows it, it stays in both. Without a title the icon is called Custom shape.
// An element without img gives no icon and no report.
INSTANTIATE_TEST_SUITE_P(Cases, PointShapeReading,
    testing::Values(ShapeCase { "user_icon",
                        R"(<point-shape id="u7" title="Mine"><img src="media/flag.png"/></point-shape>)",
                        PointIconID::notInIconPack("u7"), "Mine", "flag.png", "media/flag.png" },
        ShapeCase { "pack_icon",
            R"(<point-shape id="birds:owl" title="Owl"><img src="flag.png"/></point-shape>)",
            PointIconID::inIconPack("birds", "owl"), "Owl", "flag.png", "flag.png" },
        ShapeCase { "bare_builtin_name", R"(<point-shape id="star"><img src="media/"/></point-shape>)",
            PointIconID::system("star"), "Custom shape", "media/", "media/" },
        ShapeCase { "later_img_wins",
            R"(<point-shape id="#u1"> <img src="a.png"> </img><img src="b.png"/></point-shape>)",
            PointIconID::notInIconPack("u1"), "Custom shape", "b.png", "b.png" },
        ShapeCase { "inline_svg_alone",
            R"(<point-shape id="u1"><s:svg><s:path d="M0 0"/>x</s:svg></point-shape>)", std::nullopt },
        ShapeCase { "no_img", R"(<point-shape id="u1" title="t"/>)", std::nullopt }),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(PointShapeReading, LogsInlineSVG)
{
    const int before = test::timesLogged(QStringLiteral("|LOG] inline svg not yet supported..."));
    readPointShape(R"(<point-shape id="u1"><s:svg/><img src="a.png"/></point-shape>)");
    EXPECT_EQ(test::timesLogged(QStringLiteral("|LOG] inline svg not yet supported...")), before + 1);
}

} // namespace
} // namespace vellumark
