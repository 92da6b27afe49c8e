/*
 * Runs the commands that replace the selection and those that carry styles between selected items
 * and the theme's defaults. A case builds its own SelectionSample, which filters the timeline and
 * lays it out, then sets a selection and names a command by its selector string. Results are read
 * back from the context's selection, the document's theme, the host's record of alerts and the
 * logged undo intents. The order counts: filter before layout, layout before questions about
 * placed events, setup edits before a log is opened.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/DocumentActions.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/editing/actions/SelectionActions.h>
#include <VellumarkCore/editing/actions/StyleDefaultsActions.h>

#include <ReZerereImages/BitmapImage.h>

#include <support/QStringPrinting.h>

#include <QImage>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

Section subsection(const char* id, const char* parent, Section::State state = Section::State::normal)
{
    Section s = section(id, std::nullopt, sectionID(parent));
    s.state = state;
    return s;
}

// An image the layout can place: a bitmap 40 points wide.
EmbeddedObject placedImageOn(const char* id, const char* event)
{
    EmbeddedObject image = imageOn(id, event);
    // The bitmap has 20 by 10 pixels, so the width of 40 set below is independent of them. QImage
    // leaves new pixels uninitialised, hence the fill.
    QImage pixels(20, 10, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    image.image = std::make_shared<const BitmapImage>(
        ImageID(QString::fromUtf8(id) + u".png"_s, false), pixels, ImageOrientation::up);
    image.width = 40;
    return image;
}

// A holds the hidden A1 (with E2) and A2 (with E1); B holds E3 and E4; C
// holds C1, and neither has events. O1 hangs on E1, O2 on E3, which the
// filter "~E3" leaves out of the layout.
struct SelectionSample {
    std::shared_ptr<EditingContext> ec = contextWith({ Element { section("A") },
        Element { subsection("A1", "A", Section::State::hidden) }, Element { subsection("A2", "A") },
        Element { section("B") }, Element { section("C") }, Element { subsection("C1", "C") },
        Element { spanEvent("E1", DateValue(2021, 1, 1), DateValue(2021, 1, 9), sectionID("A2")) },
        Element { spanEvent("E2", DateValue(2021, 2, 1), DateValue(2021, 2, 9), sectionID("A1")) },
        Element { spanEvent("E3", DateValue(2021, 3, 1), DateValue(2021, 3, 9), sectionID("B")) },
        Element { pointEvent("E4", 4, 1, RichText::fromString(u"E4"_s), sectionID("B")) },
        Element { placedImageOn("O1", "E1") }, Element { placedImageOn("O2", "E3") } });
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    SelectionSample()
    {
        // The layout runs after the filter is set, because what counts as positioned is read from
        // it. With E3 filtered out, O2 loses its place too, which leaves E1, E4 and O1.
        FilterActions(ec, host).setFilterText(u"~E3"_s, false);
        layoutOf(*ec).performLayout();
    }
    // A handler is built per call from the current ec, so a test may put another context into the
    // sample and later calls work on that one.
    SelectionActions selection() const { return SelectionActions(ec, host); }
    StyleDefaultsActions styles() const { return StyleDefaultsActions(ec, host); }
    void select(std::initializer_list<Selection::SelectedItem> items) const
    {
        ec->setSel(selectionOf(items));
    }
};

// Gives the items in stored order as short texts such as e:E1 or i:O1. Tests for which the order
// does not matter sort the list first.
QStringList selectedIDs(const EditingContext& ec)
{
    QStringList ids;
    for (const Selection::SelectedItem& item : ec.sel().selectedItems)
        ids.append(item.debugDescription());
    return ids;
}

// Guards the premises of the other cases. If E2 or E3 were placed after all, a command that goes
// by the document could not be told from one that goes by the layout.
TEST(SelectionCommands, FixtureLaysOutWhatTheCasesNeed)
{
    SelectionSample sample;
    const Layout& layout = layoutOf(*sample.ec);
    EXPECT_TRUE(layout.positionedEvent(eventID("E1")));
    EXPECT_FALSE(layout.positionedEvent(eventID("E2"))) << "in a hidden subsection";
    EXPECT_FALSE(layout.positionedEvent(eventID("E3"))) << "filtered out";
    EXPECT_EQ(layout.positionedImageCount(), 1);
}

// --- Availability.

enum class SelectionSetup { sample, emptyDocument, everythingFiltered };

// The setup is applied before the selection, since emptyDocument swaps the whole context and an
// earlier selection would go with the old one.
struct SelectAvailabilityCase {
    const char* name;
    SelectionSetup setup;
    QList<Selection::SelectedItem> selection;
    const char* selector;
    ActionAvailability expected;
};

class SelectAvailability : public ::testing::TestWithParam<SelectAvailabilityCase> { };

TEST_P(SelectAvailability, FollowsWhatThereIsToSelect)
{
    const SelectAvailabilityCase& c = GetParam();
    SelectionSample sample;
    if (c.setup == SelectionSetup::emptyDocument)
        sample.ec = contextWith({});
    if (c.setup == SelectionSetup::everythingFiltered) {
        // This filter takes the place of ~E3. The constructor's layout was made for the old
        // filter, so another run is needed before no event counts as positioned.
        FilterActions(sample.ec, sample.host).setFilterText(u"nothing-matches-this"_s, false);
        layoutOf(*sample.ec).performLayout();
    }
    Selection selection;
    selection.selectedItems = Selection::Items::from(c.selection);
    sample.ec->setSel(selection);
    EXPECT_EQ(sample.selection().availabilityForAction(QString::fromUtf8(c.selector)), c.expected);
}

using enum SelectionSetup;
using enum ActionAvailability;

// Events and images depend on the layout, sections on the document: with a filter that matches
// nothing, the first two are unready while the section command stays ready. Selecting events in
// sections needs a selected section, so E1 alone is not enough. In these rows sample is the
// SelectionSetup enumerator, not a fixture.
INSTANTIATE_TEST_SUITE_P(Table, SelectAvailability,
    ::testing::Values(
        SelectAvailabilityCase { "events_positioned", sample, {}, "qv_selectAllEvents:", ready },
        SelectAvailabilityCase {
            "events_none_positioned", everythingFiltered, {}, "qv_selectAllEvents:", unready },
        SelectAvailabilityCase { "events_empty_document", emptyDocument, {}, "qv_selectAllEvents:", unready },
        SelectAvailabilityCase { "in_sections_with_a_section", sample, { ev("E1"), sec("B") },
            "qv_selectAllEventsInSelectedSections:", ready },
        SelectAvailabilityCase { "in_sections_events_only", sample, { ev("E1") },
            "qv_selectAllEventsInSelectedSections:", unready },
        SelectAvailabilityCase { "sections_present", everythingFiltered, {}, "qv_selectAllSections:", ready },
        SelectAvailabilityCase { "sections_none", emptyDocument, {}, "qv_selectAllSections:", unready },
        SelectAvailabilityCase { "images_one_positioned", sample, {}, "qv_selectAllImages:", ready },
        SelectAvailabilityCase {
            "images_none_positioned", everythingFiltered, {}, "qv_selectAllImages:", unready }),
    ByName());

// --- Performing.

TEST(SelectionCommands, AllEventsAreThoseTheLayoutShows)
{
    SelectionSample sample;
    sample.select({ sec("A") });
    // Without a baseline in place beforehand, the closing check that it is empty would prove
    // nothing.
    sample.ec->modifySel([](Selection& s) { s.setBaselineToSelection(); });
    // Section A is replaced, not added to. E2 sits in the hidden A1 and E3 is filtered out, so E1
    // and E4 remain.
    sample.selection().performAction(u"qv_selectAllEvents:"_s, nullptr);
    QStringList ids = selectedIDs(*sample.ec);
    ids.sort();
    EXPECT_EQ(ids, (QStringList { u"e:E1"_s, u"e:E4"_s }));
    EXPECT_TRUE(sample.ec->sel().baseline.isEmpty());
}

// The six sections are A, A1, A2, B, C and C1. Unlike the event command, these two ignore the
// layout, so O2 is selected although it has no place. The image list is compared unsorted, which
// makes O1 before O2 part of the check.
TEST(SelectionCommands, AllSectionsAndImagesComeFromTheDocument)
{
    SelectionSample sample;
    sample.selection().performAction(u"qv_selectAllSections:"_s, nullptr);
    EXPECT_EQ(sample.ec->sel().sectionCount(), 6) << "the hidden A1 included";
    EXPECT_TRUE(sample.ec->sel().containsSection(sectionID("A1")));
    sample.selection().performAction(u"qv_selectAllImages:"_s, nullptr);
    EXPECT_EQ(selectedIDs(*sample.ec), (QStringList { u"i:O1"_s, u"i:O2"_s }));
}

TEST(SelectionCommands, EventsInSectionsReachHiddenSubsectionsAndFilteredEvents)
{
    SelectionSample sample;
    // A and B with two events, one of them outside both.
    sample.select({ ev("E4"), sec("A"), ev("E1"), sec("A2") });
    // E1 is reached through both A and its child A2 yet may appear once. E2 comes from the hidden
    // A1. E4 was selected itself, but its section B was not, so it drops out.
    sample.selection().performAction(u"qv_selectAllEventsInSelectedSections:"_s, nullptr);
    QStringList ids = selectedIDs(*sample.ec);
    ids.sort();
    EXPECT_EQ(ids, (QStringList { u"e:E1"_s, u"e:E2"_s }));
    EXPECT_EQ(sample.host->alertCount, 0);

    // An id that no section has must not stop the command: B still yields its two events and the
    // call returns true.
    sample.select({ sec("B"), sec("gone") });
    EXPECT_TRUE(sample.selection().selectEventsInSelectedSections());
    ids = selectedIDs(*sample.ec);
    ids.sort();
    EXPECT_EQ(ids, (QStringList { u"e:E3"_s, u"e:E4"_s })) << "E3 is filtered out, but selected";
}

// C is selected along with E1, and neither C nor its child C1 has events. The command must then
// keep the old selection instead of replacing it with an empty one, and say so in one alert.
TEST(SelectionCommands, SectionsWithoutEventsAlertAndKeepTheSelection)
{
    SelectionSample sample;
    sample.select({ sec("C"), ev("E1") });
    const Selection before = sample.ec->sel();
    sample.selection().performAction(u"qv_selectAllEventsInSelectedSections:"_s, nullptr);
    EXPECT_EQ(sample.ec->sel(), before);
    EXPECT_EQ(sample.host->alertCount, 1);
    EXPECT_EQ(sample.host->lastAlertMessage, u"No Events to Select"_s);
    EXPECT_EQ(sample.host->lastAlertInformativeText, u"The selected sections contain no events."_s);
    EXPECT_TRUE(sample.host->lastAlertChoices.isEmpty());
}

// --- Style defaults.

struct StyleAvailabilityCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    // Section, span, point, image, apply.
    QList<ActionAvailability> expected;
};

class StyleDefaultAvailability : public ::testing::TestWithParam<StyleAvailabilityCase> { };

// The answers are collected in the order of handledActions and the rows list their expectations in
// the same order, so reordering the handled actions breaks the table.
TEST_P(StyleDefaultAvailability, ShowsOnlyTheCommandsTheSelectionFits)
{
    SelectionSample sample;
    Selection selection;
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    sample.ec->setSel(selection);
    QList<ActionAvailability> answers;
    for (const ActionSelector& selector : StyleDefaultsActions::handledActions())
        answers.append(sample.styles().availabilityForAction(selector));
    EXPECT_EQ(answers, GetParam().expected);
}

// Setting a default needs a single source. Events count together, so one span plus one point hides
// both event commands. Next to an event the section command is hidden, as in point_and_section,
// while an image and a span keep one command each. Applying is ready even for E9, which the
// document does not hold; with nothing selected it is unready, where the other four are hidden.
INSTANTIATE_TEST_SUITE_P(Table, StyleDefaultAvailability,
    ::testing::Values(StyleAvailabilityCase { "nothing", {}, { hidden, hidden, hidden, hidden, unready } },
        StyleAvailabilityCase { "one_span", { ev("E1") }, { hidden, ready, hidden, hidden, ready } },
        StyleAvailabilityCase { "one_point", { ev("E4") }, { hidden, hidden, ready, hidden, ready } },
        StyleAvailabilityCase { "gone_event", { ev("E9") }, { hidden, hidden, hidden, hidden, ready } },
        StyleAvailabilityCase {
            "two_events", { ev("E1"), ev("E4") }, { hidden, hidden, hidden, hidden, ready } },
        StyleAvailabilityCase { "one_section", { sec("B") }, { ready, hidden, hidden, hidden, ready } },
        StyleAvailabilityCase {
            "point_and_section", { ev("E4"), sec("B") }, { hidden, hidden, ready, hidden, ready } },
        StyleAvailabilityCase {
            "image_and_span", { img("O1"), ev("E1") }, { hidden, ready, hidden, ready, ready } },
        StyleAvailabilityCase {
            "two_images", { img("O1"), img("O2") }, { hidden, hidden, hidden, hidden, ready } }),
    ByName());

TEST(StyleDefaultCommands, NeedAnEditableDocument)
{
    for (const ActionSelector& selector : StyleDefaultsActions::handledActions())
        EXPECT_TRUE(StyleDefaultsActions::actionModifiesDocument(selector)) << selector.toStdString();
    for (const ActionSelector& selector : SelectionActions::handledActions())
        EXPECT_FALSE(SelectionActions::actionModifiesDocument(selector)) << selector.toStdString();
}

TEST(StyleDefaultCommands, SpanDefaultDropsTheHighlightColourAndLeavesTheEventItsOwn)
{
    SelectionSample sample;
    TimelineDocument& doc = sample.ec->doc();
    const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
    doc.update(u"colour"_s, [&](const TimelineDocument::Mutation& m) {
        // The two fields part ways later: the highlight colour must stay behind with E1, while the
        // height of 31 must reach the span default.
        m.updateEventStyle(eventID("E1"), [&](EventStyle& style) {
            style.timeRangeHighlightColor = red;
            style.pointShapeHeight = 31;
        });
    });
    // Opened after the colour edit, so that the single intent expected below is the command's own.
    UndoLog undo(doc);
    sample.select({ ev("E1") });
    sample.styles().performAction(u"qv_setDefaultSpanEventStyleFromSelection:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Set Default Span Event Style"_s });
    const EventStyle saved = doc.theme().defaultEventStyle(EventDurationType::span);
    EXPECT_EQ(saved.timeRangeHighlightColor, std::nullopt);
    EXPECT_EQ(saved.pointShapeHeight, 31);
    EXPECT_EQ(doc.theme().explicitEventStyle(eventID("E1"))->timeRangeHighlightColor, red);
    // The point default is not touched by the span command, nor by a point
    // command on a span event.
    const EventStyle pointBefore = doc.theme().defaultEventStyle(EventDurationType::point);
    // E1 is a span, so the request to make it the point default changes nothing and adds no second
    // undo entry.
    sample.styles().setDefaultEventStyle(EventDurationType::point, eventID("E1"), u"x"_s);
    EXPECT_EQ(doc.theme().defaultEventStyle(EventDurationType::point), pointBefore);
    EXPECT_EQ(undo.intents.size(), 1);
}

TEST(StyleDefaultCommands, SectionAndImageDefaultsTakeTheSelectedStyle)
{
    SelectionSample sample;
    TimelineDocument& doc = sample.ec->doc();
    doc.update(u"styles"_s, [&](const TimelineDocument::Mutation& m) {
        m.updateSectionStyle(sectionID("B"), [](SectionStyle& style) {
            style.sectionBodyBackgroundColor = ColorChoice::color(Color::sRGB(0, 0, 1, 1));
        });
        m.updateTheme([](DocumentTheme& theme) {
            theme.modifyImageStyle(DocumentElementID<EmbeddedObject>(u"O2"_s),
                [](EmbeddedImageStyle& style) { style.borderLineStyle = GridlineStyle::solid(2); });
        });
    });
    UndoLog undo(doc);
    sample.select({ sec("B") });
    sample.styles().performAction(u"qv_setDefaultSectionStyleFromSelection:"_s, nullptr);
    // O2 has no place in the layout because its event is filtered, yet its style can be taken:
    // being selected is enough.
    sample.select({ img("O2") });
    sample.styles().performAction(u"qv_setDefaultImageStyle:"_s, nullptr);
    EXPECT_EQ(undo.intents, (QStringList { u"Set Default Section Style"_s, u"Set Default Image Style"_s }));
    EXPECT_EQ(doc.theme().defaultSectionStyle, doc.theme().sectionStyle(sectionID("B")));
    EXPECT_EQ(doc.theme().defaultImageStyle.borderLineStyle, GridlineStyle::solid(2));
}

TEST(StyleDefaultCommands, ApplyGivesExplicitDefaultsAndRebasesPlainSectionTitles)
{
    SelectionSample sample;
    TimelineDocument& doc = sample.ec->doc();
    // As a document read from a file may hold them: a plain typed title in
    // C, an explicitly set font in B.
    Section plain = *doc.sections().lookup(sectionID("C"));
    plain.title = RichText::fromString(u"Plain"_s);
    doc.insertOrReplaceSection(plain);
    const Font explicitFont = Font::withFamily(u"Courier"_s, 21);
    Section styled = *doc.sections().lookup(sectionID("B"));
    styled.title = RichText::fromString(u"Styled"_s, explicitFont);
    doc.insertOrReplaceSection(styled);
    const ColorChoice green = ColorChoice::color(Color::sRGB(0, 1, 0, 1));
    // The defaults change before the theme is copied below, so that copy already holds the green
    // colour and the Georgia font that apply should hand out.
    doc.update(u"defaults"_s, [&](const TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            theme.defaultSectionStyle.sectionBodyBackgroundColor = green;
            theme.defaultSectionStyle.baseFont = Font::withFamily(u"Georgia"_s, 17);
        });
        m.deleteEmbeddedObjects({ DocumentElementID<EmbeddedObject>(u"O2"_s) });
    });
    const DocumentTheme before = doc.theme();
    // With no entry for O2 at this point, an entry found at the end could only come from the
    // command.
    ASSERT_FALSE(before.imageStyles.contains(DocumentElementID<EmbeddedObject>(u"O2"_s)));

    UndoLog undo(doc);
    // Two ids have nothing behind them: O2 was just deleted and E9 is not in the sample. They must
    // be skipped while the other four are styled, and the work on events, sections and images has
    // to form one undo entry.
    sample.select({ ev("E4"), sec("C"), sec("B"), img("O2"), img("O1"), ev("E9") });
    sample.styles().performAction(u"qv_applyDefaultStyleToSelection:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Apply Default Style"_s });
    const DocumentTheme& theme = doc.theme();
    EXPECT_EQ(theme.explicitEventStyle(eventID("E4")), before.defaultEventStyle(EventDurationType::point));
    EXPECT_EQ(theme.sectionStyle(sectionID("C")).sectionBodyBackgroundColor, green);
    EXPECT_EQ(theme.sectionStyle(sectionID("B")).sectionBodyBackgroundColor, green);
    // C had a plain title and takes on the default Georgia 17. B keeps its explicit Courier 21,
    // although its body colour did change.
    EXPECT_EQ(doc.sections().lookup(sectionID("C"))->title.initialNonEmojiFont(),
        before.defaultSectionStyle.baseFont);
    EXPECT_EQ(doc.sections().lookup(sectionID("B"))->title.initialNonEmojiFont(), explicitFont);
    EXPECT_EQ(theme.imageStyle(DocumentElementID<EmbeddedObject>(u"O1"_s)), before.defaultImageStyle);
    EXPECT_FALSE(theme.imageStyles.contains(DocumentElementID<EmbeddedObject>(u"O2"_s))) << "deleted image";

    // An explicit entry: a later default does not reach the event.
    const EventStyle applied = *theme.explicitEventStyle(eventID("E4"));
    doc.update(u"new default"_s, [](const TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& t) {
            t.modifyDefaultEventStyle(
                EventDurationType::point, [](EventStyle& s) { s.pointShapeHeight = 44; });
        });
    });
    // The point default now has height 44. Had apply merely removed E4's own style, the event
    // would follow that change and differ from the applied style.
    EXPECT_EQ(doc.theme().eventStyle(eventID("E4"), EventDurationType::point), applied);
}

// The command is ready for a selection that holds just a missing event, so it has to cope with
// having nothing to style and must leave no intent behind.
TEST(StyleDefaultCommands, ApplyCommitsOnceEvenWhenNothingChanges)
{
    SelectionSample sample;
    sample.select({ ev("E9") });
    IntentLog log(*sample.ec);
    sample.styles().performAction(u"qv_applyDefaultStyleToSelection:"_s, nullptr);
    EXPECT_TRUE(log.intents.isEmpty()) << "the commit finds nothing that differs";
}

} // namespace
} // namespace vellumark
