/*
 * Exercises Selection first on its own and then against a document. The operation table runs one
 * change on a start selection and compares the items and the baseline as text, and a second table
 * checks the state derived from the items. The fixture builds a document with visible, hidden and
 * collapsed sections, against which the later tests check pruning, attribute reading, predicates,
 * walks and section edits. A baseline is the remembered selection from which toggleFromBaseline
 * starts, so many cases check what each operation does to it.
 */
#include "SelectionTestSupport.h"

#include "../document/DocumentTestSupport.h"

#include <support/CaseNames.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::ev;
using test::img;
using test::sec;
using test::selectionOf;
using Item = Selection::SelectedItem;
using State = Selection::State;

// --- Operations on the items alone: start, operation, resulting text and baseline.

struct OperationCase {
    std::string name;
    Selection start;
    // Runs on a copy of start, so the shared parameter stays unchanged.
    std::function<void(Selection&)> operation;
    // Expected text of the items in order, with the prefix e, s or i for event, section or image.
    QString selected;
    QString baseline;
};

void PrintTo(const OperationCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a selection whose baseline differs from its items. The items are assigned directly after
// the baseline is set, because selectContentsOf would clear it again. Without a second list the
// selection itself is empty and only the baseline is filled.
Selection withBaseline(std::initializer_list<Item> baseline, std::initializer_list<Item> items = {})
{
    Selection selection = selectionOf(baseline);
    selection.setBaselineToSelection();
    selection.selectedItems = Selection::Items::from(QList<Item>(items));
    return selection;
}

// debugDescription prints the selected items and not the baseline, so the baseline is moved into
// the items of a fresh selection to get the same text form.
QString baselineText(const Selection& selection)
{
    Selection only;
    only.selectedItems = selection.baseline;
    return only.debugDescription();
}

class SelectionOperations : public ::testing::TestWithParam<OperationCase> { };

TEST_P(SelectionOperations, GiveTheExpectedItemsInTheirOrder)
{
    Selection selection = GetParam().start;
    GetParam().operation(selection);
    EXPECT_EQ(selection.debugDescription(), GetParam().selected);
    EXPECT_EQ(baselineText(selection), GetParam().baseline);
}

// Selecting anew clears the baseline, while add and toggleFromBaseline keep it. Adding or toggling
// on an item of another kind drops the present items first, so an event replaces S1 and S2.
// toggleFromBaseline starts from the baseline, not from the current items: with A and B remembered
// and Z selected, an empty list gives A and B. Its items apply one by one: from A, the list B, S1,
// S2, S1, C passes through A B, then S1, then S1 S2, then S2, and ends at C.
INSTANTIATE_TEST_SUITE_P(Table, SelectionOperations,
    ::testing::Values(
        OperationCase { "select_replaces_and_clears_baseline", withBaseline({ ev("A") }, { ev("B"), ev("C") }),
            [](Selection& s) { s.select(sec("S1")); }, "[s:S1]", "[]" },
        OperationCase { "select_contents_collapses_duplicates_keeps_order_and_kinds", Selection(),
            [](Selection& s) {
                // E2 occurs as an event and as a section; these are different items, and only the
                // repeated event collapses.
                s.selectContentsOf(QList<Item> { ev("E2"), sec("E2"), ev("E1"), ev("E2"), img("O1") });
            },
            "[e:E2, s:E2, e:E1, i:O1]", "[]" },
        OperationCase { "select_unless_selected_keeps_multiple_and_baseline", withBaseline({ ev("A") }, { ev("A"), ev("B") }),
            [](Selection& s) { s.selectUnlessSelected(ev("B")); }, "[e:A, e:B]", "[e:A]" },
        OperationCase { "select_unless_selected_selects_other_alone", withBaseline({ ev("A") }, { ev("A"), ev("B") }),
            [](Selection& s) { s.selectUnlessSelected(ev("C")); }, "[e:C]", "[]" },
        OperationCase { "remove_all_empties_both", withBaseline({ ev("A") }, { ev("B") }),
            [](Selection& s) { s.removeAll(); }, "[]", "[]" },
        OperationCase { "add_event_to_sections_drops_them", selectionOf({ sec("S1"), sec("S2") }),
            [](Selection& s) { s.add(ev("E1")); }, "[e:E1]", "[]" },
        OperationCase { "add_appends_and_present_is_no_change", selectionOf({ ev("E2"), ev("E1") }),
            [](Selection& s) {
                s.add(ev("E3"));
                // E2 is already present, so it neither moves to the end nor appears twice.
                s.add(ev("E2"));
            },
            "[e:E2, e:E1, e:E3]", "[]" },
        OperationCase { "add_keeps_baseline", withBaseline({ sec("S1") }, { ev("E1") }),
            [](Selection& s) { s.add(ev("E2")); }, "[e:E1, e:E2]", "[s:S1]" },
        OperationCase { "toggle_only_event_leaves_empty", selectionOf({ ev("E1") }),
            [](Selection& s) { s.toggle(ev("E1")); }, "[]", "[]" },
        OperationCase { "toggle_event_while_sections_selected", selectionOf({ sec("S1"), sec("S2") }),
            [](Selection& s) { s.toggle(ev("E1")); }, "[e:E1]", "[]" },
        OperationCase { "toggle_from_baseline_flips_given_items", withBaseline({ ev("A"), ev("B") }),
            [](Selection& s) { s.toggleFromBaseline({ ev("B"), ev("C") }); }, "[e:A, e:C]", "[e:A, e:B]" },
        OperationCase { "toggle_from_baseline_with_nothing", withBaseline({ ev("A"), ev("B") }, { ev("Z") }),
            [](Selection& s) { s.toggleFromBaseline({}); }, "[e:A, e:B]", "[e:A, e:B]" },
        OperationCase { "toggle_from_baseline_twice_flips_back", withBaseline({ ev("A"), ev("B") }),
            [](Selection& s) { s.toggleFromBaseline({ ev("C"), ev("C") }); }, "[e:A, e:B]", "[e:A, e:B]" },
        OperationCase { "toggle_from_baseline_of_sections_with_event", withBaseline({ sec("S1"), sec("S2") }),
            [](Selection& s) { s.toggleFromBaseline({ ev("E1") }); }, "[e:E1]", "[s:S1, s:S2]" },
        OperationCase { "toggle_from_baseline_changing_kind_twice", withBaseline({ ev("A") }),
            [](Selection& s) { s.toggleFromBaseline({ ev("B"), sec("S1"), sec("S2"), sec("S1"), ev("C") }); },
            "[e:C]", "[e:A]" },
        OperationCase { "rubber_band_cancelled", selectionOf({ ev("A") }),
            [](Selection& s) {
                // The order of a cancelled drag: remember A, toggle B to get A and B, go back to
                // A, and only then drop the baseline that the revert needs.
                s.setBaselineToSelection();
                s.toggleFromBaseline({ ev("B") });
                s.revertToBaseline();
                s.clearBaseline();
            },
            "[e:A]", "[]" },
        OperationCase { "rubber_band_without_extending", selectionOf({ ev("A") }),
            [](Selection& s) {
                s.setBaselineToSelection();
                // Replacing the contents ends the remembered state as well, so the baseline is
                // empty without a call to clearBaseline.
                s.selectContentsOf(QList<Item> { ev("C"), ev("B") });
            },
            "[e:C, e:B]", "[]" }),
    test::PrintedName {});

// --- The derived state.

struct StateCase {
    std::string name;
    Selection selection;
    State expected;
};

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectionState : public ::testing::TestWithParam<StateCase> { };

TEST_P(SelectionState, ClassifiesEveryItem)
{
    EXPECT_EQ(GetParam().selection.state(), GetParam().expected);
}

// One item yields a state that carries its id, and several of one kind yield the plural state of
// that kind. Any mix is heterogeneous, even when an event and a section share the text X1.
INSTANTIATE_TEST_SUITE_P(Table, SelectionState,
    ::testing::Values(StateCase { "empty", Selection(), State::of(State::Case::nothingSelected) },
        StateCase { "one_event", selectionOf({ ev("E1") }), State::eventSelected(Selection::EventID("E1")) },
        StateCase {
            "one_section", selectionOf({ sec("S1") }), State::sectionSelected(Selection::SectionID("S1")) },
        StateCase { "one_image", selectionOf({ img("O1") }),
            State::embeddedObjectSelected(Selection::EmbeddedObjectID("O1")) },
        StateCase { "two_events", selectionOf({ ev("E1"), ev("E2") }),
            State::of(State::Case::multipleEventsSelected) },
        StateCase { "two_sections", selectionOf({ sec("S1"), sec("S2") }),
            State::of(State::Case::multipleSectionsSelected) },
        StateCase { "two_images", selectionOf({ img("O1"), img("O2") }),
            State::of(State::Case::multipleEOsSelected) },
        StateCase { "event_and_section_same_text", selectionOf({ ev("X1"), sec("X1") }),
            State::of(State::Case::heterogeneousSelection) },
        // Every item counts, whatever the order of selection.
        StateCase { "two_events_then_section", selectionOf({ ev("E1"), ev("E2"), sec("S1") }),
            State::of(State::Case::heterogeneousSelection) },
        StateCase { "section_then_two_events", selectionOf({ sec("S1"), ev("E1"), ev("E2") }),
            State::of(State::Case::heterogeneousSelection) }),
    test::PrintedName {});

TEST(Selection, AnEmptySelectionAnswersItsQueries)
{
    // Every query must answer without a first item to read: the optional ones return nullopt
    // instead of failing.
    const Selection empty;
    EXPECT_FALSE(empty.hasSelectedItems());
    EXPECT_EQ(empty.singleItem(), std::nullopt);
    EXPECT_EQ(empty.debugDescription(), "[]");
    EXPECT_EQ(empty.firstSelectedEventID(), std::nullopt);
    EXPECT_FALSE(empty.containsAnyEvent());
}

TEST(Selection, QueriesReadTheItemsNotTheBaseline)
{
    Selection selection = selectionOf({ sec("S1"), ev("E2"), img("O1"), ev("E1") });
    // E9 is placed only in the baseline, so any query that looked there would find an event too
    // many.
    selection.baseline = Selection::Items { ev("E9") };
    EXPECT_TRUE(selection.hasMultipleItems());
    EXPECT_EQ(selection.eventCount(), 2);
    EXPECT_EQ(selection.sectionCount(), 1);
    EXPECT_EQ(selection.embeddedObjectCount(), 1);
    EXPECT_EQ(selection.selectedEventIDs(),
        (QList<Selection::EventID> { Selection::EventID("E2"), Selection::EventID("E1") }));
    EXPECT_EQ(selection.firstSelectedEventID(), Selection::EventID("E2"));
    EXPECT_FALSE(selection.containsEvent(Selection::EventID("E9")));
    // E2 is selected as an event; asking for a section with the same text must not match it.
    EXPECT_FALSE(selection.containsSection(Selection::SectionID("E2")));
    EXPECT_TRUE(selection.containsEmbeddedObject(Selection::EmbeddedObjectID("O1")));
    // E1 is selected, but next to three other items, and isOnly demands that it stands alone.
    EXPECT_FALSE(selection.isOnly(ev("E1")));

    const Selection single = selectionOf({ sec("S1") });
    EXPECT_TRUE(single.isSingleSection());
    EXPECT_FALSE(single.isSingleEvent());
    EXPECT_EQ(single.singleSectionID(), Selection::SectionID("S1"));
    EXPECT_EQ(single.singleEventID(), std::nullopt);
    EXPECT_TRUE(single.isOnly(sec("S1")));
}

TEST(Selection, TheSameItemsInAnotherOrderAreEqualButBaselinesCount)
{
    // Order does not affect equality although the items keep it, so tests of order compare text or
    // id lists instead.
    EXPECT_EQ(selectionOf({ ev("A"), ev("B") }), selectionOf({ ev("B"), ev("A") }));
    Selection withOther = selectionOf({ ev("A") });
    // The items are the same on both sides; only the filled baseline makes the two selections
    // unequal.
    withOther.baseline = Selection::Items { ev("A") };
    EXPECT_NE(withOther, selectionOf({ ev("A") }));
    EXPECT_NE(ev("X"), sec("X"));
    // Hashes may collide in general; this expects the kind to enter the hash, so that an event and
    // a section with equal text are told apart there too.
    EXPECT_NE(qHash(ev("X")), qHash(sec("X")));
}

TEST(Selection, ManyTogglesKeepInsertionOrder)
{
    Selection selection;
    for (int i = 0; i < 200; ++i)
        selection.add(Item::event(Selection::EventID(QString::number(i))));
    // Removes the 100 even ids and leaves the odd ones, 1 to 199, in their order.
    for (int i = 0; i < 200; i += 2)
        selection.toggle(Item::event(Selection::EventID(QString::number(i))));
    // 0 was removed by the loop, so this toggle adds it again, now at the end. That makes 101 ids:
    // 1 at the front, 199 at index 99 and 0 last.
    selection.toggle(Item::event(Selection::EventID(QStringLiteral("0"))));
    const QList<Selection::EventID> ids = selection.selectedEventIDs();
    ASSERT_EQ(ids.size(), 101);
    EXPECT_EQ(ids.first().rawValue(), "1");
    EXPECT_EQ(ids.at(99).rawValue(), "199");
    EXPECT_EQ(ids.last().rawValue(), "0");
}

// --- Against a document.

class SelectionInDocument : public ::testing::Test {
protected:
    // googletest constructs the fixture anew for each test, so what one test writes to the
    // document does not reach the others.
    SelectionInDocument()
    {
        using namespace test;
        live.doc.update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
            // S1 keeps the default state, S2 is hidden and S3 is collapsed. E1 and E4 lie in S1,
            // E2 in S2 and E3 in S3, with one image each on E1 and E2. Ids ending in 9 are left
            // out, so the tests can use them as missing elements.
            m.addOrReplace(makeSection("S1"));
            m.addOrReplace(makeSection("S2").withState(Section::State::hidden));
            m.addOrReplace(makeSection("S3").withState(Section::State::collapsed));
            m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1), sid("S1")));
            m.addOrReplace(pointEvent("E2", DateValue(2020, 2, 1), sid("S2")));
            m.addOrReplace(pointEvent("E3", DateValue(2020, 3, 1), sid("S3")));
            m.addOrReplace(pointEvent("E4", DateValue(2020, 4, 1), sid("S1")));
            m.addOrReplace(makeObject("O1", "E1"));
            m.addOrReplace(makeObject("O2", "E2"));
        });
    }
    test::LiveDocument live;
};

