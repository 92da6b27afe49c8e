/*
 * Runs the editing commands of a context on small documents and checks the resulting theme, the
 * values read back for a selection and the names of the changes posted. The command tests mostly
 * build a context, select something, start an IntentLog, run a command and compare; the log is
 * created after the setup so that it holds the command's own changes. Other tests cover the
 * section chosen for a new event, which depends on the layout having run, then the order of
 * sections and writing through key paths.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <support/CaseNames.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Several checks look for equality with these colours, so both have to differ from the colours the
// sample theme starts with.
const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0));
const ColorChoice blue = ColorChoice::color(Color::sRGB(0, 0, 1));

// Two events in S1, one image on E1, and sections S1 (track 1) and S2 (track 0).
std::shared_ptr<EditingContext> sampleContext()
{
    EmbeddedObject image;
    image.id = DocumentElementID<EmbeddedObject>(u"O1"_s);
    image.anchor = EmbeddedObject::Anchor { eventID("E1"), EmbeddedObject::PositionInEvent::start };
    // What is absent matters too: later tests select S9 and E3, which this list does not contain,
    // to see how ids without an element are treated.
    return contextWith({ Element { section("S1", 1) }, Element { section("S2", 0) },
        Element { pointEvent("E1", 3, 1, RichText::empty(), sectionID("S1")) },
        Element { pointEvent("E2", 3, 2, RichText::empty(), sectionID("S1")) }, Element { image } });
}

TEST(EditingContextCommands, EventStyleChangeGivesAnOwnStyleAndRefontsAnIndeterminateTitle)
{
    auto ec = sampleContext();
    // An event that follows the shared style of its type.
    ec->doc().update(u"shared"_s, [](const TimelineDocument::Mutation& m) {
        // Without an explicit style E1 resolves to the shared one, so the command has to give it a
        // style of its own instead of editing an existing one.
        m.updateTheme([](DocumentTheme& theme) { theme.removeEventStyle(eventID("E1")); });
    });
    // Read before the command runs, because the command may replace the fonts in the title; the
    // title check below applies only if this was true.
    const bool indeterminate = ec->doc().events().lookup(eventID("E1"))->title.indeterminateStyling();
    const EventStyle shared = ec->doc().theme().eventStyle(eventID("E1"), EventDurationType::point);
    const DocumentTheme before = ec->doc().theme();
    // The section is selected as well, to show that an event style command leaves section styles
    // alone.
    ec->setSel(selectionOf({ ev("E1"), sec("S1") }));
    const Font big = Font::withFamily(u"DejaVu Sans"_s, 30);
    IntentLog log(*ec);
    ec->changeEventStyle(big, WritableKeyPath<EventStyle, Font>(&EventStyle::baseFont));

    // Comparing the whole style, with only the font replaced, also catches any other attribute
    // lost on the way from the shared style.
    EventStyle expected = shared;
    expected.baseFont = big;
    EXPECT_EQ(ec->doc().theme().explicitEventStyle(eventID("E1")), expected);
    if (indeterminate) {
        EXPECT_EQ(ec->doc().events().lookup(eventID("E1"))->title.fontsInUse(), QList<Font> { big });
    }
    EXPECT_EQ(ec->doc().theme().sectionStyle(sectionID("S1")).baseFont,
        before.sectionStyle(sectionID("S1")).baseFont);
    // Creating the style and changing the title's fonts must appear as a single named change.
    EXPECT_EQ(log.intents, QStringList { u"Change Event Style"_s });
}

TEST(EditingContextCommands, TwoPathFormIsOneCommit)
{
    auto ec = sampleContext();
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    IntentLog log(*ec);
    // The second path leads through baseFont to pointSize, so the size is written without
    // supplying a whole font.
    ec->changeEventStyle(red, WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::baseTextColor), 22.0,
        WritableKeyPath<EventStyle, Font>(&EventStyle::baseFont).appending(&Font::pointSize));
    // Two attributes on two events are four writes, yet one change is expected.
    EXPECT_EQ(log.intents.size(), 1);
    EXPECT_EQ(ec->eventStyleValue(WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::baseTextColor)),
        SelectionAttributeValue<ColorChoice>::commonValue(red));
    EXPECT_EQ(ec->eventStyleValue(
                  WritableKeyPath<EventStyle, Font>(&EventStyle::baseFont).appending(&Font::pointSize)),
        SelectionAttributeValue<double>::commonValue(22));
}

TEST(EditingContextCommands, NothingSelectedPostsNoChange)
{
    auto ec = sampleContext();
    IntentLog log(*ec);
    // Neither command has a target, and the log must stay empty rather than record a change that
    // does nothing.
    ec->changeEventStyle(red, WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::baseTextColor));
    ec->changeSectionStyle(red, WritableKeyPath<SectionStyle, ColorChoice>(&SectionStyle::baseTextColor));
    EXPECT_TRUE(log.intents.isEmpty());
}

TEST(EditingContextCommands, SectionStyleChangeSkipsOtherItems)
{
    auto ec = sampleContext();
    // S2 is the only valid target here: E1 is the wrong kind of item and S9 is not in the
    // document. Neither may stop the change to S2.
    ec->setSel(selectionOf({ sec("S2"), ev("E1"), sec("S9") }));
    // Kept as an optional so that having no explicit style also counts as a state to be preserved.
    const std::optional<EventStyle> eventStyle = ec->doc().theme().explicitEventStyle(eventID("E1"));
    IntentLog log(*ec);
    ec->changeSectionStyle(blue, WritableKeyPath<SectionStyle, ColorChoice>(&SectionStyle::baseTextColor));
    EXPECT_EQ(ec->doc().theme().explicitSectionStyle(sectionID("S2"))->baseTextColor, blue);
    EXPECT_EQ(ec->doc().theme().explicitEventStyle(eventID("E1")), eventStyle);
    EXPECT_EQ(log.intents, QStringList { u"Change Section Style"_s });
}

struct TextColorCase {
    std::string name;
    QList<Selection::SelectedItem> selected;
    // Compared only if one of the two flags below is true; otherwise the log has to be empty and
    // this text is not used.
    QString intent;
    bool changesEvent;
    bool changesSection;
};

void PrintTo(const TextColorCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextColorIntent : public ::testing::TestWithParam<TextColorCase> { };

TEST_P(TextColorIntent, ChosenBySelectionState)
{
    const TextColorCase& c = GetParam();
    auto ec = sampleContext();
    ec->modifySel([&](Selection& selection) { selection.selectContentsOf(c.selected); });
    IntentLog log(*ec);
    ec->changeTextColor(red);
    // True only for a red style set on the event itself; a colour that comes from the shared style
    // does not count.
    const auto ownColor = [&](const char* e) {
        const auto style = ec->doc().theme().explicitEventStyle(eventID(e));
        return style && style->baseTextColor == red;
    };
    const auto sectionColor = [&] {
        const auto style = ec->doc().theme().explicitSectionStyle(sectionID("S1"));
        return style && style->baseTextColor == red;
    };
    EXPECT_EQ(ownColor("E1"), c.changesEvent);
    EXPECT_EQ(sectionColor(), c.changesSection);
    if (c.changesEvent || c.changesSection)
        EXPECT_EQ(log.intents, QStringList { c.intent });
    else
        EXPECT_TRUE(log.intents.isEmpty());
}

// The name depends on the kinds selected: events alone and sections alone each have their own, and
// a mixture uses the general one. For "event_and_section" both E1 and S1 turn red under one
// "Change Text Color".
INSTANTIATE_TEST_SUITE_P(EditingContextCommands, TextColorIntent,
    ::testing::Values(TextColorCase { "two_events", QList { ev("E1"), ev("E2") },
                          u"Change Event Text Color"_s, true, false },
        TextColorCase { "one_section", QList { sec("S1") }, u"Change Section Title Color"_s, false, true },
        TextColorCase {
            "event_and_section", QList { ev("E1"), sec("S1") }, u"Change Text Color"_s, true, true },
        TextColorCase { "only_images", QList { img("O1") }, u"Change Text Color"_s, false, false }),
    PrintedName {});

TEST(EditingContextCommands, TextColorReadsOwnStylesOnly)
{
    auto ec = sampleContext();
    ec->doc().update(u"shared"_s, [](const TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.removeEventStyle(eventID("E1"));
            theme.removeEventStyle(eventID("E2"));
        });
    });
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // Two events are selected, but neither has a style of its own, so there is no value to read.
    EXPECT_EQ(ec->textColor(), SelectionAttributeValue<ColorChoice>::noSelection());
    ec->changeTextColor(red);
    // E3 is not in the document, so adding it must not disturb the common red of E1 and E2.
    ec->modifySel([](Selection& s) { s.add(ev("E3")); });
    EXPECT_EQ(ec->textColor(), SelectionAttributeValue<ColorChoice>::commonValue(red));

    ec->setSel(selectionOf({ ev("E1") }));
    // Only E1 becomes automatic while E2 keeps its red, so selecting both gives differing values.
    ec->changeTextColor(ColorChoice::automatic());
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    EXPECT_TRUE(ec->textColor().isMultipleValues());
}

TEST(EditingContextCommands, SectionStyleValueFallsBackToTheDefaultStyle)
{
    auto ec = sampleContext();
    // S1 and S2 take the default colour and the unknown S9 must not add a different one, so the
    // result is one common value.
    ec->setSel(selectionOf({ sec("S1"), sec("S2"), sec("S9") }));
    const ColorChoice standard = ec->doc().theme().defaultSectionStyle.baseTextColor;
    EXPECT_EQ(ec->sectionStyleValue(WritableKeyPath<SectionStyle, ColorChoice>(&SectionStyle::baseTextColor)),
        SelectionAttributeValue<ColorChoice>::commonValue(standard));
}

TEST(EditingContextCommands, BackgroundColorChangesTheDocumentStyle)
{
    auto ec = sampleContext();
    IntentLog log(*ec);
    // Nothing is selected: the background belongs to the document, so the command works without a
    // selection.
    ec->changeBackgroundColor(blue);
    EXPECT_EQ(ec->backgroundColor(), blue);
    EXPECT_EQ(log.intents, QStringList { u"Change Background Color"_s });
}

TEST(EditingContextCommands, SingleEventContextWithoutAnEvent)
{
    auto ec = EditingContext::singleEventContext(std::nullopt, true);
    ASSERT_EQ(ec->doc().events().size(), 1);
    const Event event = ec->doc().events()[0];
    EXPECT_TRUE(event.id.isValid());
    // The id is generated, so the test checks its validity and first letter, not an exact value.
    EXPECT_TRUE(event.id.rawValue().startsWith(u'E'));
    EXPECT_EQ(event.date, DateValue(1999, 12, 31));
    EXPECT_TRUE(event.isPoint());
    EXPECT_EQ(event.title.string(), u"New Event"_s);
    // The new event has to be the entire selection, so that commands act on it at once.
    EXPECT_EQ(
        ec->sel().selectedItems, Selection::Items::from(QList { Selection::SelectedItem::event(event.id) }));
    EXPECT_TRUE(ec->isEditing());
}

TEST(EditingContextCommands, SingleEventContextKeepsAGivenIdentifier)
{
    // Takes the opposite editing flag from the test above, showing that the argument is passed
    // through.
    auto ec = EditingContext::singleEventContext(pointEvent("E42", 1, 2), false);
    EXPECT_TRUE(ec->doc().events().lookup(eventID("E42")));
    EXPECT_EQ(ec->sel(), selectionOf({ ev("E42") }));
    EXPECT_FALSE(ec->isEditing());
}

TEST(EditingContextCommands, PlacementForNewEvent)
{
    Event tagged = pointEvent("E1", 3, 1, RichText::empty(), sectionID("S3"));
    // Only this event carries the tag, so the filter further down matches in S3 alone.
    tagged.tags = { u"x"_s };
    // S10 and S2 get the same track, so choosing between them needs a tie-break; S3 lies on a
    // higher track.
    auto ec = contextWith({ Element { section("P", 0) }, Element { section("S10", 1, sectionID("P")) },
        Element { section("S2", 1, sectionID("P")) }, Element { section("S3", 2, sectionID("P")) },
        Element { tagged }, Element { pointEvent("E2", 3, 2, RichText::empty(), sectionID("S2")) },
        Element { pointEvent("E3", 3, 3, RichText::empty(), sectionID("S10")) } });
    // The check may renumber tracks; set them as the cases need.
    ec->doc().update(u"tracks"_s, [](const TimelineDocument::Mutation& m) {
        m.updateSection(sectionID("S10"), [](Section& s) { s.track = 1; });
        m.updateSection(sectionID("S2"), [](Section& s) { s.track = 1; });
        m.updateSection(sectionID("S3"), [](Section& s) { s.track = 2; });
    });
    // The layout places P, then its leaves S10, S2 and S3.
    ec->layout().performLayout();

    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // E1 lies in S3 on track 2 and E2 in S2 on track 1; the lower track wins although E1 is named
    // first.
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S2"));
    ec->setSel(selectionOf({ ev("E2"), ev("E3") }));
    // S2 and S10 are both on track 1, and the tie goes to S10.
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S10"));
    ec->setSel(selectionOf({ sec("P") }));
    // A selected parent does not take the event itself; its first leaf in the layout does.
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S10"));
    ec->setSel(selectionOf({ sec("S3"), sec("S2") }));
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S2")) << "the first selected in layout order";
    ec->setSel(Selection {});
    // With no selection the first leaf placed by the layout is used.
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S10"));

    // Only P and S3 hold matches, so only they are placed.
    ec->applyEventFilter(
        { u"#x"_s, EventFilter::hasTag(u"x"_s), FilteringOptions::hideSectionsWithoutMatches });
    // The answer depends on which sections are placed, so the layout has to run again after the
    // filter changes.
    ec->layout().performLayout();
    ec->setSel(selectionOf({ sec("S2") }));
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S3")) << "a selected section the layout hides";
    ec->setSel(Selection {});
    EXPECT_EQ(ec->placementForNewEvent(), sectionID("S3"));

    // A document without sections gives no placement instead of an invented one.
    EXPECT_EQ(contextWith({ Element { pointEvent("E1", 3, 1) } })->placementForNewEvent(), std::nullopt);
}

TEST(EditingContextCommands, SectionOrdering)
{
    auto ec = contextWith({ Element { section("A", 0) }, Element { section("B", 0) } });
    // Sets the tracks after building, so that A has none and B has track 0 whatever the builder
    // assigned.
    ec->doc().update(u"tracks"_s, [](const TimelineDocument::Mutation& m) {
        m.updateSection(sectionID("A"), [](Section& s) { s.track = std::nullopt; });
        m.updateSection(sectionID("B"), [](Section& s) { s.track = 0; });
    });
    // A section without a track comes after one that has a track, even track 0.
    EXPECT_FALSE(ec->sectionOrderedBefore(sectionID("A"), sectionID("B")));
    EXPECT_TRUE(ec->sectionOrderedBefore(sectionID("B"), sectionID("A")));
    // A section is not ordered before itself, as any strict ordering used for sorting requires; an
    // id missing from the document, such as Z, also gives false.
    EXPECT_FALSE(ec->sectionOrderedBefore(sectionID("B"), sectionID("B")));
    EXPECT_FALSE(ec->sectionOrderedBefore(sectionID("B"), sectionID("Z")));
}

TEST(WritableKeyPath, WritesCopiesAndTwoPathsInOrder)
{
    EventStyle style;
    const WritableKeyPath<EventStyle, double> size
        = WritableKeyPath<EventStyle, Font>(&EventStyle::baseFont).appending(&Font::pointSize);
    // Both writes use the same path, so the result shows their order: 9 is written first and then
    // replaced by 11.
    setValueAtWritableKeyPath(style, size, 9.0, size, 11.0);
    EXPECT_EQ(style.baseFont.pointSize, 11);
}

} // namespace
} // namespace vellumark
