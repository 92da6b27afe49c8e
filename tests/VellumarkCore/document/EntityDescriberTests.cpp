/*
 * Compares the descriptions that EntityDescriber builds from a shared fixture document with
 * expected text: first as plain strings for one element per case, then for a selection of several,
 * then as runs that show the font of each part. The event cases take their dates from dateLine,
 * which formats them from the same fixture, so they test which date parts are shown and not the
 * formatter's wording. The closing test looks at the default style alone.
 */
#include "VellumarkCore/document/SummaryFixture.h"

#include <VellumarkCore/document/EntityDescriber.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::SummaryFixture;
using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;
using ObjectID = DocumentElementID<EmbeddedObject>;

using test::fixture;

// Distinct fonts, so that runs show which font each part is in.
RichEntityDescriptionStyle markedStyle()
{
    RichEntityDescriptionStyle style;
    style.titleFont = Font::withFamily(QStringLiteral("Title"), 20);
    style.subtitleFont = Font::withFamily(QStringLiteral("Sub"), 11);
    style.headingFont = Font::withFamily(QStringLiteral("Head"), 13);
    style.bodyTextFont = Font::withFamily(QStringLiteral("Body"), 12);
    style.tagFont = Font::withFamily(QStringLiteral("Tag"), 10);
    return style;
}

QString dateLine(const char* eventID, DateValueFormatSpec::Components components)
{
    const Event& event = fixture().eventNamed(eventID);
    const TimelineDocument& doc = fixture().doc;
    // The formatter takes its time context and locale from the document, so the expected line
    // follows the fixture if those change.
    return DateValueFormatter(
        doc.timeContext(), doc.theme().documentStyle.locale.locale(), components, false, true, true, false)
        .rangeString(DateRange::range(event.date, event.end));
}

struct DescriptionCase {
    std::string name;
    EntityDescriber::Item item;
    QString expected;
};

class DescriptionCases : public testing::TestWithParam<DescriptionCase> { };

TEST_P(DescriptionCases, DescribesTheElement)
{
    const EntityDescriber describer(fixture().doc);
    EXPECT_EQ(
        describer.describe({ GetParam().item }).string().toStdString(), GetParam().expected.toStdString());
}

const QString today = QString::fromUtf8(" (today’s date)");
using C = DateValueFormatSpec::Components;

// gtest evaluates these values while it registers the tests, so dateLine already reads the fixture
// before any test runs. E9 and O2 expect an empty string, without even a heading. The section
// cases spell their dates out, with thin spaces round the dash.
INSTANTIATE_TEST_SUITE_P(EntityDescriber, DescriptionCases,
    testing::Values(
        DescriptionCase { "event_with_everything", EventID(QStringLiteral("E1")),
            "Launch\n" + dateLine("E1", C::yearMonthDay())
                + "\n\nDescription\nPlan it\n\nTags\nA; b; c"
                  "\n\nIn Section\nGamma one / part two\n\nIn Section\nBeta\n\nIn Section\nAlpha" },
        // The shared trim leaves a text of only white space as it is.
        DescriptionCase { "blank_description_keeps_heading", EventID(QStringLiteral("E2")),
            "Review\n" + dateLine("E2", C::yearMonthDay()) + "\n\nDescription\n   \n\nIn Section\nDelta" },
        DescriptionCase { "start_today", EventID(QStringLiteral("E3")),
            "Today\n" + dateLine("E3", C::yearMonthDay()) + today },
        DescriptionCase { "end_after_today", EventID(QStringLiteral("E4")),
            "Ramp\n" + dateLine("E4", C::yearMonthDay()) + today + "\n\nIn Section\nDelta" },
        DescriptionCase { "years_only_labeling", EventID(QStringLiteral("E5")),
            "Stray\n" + dateLine("E5", C::year()) + "\n\nIn Section\nLost" },
        DescriptionCase { "unknown_event", EventID(QStringLiteral("E9")), QString() },
        DescriptionCase { "collapsed_section", SectionID(QStringLiteral("S4")),
            QString::fromUtf8("Delta\n(Collapsed)\n2 events, Sat, May 8\u2009\u2013\u2009Sat, May 22, "
                              "2021\n\nDescription\n   ") },
        DescriptionCase { "section_with_tags", SectionID(QStringLiteral("S1")),
            QString::fromUtf8(
                "Alpha\n1 events, Mon, May 10\u2009\u2013\u2009Wed, May 12, 2021\n\nTags\nclient") },
        DescriptionCase { "image", ObjectID(QStringLiteral("O1")), "Image: Chart\n\nEvent\nLaunch" },
        DescriptionCase { "image_without_event", ObjectID(QStringLiteral("O2")), QString() }),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

TEST(EntityDescriber, SelectionSeparatesDescriptions)
{
    const EntityDescriber describer(fixture().doc);
    EXPECT_EQ(describer.describe({}).string(), "");
    // The wording is taken from description, so this test judges only the joining. In the
    // selection O2, O1, O2, O1 the first O2 leaves no trace, and the one between the images does
    // not add a second blank line.
    const QString image = describer.description(ObjectID(QStringLiteral("O1"))).string();
    // A missing element adds only its paragraph break, and none when first.
    EXPECT_EQ(describer
                  .describe({ ObjectID(QStringLiteral("O2")), ObjectID(QStringLiteral("O1")),
                      ObjectID(QStringLiteral("O2")), ObjectID(QStringLiteral("O1")) })
                  .string(),
        image + "\n\n" + image);
}

TEST(EntityDescriber, PartsTakeTheirFonts)
{
    const EntityDescriber describer(fixture().doc, markedStyle());
    // The line breaks after a part belong to that part's run, so the two newlines after the title
    // are in the Title font.
    EXPECT_EQ(describer.description(ObjectID(QStringLiteral("O1"))).formattingDescription().toStdString(),
        "{Title:20.0/Image: Chart\n\n}{Head:13.0/Event\n}{Body:12.0/Launch}");
    // The event is copied before it gets tags, so the shared fixture stays as it was for other
    // tests. The separator between the tags is expected in the body font, not the tag font.
    Event tagged = fixture().eventNamed("E3");
    tagged.tags = { QStringLiteral("x"), QStringLiteral("y") };
    EXPECT_EQ(describer.description(tagged).formattingDescription().toStdString(),
        "{Title:20.0/Today\n}{Sub:11.0/Thu, May 20, 2021 (today\u2019s "
        "date)\n\n}{Head:13.0/Tags\n}{Tag:10.0/x}{Body:12.0/; }{Tag:10.0/y}");
}

TEST(RichEntityDescriptionStyle, TitlesAreLargerThanBodyText)
{
    const RichEntityDescriptionStyle style;
    const Font system = Font::systemFont();
    // Only the size is compared here: a system font of 10 points calls for a title of 12. The
    // three fonts below must equal the system font as a whole.
    EXPECT_DOUBLE_EQ(style.titleFont.pointSize, system.pointSize * 1.2);
    EXPECT_EQ(style.bodyTextFont, system);
    EXPECT_EQ(style.subtitleFont, system);
    EXPECT_EQ(style.tagFont, system);
}

} // namespace
} // namespace vellumark
