#include <VellumarkCore/fileformat/EmbeddedObjectIO.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <ReZerereImages/PlaceholderImage.h>

#include "ElementFixtureHarness.h"
#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Position = EmbeddedObject::PositionInEvent;

EmbeddedObject object(const QString& imageName, bool internalOnly = false)
{
    EmbeddedObject o;
    o.id = DocumentElementID<EmbeddedObject>(u"O1"_s);
    o.width = 120;
    o.anchor = { DocumentElementID<Event>(u"E7"_s), Position::midpoint };
    o.offsetFromAnchor = { 40, -2.5 };
    o.image = std::make_shared<PlaceholderImage>(ImageID(imageName, internalOnly), u"media/"_s + imageName);
    o.imageMeta = { u"A cat & a hat"_s, u"  "_s, u""_s };
    return o;
}

QString written(const EmbeddedObject& o)
{
    return test::writtenFixture([&](DocumentSaver& saver) { writeEmbedElement(o, saver); });
}

// The objects read from the body, or the problem.
struct ReadOutcome {
    QList<EmbeddedObject> objects;
    std::optional<QString> problem;
};

ReadOutcome readEmbeds(const QString& body)
{
    TimelineDocument document;
    const std::optional<QString> problem = test::readFixture(
        body, [&](const QString& ns, const QString& name) -> std::unique_ptr<DocumentElementReader> {
            return AttachmentReader::make(document, ns, name);
        });
    return { document.embeddedObjects().inOrder().toList(), problem };
}

QString imageSource(const EmbeddedObject& o)
{
    const auto* placeholder = dynamic_cast<const PlaceholderImage*>(o.image.get());
    return placeholder ? placeholder->src() : u"(not a placeholder)"_s;
}

TEST(EmbedWriting, WritesTheObjectWithItsImageAndAnchor)
{
    EXPECT_EQ(written(object(u"photo.png"_s)),
        u"\n  <embed id=\"O1\""
        "\n         width=\"120.0\">"
        "\n    <img alt=\"A cat &amp; a hat\""
        "\n         src=\"media/photo.png\"/>"
        "\n    <event-anchor event-id=\"E7\""
        "\n                  event-point=\"midpoint\""
        "\n                  offset=\"40.0 -2.5\"/>"
        "\n  </embed>\n"_s);
}

TEST(EmbedWriting, InternalOnlyImageIsWrittenWithAStarAndLogged)
{
    const int before
        = test::timesLogged(u"|SNO] tried to find container path for internal-only image name"_s);
    const QString xml = written(object(u"photo.png"_s, true));
    EXPECT_TRUE(xml.contains(u"src=\"media/*photo.png\""_s)) << xml.toStdString();
    EXPECT_EQ(
        test::timesLogged(u"|SNO] tried to find container path for internal-only image name"_s), before + 1);
    const ReadOutcome read = readEmbeds(xml);
    ASSERT_EQ(read.problem, std::nullopt);
    EXPECT_EQ(read.objects.at(0).image->id(), ImageID(u"*photo.png"_s, false));
}

TEST(EmbedWriting, ObjectWithoutImageIsAWritingError)
{
    EmbeddedObject o = object(u"photo.png"_s);
    o.image = nullptr;
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(DocumentNamespaces::document, u"test"_s);
    EXPECT_THROW(writeEmbedElement(o, saver), DocumentWritingError);
}

TEST(EmbedRoundTrip, ReadsBackWhatWasWritten)
{
    for (const Position position : { Position::start, Position::midpoint, Position::end }) {
        EmbeddedObject o = object(u"photo.png"_s);
        o.anchor.position = position;
        o.width = 0.1;
        o.imageMeta = { u"alt"_s, u"origin"_s, u"rights"_s };
        const ReadOutcome read = readEmbeds(written(o));
        ASSERT_EQ(read.problem, std::nullopt);
        ASSERT_EQ(read.objects.size(), 1);
        EXPECT_EQ(read.objects.at(0), o);
        EXPECT_EQ(read.objects.at(0).imageMeta, o.imageMeta);
        EXPECT_EQ(imageSource(read.objects.at(0)), u"media/photo.png"_s);
    }
}

