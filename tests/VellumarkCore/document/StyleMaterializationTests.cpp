/*
 * Checks that materializeElementStyles gives a document's sections and events their style entries
 * in the theme, and that storing an event does so for that event. The fixture tests store elements
 * through add, may set entries of their own, then materialize and compare theme and titles. Fonts
 * pass both ways: a title's non-emoji font goes into the style's baseFont, while a title without
 * styling takes its font from the style. OwnEventStyle uses a plain document and tests the two
 * addOrReplace calls instead.
 */
#include "DocumentTestSupport.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

const Font serif = Font::withFamily(u"Serif Test"_s, 17);
const Font emoji = Font::withFamily(u"Apple Color Emoji"_s, 12);

// A document as a reader leaves it: elements without style entries, except
// what each test adds through `theme`.
class StyleMaterialization : public ::testing::Test {
protected:
    StyleMaterialization()
    {
        mutate().updateTheme([](DocumentTheme& theme) { theme.resetElementStyles(); });
    }

    // Returns a temporary, so each Mutation ends with the statement that uses it.
    TimelineDocument::Mutation mutate() { return TimelineDocument::Mutation(doc); }
    void add(Section section)
    {
        mutate().addOrReplace(section);
        mutate().updateTheme([&](DocumentTheme& theme) { theme.removeSectionStyle(section.id); });
    }
    void add(Event event)
    {
        // Storing an event gives it a style entry, so the entry is removed afterwards; in the
        // other order materializeElementStyles would find it already there.
        mutate().addOrReplace(event);
        mutate().updateTheme([&](DocumentTheme& theme) { theme.removeEventStyle(event.id); });
    }

    TimelineDocument doc;
};

TEST_F(StyleMaterialization, ASectionOfIndeterminateStylingTakesTheDefaultStyleFont)
{
    add(makeSection(u"S1"_s));
    doc.materializeElementStyles();
    const Section section = *doc.sections().lookup(sid(u"S1"_s));
    ASSERT_TRUE(doc.theme().sectionStyles.contains(section.id));
    EXPECT_EQ(doc.theme().sectionStyles.value(section.id), doc.theme().defaultSectionStyle);
    EXPECT_FALSE(section.title.indeterminateStyling());
    EXPECT_EQ(section.title.initialNonEmojiFont(), doc.theme().defaultSectionStyle.baseFont);
}

TEST_F(StyleMaterialization, ATitleFontBecomesTheStyleFontAndEmojiOnlyTitlesChangeNothing)
{
    Section styled = makeSection(u"S1"_s);
    styled.title = RichText::fromString(u"Serif"_s, serif);
    add(styled);
    // The emoji font is the only font in this title and does not count as a text font: the style
    // keeps the default font and the title keeps its own.
    Section emojiOnly = makeSection(u"S2"_s);
    emojiOnly.title = RichText::fromString(u"🎉"_s, emoji);
    add(emojiOnly);
    doc.materializeElementStyles();
    EXPECT_EQ(doc.theme().sectionStyles.value(styled.id).baseFont, serif);
    EXPECT_EQ(doc.sections().lookup(styled.id)->title, styled.title);
    EXPECT_EQ(
        doc.theme().sectionStyles.value(emojiOnly.id).baseFont, doc.theme().defaultSectionStyle.baseFont);
    EXPECT_EQ(doc.sections().lookup(emojiOnly.id)->title, emojiOnly.title);
}

TEST_F(StyleMaterialization, EventsTakeTheDefaultStyleOfTheirKind)
{
    Event point = fixedEvent(u"E1"_s, DateValue(2020, 1, 1), DateValue(2020, 1, 1));
    // An end formula that refers to the start date makes this event a point; E2 has two different
    // dates and is a span.
    point.endFormula = DateFormula::eventStartDate();
    Event span = fixedEvent(u"E2"_s, DateValue(2020, 1, 1), DateValue(2020, 3, 1));
    add(point);
    add(span);
    doc.materializeElementStyles();
    const auto pointStyle = doc.theme().eventStyles.value(point.id);
    const auto spanStyle = doc.theme().eventStyles.value(span.id);
    EventStyle expectedPoint = doc.theme().defaultEventStyle(EventDurationType::point);
    EventStyle expectedSpan = doc.theme().defaultEventStyle(EventDurationType::span);
    EXPECT_EQ(pointStyle, expectedPoint);
    EXPECT_EQ(spanStyle, expectedSpan);
    // Backs up the comparisons above: if both kinds shared one default, they could not show which
    // was chosen.
    EXPECT_NE(pointStyle, spanStyle);
}

TEST_F(StyleMaterialization, EntriesOfMissingElementsGoExceptImageStyles)
{
    add(makeSection(u"S1"_s));
    mutate().addOrReplace(makeObject(u"O1"_s, u"E1"_s));
    mutate().updateTheme([](DocumentTheme& theme) {
        theme.setSectionStyle(sid(u"S9"_s), SectionStyle());
        theme.setEventStyle(eid(u"E9"_s), EventStyle());
        // O1 loses its entry, and O9 gets one without having an object. The first must come back
        // and the second must stay, while the entries of S9 and E9 vanish.
        theme.imageStyles.remove(EmbeddedObjectID(u"O1"_s));
        theme.setImageStyle(EmbeddedObjectID(u"O9"_s), EmbeddedImageStyle());
    });
    doc.materializeElementStyles();
    EXPECT_EQ(doc.theme().sectionStyles.size(), 1);
    EXPECT_TRUE(doc.theme().eventStyles.isEmpty());
    EXPECT_TRUE(doc.theme().imageStyles.contains(EmbeddedObjectID(u"O1"_s)));
    EXPECT_TRUE(doc.theme().imageStyles.contains(EmbeddedObjectID(u"O9"_s)));
}