TEST_F(SelectionInDocument, RemovingInvalidItemsKeepsVisibleElementsAndTheBaseline)
{
    // E9, S9 and O9 are missing. S2 is hidden, which also removes its event E2 and the image O2 on
    // that event. A collapsed section does not hide its contents in this sense, so S3 and E3 stay.
    Selection selection = selectionOf({ ev("E1"), ev("E2"), ev("E3"), ev("E9"), sec("S1"), sec("S2"),
        sec("S3"), sec("S9"), img("O1"), img("O2"), img("O9") });
    // The baseline names a missing event on purpose: pruning touches only the items, so E9 must
    // survive there.
    selection.baseline = Selection::Items { ev("E9") };
    selection.removeInvalidItems(live.doc);
    EXPECT_EQ(selection.debugDescription(), "[e:E1, e:E3, s:S1, s:S3, i:O1]");
    EXPECT_EQ(baselineText(selection), "[e:E9]");
}

TEST_F(SelectionInDocument, ImagesOfMissingEventsStayAndEventsOfMissingSectionsGo)
{
    live.doc.update(QStringLiteral("orphan"), [](TimelineDocument::Mutation& m) {
        // Neither E7 nor S9 exists, so the image lacks its event and the event lacks its section.
        m.addOrReplace(test::makeObject("O3", "E7"));
        m.addOrReplace(test::pointEvent("E8", DateValue(2020, 1, 1), test::sid("S9")));
    });
    Selection selection = selectionOf({ img("O3"), ev("E8") });
    selection.removeInvalidItems(live.doc);
    // Shows that E8 was dropped for its missing section and not because the event itself is
    // absent.
    EXPECT_TRUE(live.doc.events().contains(test::eid("E8")));
    EXPECT_EQ(selection.debugDescription(), "[i:O3]");
}

