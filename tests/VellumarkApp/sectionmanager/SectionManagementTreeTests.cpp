/*
 * Edits a document through an editing context and checks that the section tree, and the item model
 * fed from it, end up agreeing with it. The path is the same in most tests: an edit changes the
 * document, rebuild() compares it with the tree's earlier state and returns an update, and apply()
 * carries that update to the rows. Neither step follows from the edit by itself, so a test that
 * skips one would look at old rows. Drops run the other way: JSON drag data goes into the model,
 * and a hook catches the move it asks for.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkApp/window/SectionManagementTree.h>
#include <VellumarkApp/window/SectionTreeModel.h>

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>

#include <support/QStringPrinting.h>

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using Delta = SectionTreeDelta;

// The id doubles as the event's text, so the two can't drift apart in a failure message.
Event eventIn(const char* id, int day, const char* section)
{
    return pointEvent(id, 1, day, RichText::fromString(QString::fromUtf8(id)), sectionID(section));
}

// P holds P1 (with E1), P2 and P3; Q holds Q1 (with E2).
std::shared_ptr<EditingContext> twoParents()
{
    // The sections are numbered 0 to 5 without a gap. The move case below depends on this: with Q
    // at 4 and Q1 at 5, a section put between them forces Q1 to a new number.
    return contextWith({ Element { section("P", 0) }, Element { section("P1", 1, sectionID("P")) },
        Element { eventIn("E1", 1, "P1") }, Element { section("P2", 2, sectionID("P")) },
        Element { section("P3", 3, sectionID("P")) }, Element { section("Q", 4) },
        Element { section("Q1", 5, sectionID("Q")) }, Element { eventIn("E2", 2, "Q1") } });
}

// The order of the deltas is kept, so comparing these texts also checks the order in which the
// changes are reported.
QStringList described(const QList<Delta>& deltas)
{
    QStringList texts;
    for (const Delta& delta : deltas)
        texts.append(delta.description());
    return texts;
}

// The titles of the tree's nodes, depth first, each after "-" per level.
QStringList shape(const SectionTreeNode& root, bool withPaths = true)
{
    // The root itself gets no row, and its children have depth 0. With paths, P2 in the sample
    // reads "-P2[0, 1]"; without them it reads "-P2", the form the model's version below yields.
    QStringList rows;
    // A std::function is used because the lambda calls itself and so needs a named type it can
    // capture by reference.
    const std::function<void(const SectionTreeNode&, int)> add = [&](const SectionTreeNode& node, int depth) {
        for (const auto& child : node.children) {
            rows.append(QString(depth, u'-') + child->section->title.string()
                + (withPaths ? child->path.description() : QString()));
            add(*child, depth + 1);
        }
    };
    add(root, 0);
    return rows;
}

// The same from the model's rows.
QStringList shape(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // The edit role is read because the display role puts "(no title)" in place of a blank
        // title, which would no longer match the section's own title.
        rows.append(QString(depth, u'-') + index.data(Qt::EditRole).toString());
        rows.append(shape(model, index, depth + 1));
    }
    return rows;
}

// One edit made between two rebuilds, with the delta texts the second rebuild must report, in
// order.
struct DeltaCase {
    const char* name;
    std::function<void(const std::shared_ptr<EditingContext>&)> edit;
    QStringList expected;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, the output
// would show the struct's raw bytes.
void PrintTo(const DeltaCase& c, std::ostream* os)
{
    *os << c.name;
}

class TreeDeltas : public ::testing::TestWithParam<DeltaCase> { };

// The first rebuild gives the tree its rows before the model is made, so the deltas checked here
// describe the edit alone and not the initial fill.
TEST_P(TreeDeltas, NameExactlyTheRowsThatChanged)
{
    const std::shared_ptr<EditingContext> ec = twoParents();
    SectionManagementTree tree;
    tree.rebuild(ec->doc());
    SectionTreeModel model(tree.root(), {});
    // The tester listens to the model's signals and checks its consistency as rows change, so a
    // begin or end call that doesn't fit the real rows shows up during apply().
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The pointers are compared later and never dereferenced, since nodes of sections deleted by
    // the edit need not live on.
    const auto keptNodes = [&] {
        QList<SectionTreeNode*> nodes;
        for (const Section& s : ec->doc().sections())
            nodes.append(tree.node(s.id).get());
        return nodes;
    };
    const QList<SectionTreeNode*> before = keptNodes();

    GetParam().edit(ec);
    const SectionTreeUpdate update = tree.rebuild(ec->doc());
    // With false the model follows the deltas row by row; with true it would load in full and hide
    // a wrong delta.
    model.apply(update, false);

    EXPECT_EQ(described(update.deltas), GetParam().expected);
    EXPECT_EQ(update.newRoot, tree.root());
    EXPECT_EQ(shape(model), shape(*tree.root(), false));
    // Every section that stayed kept its node.
    for (const Section& s : ec->doc().sections()) {
        const std::string name = s.id.rawValue().toStdString();
        ASSERT_TRUE(tree.node(s.id)) << name;
        const auto* node = tree.node(s.id).get();
        // Ids starting with S are let off, which leaves room for sections the edit itself creates,
        // as duplication does. No id in the sample starts with S.
        if (!s.id.rawValue().startsWith(u'S')) {
            EXPECT_TRUE(before.contains(node)) << name;
        }
        // Node to index and back must give the same node, which shows that the model's rows point
        // at the tree's current nodes.
        EXPECT_EQ(model.nodeAt(model.indexOf(node)).get(), node);
    }
    // This holds because no edit in the table leaves a section without its parent; an orphan would
    // be in the document but not in the tree.
    EXPECT_EQ(tree.nodeCount(), ec->doc().sections().count());
}

// The id stays P2 while the title becomes "Two". Deltas name nodes by title, so the rename case
// expects "Two".
void renameP2(const std::shared_ptr<EditingContext>& ec)
{
    ec->doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
        m.updateSection(sectionID("P2"), [](Section& s) { s.title = RichText::fromString(u"Two"_s); });
    });
}

INSTANTIATE_TEST_SUITE_P(Table, TreeDeltas,
    ::testing::Values(DeltaCase { "rename", renameP2, { u"(properties changed for Two)"_s } },
        DeltaCase { "event_in_a_subsection",
            [](const std::shared_ptr<EditingContext>& ec) {
                // An event is reported for its own section and for the levels above it: E3 in P3
                // touches P3, P and the root, but not the siblings P1 and P2.
                ec->doc().update(
                    u"Add"_s, [](TimelineDocument::Mutation& m) { m.addOrReplace(eventIn("E3", 1, "P3")); });
            },
            { u"(properties changed for root)"_s, u"(properties changed for P)"_s,
                u"(properties changed for P3)"_s } },
        DeltaCase { "move_to_another_parent",
            [](const std::shared_ptr<EditingContext>& ec) {
                // The path {1, 0} is the first child of the second top-level section, so P2 leaves
                // place 1 under P and lands ahead of Q1. The removal is listed before the
                // addition.
                SectionManagementActions(ec, std::make_shared<DataDrivenEditingHost>())
                    .moveSections({ sectionID("P2") }, SectionInsertionLocation { TreeIndexPath { 1, 0 } });
            },
            // The track write-back renumbers Q1: no number is free between
            // Q and Q1 for P2, while P3 keeps its own.
            { u"(properties changed for P)"_s, u"(removed 1..<2 under P)"_s, u"(properties changed for Q)"_s,
                u"(added 0..<1 under Q)"_s, u"(properties changed for Q1)"_s } },
        DeltaCase { "two_adjacent_deletions",
            [](const std::shared_ptr<EditingContext>& ec) {
                // The removals come with the higher place first. Taking out 2..<3 leaves P2 at
                // place 1, so 1..<2 still fits; the other way round, P3 would slip to place 1 and
                // the range 2..<3 would point past the end.
                ec->doc().update(u"Delete"_s, [](TimelineDocument::Mutation& m) {
                    m.deleteSections({ sectionID("P2"), sectionID("P3") });
                });
            },
            { u"(properties changed for root)"_s, u"(properties changed for P)"_s,
                u"(removed 2..<3 under P)"_s, u"(removed 1..<2 under P)"_s } },
        DeltaCase { "duplicated_parent",
            [](const std::shared_ptr<EditingContext>& ec) {
                layoutOf(*ec).performLayout();
                // The copy takes place 1, right after P, which pushes Q from place 1 to 2. A
                // single added range under the root stands for the whole copied branch.
                SectionManagementActions(ec, std::make_shared<DataDrivenEditingHost>())
                    .duplicateSection(sectionID("P"),
                        SectionManagementActions::SectionDuplicationScope::sectionAndAllContents);
            },
            // The copy's subsections come with it; Q and Q1 move down a track.
            { u"(properties changed for root)"_s, u"(added 1..<2 under root)"_s,
                u"(properties changed for Q)"_s, u"(properties changed for Q1)"_s } }),
    [](const ::testing::TestParamInfo<DeltaCase>& info) { return std::string(info.param.name); });

TEST(TreeDeltas, AMovedSectionKeepsItsNodeObject)
{
    const std::shared_ptr<EditingContext> ec = twoParents();
    SectionManagementTree tree;
    tree.rebuild(ec->doc());
    // Holding the shared pointer keeps the old node alive, so a newly made node can't get the same
    // address and the comparison below really proves identity.
    const std::shared_ptr<SectionTreeNode> moved = tree.node(sectionID("P2"));
    SectionManagementActions(ec, std::make_shared<DataDrivenEditingHost>())
        .moveSections({ sectionID("P2") }, SectionInsertionLocation { TreeIndexPath { 1, 1 } });
    tree.rebuild(ec->doc());
    EXPECT_EQ(tree.node(sectionID("P2")), moved);
    // The path is read through the pointer taken before the move, so the node must have been
    // updated in place. Q1 holds place 0 under Q, which puts P2 at {1, 1}.
    EXPECT_EQ(moved->path, (TreeIndexPath { 1, 1 }));
    EXPECT_EQ(shape(*tree.root()),
        (QStringList {
            u"P[0]"_s, u"-P1[0, 0]"_s, u"-P3[0, 1]"_s, u"Q[1]"_s, u"-Q1[1, 0]"_s, u"-P2[1, 1]"_s }));
}

// What one rebuild keeps for the next (each position's element, entry,
// place and child count, and the summaries' table) must not outlive the
// change it describes: after every edit of a series, the tree kept across
// rebuilds and its model equal a tree built afresh.
TEST(TreeDeltas, ASeriesOfEditsEndsAsAFreshRebuild)
{
    const std::shared_ptr<EditingContext> ec = twoParents();
    SectionManagementTree tree;
    SectionTreeModel model(tree.root(), {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The model was made on a tree that had never been rebuilt, so the first update is loaded in
    // full. The later ones in the loop go through deltas.
    model.apply(tree.rebuild(ec->doc()), true);
    const auto actions = [&] { return SectionManagementActions(ec, std::make_shared<DataDrivenEditingHost>()); };
    // This writes the parent link directly instead of going through the section actions, which
    // lets a step point a section at a parent that doesn't exist, such as "X".
    const auto reparent = [&](const char* id, const char* parent) {
        ec->doc().update(u"Reparent"_s, [&](TimelineDocument::Mutation& m) {
            m.updateSection(sectionID(id), [&](Section& s) { s.parentID = sectionID(parent); });
        });
    };
    // The steps build on one another and their order matters: each starts from the document and
    // the tree the previous one left, so a leftover from any earlier rebuild can surface in a
    // later step.
    const std::vector<std::pair<const char*, std::function<void()>>> steps {
        { "rename", [&] { renameP2(ec); } },
        { "event added", [&] {
             ec->doc().update(u"Add"_s, [](TimelineDocument::Mutation& m) {
                 m.addOrReplace(eventIn("E3", 3, "P3"));
             });
         } },
        // The summaries stay the document's table of the step before.
        { "rename again", [&] {
             ec->doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
                 m.updateSection(sectionID("P3"), [](Section& s) {
                     s.title = RichText::fromString(u"Three"_s);
                 });
             });
         } },
        { "move", [&] { actions().moveSections({ sectionID("P3") }, SectionInsertionLocation { TreeIndexPath { 1, 0 } }); } },
        { "orphan", [&] { reparent("Q1", "X"); } },
        { "rename orphan", [&] {
             ec->doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
                 m.updateSection(sectionID("Q1"), [](Section& s) { s.title = RichText::fromString(u"Lost"_s); });
             });
         } },
        { "adopt", [&] { reparent("Q1", "P"); } },
        { "delete parent", [&] {
             // The "move" step put P3 under Q, so Q still has a child when it is deleted. Q1 has
             // just been adopted by P and no longer depends on Q.
             ec->doc().update(u"Delete"_s, [](TimelineDocument::Mutation& m) { m.deleteSections({ sectionID("Q") }); });
         } },
        { "parent back", [&] {
             // Q returns under its old id, so anything the tree still remembered about the deleted
             // Q would be mixed up with the new one.
             ec->doc().update(u"Add"_s, [](TimelineDocument::Mutation& m) {
                 m.addOrReplace(section("Q", 4));
                 m.addOrReplace(section("Q2", 6, sectionID("Q")));
             });
         } },
        { "add", [&] {
             ec->doc().update(u"Add"_s, [](TimelineDocument::Mutation& m) {
                 m.addOrReplace(section("A", 0));
                 m.addOrReplace(section("A1", 1, sectionID("A")));
             });
         } },
        { "no change", [] {} },
    };
    for (const auto& [name, step] : steps) {
        step();
        model.apply(tree.rebuild(ec->doc()), false);
        // A tree without history can't carry anything over, which makes it the yardstick for the
        // one kept across the steps.
        SectionManagementTree fresh;
        fresh.rebuild(ec->doc());
        EXPECT_EQ(shape(*tree.root()), shape(*fresh.root())) << name;
        EXPECT_EQ(shape(model), shape(*tree.root(), false)) << name;
        EXPECT_EQ(tree.nodeCount(), fresh.nodeCount()) << name;
        for (const Section& s : ec->doc().sections()) {
            const std::shared_ptr<SectionTreeNode> node = tree.node(s.id);
            // An orphaned section has no node, so it is passed over here. A node missing by
            // mistake is caught by the comparison of node counts above.
            if (node) {
                // The shape covers titles and paths only; comparing the whole section and its
                // summary also finds stale data in a node that sits in the right place.
                EXPECT_EQ(*node->section, s) << name << " " << s.id.rawValue().toStdString();
                EXPECT_EQ(node->summary, ec->doc().summary().summary(s.id))
                    << name << " " << s.id.rawValue().toStdString();
            }
        }
    }
}

// A subsection whose parent is missing leaves the outline, and comes back
// as a new row once its parent link is mended.
TEST(TreeDeltas, ASubsectionWithAMissingParentLeavesAndReturns)
{
    const std::shared_ptr<EditingContext> ec
        = contextWith({ Element { section("A", 0) }, Element { section("A1", 1, sectionID("A")) } });
    SectionManagementTree tree;
    tree.rebuild(ec->doc());
    const auto reparent = [&](const char* parent) {
        ec->doc().update(u"Reparent"_s, [&](TimelineDocument::Mutation& m) {
            m.updateSection(sectionID("A1"), [&](Section& s) { s.parentID = sectionID(parent); });
        });
        return described(tree.rebuild(ec->doc()).deltas);
    };
    // A loses its only child, so the range is 0..<1. A1 stays in the document under the missing
    // parent "X".
    EXPECT_EQ(reparent("X"), (QStringList { u"(properties changed for A)"_s, u"(removed 0..<1 under A)"_s }));
    // The document still has two sections, but the tree drops the orphan's node altogether instead
    // of just unlinking it.
    EXPECT_EQ(tree.nodeCount(), 1);
    EXPECT_FALSE(tree.node(sectionID("A1")));
    EXPECT_EQ(reparent("A"), (QStringList { u"(properties changed for A)"_s, u"(added 0..<1 under A)"_s }));
    EXPECT_EQ(shape(*tree.root()), (QStringList { u"A[0]"_s, u"-A1[0, 0]"_s }));
}

TEST(TreeModel, LoadsInFullWhileTheRootHadNoRowsAndAnswersForeignItemsEmpty)
{
    const std::shared_ptr<EditingContext> ec = contextWith({});
    SectionManagementTree tree;
    SectionTreeModel model(tree.root(), {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply(tree.rebuild(ec->doc()), true);
    EXPECT_EQ(model.rowCount(), 0);
    ec->doc().update(u"Add"_s, [](TimelineDocument::Mutation& m) {
        m.addOrReplace(section("A", 0));
        m.addOrReplace(section("A1", 1, sectionID("A")));
    });
    // The counter starts after the first load, so the one reset expected below belongs to the
    // second.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // This must be read before the rebuild, since afterwards the root has A as a child and the
    // model would be told to follow deltas.
    const bool hadRows = !tree.root()->children.isEmpty();
    model.apply(tree.rebuild(ec->doc()), !hadRows);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(shape(model), (QStringList { u"A"_s, u"-A1"_s }));
    EXPECT_FALSE(model.index(5, 0).isValid());
    // Children hang from column 0 only, so an index in column 1 reports no rows even though A has
    // a subsection.
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
}

// Rows and the texts they show.
TEST(TreeModel, AnEmptyTitleShowsNoTitleAndAMissingRangeNone)
{
    const std::shared_ptr<EditingContext> ec = contextWith({ Element { section("A", 0) } });
    ec->doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
        // The title is two spaces and not an empty string, so the test also shows that blank text
        // counts as no title.
        m.updateSection(sectionID("A"), [](Section& s) { s.title = RichText::fromString(u"  "_s); });
    });
    SectionManagementTree tree;
    SectionTreeModel::Hooks hooks;
    // The model leaves the wording of a date range to this hook, so fixed words can stand in for
    // formatted dates.
    hooks.dateRangeText
        = [](const ContentSummary& summary) { return summary.dateRange.isNone() ? u"(none)"_s : u"range"_s; };
    SectionTreeModel model(tree.root(), hooks);
    model.apply(tree.rebuild(ec->doc()), true);
    const QModelIndex row = model.index(0, SectionTreeModel::titleColumn);
    EXPECT_EQ(row.data().toString(), u"(no title)"_s);
    EXPECT_EQ(row.siblingAtColumn(SectionTreeModel::eventCountColumn).data().toString(), u"0"_s);
    EXPECT_EQ(row.siblingAtColumn(SectionTreeModel::dateRangeColumn).data().toString(), u"(none)"_s);
    EXPECT_EQ(row.siblingAtColumn(SectionTreeModel::stateColumn).data().toString(), u"Normal"_s);
}

// --- drops

QMimeData* dragged(const QList<std::pair<QString, qint64>>& sections)
{
    // The payload is an array with one object per section, holding its id and its depth. Depth
    // counts from 1 at the top level, so Q travels with 1 and P2, which sits under P, with 2.
    QJsonArray items;
    for (const auto& [id, depth] : sections)
        items.append(QJsonObject { { u"id"_s, id }, { u"depth"_s, depth } });
    // The caller owns the returned data; the tests put it in a unique_ptr.
    auto* data = new QMimeData;
    data->setData(SectionTreeModel::dragType, QJsonDocument(items).toJson());
    return data;
}

struct DropCase {
    const char* name;
    QList<std::pair<QString, qint64>> sections;
    // The parent row by title (empty: the top level) and the child index.
    QString parent;
    // As in Qt's drop calls, -1 means a drop onto the parent row itself instead of between its
    // children.
    int row;
    // The moved sections and the destination; none when refused.
    std::optional<QString> expected;
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

class TreeDrops : public ::testing::TestWithParam<DropCase> { };

// The check made while dragging and the drop itself must give the same answer, so both are
// compared with one expectation.
TEST_P(TreeDrops, MoveWithinTheDraggedSectionsLevelOnly)
{
    const std::shared_ptr<EditingContext> ec = twoParents();
    SectionManagementTree tree;
    // This stays empty unless the hook runs, so the last comparison also proves that a refused
    // drop asks for no move.
    std::optional<QString> moved;
    SectionTreeModel::Hooks hooks;
    hooks.isEditing = [] { return true; };
    hooks.moveSections = [&](const QList<DocumentElementID<Section>>& ids, const TreeIndexPath& path) {
        QStringList names;
        for (const auto& id : ids)
            names.append(id.rawValue());
        moved = names.join(u',') + u' ' + path.description();
    };
    SectionTreeModel model(tree.root(), hooks);
    model.apply(tree.rebuild(ec->doc()), true);
    QModelIndex parent;
    // The title is used as an id here, which works because the sample gives both the same text. An
    // empty one leaves the index invalid, which stands for the top level.
    if (!GetParam().parent.isEmpty())
        parent = model.indexOf(tree.node(DocumentElementID<Section>(GetParam().parent)).get());
    const std::unique_ptr<QMimeData> data(dragged(GetParam().sections));
    EXPECT_EQ(model.canDropMimeData(data.get(), Qt::MoveAction, GetParam().row, 0, parent),
        GetParam().expected.has_value());
    EXPECT_EQ(model.dropMimeData(data.get(), Qt::MoveAction, GetParam().row, 0, parent),
        GetParam().expected.has_value());
    EXPECT_EQ(moved, GetParam().expected);
}

// A dragged section must be exactly one level below the target parent. P2 with depth 2 fits under
// Q but not at the top level, and Q with depth 1 fits only there. Sections of another depth are
// left out of a mixed drag, and a drop onto Q itself goes to its first place, [1, 0].
INSTANTIATE_TEST_SUITE_P(Table, TreeDrops,
    ::testing::Values(
        DropCase { "subsection_to_the_top_level", { { u"P2"_s, 2 } }, QString(), 1, std::nullopt },
        DropCase { "top_level_into_a_section", { { u"Q"_s, 1 } }, u"P"_s, 0, std::nullopt },
        DropCase { "onto_a_section_with_events", { { u"P2"_s, 2 } }, u"P1"_s, -1, std::nullopt },
        DropCase { "onto_the_top_level_itself", { { u"Q"_s, 1 } }, QString(), -1, std::nullopt },
        DropCase { "three_under_another_parent", { { u"P1"_s, 2 }, { u"P2"_s, 2 }, { u"P3"_s, 2 } }, u"Q"_s,
            1, u"P1,P2,P3 [1, 1]"_s },
        DropCase { "onto_an_empty_section_one_level_up", { { u"P2"_s, 2 } }, u"Q"_s, -1, u"P2 [1, 0]"_s },
        DropCase { "other_depths_skipped", { { u"P2"_s, 2 }, { u"Q"_s, 1 } }, u"Q"_s, 0, u"P2 [1, 0]"_s },
        DropCase { "top_level_reordered", { { u"Q"_s, 1 } }, QString(), 0, u"Q [0]"_s }),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(TreeDrops, NothingIsDraggedOrDroppedWhileNotEditing)
{
    const std::shared_ptr<EditingContext> ec = twoParents();
    SectionManagementTree tree;
    SectionTreeModel::Hooks hooks;
    hooks.isEditing = [] { return false; };
    SectionTreeModel model(tree.root(), hooks);
    model.apply(tree.rebuild(ec->doc()), true);
    const QModelIndex q = model.index(1, 0);
    EXPECT_FALSE(model.flags(q) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(q) & Qt::ItemIsEditable);
    EXPECT_EQ(model.mimeData({ q }), nullptr);
    // This is the payload and target that top_level_reordered accepts, so the refusal comes from
    // the editing state alone.
    const std::unique_ptr<QMimeData> data(dragged({ { u"Q"_s, 1 } }));
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
}

} // namespace
} // namespace vellumark
