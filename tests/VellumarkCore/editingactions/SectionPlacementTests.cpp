/*
 * Exercises section creation, placement by hand and moves through SectionManagementActions. A
 * document is built from a list of elements, an action is called, and the outcome is read from two
 * sides: the sections as laid out and the sections as stored. The two differ on purpose while a
 * section is being placed or dragged, because that work stays in the layout until a final call
 * commits it. An UndoLog made after the document records the intent of what is committed, so an
 * empty log shows that nothing was. The drop search is also checked by itself, on a hand-made tree
 * of positioned sections with no document behind it.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using SectionID = SectionManagementActions::SectionID;

// Carries what the tests share: an editing context, its host and two ways to read the sections
// back. The context starts null and is dereferenced by the readers, so whoever makes a fixture
// must assign it before calling anything else.
struct PlacementFixture {
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    // Makes a new actions object at every call. A placement or a drag that spans several calls
    // therefore has to keep its progress in the shared context, its layout or the host; a member
    // of the actions object would be lost between two steps.
    SectionManagementActions sections() const { return SectionManagementActions(ec, host); }
    TimelineDocument& doc() const { return ec->doc(); }
    // Lays out again at every call, so what a test reads reflects the latest edit. Some tests call
    // it just for that effect, to have positions in place before they name a destination by index
    // path. The result is a reference to the live layout: copy a positioned section out of it if
    // its old geometry is needed later.
    Layout& layout() const
    {
        layoutOf(*ec).performLayout();
        return layoutOf(*ec);
    }
    // The sections as the layout shows them, top to bottom, each with its
    // depth: "A", "A/A1" for a child...
    QStringList shown() const
    {
        QStringList rows;
        // The prefix is made of slashes alone, one for each level below the top. A path of {1} has
        // a count of 1 and adds none, so the row is "Q"; {1, 0} has a count of 2 and gives "/P3".
        for (const PositionedSection& section : layout().positionedSections)
            rows.append(QString(section.path.count() - 1, u'/') + section.section.title.string());
        return rows;
    }
    // The document's sections in their stored order, each after its parent's title.
    QStringList stored() const
    {
        QList<Section> all;
        for (const Section& section : doc().sections())
            all.append(section);
        // Sorted with the model's own ordering, so the result doesn't depend on the order in which
        // the document iterates its sections.
        std::sort(all.begin(), all.end(), Section::sortsBefore);
        QStringList rows;
        for (const Section& section : all) {
            // A top-level section has an empty parent title and reads ">A"; a child reads "Q>P3".
            // The lookup is dereferenced unchecked, so a parent named by a section must exist in
            // the document.
            const QString parent
                = section.parentID ? doc().sections().lookup(*section.parentID)->title.string() : QString();
            rows.append(parent + u'>' + section.title.string());
        }
        return rows;
    }
};

// Three top-level sections, one event each.
PlacementFixture threeSections()
{
    PlacementFixture f;
    // The last number of each element runs from 0 to 5 through sections and events together, so
    // each event directly follows the section it belongs to. On screen A, B and C take the
    // top-level paths {0}, {1} and {2}.
    f.ec = contextWith({ Element { section("A", 0) }, Element { eventIn("E1", 1, "A", 1) },
        Element { section("B", 2) }, Element { eventIn("E2", 2, "B", 3) }, Element { section("C", 4) },
        Element { eventIn("E3", 3, "C", 5) } });
    return f;
}

// --- new sections

struct TitleCase {
    const char* name;
    QStringList existing;
    QString expected;
};

class NewSectionTitle : public ::testing::TestWithParam<TitleCase> { };

// makeNewSection hands back a section without adding it: its identifier isn't found in the
// document and the count stays the same. The one lasting effect is on the identifier counter, so a
// second call can't return the same identifier even though the first section was never stored.
TEST_P(NewSectionTitle, IsTheFirstFreeNumberedTitle)
{
    QList<Element> elements;
    for (qsizetype i = 0; i < GetParam().existing.size(); ++i) {
        // The identifiers X0, X1 and so on come from the index, which leaves the title free to be
        // replaced below, duplicates included. The temporary byte array lives until the end of
        // this statement, so the pointer into it must not be kept beyond the call.
        Section s = section(QStringLiteral("X%1").arg(i).toUtf8().constData(), i);
        s.title = RichText::fromString(GetParam().existing.at(i));
        elements.append(Element { s });
    }
    PlacementFixture f;
    f.ec = contextWith(elements);
    const qsizetype before = f.doc().sections().count();
    const Section made = f.sections().makeNewSection();
    EXPECT_EQ(made.title.string(), GetParam().expected);
    EXPECT_TRUE(made.id.rawValue().startsWith(u"S"_s));
    EXPECT_FALSE(f.doc().sections().lookup(made.id));
    EXPECT_EQ(f.doc().sections().count(), before);
    // The counter has moved on: the next section gets another identifier.
    EXPECT_NE(f.sections().makeNewSection().id, made.id);
}

// The unnumbered title is tried first and numbering starts at 2. With "New Section 2" and "New
// Section" both taken, in whatever order, the result is "New Section 3"; with just "New Section 2"
// taken, the plain title is still free. The comparison minds case, so "new section" doesn't block
// "New Section".
INSTANTIATE_TEST_SUITE_P(Table, NewSectionTitle,
    ::testing::Values(TitleCase { "no_sections", {}, u"New Section"_s },
        TitleCase { "taken", { u"New Section"_s }, u"New Section 2"_s },
        TitleCase { "two_taken", { u"New Section 2"_s, u"New Section"_s }, u"New Section 3"_s },
        TitleCase { "only_the_numbered_one", { u"New Section 2"_s }, u"New Section"_s },
        TitleCase { "other_titles", { u"Old"_s, u"new section"_s }, u"New Section"_s }),
    ByName {});

// Both events start without a section. Creating the first one must give them its identifier in the
// same edit that adds it, so that a single undo both removes the section and clears the identifier
// from the events again.
TEST(SectionCreation, TheFirstSectionTakesInEveryEventAndUndoReturnsThemToNoSection)
{
    Event e1 = pointEvent("E1", 1, 1);
    e1.track = 4;
    PlacementFixture f;
    f.ec = contextWith({ Element { e1 }, Element { pointEvent("E2", 1, 5) } });
    // Read back from the document and copied, to show later that gaining a section leaves the
    // event on the track it had.
    const std::optional<std::int64_t> trackBefore = f.doc().events().lookup(eventID("E1"))->track;
    UndoLog undo(f.doc());

    f.sections().performAction(u"qv_createInitialSectionContainingEverything:"_s, nullptr);

    EXPECT_EQ(undo.intents, QStringList { u"Add Section"_s });
    ASSERT_EQ(f.doc().sections().count(), 1);
    // Dereferencing begin() relies on the ASSERT above, which ends the test unless there is
    // exactly one section. It is a copy, so the identifier stays usable whatever happens to the
    // document.
    const Section made = *f.doc().sections().begin();
    EXPECT_EQ(made.title.string(), u"New Section"_s);
    EXPECT_EQ(f.ec->sel(), selectionOf({ Selection::SelectedItem::section(made.id) }));
    for (const Event& event : f.doc().events())
        EXPECT_EQ(event.sectionID, made.id) << event.id.rawValue().toStdString();
    EXPECT_EQ(f.doc().events().lookup(eventID("E1"))->track, trackBefore);

    undo.undoLast();
    EXPECT_EQ(f.doc().sections().count(), 0);
    for (const Event& event : f.doc().events())
        EXPECT_EQ(event.sectionID, std::nullopt);
}

// Without a location, createSection puts the new section ahead of the existing ones, and leaves
// one section selected.
TEST(SectionCreation, AtTheStartOfADocumentWithSections)
{
    PlacementFixture f = threeSections();
    UndoLog undo(f.doc());
    f.sections().createSection();
    EXPECT_EQ(undo.intents, QStringList { u"Add Section"_s });
    EXPECT_EQ(f.shown(), (QStringList { u"New Section"_s, u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(f.ec->sel().selectedSectionIDs().size(), 1);
}

TEST(SectionCreation, APlaceTheTrackMapCannotTakeCommitsNothing)
{
    // B is at index 1 and holds E2, so the path {1, 0} used below asks for the first place inside
    // a section that already has an event. The refusal shows as an empty optional, with no intent
    // recorded and the layout as it was.
    PlacementFixture f = threeSections();
    f.layout();
    UndoLog undo(f.doc());
    // Inside a section that holds events: a group of tracks takes no subgroup.
    EXPECT_EQ(
        f.sections().insertNewSection(SectionInsertionLocation { TreeIndexPath { 1, 0 } }), std::nullopt);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.doc().sections().count(), 3);
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
}

// --- placing a new section by hand

TEST(SectionPlacement, APlacedSectionLivesInTheLayoutUntilItIsAddedAsOneEdit)
{
    // Placing by hand takes three steps: prepareSectionForPlacement shows a new section at the top
    // and marks it as being moved, placeSectionInLayout shifts it as often as needed, and
    // addSectionAtPoint commits it where it stands. The first two leave the document alone, which
    // is why its count is still 3 after them.
    PlacementFixture f = threeSections();
    f.layout();
    UndoLog undo(f.doc());
    const std::optional<SectionID> placed = f.sections().prepareSectionForPlacement();
    ASSERT_TRUE(placed);
    EXPECT_EQ(f.shown(), (QStringList { u"New Section"_s, u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_TRUE(f.layout().sectionsBeingMoved.contains(*placed));

    // Before B, which sits at [2] while the new section is still at [0].
    f.sections().placeSectionInLayout(*placed, SectionInsertionLocation { TreeIndexPath { 2 } });
    // The destination is counted with the new section still in the list: New Section 0, A 1, B 2,
    // C 3. Taking it out of 0 moves B down to 1, so the section lands at index 1, directly before
    // B.
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"New Section"_s, u"B"_s, u"C"_s }));
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.doc().sections().count(), 3);

    f.sections().addSectionAtPoint(*placed);
    EXPECT_EQ(undo.intents, QStringList { u"Add Section"_s });
    EXPECT_EQ(f.stored(), (QStringList { u">A"_s, u">New Section"_s, u">B"_s, u">C"_s }));
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"New Section"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(f.ec->sel(), selectionOf({ Selection::SelectedItem::section(*placed) }));
    // The mark must go with the commit; left in place, it would still present the section as one
    // on the move.
    EXPECT_TRUE(f.layout().sectionsBeingMoved.isEmpty());
    // Events keep their sections.
    EXPECT_EQ(f.doc().events().lookup(eventID("E3"))->sectionID, sectionID("C"));

    undo.undoLast();
    EXPECT_EQ(f.stored(), (QStringList { u">A"_s, u">B"_s, u">C"_s }));
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
}

// Ending the move without addSectionAtPoint is the way to abandon a placement. The section existed
// in the layout alone, so dropping it there is enough: there is no edit to undo, and the rows
// match those taken before it was prepared.
TEST(SectionPlacement, FinishingTheMoveDropsThePlacedSectionAndTouchesNothing)
{
    PlacementFixture f = threeSections();
    const QStringList before = f.shown();
    const qsizetype eventsBefore = f.doc().events().count();
    UndoLog undo(f.doc());
    const std::optional<SectionID> placed = f.sections().prepareSectionForPlacement();
    ASSERT_TRUE(placed);
    f.sections().placeSectionInLayout(*placed, SectionInsertionLocation { TreeIndexPath { 1 } });
    f.sections().finishSectionMove();
    EXPECT_EQ(f.shown(), before);
    EXPECT_TRUE(f.layout().sectionsBeingMoved.isEmpty());
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.doc().sections().count(), 3);
    EXPECT_EQ(f.doc().events().count(), eventsBefore);
}

// Uses an identifier that no section has. The request is dropped with one log message per call,
// the release flag of moveSection making no difference: nothing is committed and the sections keep
// their order.
TEST(SectionPlacement, AddingOrMovingASectionTheLayoutDoesNotShowIsLogged)
{
    PlacementFixture f = threeSections();
    f.layout();
    UndoLog undo(f.doc());
    LogCounter notPlaced(u"tried to manually place a section which isn't in the layout"_s);
    LogCounter notMoved(u"tried to move a section which isn't in the layout"_s);
    f.sections().addSectionAtPoint(sectionID("S999"));
    f.sections().moveSection(sectionID("S999"), Point(0, 10), true);
    EXPECT_EQ(notPlaced.added(), 1);
    EXPECT_EQ(notMoved.added(), 1);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
}

// --- moving a section by its header

TEST(SectionMove, ADragFollowsThePointerInTheLayoutAndTheReleaseCommitsOneMove)
{
    PlacementFixture f = threeSections();
    // Copied before the drag, since each move rearranges the layout and would change C's position.
    // The same height is then used for both calls below.
    const PositionedSection c = *f.layout().positionedSection(sectionID("C"));
    UndoLog undo(f.doc());

    // Nearest to C's content bottom: after C.
    f.sections().moveSection(sectionID("A"), Point(0, c.contentBottom - 1), false);
    EXPECT_EQ(f.shown(), (QStringList { u"B"_s, u"C"_s, u"A"_s }));
    // With false as its last argument, moveSection rearranges the layout alone: the shown order
    // changes while the stored order and the undo log don't.
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.stored(), (QStringList { u">A"_s, u">B"_s, u">C"_s }));

    // The height was measured with A still on top and is now used on a layout where A already
    // comes last. The release must settle on the same place and turn the whole drag into one edit.
    f.sections().moveSection(sectionID("A"), Point(0, c.contentBottom - 1), true);
    EXPECT_EQ(undo.intents, QStringList { u"Move Section"_s });
    EXPECT_EQ(f.stored(), (QStringList { u">B"_s, u">C"_s, u">A"_s }));
    EXPECT_EQ(f.doc().events().lookup(eventID("E1"))->sectionID, sectionID("A"));
    // Unlike adding a section, moving one doesn't select it.
    EXPECT_EQ(f.ec->sel(), Selection {});

    undo.undoLast();
    EXPECT_EQ(f.stored(), (QStringList { u">A"_s, u">B"_s, u">C"_s }));
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
}

TEST(SectionMove, ADropBackInPlaceChangesNothingAndLeavesNoMarkOfTheMove)
{
    PlacementFixture f = threeSections();
    UndoLog undo(f.doc());
    f.sections().moveSection(sectionID("B"), Point(0, 0), false);
    EXPECT_EQ(f.shown(), (QStringList { u"B"_s, u"A"_s, u"C"_s }));
    // Measured again because B now lies above A and has changed where A ends. A drop at A's
    // content bottom means directly after A, which is where B is stored, so there is nothing to
    // commit.
    const PositionedSection a = *f.layout().positionedSection(sectionID("A"));
    f.sections().moveSection(sectionID("B"), Point(0, a.contentBottom), true);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.shown(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_TRUE(f.layout().sectionsBeingMoved.isEmpty());
    // The move is marked twice, in the layout's set and on the positioned section itself. Since no
    // edit is made here, both marks have to be cleared without the help of a document change.
    for (const PositionedSection& section : f.layout().positionedSections)
        EXPECT_FALSE(section.isBeingPositioned) << section.section.title.string().toStdString();
}

// --- moving several sections at once

// P holds P1, P2 and P3, Q holds Q1; each leaf has one event.
PlacementFixture twoParents()
{
    PlacementFixture f;
    // The resulting paths are P {0} with P1 to P3 at {0, 0} to {0, 2}, then Q {1} with Q1 at {1,
    // 0}. The move tests name their destinations by these.
    f.ec = contextWith({ Element { section("P", 0) }, Element { section("P1", 1, sectionID("P")) },
        Element { eventIn("E1", 1, "P1", 2) }, Element { section("P2", 3, sectionID("P")) },
        Element { eventIn("E2", 2, "P2", 4) }, Element { section("P3", 5, sectionID("P")) },
        Element { eventIn("E3", 3, "P3", 6) }, Element { section("Q", 7) },
        Element { section("Q1", 8, sectionID("Q")) }, Element { eventIn("E4", 4, "Q1", 9) } });
    return f;
}

// The destination {1, 0} is the place before Q1. The sections arrive in the order of the argument,
// P3, P1, P2, and not in their stored order, which pushes Q1 to {1, 3} and leaves P without
// children. Events keep naming their own section, so they follow it without being changed.
TEST(SectionMoves, SectionsFromAnotherParentArriveInTheDroppedOrderAsOneEdit)
{
    PlacementFixture f = twoParents();
    f.layout();
    UndoLog undo(f.doc());

    f.sections().moveSections({ sectionID("P3"), sectionID("P1"), sectionID("P2") },
        SectionInsertionLocation { TreeIndexPath { 1, 0 } });

    EXPECT_EQ(undo.intents, QStringList { u"Move 3 Sections"_s });
    EXPECT_EQ(f.shown(), (QStringList { u"P"_s, u"Q"_s, u"/P3"_s, u"/P1"_s, u"/P2"_s, u"/Q1"_s }));
    EXPECT_EQ(f.stored(), (QStringList { u">P"_s, u">Q"_s, u"Q>P3"_s, u"Q>P1"_s, u"Q>P2"_s, u"Q>Q1"_s }));
    EXPECT_EQ(f.doc().events().lookup(eventID("E1"))->sectionID, sectionID("P1"));
    EXPECT_TRUE(f.layout().sectionsBeingMoved.isEmpty());

    // One undo has to restore both the old parent and the old order of all three.
    undo.undoLast();
    EXPECT_EQ(f.shown(), (QStringList { u"P"_s, u"/P1"_s, u"/P2"_s, u"/P3"_s, u"Q"_s, u"/Q1"_s }));
}

// The intent carries a count just for several sections; a single one reads "Move Section". An
// empty list returns without an edit. Moving Q takes its child Q1 along.
TEST(SectionMoves, OneSectionIsAMoveSectionAndNoneIsNothing)
{
    PlacementFixture f = twoParents();
    f.layout();
    UndoLog undo(f.doc());
    f.sections().moveSections({}, SectionInsertionLocation { TreeIndexPath { 0 } });
    EXPECT_TRUE(undo.intents.isEmpty());
    f.sections().moveSections({ sectionID("Q") }, SectionInsertionLocation { TreeIndexPath { 0 } });
    EXPECT_EQ(undo.intents, QStringList { u"Move Section"_s });
    EXPECT_EQ(f.shown(), (QStringList { u"Q"_s, u"/Q1"_s, u"P"_s, u"/P1"_s, u"/P2"_s, u"/P3"_s }));
}

// The drop search over a laid-out tree: A (headers across the top) holds
// the populated leaves A1 and A2 (headers on the left); B is an empty leaf
// with its header on the left, C a populated one, D an empty leaf with its
// header across the top.
struct DestinationCase {
    const char* name;
    // The length of the path wanted: 1 asks for a top-level place such as {2}, 2 for a place
    // inside a section such as {0, 1}.
    qsizetype depth;
    double y;
    TreeIndexPath expected;
};

// Fills in just the position, the header side and the nesting status, which is all the drop search
// gets to work with here. With onLeft false the header keeps its default, which this tree uses for
// a header across the top.
PositionedSection placed(
    TreeIndexPath path, double top, double contentBottom, bool onLeft, NestingStatus status)
{
    PositionedSection section;
    section.path = SharedTreeIndexPath(path);
    section.top = top;
    section.contentBottom = contentBottom;
    if (onLeft)
        section.headerPos = PositionedSection::OnLeft {};
    section.nestingStatus = status;
    return section;
}

class SectionMoveDestination : public ::testing::TestWithParam<DestinationCase> { };

TEST_P(SectionMoveDestination, IsTheNearestEdgeAtTheSameDepthOrInsideAnEmptyLeafOneUp)
{
    // At depth 1, a height of 204 is 4 from C's top at 200 and 14 from B's bottom at 190, which
    // gives {2}. A height of 395 is nearest to D's bottom at 390 and gives {4}, one past the last
    // index, meaning after D.
    const QList<PositionedSection> tree {
        placed({ 0 }, 0, 90, false, NestingStatus::parent),
        placed({ 0, 0 }, 20, 45, true, NestingStatus::populatedLeaf),
        placed({ 0, 1 }, 50, 90, true, NestingStatus::populatedLeaf),
        placed({ 1 }, 100, 190, true, NestingStatus::emptyLeaf),
        placed({ 2 }, 200, 290, true, NestingStatus::populatedLeaf),
        placed({ 3 }, 300, 390, false, NestingStatus::emptyLeaf),
    };
    EXPECT_EQ(
        SectionManagementActions::moveDestination(GetParam().depth, GetParam().y, tree), GetParam().expected);
}

// At depth 2, a height of 46 is 1 from A1's bottom at 45 and 4 from A2's top at 50, and both edges
// stand for {0, 1}. At 88 the nearest edge is A2's bottom at 90, so the place is after it, {0, 2}.
// At 101 it is B's top at 100, and as B is empty the section becomes its first child, {1, 0}.
INSTANTIATE_TEST_SUITE_P(Table, SectionMoveDestination,
    ::testing::Values(DestinationCase { "top_level_before_the_first", 1, -40, { 0 } },
        DestinationCase { "top_level_before_c", 1, 204, { 2 } },
        DestinationCase { "top_level_after_the_last", 1, 395, { 4 } },
        DestinationCase { "subsection_between_siblings", 2, 46, { 0, 1 } },
        DestinationCase { "subsection_after_its_last_sibling", 2, 88, { 0, 2 } },
        DestinationCase { "subsection_into_an_empty_leaf_on_the_left", 2, 101, { 1, 0 } },
        // C holds events and D has its header across the top: neither takes
        // a child, so the nearest place stays the empty leaf B.
        DestinationCase { "subsection_not_into_a_populated_leaf", 2, 201, { 1, 0 } },
        DestinationCase { "subsection_not_under_a_header_across_the_top", 2, 301, { 1, 0 } },
        // After A2 and into B are both 5 away: the later place wins.
        DestinationCase { "tie_to_the_later_place", 2, 95, { 1, 0 } }),
    ByName {});

// With no edge to measure against, the height has no bearing on the result.
TEST(SectionMoveDestinationEmpty, WithoutSectionsIsTheFirstPlace)
{
    EXPECT_EQ(SectionManagementActions::moveDestination(1, 50, {}), TreeIndexPath { 0 });
}

} // namespace
} // namespace vellumark