TEST_F(SelectionInDocument, EventAttributeReadsExistingEventsOnly)
{
    // Dereferences sectionID without a check, which holds because each event of the fixture has a
    // section. A missing event such as E9 must never get this far.
    const auto section = [](const Event& event) { return event.sectionID->rawValue(); };
    EXPECT_EQ(selectionOf({ ev("E1"), ev("E4"), ev("E9"), sec("S1") }).eventAttribute(live.doc, section),
        SelectionAttributeValue<QString>::commonValue("S1"));
    EXPECT_EQ(selectionOf({ ev("E1"), ev("E4"), ev("E2") }).eventAttribute(live.doc, section),
        SelectionAttributeValue<QString>::multipleValues());
    // A missing event and a section contribute nothing, so the result is the same as for an empty
    // selection.
    EXPECT_EQ(selectionOf({ ev("E9"), sec("S1") }).eventAttribute(live.doc, section),
        SelectionAttributeValue<QString>::noSelection());
}

TEST_F(SelectionInDocument, AllAndAny)
{
    const auto inS1 = [](const Event& event) { return event.sectionID == test::sid("S1"); };
    // For an empty selection, all is vacuously true and any is false.
    EXPECT_TRUE(Selection().allSelectedEvents(live.doc, inS1));
    EXPECT_FALSE(Selection().anySelectedEvent(live.doc, inS1));
    // The selected section S2 is ignored; only E1 and E4 are tested.
    EXPECT_TRUE(selectionOf({ ev("E1"), ev("E4"), sec("S2") }).allSelectedEvents(live.doc, inS1));
    // A missing event counts against all: E1 matches, but E9 cannot be shown to, so the answer is
    // false. For any, missing events are just passed over.
    EXPECT_FALSE(selectionOf({ ev("E1"), ev("E9") }).allSelectedEvents(live.doc, inS1));
    EXPECT_TRUE(selectionOf({ ev("E9"), ev("E2"), ev("E4") }).anySelectedEvent(live.doc, inS1));
    EXPECT_FALSE(selectionOf({ ev("E9"), ev("E2"), sec("S1") }).anySelectedEvent(live.doc, inS1));
    const auto hidden = [](const Section& section) { return section.state == Section::State::hidden; };
    EXPECT_TRUE(selectionOf({ sec("S9"), sec("S2") }).anySelectedSection(live.doc, hidden));
    // E2 lies in the hidden S2, but selecting an event does not select its section, and S1 is not
    // hidden.
    EXPECT_FALSE(selectionOf({ sec("S1"), ev("E2") }).anySelectedSection(live.doc, hidden));
}