// --- reading ---

struct ReadCase {
    const char* name;
    QString body;
    // What is checked of the one object read.
    std::function<void(const EmbeddedObject&)> check;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class EmbedReading : public testing::TestWithParam<ReadCase> { };

TEST_P(EmbedReading, ReadsOneObject)
{
    const ReadOutcome read = readEmbeds(GetParam().body);
    ASSERT_EQ(read.problem, std::nullopt);
    ASSERT_EQ(read.objects.size(), 1);
    GetParam().check(read.objects.at(0));
}

QString embed(const QString& img, const QString& anchor, const QString& rest = {})
{
    return u"<embed id=\"O3\" width=\"64\">"_s + img + anchor + rest + u"</embed>"_s;
}

const QString anImg = u"<img src=\"media/p.png\"/>"_s;
const QString anAnchor = u"<event-anchor event-id=\"E1\" event-point=\"start\"/>"_s;

INSTANTIATE_TEST_SUITE_P(Values, EmbedReading,
    testing::Values(
        ReadCase { "full",
            embed(u"<img src=\"media/p.png\" alt=\"a\" origin=\"o\" rights=\"r\" extra=\"x\"/>"_s,
                u"<event-anchor event-id=\"E1\" event-point=\"midpoint\" offset=\"1.5 -2\"/>"_s),
            [](const EmbeddedObject& o) {
                EXPECT_EQ(o.id, DocumentElementID<EmbeddedObject>(u"O3"_s));
                EXPECT_EQ(o.width, 64);
                EXPECT_EQ(o.anchor,
                    (EmbeddedObject::Anchor { DocumentElementID<Event>(u"E1"_s), Position::midpoint }));
                EXPECT_EQ(o.offsetFromAnchor, (Point { 1.5, -2 }));
                EXPECT_EQ(o.image->id(), ImageID(u"p.png"_s, false));
                EXPECT_EQ(imageSource(o), u"media/p.png"_s);
                EXPECT_EQ(o.imageMeta, (ImageMetadata { u"a"_s, u"o"_s, u"r"_s }));
            } },
        ReadCase { "defaults", embed(u"<img src=\"media/p.png\"/>"_s, u"<event-anchor event-id=\"E1\"/>"_s),
            [](const EmbeddedObject& o) {
                EXPECT_EQ(o.anchor.position, Position::end);
                EXPECT_EQ(o.offsetFromAnchor, (Point { 0, 0 }));
                EXPECT_EQ(o.imageMeta, ImageMetadata());
            } },
        ReadCase { "src_without_slash", embed(u"<img src=\"p.png\"/>"_s, anAnchor),
            [](const EmbeddedObject& o) { EXPECT_EQ(o.image->id(), ImageID(u"p.png"_s, false)); } },
        ReadCase { "src_ending_in_slash", embed(u"<img src=\"media/\"/>"_s, anAnchor),
            [](const EmbeddedObject& o) { EXPECT_EQ(o.image->id(), ImageID(u"media/"_s, false)); } },
        ReadCase { "offset_with_spaces",
            embed(anImg, u"<event-anchor event-id=\"E1\" offset=\" 3   4 \"/>"_s),
            [](const EmbeddedObject& o) {
                EXPECT_EQ(o.offsetFromAnchor, (Point { 3, 4 }));
            } },
        ReadCase { "offset_third_number_ignored",
            embed(anImg, u"<event-anchor event-id=\"E1\" offset=\"3 4 5\"/>"_s),
            [](const EmbeddedObject& o) {
                EXPECT_EQ(o.offsetFromAnchor, (Point { 3, 4 }));
            } },
        ReadCase { "later_img_and_anchor_win",
            embed(u"<img src=\"media/a.png\" alt=\"a\"/>"_s + anAnchor,
                u"<img src=\"media/b.png\"/><event-anchor event-id=\"E2\"/>"_s),
            [](const EmbeddedObject& o) {
                EXPECT_EQ(o.image->id().name, u"b.png"_s);
                EXPECT_EQ(o.imageMeta, ImageMetadata());
                EXPECT_EQ(o.anchor.event, DocumentElementID<Event>(u"E2"_s));
            } },
        ReadCase { "children_of_children_skipped",
            embed(u"<img src=\"media/p.png\">text<x/></img>"_s,
                u"<event-anchor event-id=\"E1\"><svg xmlns=\"http://www.w3.org/2000/svg\"/></event-anchor>"_s),
            [](const EmbeddedObject& o) { EXPECT_EQ(o.image->id().name, u"p.png"_s); } },
        ReadCase { "unknown_child_named_embed", embed(anImg, anAnchor, u"<embed><img/></embed>"_s),
            [](const EmbeddedObject& o) { EXPECT_EQ(o.id.rawValue(), u"O3"_s); } }),
    test::PrintedName {});

TEST(EmbedReading, SkipsForeignAndUnknownElementsWithALogLine)
{
    const QString foreign = u"|LOG] unexpected foreign element {urn:other}note in attachment"_s;
    const QString unknown = u"|LOG] unknown element caption in attachment"_s;
    const int foreignBefore = test::timesLogged(foreign);
    const int unknownBefore = test::timesLogged(unknown);
    const ReadOutcome read = readEmbeds(
        embed(anImg, anAnchor, u"<note xmlns=\"urn:other\"><deep/>x</note><caption>words</caption>"_s));
    ASSERT_EQ(read.problem, std::nullopt);
    EXPECT_EQ(read.objects.size(), 1);
    EXPECT_EQ(test::timesLogged(foreign), foreignBefore + 1);
    EXPECT_EQ(test::timesLogged(unknown), unknownBefore + 1);
}

struct ProblemCase {
    const char* name;
    QString body;
    QString problem;
};

void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

class EmbedRefusal : public testing::TestWithParam<ProblemCase> { };

TEST_P(EmbedRefusal, StopsTheLoad)
{
    EXPECT_EQ(readEmbeds(GetParam().body).problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Values, EmbedRefusal,
    testing::Values(
        ProblemCase { "no_id", u"<embed width=\"1\"/>"_s, u"element embed missing required attribute id"_s },
        ProblemCase { "duplicate_id", embed(anImg, anAnchor) + embed(anImg, anAnchor),
            u"element embed, attribute id, value 'O3': duplicate embed ID"_s },
        ProblemCase { "width_with_space", u"<embed id=\"O1\" width=\" 120\"/>"_s,
            u"element embed, attribute width has illegal value ' 120'"_s },
        ProblemCase { "width_not_finite", u"<embed id=\"O1\" width=\"inf\"/>"_s,
            u"element embed, attribute width has illegal value 'inf'"_s },
        ProblemCase { "no_width", u"<embed id=\"O1\">"_s + anImg + anAnchor + u"</embed>"_s,
            u"element embed had invalid content (per AttachmentReader)"_s },
        ProblemCase {
            "no_anchor", embed(anImg, {}), u"element embed had invalid content (per AttachmentReader)"_s },
        ProblemCase {
            "no_img", embed({}, anAnchor), u"element embed had invalid content (per AttachmentReader)"_s },
        ProblemCase { "img_without_src", embed(u"<img alt=\"a\"/>"_s, anAnchor),
            u"element img missing required attribute src"_s },
        ProblemCase { "anchor_without_event", embed(anImg, u"<event-anchor event-point=\"end\"/>"_s),
            u"element event-anchor missing required attribute event-id"_s },
        ProblemCase { "bad_event_point",
            embed(anImg, u"<event-anchor event-id=\"E1\" event-point=\"End\"/>"_s),
            u"element event-anchor, attribute event-point has illegal value 'End'"_s },
        ProblemCase { "offset_single_number", embed(anImg, u"<event-anchor event-id=\"E1\" offset=\"3\"/>"_s),
            u"element event-anchor, attribute offset has illegal value '3'"_s },
        ProblemCase { "offset_not_numbers", embed(anImg, u"<event-anchor event-id=\"E1\" offset=\"3 x\"/>"_s),
            u"element event-anchor, attribute offset has illegal value '3 x'"_s },
        ProblemCase {
            "text_in_embed", embed(anImg, anAnchor, u"words"_s), u"text not allowed in this element"_s }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
