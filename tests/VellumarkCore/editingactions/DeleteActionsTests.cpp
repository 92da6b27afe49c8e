/*
 * Checks what deletion removes, how its commit is named and when it asks first. A shared sample
 * document is given a selection, a delete command runs through a handler, and the tests compare
 * the remaining elements, the undo log and the alert recorded by the host. Events, images and
 * empty sections go at once, while sections with contents pass through an alert whose answer must
 * be prepared on the host before the call. With no prepared answer the alert counts as cancelled,
 * which lets the same path be used to study its wording alone.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/DeleteActions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Holds the context and host that successive handlers share. The context starts out null and must
// be assigned before handler() is used.
struct Fixture {
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    // Returns a new handler on each call; what carries over between calls lives in the context and
    // the host.
    DeleteActions handler() const { return DeleteActions(ec, host); }
};

// Top-level A (events E1, E2, image O1 on E1) and B (E3); B holds
// subsection B1 (E4). Three events of their own styles at top level: E5-E7.
Fixture deleteSample()
{
    Fixture f;
    f.ec = contextWith({ Element { section("A", 0) }, Element { section("B", 3) },
        Element { section("B1", 5, sectionID("B")) },
        Element { pointEvent("E1", 1, 1, RichText::empty(), sectionID("A")) },
        Element { pointEvent("E2", 1, 2, RichText::empty(), sectionID("A")) },
        Element { pointEvent("E3", 1, 3, RichText::empty(), sectionID("B")) },
        Element { pointEvent("E4", 1, 4, RichText::empty(), sectionID("B1")) },
        Element { imageOn("O1", "E1") } });
    return f;
}

// Goes through each handled selector with nothing selected and then with one event.
TEST(DeleteActions, AvailableOnlyWithASelection)
{
    Fixture f = deleteSample();
    for (const QString& selector : DeleteActions::handledActions()) {
        EXPECT_EQ(f.handler().availabilityForAction(selector), ActionAvailability::unready)
            << selector.toStdString();
        f.ec->setSel(selectionOf({ ev("E1") }));
        EXPECT_EQ(f.handler().availabilityForAction(selector), ActionAvailability::ready)
            << selector.toStdString();
        // Empties the selection again, so the next selector also begins with the unready check.
        f.ec->setSel({});
    }
}

// Deleting E1 takes along its explicit style and the image anchored to it. The selection lists E3
// before E1, yet the remaining events keep their document order, and undo puts both back in their
// old places.
TEST(DeleteActions, EventsGoWithTheirStylesAndImagesKeepingTheOrderInOneUndoableCommit)
{
    Fixture f = deleteSample();
    // Done before the undo log exists, so the log holds the deletion alone. The assertion after it
    // makes sure there is a style whose removal can be seen.
    f.ec->doc().update(u"style"_s, [](const TimelineDocument::Mutation& m) {
        m.updateEventStyle(eventID("E1"), [](EventStyle& style) { style.pointShapeHeight = 30; });
    });
    ASSERT_TRUE(f.ec->doc().theme().explicitEventStyle(eventID("E1")));
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ ev("E3"), ev("E1") }));
    f.handler().performAction(u"delete:"_s, nullptr);

    EXPECT_EQ(undo.intents, QStringList { u"Delete 2 Events"_s });
    EXPECT_EQ(eventIDsInOrder(f.ec->doc()), (QStringList { u"E2"_s, u"E4"_s }));
    EXPECT_FALSE(f.ec->doc().theme().explicitEventStyle(eventID("E1")));
    EXPECT_TRUE(f.ec->doc().embeddedObjects().isEmpty());
    EXPECT_FALSE(f.ec->sel().hasSelectedItems());

    undo.undoLast();
    EXPECT_EQ(eventIDsInOrder(f.ec->doc()), (QStringList { u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s }));
    EXPECT_EQ(f.ec->doc().embeddedObjects().count(), 1);
}

struct IntentCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    // Chooses between Cut and Delete in the commit name.
    bool cut;
    QString intent;
};

class DeleteIntents : public ::testing::TestWithParam<IntentCase> { };

// The name follows the kind of item, the count and the cut flag: a single event has no number,
// while three cut events give Cut 3 Events.
TEST_P(DeleteIntents, NameTheCommit)
{
    Fixture f = deleteSample();
    // Adds section C because the sample's own sections all have contents and would stop at the
    // alert without committing.
    f.ec->doc().update(
        u"empty section"_s, [](const TimelineDocument::Mutation& m) { m.addOrReplace(section("C", 7)); });
    Selection selection;
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    f.ec->setSel(selection);
    UndoLog undo(f.ec->doc());
    f.handler().deleteSelectedItems(GetParam().cut, false);
    EXPECT_EQ(undo.intents, QStringList { GetParam().intent });
}

INSTANTIATE_TEST_SUITE_P(Table, DeleteIntents,
    ::testing::Values(IntentCase { "one_event", { ev("E2") }, false, u"Delete Event"_s },
        IntentCase { "three_events_cut", { ev("E2"), ev("E3"), ev("E4") }, true, u"Cut 3 Events"_s },
        IntentCase { "one_image_cut", { img("O1") }, true, u"Cut Image"_s },
        IntentCase { "one_image", { img("O1") }, false, u"Delete Image"_s },
        IntentCase { "empty_section", { sec("C") }, false, u"Delete Section"_s },
        IntentCase { "empty_section_cut", { sec("C") }, true, u"Cut Section"_s }),
    ByName {});

// Events cannot be deleted together with a section or an image. The first two selections hold the
// same items in different order, and the third pairs an event with the image anchored to it; none
// of them leads to a commit.
TEST(DeleteActions, MixedSelectionDeletesNothingWhateverTheOrder)
{
    Fixture f = deleteSample();
    UndoLog undo(f.ec->doc());
    for (const Selection& selection : { selectionOf({ ev("E1"), ev("E2"), sec("A") }),
             selectionOf({ sec("A"), ev("E1"), ev("E2") }), selectionOf({ ev("E1"), img("O1") }) }) {
        f.ec->setSel(selection);
        f.handler().deleteSelectedItems(false, false);
    }
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.ec->doc().events().count(), 4);
}

struct AlertCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    QString message;
    QString informative;
    QStringList choices;
};

const QString oneKeep
    = u"Choose Delete with Contents to remove the section and any events or subsections it contains. "
      u"Choose Keep Contents to delete the section itself but move its contents up into its "
      u"containing section."_s;
const QString severalKeep
    = u"Choose Delete with Contents to remove the sections and any events or subsections they "
      u"contain. Choose Keep Contents to delete the sections themselves but move their "
      u"contents up into their containing sections."_s;
const QString oneOnly
    = u"Choose Delete with Contents to remove the section and any subsections or events it contains."_s;
const QString severalOnly
    = u"Choose Delete with Contents to remove the sections and any subsections or events they contain."_s;
const QStringList withKeep { u"Delete with Contents"_s, u"Keep Contents"_s };
const QStringList withoutKeep { u"Delete with Contents"_s };

class SectionDeletionAlert : public ::testing::TestWithParam<AlertCase> { };

// The choices depend on the selected sections and their surroundings, and the wording on how many
// are selected. The explanation mentions Keep Contents exactly when that button is offered, so
// text and choices must change together.
TEST_P(SectionDeletionAlert, OffersKeepContentsOnlyWhereContentsHaveSomewhereToGo)
{
    Fixture f = deleteSample();
    Selection selection;
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    f.ec->setSel(selection);
    UndoLog undo(f.ec->doc());
    f.handler().deleteSelectedItems(false, false);
    EXPECT_EQ(f.host->lastAlertMessage, GetParam().message);
    EXPECT_EQ(f.host->lastAlertInformativeText, GetParam().informative);
    EXPECT_EQ(f.host->lastAlertChoices, GetParam().choices);
    // Cancelled: nothing changes.
    EXPECT_TRUE(undo.intents.isEmpty());
}

// A holds events directly and has an unselected sibling, so its events have no section to move
// into. B1 can hand its event to B. Selecting A and B together mixes a section without subsections
// with one that has them, and the offer is dropped.
INSTANTIATE_TEST_SUITE_P(Table, SectionDeletionAlert,
    ::testing::Values(
        // Events only, with an unselected sibling.
        AlertCase {
            "events_with_unselected_sibling", { sec("A") }, u"Section is not empty"_s, oneOnly, withoutKeep },
        // The only subsection of its parent.
        AlertCase { "only_subsection", { sec("B1") }, u"Section is not empty"_s, oneKeep, withKeep },
        // Holding a subsection.
        AlertCase { "with_subsection", { sec("B") }, u"Section is not empty"_s, oneKeep, withKeep },
        // All top-level sections, one with a subsection and one without.
        AlertCase {
            "mixed_kinds", { sec("A"), sec("B") }, u"Sections are not empty"_s, severalOnly, withoutKeep },
        AlertCase { "every_sibling_without_subsections", { sec("B1"), sec("A") }, u"Sections are not empty"_s,
            severalOnly, withoutKeep }),
    ByName {});

// With both top-level sections selected and no subsections present, no section would be left and
// the events can stand without one. That is why Keep Contents is offered here but not for A alone
// in the table above.
TEST(DeleteActions, AllTopLevelSectionsWithOnlyEventsOfferKeepContents)
{
    Fixture f;
    f.ec = contextWith({ Element { section("A", 0) }, Element { section("B", 2) },
        Element { pointEvent("E1", 1, 1, RichText::empty(), sectionID("A")) },
        Element { pointEvent("E2", 1, 2, RichText::empty(), sectionID("B")) } });
    f.ec->setSel(selectionOf({ sec("A"), sec("B") }));
    f.handler().deleteSelectedItems(false, false);
    EXPECT_EQ(f.host->lastAlertInformativeText, severalKeep);
    EXPECT_EQ(f.host->lastAlertChoices, withKeep);
}

// Removing B1 moves E4 up to B, and all four events survive.
TEST(DeleteActions, KeepContentsMovesEventsIntoTheParent)
{
    Fixture f = deleteSample();
    f.host->applyChoiceInNextAlert = u"Keep Contents"_s;
    f.ec->setSel(selectionOf({ sec("B1") }));
    UndoLog undo(f.ec->doc());
    // A cut flag does not change the name of a deletion that keeps contents.
    f.handler().deleteSelectedItems(true, false);
    EXPECT_EQ(undo.intents, QStringList { u"Delete Section"_s });
    EXPECT_FALSE(f.ec->doc().sections().contains(sectionID("B1")));
    EXPECT_EQ(f.ec->doc().events().lookup(eventID("E4"))->sectionID, sectionID("B"));
    EXPECT_EQ(f.ec->doc().events().count(), 4);
}

// Deleting B takes its subsection B1 and the events E3 and E4, leaving section A with E1 and E2.
// Here the contents go too, so the cut flag does show in the name. One undo restores all three
// sections and four events.
TEST(DeleteActions, DeleteWithContentsRemovesSubsectionsAndTheirEvents)
{
    Fixture f = deleteSample();
    f.host->applyChoiceInNextAlert = u"Delete with Contents"_s;
    f.ec->setSel(selectionOf({ sec("B") }));
    UndoLog undo(f.ec->doc());
    f.handler().deleteSelectedItems(true, false);
    EXPECT_EQ(undo.intents, QStringList { u"Cut Section"_s });
    EXPECT_EQ(eventIDsInOrder(f.ec->doc()), (QStringList { u"E1"_s, u"E2"_s }));
    EXPECT_EQ(f.ec->doc().sections().count(), 1);
    undo.undoLast();
    EXPECT_EQ(f.ec->doc().sections().count(), 3);
    EXPECT_EQ(f.ec->doc().events().count(), 4);
}

} // namespace
} // namespace vellumark