TEST_F(SelectionInDocument, WalksSkipMissingElementsAndStopAtAThrow)
{
    QStringList seen;
    selectionOf({ ev("E4"), ev("E9"), sec("S2"), ev("E1") })
        .forEachSelectedEvent(live.doc, [&](const Event& event) { seen.append(event.id.rawValue()); });
    // Selection order, not document order: E4 comes before E1, with the missing E9 and the section
    // skipped.
    EXPECT_EQ(seen, (QStringList { "E4", "E1" }));

    seen.clear();
    // This walk takes no document, so it cannot notice that E9 is missing and reports its id too.
    selectionOf({ ev("E4"), ev("E9"), sec("S2") }).forEachSelectedEventID([&](const Selection::EventID& id) {
        seen.append(id.rawValue());
    });
    EXPECT_EQ(seen, (QStringList { "E4", "E9" }));

    seen.clear();
    const Selection sections = selectionOf({ sec("S9"), sec("S3"), sec("S1") });
    // S9 is missing and skipped, S3 is recorded and then throws, and S1 is never reached. The
    // exception has to pass through the walk to the caller.
    EXPECT_THROW(sections.forEachSelectedSection(live.doc,
                     [&](const Section& section) {
                         seen.append(section.id.rawValue());
                         throw std::runtime_error("stop");
                     }),
        std::runtime_error);
    EXPECT_EQ(seen, (QStringList { "S3" }));
}