// A file saved after a check: every event has its entry. A title's own font
// still becomes its style's; a title without styling takes its stored style's.
TEST_F(StyleMaterialization, StoredEventStylesOfEveryEventAreKeptAndFollowTheirTitles)
{
    Event styled = fixedEvent(u"E1"_s, DateValue(2020, 1, 1), DateValue(2020, 3, 1));
    styled.title = RichText::fromString(u"Serif"_s, serif);
    Event plain = fixedEvent(u"E2"_s, DateValue(2020, 1, 1), DateValue(2020, 3, 1));
    add(styled);
    add(plain);
    EventStyle storedA = doc.theme().defaultEventStyle(EventDurationType::span);
    // The two stored fonts differ from each other and from the serif title font, so a swapped
    // entry would show.
    storedA.baseFont = Font::withFamily(u"Stored A"_s, 11);
    EventStyle storedB = storedA;
    storedB.baseFont = Font::withFamily(u"Stored B"_s, 13);
    // add removes style entries, so these are set after both events are stored.
    mutate().updateTheme([&](DocumentTheme& theme) {
        theme.setEventStyle(styled.id, storedA);
        theme.setEventStyle(plain.id, storedB);
    });
    doc.materializeElementStyles();
    EventStyle expectedA = storedA;
    expectedA.baseFont = serif;
    EXPECT_EQ(doc.theme().eventStyles.size(), 2);
    EXPECT_EQ(doc.theme().eventStyles.value(styled.id), expectedA);
    EXPECT_EQ(doc.theme().eventStyles.value(plain.id), storedB);
    EXPECT_EQ(doc.events().lookup(styled.id)->title, styled.title);
    EXPECT_EQ(doc.events().lookup(plain.id)->title.initialNonEmojiFont(), storedB.baseFont);
}

// A stored event takes a style of its own when it has none; one it has is
// rewritten only for a title font that differs, and keeps its other fields.
struct OwnStyleCase {
    const char* name;
    bool hasOwnStyle;
    std::optional<Font> titleFont;
    // Empty when the base font should stay that of the starting style: the event's own style, or
    // the span default if it has none.
    std::optional<Font> expectedFont;
};

class OwnEventStyle : public ::testing::TestWithParam<OwnStyleCase> { };

const Font storedFont = Font::withFamily(u"Stored A"_s, 11);

TEST_P(OwnEventStyle, WrittenByBothStoringCalls)
{
    const OwnStyleCase& c = GetParam();
    for (const bool asList : { false, true }) {
        SCOPED_TRACE(asList ? "list" : "single");
        TimelineDocument doc;
        const TimelineDocument::Mutation mutation(doc);
        Event event = fixedEvent(u"E1"_s, DateValue(2020, 1, 1), DateValue(2020, 3, 1));
        // This first store puts the event in the document. The call under test, further down, then
        // replaces a stored event, after the theme has been set up for the case.
        mutation.addOrReplace(event);
        EventStyle own = doc.theme().defaultEventStyle(EventDurationType::span);
        own.baseFont = storedFont;
        // A field besides the font, compared below to show that a rewrite for the title font
        // carries the rest of the style along.
        own.pointShapeKeepColor = true;
        mutation.updateTheme([&](DocumentTheme& theme) {
            if (c.hasOwnStyle)
                theme.setEventStyle(event.id, own);
            else
                theme.removeEventStyle(event.id);
        });
        // A case without a title font gets an empty title, not text in a default font.
        event.title = c.titleFont ? RichText::fromString(u"Title"_s, *c.titleFont) : RichText();
        if (asList)
            mutation.addOrReplace(QList<Event> { event });
        else
            mutation.addOrReplace(event);

        EventStyle expected = c.hasOwnStyle ? own : doc.theme().defaultEventStyle(EventDurationType::span);
        if (c.expectedFont)
            expected.baseFont = *c.expectedFont;
        EXPECT_EQ(doc.theme().explicitEventStyle(event.id), expected);
    }
}

// In own_same_font_kept the title already has the stored font, so no other font is expected. In
// own_emoji_title_kept the emoji font is passed over and the stored font stays. The names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, OwnEventStyle,
    ::testing::Values(OwnStyleCase { "none_untitled_takes_default", false, std::nullopt, std::nullopt },
        OwnStyleCase { "none_title_font_taken", false, serif, serif },
        OwnStyleCase { "own_untitled_kept", true, std::nullopt, std::nullopt },
        OwnStyleCase { "own_same_font_kept", true, storedFont, std::nullopt },
        OwnStyleCase { "own_other_font_taken", true, serif, serif },
        OwnStyleCase { "own_emoji_title_kept", true, emoji, std::nullopt }),
    [](const ::testing::TestParamInfo<OwnStyleCase>& info) { return std::string(info.param.name); });

TEST(StyleMaterializationEmpty, LeavesEmptyTables)
{
    TimelineDocument doc;
    // With no elements the call must add no entries, not even default ones.
    doc.materializeElementStyles();
    EXPECT_TRUE(doc.theme().sectionStyles.isEmpty());
    EXPECT_TRUE(doc.theme().eventStyles.isEmpty());
}

} // namespace
} // namespace vellumark
