/*
 * Tests how an editing context keeps its selection, font selection, layout and document in step.
 * Edits go through doc().update; the context hears of them, prunes its selection at once and has
 * its font selection made anew. Reading fontSel() gives the up-to-date value straight away, while
 * subscribers are told when posted events are next delivered, so tests that count publications
 * call nextTurn() first. Others cover reloading, sharing, copying and viewing a document, font
 * commands, event filters and the end of a context's life.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/layout/axis/FontVariants.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <support/QStringPrinting.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// The two fonts differ in both family and size, so a selection that mixes them shows multiple
// values for each.
const Font serif12 = Font::withFamily(QStringLiteral("DejaVu Serif"), 12);
const Font sans14 = Font::withFamily(QStringLiteral("DejaVu Sans"), 14);

RichText titled(const char* text, const Font& font)
{
    return RichText::fromString(QString::fromUtf8(text), font);
}

// Counts the values a publisher sends after subscribing (not the current
// one), and keeps the last.
template <class T> struct Sends {
    explicit Sends(const Publisher<T>& publisher)
        : subscription(publisher.subscribe([this](const T& value) {
            ++count;
            last = value;
        }))
    {
        // A publisher calls back with its current value while the subscription is being made.
        // Resetting here leaves only later sends counted.
        count = 0;
        last.reset();
    }
    // These members must stay above the subscription. Members are initialised in the order of
    // declaration, and the callback already writes to both while the subscription is made.
    int count = 0;
    std::optional<T> last;
    Subscription subscription;
};

// The posted work of the event loop's next turn.
void nextTurn()
{
    // Delivers what is already posted and returns, so a test need not run an event loop.
    QCoreApplication::sendPostedEvents();
}

// A source of fonts other than the context, as a rich-text view is.
struct FixedFonts final : FontChanging {
    explicit FixedFonts(Font font)
        : font(std::move(font))
    {
    }
    void computeFontSelection(SelectionFontAccumulator& accumulator) const override { accumulator.add(font); }
    // Font changes are dropped, since the tests only read from this source.
    void applyFontChange(const QString&, const FontTransformation&) override { }
    Font font;
};

TEST(EditingContext, WillChangeComesBeforeTheNewSelectionIsStored)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    QStringList seen;
    // The callback reads the context while the change is under way. It finds the old, empty
    // selection, which is why the first entry expected is "will:[]".
    Subscription willChange = ec->objectWillChange().subscribe(
        [&](const Unit&) { seen.append(QStringLiteral("will:") + ec->sel().debugDescription()); });
    Subscription values = ec->selPublisher().subscribe([&](const Selection& selection) {
        seen.append(QStringLiteral("value:") + selection.debugDescription());
    });
    // Drops the empty selection that the values publisher handed over on subscribing.
    seen.clear();
    ec->setSel(selectionOf({ ev("E1") }));
    // The font selection that follows announces itself too.
    EXPECT_EQ(seen.mid(0, 2), (QStringList { u"will:[]"_s, u"value:[e:E1]"_s }));
}

TEST(EditingContext, EqualSelectionPublishesAgainWithoutNewFontSelection)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) } });
    // Selected before anyone subscribes, so that the second, equal setting is the one counted.
    ec->setSel(selectionOf({ ev("E1") }));
    Sends<Selection> selections(ec->selPublisher());
    Sends<FontSelection> fonts(ec->fontSelPublisher());
    ec->setSel(selectionOf({ ev("E1") }));
    EXPECT_EQ(selections.count, 1);
    EXPECT_EQ(fonts.count, 0);

    // The items stay the same but the baseline moves, so the selection is no longer equal to the
    // last one. That is enough for a new font selection.
    ec->modifySel([](Selection& selection) { selection.setBaselineToSelection(); });
    nextTurn();
    EXPECT_EQ(fonts.count, 1);
}

// A command that selects a hundred thousand events does not wait for their
// fonts: subscribers hear of the new font selection at the next turn, once
// for all the changes until then. One handed in by another source goes out
// at once and stands.
TEST(EditingContext, SubscribersHearOfAFontSelectionToMakeAtTheNextTurn)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) },
        Element { pointEvent("E2", 3, 2, titled("b", sans14)) } });
    Sends<FontSelection> fonts(ec->fontSelPublisher());
    ec->setSel(selectionOf({ ev("E1") }));
    // A second change before the turn comes. The one publication that follows shows both events,
    // with two fonts, and not the state in between.
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    EXPECT_EQ(fonts.count, 0);
    nextTurn();
    ASSERT_EQ(fonts.count, 1);
    EXPECT_TRUE(fonts.last->selectedFont.multiple);

    // Leaves a publication pending for E2, whose font is sans14, so that the foreign font
    // selection has something to overtake.
    ec->setSel(selectionOf({ ev("E2") }));
    const FixedFonts text(serif12);
    ec->updateFontSelection(text);
    ASSERT_EQ(fonts.count, 2);
    EXPECT_EQ(fonts.last->selectedFont.firstFont, serif12);
    // The overtaken publication does not follow later: the count stays at 2, and the fonts are
    // still those handed in, although E2 with sans14 is selected.
    nextTurn();
    EXPECT_EQ(fonts.count, 2);
    EXPECT_EQ(ec->fontSel().selectedFont.firstFont, serif12);

    // A context that goes with a turn pending sends nothing after it.
    ec->setSel(selectionOf({ ev("E1") }));
    // The context goes while a publication is posted. If the posted work still ran, it would reach
    // a destroyed object, so it has to be dropped with the context.
    ec.reset();
    nextTurn();
    EXPECT_EQ(fonts.count, 2);
}

TEST(EditingContext, DeletingASelectedEventPrunesTheSelection)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) },
        Element { pointEvent("E2", 3, 2, titled("b", sans14)) } });
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // This read makes the font selection from both events, so the deletion below has to replace a
    // value already held.
    EXPECT_TRUE(ec->fontSel().selectedFont.multiple);
    Sends<FontSelection> fonts(ec->fontSelPublisher());
    ec->doc().update(u"Delete"_s, [](const TimelineDocument::Mutation& m) { m.deleteEvent(eventID("E1")); });
    // Pruning happens within the update, so the selection is right before any turn has passed.
    // Only the publication of the fonts has to wait.
    EXPECT_EQ(ec->sel(), selectionOf({ ev("E2") }));
    nextTurn();
    EXPECT_GE(fonts.count, 1);
    EXPECT_EQ(ec->fontSel().selectedFont.firstFont, sans14);
    EXPECT_FALSE(ec->fontSel().selectedFont.multiple);
}

TEST(EditingContext, FontEditOfASelectedEventKeepsTheSelectionAndRefreshesFonts)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) } });
    ec->setSel(selectionOf({ ev("E1") }));
    ec->doc().update(u"Font"_s, [](const TimelineDocument::Mutation& m) {
        // The text stays the same and only its font changes, which leaves the event as valid in
        // the selection as before.
        m.updateEvent(eventID("E1"), [](Event& e) { e.title = titled("a", sans14); });
    });
    EXPECT_EQ(ec->sel(), selectionOf({ ev("E1") }));
    // No turn is needed here, because reading makes the font selection from the document as it
    // stands.
    EXPECT_EQ(ec->fontSel().selectedFont.face,
        SelectionAttributeValue<QString>::commonValue(sans14.postScriptName));
}

// After any change, the selection and the font selection are those made
// afresh: items that no longer stand leave, and the fonts are read from the
// document as it is, however little the change seemed to touch them.
struct SelectionAfterChangeCase {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores
    // and must not repeat within the suite.
    const char* name;
    // Runs before the edit to replace the fixture's selection or font selection; nullptr keeps
    // them as they are.
    std::function<void(EditingContext&)> prepare;
    std::function<void(const TimelineDocument::Mutation&)> edit;
};

class SelectionAfterChange : public testing::TestWithParam<SelectionAfterChangeCase> { };

std::shared_ptr<EditingContext> selectionFixture()
{
    // The tracks 0, 3 and 6 leave gaps, so a case can renumber sections without changing their
    // order.
    auto ec = contextWith(
        { Element { section("S1", 0) }, Element { section("S2", 3) }, Element { section("S3", 6) },
            Element { pointEvent("E1", 3, 1, titled("a", serif12), sectionID("S1")) },
            Element { pointEvent("E2", 3, 2, titled("b", sans14), sectionID("S1")) },
            Element { pointEvent("E3", 3, 3, RichText::empty(), sectionID("S2")) } });
    // Untitled points and spans show different base fonts.
    ec->doc().update(u"Styles"_s, [](const TimelineDocument::Mutation& m) {
        // S3 starts out hidden, so a case can move a selected event out of sight by changing the
        // event alone.
        m.updateSection(sectionID("S3"), [](Section& s) { s.state = Section::State::hidden; });
        m.updateTheme([](DocumentTheme& theme) {
            EventStyle point = EventStyle::standardPoint();
            point.baseFont = serif12;
            EventStyle span = EventStyle::standardSpan();
            span.baseFont = sans14;
            // With serif12 for points and sans14 for spans, a change of duration type shows up as
            // a change of font in an untitled event.
            theme.savedEventStyles.insert(
                DocumentTheme::SavedEventStyleKey::defaultFor(EventDurationType::point), point);
            theme.savedEventStyles.insert(
                DocumentTheme::SavedEventStyleKey::defaultFor(EventDurationType::span), span);
            // E3 goes by the default of its duration type.
            theme.eventStyles.remove(eventID("E3"));
        });
    });
    // Covers three origins of a font: a titled event, an untitled one and a section. E2 stays
    // unselected for the cases that edit something outside the selection.
    ec->setSel(selectionOf({ ev("E1"), ev("E3"), sec("S2") }));
    return ec;
}

TEST_P(SelectionAfterChange, EqualsTheFreshlyMadeOnes)
{
    const SelectionAfterChangeCase& c = GetParam();
    auto ec = selectionFixture();
    // With an explicit style, E3 would keep its base font whatever its duration type, and the case
    // that turns it into a span would prove nothing.
    ASSERT_FALSE(ec->doc().theme().explicitEventStyle(eventID("E3")));
    if (c.prepare)
        c.prepare(*ec);
    // A copy taken before the edit, stale items included. It is pruned below against the edited
    // document, so the expectation does not come from the context's own update.
    Selection expected = ec->sel();
    Sends<FontSelection> fonts(ec->fontSelPublisher());
    ec->doc().update(u"Edit"_s, c.edit);

    expected.removeInvalidItems(ec->doc());
    EXPECT_EQ(ec->sel(), expected);
    FontSelection fresh;
    // Made from the context with no earlier value behind it, so it cannot inherit something that
    // was held too long.
    fresh.refresh(*ec);
    EXPECT_EQ(ec->fontSel(), fresh);
    // Published after every change, as a new one or not.
    nextTurn();
    // At least one, not exactly one: the case is about the last value being right, not about how
    // many were sent.
    EXPECT_GE(fonts.count, 1);
    EXPECT_EQ(fonts.last, fresh);

    // A second change on top: the state the first left must hold up too.
    ec->doc().update(u"Move"_s, [](const TimelineDocument::Mutation& m) {
        // E2 is in none of the selections and is deleted by no case, so this move goes through
        // each time while touching nothing that is shown.
        m.updateEvent(eventID("E2"), [](Event& e) { e.date = e.end = DateValue(2021, 4, 9); });
    });
    // The expected selection is carried on from the first edit, so an item that wrongly came back
    // or left late would show here.
    expected.removeInvalidItems(ec->doc());
    EXPECT_EQ(ec->sel(), expected);
    fresh.refresh(*ec);
    EXPECT_EQ(ec->fontSel(), fresh);
}

// Sets both dates, so a point stays a point on its new day.
void moveDay(Event& e)
{
    e.date = DateValue(2021, 5, 1);
    e.end = e.date;
}

INSTANTIATE_TEST_SUITE_P(EditingContext, SelectionAfterChange,
    testing::Values(
        // A move keeps every item and every font the selection shows.
        SelectionAfterChangeCase { "MoveSelectedEvent", nullptr,
            [](const TimelineDocument::Mutation& m) { m.updateEvent(eventID("E1"), moveDay); } },
        SelectionAfterChangeCase { "RetitleSelectedEvent", nullptr,
            [](const TimelineDocument::Mutation& m) {
                // E1 goes from serif12 to sans14 under the same text, so the fonts must change
                // while the items stay.
                m.updateEvent(eventID("E1"), [](Event& e) { e.title = titled("a", sans14); });
            } },
        SelectionAfterChangeCase { "RetitleUnselectedEvent", nullptr,
            [](const TimelineDocument::Mutation& m) {
                // E2 changes font outside the selection, so the font selection must come out as
                // before.
                m.updateEvent(eventID("E2"), [](Event& e) { e.title = titled("b", serif12); });
            } },
        // Alone in the selection, so that its base font is all it shows.
        SelectionAfterChangeCase { "UntitledSelectedPointBecomesSpan",
            [](EditingContext& ec) { ec.setSel(selectionOf({ ev("E3") })); },
            [](const TimelineDocument::Mutation& m) {
                // The end moves from 3 to 9 March, and the formula is fixed to that date because a
                // point's end follows its start. The default for spans now applies, so the font
                // shown goes from serif12 to sans14.
                m.updateEvent(eventID("E3"), [](Event& e) {
                    e.end = DateValue(2021, 3, 9);
                    e.endFormula = DateFormula::fromDateValue(e.end);
                });
            } },
        SelectionAfterChangeCase { "DeleteSelectedEvent", nullptr,
            [](const TimelineDocument::Mutation& m) { m.deleteEvent(eventID("E1")); } },
        SelectionAfterChangeCase { "MoveSelectedEventIntoHiddenSection", nullptr,
            [](const TimelineDocument::Mutation& m) {
                // The event itself is still there. Only the state of its new section can make it
                // an invalid item.
                m.updateEvent(eventID("E1"), [](Event& e) { e.sectionID = sectionID("S3"); });
            } },
        SelectionAfterChangeCase { "HideSectionOfSelectedEvent", nullptr,
            [](const TimelineDocument::Mutation& m) {
                // S2 is selected itself and also holds the selected E3, so one edit bears on two
                // items at once.
                m.updateSection(sectionID("S2"), [](Section& s) { s.state = Section::State::hidden; });
            } },
        SelectionAfterChangeCase { "RenumberSections", nullptr,
            [](const TimelineDocument::Mutation& m) {
                // The tracks go from 0 to 1 and from 3 to 4. S3 is at 6, so the order of the
                // sections stays as it was.
                m.updateSection(sectionID("S1"), [](Section& s) { s.track = 1; });
                m.updateSection(sectionID("S2"), [](Section& s) { s.track = 4; });
            } },
        SelectionAfterChangeCase { "RetitleSelectedSection",
            [](EditingContext& ec) { ec.setSel(selectionOf({ sec("S2") })); },
            [](const TimelineDocument::Mutation& m) {
                // Selected alone, the section's title is the only origin of the font shown.
                m.updateSection(sectionID("S2"), [](Section& s) { s.title = titled("S2", sans14); });
            } },
        SelectionAfterChangeCase { "ThemeChangeWithNothingSelected",
            [](EditingContext& ec) { ec.setSel(Selection {}); },
            [](const TimelineDocument::Mutation& m) {
                // With nothing selected the font selection shows this header font, so a change of
                // theme alone has to refresh it.
                m.updateTheme([](DocumentTheme& theme) {
                    theme.documentStyle.timelineHeader.primaryLabelFont = sans14;
                });
            } },
        // Items set while the document lacked them are pruned by the next
        // change, however little it touches.
        SelectionAfterChangeCase { "StaleItemThenUnrelatedMove",
            [](EditingContext& ec) {
                // E9 is missing from the document and stands between two valid items, so pruning
                // must also keep the order of those around it.
                ec.setSel(selectionOf({ ev("E1"), ev("E9"), ev("E3") }));
            },
            [](const TimelineDocument::Mutation& m) { m.updateEvent(eventID("E2"), moveDay); } },
        // A font selection made from another source gives way to the
        // context's own at the next change.
        SelectionAfterChangeCase { "ForeignFontSelectionThenUnrelatedMove",
            [](EditingContext& ec) {
                // The other context is gone once this function returns. What was taken from it has
                // to hold without it.
                auto other = contextWith({ Element { pointEvent("X", 3, 1, titled("x", sans14)) } });
                other->setSel(selectionOf({ ev("X") }));
                ec.updateFontSelection(*other);
            },
            [](const TimelineDocument::Mutation& m) { m.updateEvent(eventID("E2"), moveDay); } }),
    [](const testing::TestParamInfo<SelectionAfterChangeCase>& info) {
        return std::string(info.param.name);
    });

// Fills a state with a single attribute by way of the XML decoding, so a test can change one value
// of the layout by itself.
RestorableState displayState(const QString& key, const QString& value)
{
    RestorableState state;
    state.decodeFromXML({ { key, value } });
    return state;
}

TEST(EditingContext, TimeIndexChangesOfTheLayoutAndDocumentEditsAreAnnounced)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    int announced = 0;
    Subscription s = ec->objectWillChange().subscribe([&](const Unit&) { ++announced; });
    ec->layout().applyDisplayState(displayState(u"time-unit-width"_s, u"80"_s));
    EXPECT_EQ(announced, 0) << "a new scale is no new index configuration";
    ec->layout().applyDisplayState(displayState(u"index-style-id"_s, TimeIndexStyle::dayID().rawValue()));
    EXPECT_EQ(ec->layout().time().config().id, TimeIndexStyle::dayID());
    EXPECT_GE(announced, 1);

    // Finishes the layout work first and then sets the count back to zero, so that only the
    // document edit below can raise it.
    ec->layout().performLayout();
    announced = 0;
    ec->changeBackgroundColor(ColorChoice::color(Color::sRGB(1, 0, 0)));
    EXPECT_GE(announced, 1);
}

TEST(EditingContext, ReloadLaysTheNewContentsOutFromScratch)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    // This reference is used across the reload, which refills the same layout object and does not
    // replace it.
    Layout& layout = layoutOf(*ec);
    ASSERT_TRUE(layout.positionedEvent(eventID("E1")));
    const auto source = TimelineDocument::buildForTesting(
        nullptr, nullptr, [] { return QList<Element> { Element { pointEvent("E7", 5, 1) } }; });
    ec->reload(*source, EditingContext::ReloadType::regularDocument());
    // The reload only marks all parts of the layout as out of date. The new contents are placed by
    // the pass that follows.
    EXPECT_EQ(layout.layoutInvalidations().rawValue, Layout::LayoutInvalidations::everything);
    layout.performLayout();
    EXPECT_FALSE(layout.positionedEvent(eventID("E1")));
    EXPECT_TRUE(layout.positionedEvent(eventID("E7")));
}

TEST(EditingContext, ReloadingAnExampleMakesItUneditable)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    ec->setSel(selectionOf({ ev("E1") }));
    const auto source = TimelineDocument::buildForTesting(
        nullptr, nullptr, [] { return QList<Element> { Element { pointEvent("E7", 5, 1) } }; });
    // Loading an example turns editing off, gives the reason, remembers the name and empties the
    // selection, since the selected E1 does not exist in the new contents.
    ec->reload(*source, EditingContext::ReloadType::bundledExample(u"Sample"_s));
    EXPECT_FALSE(ec->isEditing());
    EXPECT_EQ(ec->uneditableReason(), EditingContext::UneditableReason::bundledExample);
    EXPECT_EQ(ec->bundledExampleBasename(), u"Sample"_s);
    EXPECT_EQ(ec->sel(), Selection {});
    EXPECT_TRUE(ec->doc().events().lookup(eventID("E7")));

    // Editing is switched on by hand before the regular reload, which leaves it on and forgets the
    // example's name.
    ec->setIsEditing(true);
    ec->reload(*source, EditingContext::ReloadType::regularDocument());
    EXPECT_EQ(ec->bundledExampleBasename(), std::nullopt);
    EXPECT_TRUE(ec->isEditing());
}

TEST(EditingContext, ReloadingATemplateEmptiesMetadataAndKeepsTheTimeContext)
{
    auto ec = contextWith({});
    // The context starts its weeks on Wednesday and the template on Friday, so the final
    // comparison tells whose time context was kept.
    TimeContext own = ec->doc().timeContext();
    own.setFirstWeekday(DayOfWeek::wednesday);
    ec->doc().update(u"tc"_s, [&](const TimelineDocument::Mutation& m) { m.setTimeContext(own); });
    const auto source = TimelineDocument::buildForTesting(nullptr, nullptr, [] { return QList<Element> {}; });
    source->update(u"meta"_s, [](const TimelineDocument::Mutation& m) {
        // The source has metadata, so the empty result below shows that it was removed and not
        // that there was none to take.
        m.setMetadataStrings({ { DocumentMetadataKey::userDefined(u"subject"_s), u"Template"_s } });
        TimeContext other;
        other.setFirstWeekday(DayOfWeek::friday);
        m.setTimeContext(other);
    });
    ec->reload(*source, EditingContext::ReloadType::templateForNewDocument());
    EXPECT_TRUE(ec->doc().metadata().isEmpty());
    EXPECT_EQ(ec->doc().timeContext(), own);
}

TEST(EditingContext, SharingAnExampleIsNeverEditable)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    ec->setBundledExampleBasename(u"Solar"_s);
    ec->setSel(selectionOf({ ev("E1") }));
    // The caller asks for editing, but the example's name overrules that. The last line of the
    // test is the counterpart: without an example the same argument gives an editing context.
    auto shared = EditingContext::sharing(*ec, true);
    EXPECT_FALSE(shared->isEditing());
    // Addresses are compared, since sharing means the same document and layout and not equal ones.
    // An edit made through either context is seen by both.
    EXPECT_EQ(&shared->doc(), &ec->doc());
    EXPECT_EQ(&shared->layout(), &ec->layout());
    EXPECT_EQ(shared->sel(), ec->sel());
    EXPECT_EQ(EditingContext::sharing(*EditingContext::create(false), true)->isEditing(), true);
}

TEST(EditingContext, CopyIsASnapshotThatLaterEditsDoNotReach)
{
    Event tagged = pointEvent("E1", 3, 1);
    tagged.tags = { u"work"_s };
    auto ec = contextWith({ Element { tagged }, Element { pointEvent("E2", 3, 2) } });
    ec->setSel(selectionOf({ ev("E1") }));
    // The original has a tag in its index, so the empty index of the copy below is a real
    // difference between the two.
    EXPECT_TRUE(ec->tagIndex().tagExists(u"work"_s));
    auto copy = EditingContext::copying(*ec);
    EXPECT_NE(&copy->layout(), &ec->layout());
    // The copy's layout must point at the copy's document. If it pointed at the original, the
    // deletion below would reach it.
    EXPECT_EQ(copy->layout().documentPointer(), copy->documentPointer());
    ec->doc().update(u"Delete"_s, [](const TimelineDocument::Mutation& m) { m.deleteEvent(eventID("E1")); });
    EXPECT_FALSE(ec->doc().events().lookup(eventID("E1")));
    EXPECT_TRUE(copy->doc().events().lookup(eventID("E1")));
    EXPECT_TRUE(copy->layout().positionedEvent(eventID("E1"))) << "the copy hears no edits";
    EXPECT_EQ(copy->sel(), selectionOf({ ev("E1") }));
    EXPECT_FALSE(copy->isEditing());
    EXPECT_TRUE(copy->tagIndex().isEmpty());
    // Without a router the copy's document posts no changes, so nothing can follow edits to it
    // that way.
    EXPECT_EQ(copy->doc().changeRouter(), nullptr);
}

TEST(EditingContext, LayoutPassRunsForMadeContextsOnly)
{
    // The three ways to make a context over one document differ here: create and forDocument leave
    // no layout work outstanding, while viewing leaves all of it to be done.
    auto made = EditingContext::create(true);
    EXPECT_EQ(layoutOf(*made).layoutInvalidations().rawValue, 0);
    auto viewed = EditingContext::viewing(made->documentPointer());
    EXPECT_EQ(layoutOf(*viewed).layoutInvalidations().rawValue, Layout::LayoutInvalidations::everything);
    EXPECT_FALSE(viewed->isEditing());
    auto edited = EditingContext::forDocument(made->documentPointer());
    EXPECT_TRUE(edited->isEditing());
    EXPECT_EQ(layoutOf(*edited).layoutInvalidations().rawValue, 0);
}

TEST(EditingContext, NothingSelectedMeansTheTimeIndexHeaderFont)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) } });
    // Copied by value, because the step below changes the theme that this font comes from.
    const Font header = ec->doc().theme().documentStyle.timelineHeader.primaryLabelFont;
    SelectionFontAccumulator accumulator;
    ec->computeFontSelection(accumulator);
    SelectionFontAccumulator expected;
    expected.add(header);
    EXPECT_EQ(accumulator, expected);

    // With nothing selected, a font command acts on the same font that reading shows: the header
    // grows by one point, and the title of E1 stays as it is.
    FontSelection::stepSize(UpOrDown::up, *ec);
    EXPECT_EQ(
        ec->doc().theme().documentStyle.timelineHeader.primaryLabelFont.pointSize, header.pointSize + 1);
    EXPECT_EQ(ec->doc().events().lookup(eventID("E1"))->title, titled("a", serif12));
}

// Many selected events are read ahead of their turn: the fonts still come
// in selection order, and a missing event adds nothing.
TEST(EditingContext, ManySelectedEventsAddTheirFontsInSelectionOrder)
{
    const auto name = [](int i) { return QByteArray::number(i).prepend('E'); };
    QList<TimelineDocumentBuilderElement> elements;
    QList<Selection::SelectedItem> items;
    for (int i = 0; i < 30; ++i) {
        const QByteArray id = name(i);
        // Only E17 differs, so the order of fonts found depends on where that one event stands in
        // the selection.
        const Font& font = i == 17 ? sans14 : serif12;
        // The remainder keeps the days within March: 28 gives day 1 again and 29 gives day 2.
        elements.append(Element { pointEvent(id.constData(), 3, 1 + i % 28, titled(id.constData(), font)) });
    }
    // The sans event first, one missing event among them, the rest backwards.
    items.append(ev("E17"));
    items.append(ev("missing"));
    for (int i = 29; i >= 0; --i)
        if (i != 17)
            items.append(ev(name(i).constData()));
    auto ec = contextWith(elements);
    Selection selection;
    selection.selectContentsOf(items);
    SelectionFontAccumulator accumulator;
    // The selection has to be set before the fonts are computed, because the context reads them
    // from its current selection.
    ec->setSel(selection);
    ec->computeFontSelection(accumulator);

    // Two adds stand for thirty events: a font that has already been added leaves the accumulator
    // as it was.
    SelectionFontAccumulator expected;
    expected.add(sans14);
    expected.add(serif12);
    EXPECT_EQ(accumulator, expected);
    EXPECT_EQ(accumulator.firstFont, sans14);
}

TEST(EditingContext, SameFontTwiceThenAnotherMakesMultiple)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) },
        Element { pointEvent("E2", 3, 2, titled("b", serif12)) },
        Element { pointEvent("E3", 3, 3, titled("c", sans14)) } });
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // Kept as a copy, so it still describes two events after a third is selected.
    const SelectionFontAccumulator two = ec->fontSel().selectedFont;
    EXPECT_FALSE(two.multiple);
    EXPECT_EQ(two.family, SelectionAttributeValue<QString>::commonValue(u"DejaVu Serif"_s));
    EXPECT_EQ(two.size, SelectionAttributeValue<double>::commonValue(12));
    // E3 differs in family and in size, 14 against 12, so neither has a common value any more.
    ec->modifySel([](Selection& s) { s.add(ev("E3")); });
    const SelectionFontAccumulator three = ec->fontSel().selectedFont;
    EXPECT_TRUE(three.multiple);
    EXPECT_TRUE(three.family.isMultipleValues());
    EXPECT_TRUE(three.size.isMultipleValues());
}

TEST(EditingContext, EmptyTitleGivesItsStylesBaseFontAndKeepsItOnChange)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    // Taken before the command, as the measure for the style afterwards.
    const EventStyle resolved = ec->doc().theme().eventStyle(eventID("E1"), EventDurationType::point);
    ec->setSel(selectionOf({ ev("E1") }));
    EXPECT_EQ(ec->fontSel().selectedFont.firstFont, resolved.baseFont);

    FontSelection::stepSize(UpOrDown::up, *ec);
    // The step leaves the style of an untitled event alone, its base font included. A titled
    // event's base font does follow a font command, as the next test shows.
    EXPECT_EQ(ec->doc().theme().explicitEventStyle(eventID("E1")), resolved);
}

TEST(EditingContext, FontChangeRewritesSelectedTitlesAsOneEdit)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12), sectionID("S1")) },
        Element { section("S1", 0) } });
    ec->setSel(selectionOf({ ev("E1"), sec("S1") }));
    // Made after the selection is set and just before the command, so it records the command's
    // changes.
    IntentLog log(*ec);
    ec->fontSel().changeSize(20, *ec);
    // The two titles and the event's base font all change, yet one intent is posted, so the
    // command is a single update of the document.
    EXPECT_EQ(log.intents, QStringList { u"Change Font Size"_s });
    EXPECT_EQ(ec->doc().events().lookup(eventID("E1"))->title.fontsInUse().value(0).pointSize, 20);
    EXPECT_EQ(ec->doc().sections().lookup(sectionID("S1"))->title.fontsInUse().value(0).pointSize, 20);
    // The base font follows the title, so the event's style does not fall behind the size just
    // chosen.
    EXPECT_EQ(ec->doc().theme().explicitEventStyle(eventID("E1"))->baseFont.pointSize, 20);
    EXPECT_EQ(ec->fontSel().selectedFont.size, SelectionAttributeValue<double>::commonValue(20));
}

// The font selection is made when read and held until a change: read once
// before each change, without subscribers, it must still follow it.
struct HeldFontSelectionCase {
    const char* name;
    std::function<void(EditingContext&)> change;
    // None: the time index header's, shown with nothing selected.
    std::optional<Font> expectedFirstFont;
};

class HeldFontSelection : public testing::TestWithParam<HeldFontSelectionCase> { };

TEST_P(HeldFontSelection, IsTheFreshlyMadeOneAfterTheChange)
{
    const HeldFontSelectionCase& c = GetParam();
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, titled("a", serif12)) },
        Element { pointEvent("E2", 3, 2, titled("b", sans14)) } });
    ec->setSel(selectionOf({ ev("E1") }));
    // This read matters beyond the check: it makes the font selection that is then held. Without
    // it, the read after the change would have nothing outdated to replace.
    ASSERT_EQ(ec->fontSel().selectedFont.firstFont, serif12);

    c.change(*ec);
    FontSelection fresh;
    fresh.refresh(*ec);
    EXPECT_EQ(ec->fontSel(), fresh);
    // Comparing with a font known beforehand guards against the held value and the fresh one being
    // wrong in the same way.
    EXPECT_EQ(ec->fontSel().selectedFont.firstFont,
        c.expectedFirstFont.value_or(ec->doc().theme().documentStyle.timelineHeader.primaryLabelFont));
    // A reader that subscribes now is handed the same at once.
    std::optional<FontSelection> first;
    // The value comes during the subscribe call itself, with no turn in between, so a late
    // subscriber does not start with outdated fonts.
    const Subscription subscription
        = ec->fontSelPublisher().subscribe([&](const FontSelection& fonts) { first = fonts; });
    EXPECT_EQ(first, fresh);
}

INSTANTIATE_TEST_SUITE_P(EditingContext, HeldFontSelection,
    testing::Values(
        HeldFontSelectionCase { "OtherEventSelected",
            [](EditingContext& ec) { ec.setSel(selectionOf({ ev("E2") })); }, sans14 },
        HeldFontSelectionCase { "SelectedEventResizedByFontCommand",
            [](EditingContext& ec) { ec.fontSel().changeSize(20, ec); }, resized(serif12, 20) },
        HeldFontSelectionCase { "SelectedEventRetitled",
            [](EditingContext& ec) {
                ec.doc().update(u"Font"_s, [](const TimelineDocument::Mutation& m) {
                    m.updateEvent(eventID("E1"), [](Event& e) { e.title = titled("a", sans14); });
                });
            },
            sans14 },
        HeldFontSelectionCase { "UnselectedEventRetitled",
            [](EditingContext& ec) {
                // The edit lies outside the selection, so the font expected is the same serif12 as
                // before.
                ec.doc().update(u"Font"_s, [](const TimelineDocument::Mutation& m) {
                    m.updateEvent(eventID("E2"), [](Event& e) { e.title = titled("b", serif12); });
                });
            },
            serif12 },
        HeldFontSelectionCase { "SelectedEventDeleted",
            [](EditingContext& ec) {
                // Deleting the only selected event leaves an empty selection, so the header's font
                // is expected.
                ec.doc().update(u"Delete"_s,
                    [](const TimelineDocument::Mutation& m) { m.deleteEvent(eventID("E1")); });
            },
            std::nullopt }),
    [](const testing::TestParamInfo<HeldFontSelectionCase>& info) { return std::string(info.param.name); });

TEST(EditingContext, AppliedEventFilterDecidesWhatTheLayoutPlaces)
{
    Event work = pointEvent("E1", 3, 1);
    work.tags = { u"work"_s };
    auto ec = contextWith({ Element { work }, Element { pointEvent("E2", 3, 2) } });
    Layout& layout = layoutOf(*ec);
    const EventFilterInput input { u"#work"_s, EventFilter::hasTag(u"work"_s), FilteringOptions() };
    // Only the context's input changes here. The layout goes on with its old filter and has no
    // work outstanding until the filter is applied.
    ec->setEventFilter(input);
    EXPECT_EQ(layout.currentEventFilter(), EventFilter::any()) << "storing alone leaves the layout";
    EXPECT_EQ(layout.layoutInvalidations().rawValue, 0);

    ec->applyEventFilter(input);
    EXPECT_EQ(layout.currentEventFilter(), input.filter);
    EXPECT_EQ(layout.filteringOptions(), FilteringOptions());
    // The new filter decides what is placed when a pass runs, so positions are read only after
    // this call.
    layout.performLayout();
    EXPECT_TRUE(layout.positionedEvent(eventID("E1")));
    EXPECT_FALSE(layout.positionedEvent(eventID("E2")));

    // Going back to the empty input must bring E2 back, so filtering hides events from the layout
    // and does not drop them for good.
    ec->applyEventFilter(EventFilterInput::empty());
    layout.performLayout();
    EXPECT_TRUE(layout.positionedEvent(eventID("E2")));
}

TEST(EditingContext, ANewLayoutTakesTheContextsFilterOptionsWithoutLayingOutAgain)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    const Layout& layout = layoutOf(*ec);
    // The layout holds the options of the context's initial input from the start, without any
    // filter having been applied.
    EXPECT_EQ(layout.filteringOptions(), EventFilterInput::empty().options);
    EXPECT_EQ(layout.layoutInvalidations().rawValue, 0) << "unfiltered, the options change nothing";
}

TEST(EditingContext, ReleasingTheContextEndsItsSubscriptions)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) } });
    // The document and its router are held here so that both outlive the context and the later
    // edit still has somewhere to be posted.
    const std::shared_ptr<TimelineDocument> doc = ec->documentPointer();
    const std::shared_ptr<ChangeRouter> router = doc->changeRouter();
    ec.reset();
    // A subscription left over would now call into the destroyed context. The edit has to go
    // through with no one of the context's listening.
    doc->update(u"Delete"_s, [](const TimelineDocument::Mutation& m) { m.deleteEvent(eventID("E1")); });
    EXPECT_FALSE(doc->events().lookup(eventID("E1")));
}

} // namespace
} // namespace vellumark