TEST_F(SelectionInDocument, GroupsSelectedEventsBySection)
{
    QStringList calls;
    // Writes each call as section, colon and ids joined by commas, with "-" for a call without a
    // section.
    const auto record
        = [&](const std::optional<Selection::SectionID>& section, const QList<Selection::EventID>& ids) {
              QStringList names;
              for (const auto& id : ids)
                  names.append(id.rawValue());
              calls.append((section ? section->rawValue() : QStringLiteral("-")) + ":" + names.join(','));
          };
    selectionOf({ ev("E4"), ev("E3"), ev("E9"), ev("E1"), sec("S1") })
        .forEachSectionOfSelectedEvents(live.doc, record);
    // Each section is reported once with its events in selection order, E4 before E1 although E3
    // stood between E4 and E1. E9 is missing and belongs to no group, and the selected section S1
    // adds no events.
    EXPECT_EQ(calls, (QStringList { "S1:E4,E1", "S3:E3" }));

    calls.clear();
    Selection().forEachSectionOfSelectedEvents(live.doc, record);
    EXPECT_TRUE(calls.isEmpty());

    // A document without sections takes another path: there is one call without a section even for
    // an empty selection, and the ids are passed on unfiltered, so the missing E9 is included.
    const auto flat = TimelineDocument::build(
        [](TimelineDocument::Mutation& m) { m.addOrReplace(test::pointEvent("E1", DateValue(2020, 1, 1))); });
    Selection().forEachSectionOfSelectedEvents(*flat, record);
    selectionOf({ ev("E9"), ev("E1") }).forEachSectionOfSelectedEvents(*flat, record);
    // calls is not cleared between the two walks, so the list holds one entry from each.
    EXPECT_EQ(calls, (QStringList { "-:", "-:E9,E1" }));
}

TEST_F(SelectionInDocument, ModifiesOnlyTheSelectedSections)
{
    // Local variables take the changes; the callback returns the new section, and the result is
    // read from this collection rather than from the document.
    DocumentElementCollection<Section> sections = live.doc.sections();
    DocumentTheme theme = live.doc.theme();
    selectionOf({ sec("S1"), ev("E3") }).modifySelectedSections(sections, theme, [](Section section) {
        return section.withState(Section::State::collapsed);
    });
    EXPECT_EQ(sections.lookup(test::sid("S1"))->state, Section::State::collapsed);
    // S2 was not selected, so its hidden state has to remain.
    EXPECT_EQ(sections.lookup(test::sid("S2"))->state, Section::State::hidden);
}

} // namespace
} // namespace vellumark
