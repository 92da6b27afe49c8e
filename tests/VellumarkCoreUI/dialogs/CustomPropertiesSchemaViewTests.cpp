/*
 * Drives a schema editing sheet over a document built in memory and checks the edits it collects,
 * the summary and details it shows for them, and what it hands back when it ends.
 * SchemaEditor::open builds the document, creates the view and records each call of its completion
 * callback; until then ec and view are null, so a test opens first. Tests then click buttons or
 * call the view directly and read the working list through names(). That list is separate from the
 * document's own definitions, which stay as they were even after Apply.
 */
#include "VellumarkCoreUI/dialogs/DialogsSupport.h"

#include <VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

using ID = DocumentElementID<CustomPropertyDef>;

// Left out, the type is the default one, which has to equal the text type: tests expect “Old”
// (Text) for such a definition.
CustomPropertyDef definition(const char* id, const char* name, CustomPropertyType type = {})
{
    return { ID(QString::fromLatin1(id)), 0, QString::fromUtf8(name), type };
}

// The editor over a document with the given definitions, and what it hands back.
class SchemaEditor : public ::testing::Test {
protected:
    // Each event given holds a text value for each definition listed with it.
    void open(const QList<CustomPropertyDef>& definitions, const QList<QList<const char*>>& eventValues = {})
    {
        // Definitions go in with their list order, which is the order the sheet starts with and
        // the move tests count from.
        std::shared_ptr<TimelineDocument> doc = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
            for (const CustomPropertyDef& d : definitions)
                m.addOrReplace(d);
            for (qsizetype i = 0; i < eventValues.size(); ++i) {
                Event event;
                // Numbering from the index gives each event its own id (three lists make E1, E2
                // and E3), so addOrReplace adds an event instead of replacing the one before it.
                event.id = DocumentElementID<Event>(QStringLiteral("E") + QString::number(i + 1));
                // An empty inner list still makes an event, one that holds no values.
                for (const char* holds : eventValues[i])
                    event.customProperties.setString(QStringLiteral("value"), ID(QString::fromLatin1(holds)));
                m.addOrReplace(event);
            }
        });
        ec = EditingContext::forDocument(doc);
        // Opening a second time in one test replaces the view, but calls and result keep what they
        // had.
        view = std::make_unique<CustomPropertiesSchemaView>(
            ec, [this](const std::optional<CustomPropertySchemaChange>& change) {
                // The count is needed beside the result: an empty result means Cancel only if a
                // call was made, since result also starts empty.
                ++calls;
                result = change;
            });
        // Qt reports a child as visible only once its window is shown, so the isVisible() checks
        // depend on this.
        view->show();
    }
    QStringList names() const
    {
        // Reads the working list with the edits not yet applied, so it can differ from ec->doc().
        QStringList list;
        for (const CustomPropertyDef& d : view->shadow())
            list.append(d.name);
        return list;
    }

    // Declared ahead of view, so at teardown the view is destroyed while the fixture still holds
    // the context.
    std::shared_ptr<EditingContext> ec;
    std::unique_ptr<CustomPropertiesSchemaView> view;
    int calls = 0;
    std::optional<CustomPropertySchemaChange> result;
};

TEST_F(SchemaEditor, UntouchedItOffersNothingToApply)
{
    open({ definition("P1", "Cost") });
    EXPECT_FALSE(view->applyButton()->isEnabled());
    EXPECT_FALSE(view->summaryLabel()->isVisible());
    EXPECT_FALSE(view->detailsButton()->isVisible());
    // Nothing has been selected yet, so there is nothing to remove.
    EXPECT_FALSE(view->removeButton()->isEnabled());
    view->cancelButton()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
}

TEST_F(SchemaEditor, AddProposesNamesNotYetTaken)
{
    open({});
    view->addButton()->click();
    view->addButton()->click();
    EXPECT_EQ(names(), (QStringList { u"New Property"_s, u"New Property 2"_s }));
    view->addProperty();
    EXPECT_EQ(names().last(), QStringLiteral("New Property 3"));
    // Adding selects the new row, which is also what enables the remove button.
    EXPECT_EQ(view->sel().get(), view->shadow().last().id);
    EXPECT_TRUE(view->removeButton()->isEnabled());

    // Only the third name is taken here, so the plain one is free. The proposal is the first free
    // name, not one past the highest number.
    open({ definition("P1", "New Property 3") });
    view->addProperty();
    EXPECT_EQ(names().last(), QStringLiteral("New Property"));
}

TEST_F(SchemaEditor, AddedThenRemovedIsNoChangeButTheCounterMoved)
{
    open({ definition("P1", "Cost") });
    // Taken before the add, because adding allocates an identifier from the document at once,
    // without waiting for Apply.
    const std::int64_t counter = ec->doc().allocatedIdCounter();
    view->addProperty();
    const ID added = view->shadow().last().id;
    EXPECT_TRUE(view->applyButton()->isEnabled());
    view->removeButton()->click();
    // The pending change compares the working list with the starting one, so an add and its
    // removal cancel out.
    EXPECT_TRUE(view->pendingChange().isEmpty());
    EXPECT_FALSE(view->applyButton()->isEnabled());
    EXPECT_GT(ec->doc().allocatedIdCounter(), counter);
    // The selection stays; removing again changes nothing.
    EXPECT_EQ(view->sel().get(), added);
    // The selection now names an identifier that is no longer in the list; the remaining “Cost”
    // must not go in its place.
    view->removeButton()->click();
    EXPECT_EQ(names(), (QStringList { u"Cost"_s }));
    // A new one gets another identifier.
    view->addProperty();
    // The removed identifier is used up, as the counter was not wound back.
    EXPECT_NE(view->shadow().last().id, added);
}

// The question on the sheet, once it shows.
QMessageBox* question(QWidget* sheet)
{
    // Holds the last lookup when the wait ends. It is null if no box turned up, so callers assert
    // on it before use.
    QMessageBox* box = nullptr;
    processEventsUntil([&] {
        box = sheet->findChild<QMessageBox*>();
        return box && box->isVisible();
    });
    return box;
}

// Picks the button by its exact text; if none matches, nothing is clicked and the box stays open.
void answer(QMessageBox* box, const QString& button)
{
    for (QAbstractButton* choice : box->buttons()) {
        if (choice->text() == button)
            choice->click();
    }
}

TEST_F(SchemaEditor, RemovingAPropertyThatHoldsValuesAsksNamingHowManyEvents)
{
    // “Cost” is held by E1 and E2, “Owner” by E2 alone and “Unused” by none, which gives the
    // counts 2, 1 and 0 for the removals below.
    open({ definition("P1", "Cost"), definition("P2", "Owner"), definition("P3", "Unused") },
        { { "P1" }, { "P1", "P2" }, {} });
    view->select(ID(u"P3"_s));
    view->removeButton()->click();
    EXPECT_EQ(names(), (QStringList { u"Cost"_s, u"Owner"_s }));
    // No event holds a value, so the row went at once, without a question.
    EXPECT_EQ(view->findChild<QMessageBox*>(), nullptr);

    view->select(ID(u"P1"_s));
    view->removeButton()->click();
    QMessageBox* box = question(view.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(),
        QStringLiteral("2 events hold a value for “Cost”. Remove the property and their values?"));
    // While the question is open the list is unchanged.
    EXPECT_EQ(names(), (QStringList { u"Cost"_s, u"Owner"_s }));
    answer(box, QStringLiteral("Cancel"));
    // The old box must be gone before the next question: question() looks at the first box it
    // finds, and a closed one still attached to the sheet could hide the new one.
    ASSERT_TRUE(processEventsUntil([&] { return !view->findChild<QMessageBox*>(); }));
    EXPECT_EQ(names(), (QStringList { u"Cost"_s, u"Owner"_s }));

    view->select(ID(u"P2"_s));
    view->removeButton()->click();
    box = question(view.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(),
        QStringLiteral("1 event holds a value for “Owner”. Remove the property and that value?"));
    answer(box, QStringLiteral("Remove"));
    EXPECT_EQ(names(), (QStringList { u"Cost"_s }));
    view->applyButton()->click();
    ASSERT_TRUE(result);
    // P3, removed without asking, and P2, removed after the answer; P1 stayed because of Cancel.
    EXPECT_EQ(result->removed.size(), 2);
}

TEST_F(SchemaEditor, RenamingBackOrRetypingBackIsNoChange)
{
    open({ definition("P1", "Cost") });
    view->setName(ID(u"P1"_s), QStringLiteral("Price"));
    EXPECT_TRUE(view->applyButton()->isEnabled());
    view->setName(ID(u"P1"_s), QStringLiteral("Cost"));
    view->setType(ID(u"P1"_s), CustomPropertyType::number(0));
    view->setType(ID(u"P1"_s), CustomPropertyType::string());
    // Both name and type are back at their starting values. What counts is the end state, not the
    // number of edits made on the way.
    EXPECT_FALSE(view->applyButton()->isEnabled());
}

TEST_F(SchemaEditor, TypingInARowRenamesIt)
{
    open({ definition("P1", "Cost") });
    auto* field = view->rowWidget(ID(u"P1"_s))->findChild<QLineEdit*>(QStringLiteral("name"));
    ASSERT_TRUE(field);
    // With the old text selected, the first key replaces it; otherwise the letters would be added
    // to “Cost”.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Budget"));
    EXPECT_EQ(names(), (QStringList { u"Budget"_s }));
    // Each key reaches the working list without Return, yet the six letters make one changed
    // definition.
    EXPECT_EQ(view->summaryLabel()->text(), QStringLiteral("Changes: 1 changed"));
}

TEST_F(SchemaEditor, MovingTheFirstOfThreeToTheEndIsOneMove)
{
    open({ definition("P1", "A"), definition("P2", "B"), definition("P3", "C") });
    QWidget* firstRow = view->rowWidget(ID(u"P1"_s));
    // The target is a position in the list before the move, so 3 means after the last of three
    // rows. All three indexes change, but only “A” is reported as moved.
    view->moveProperties({ 0 }, 3);
    EXPECT_EQ(names(), (QStringList { u"B"_s, u"C"_s, u"A"_s }));
    EXPECT_EQ(view->summaryLabel()->text(), QStringLiteral("Changes: 1 moved"));
    const QStringList details = CustomPropertiesSchemaView::changeDetails(view->pendingChange());
    EXPECT_EQ(details, (QStringList { u"Changes to apply"_s, u"Move “A”"_s }));
    // The row keeps its widget through the move.
    EXPECT_EQ(view->rowWidget(ID(u"P1"_s)), firstRow);
}

TEST_F(SchemaEditor, ARowDroppedInTheListMovesThere)
{
    open({ definition("P1", "A"), definition("P2", "B"), definition("P3", "C") });
    QAbstractItemModel* model = view->list()->model();
    // mimeData() hands ownership to the caller, hence the unique_ptr.
    const std::unique_ptr<QMimeData> dragged(model->mimeData({ model->index(2, 0) }));
    // The move is the editor's own: the list must not remove the dragged row too.
    EXPECT_FALSE(model->dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
    // Row 2 dropped before row 0 turns A, B, C into C, A, B.
    EXPECT_EQ(names(), (QStringList { u"C"_s, u"A"_s, u"B"_s }));
    // A row inserted without its old place being dropped would make four.
    EXPECT_EQ(model->rowCount({}), 3);
}

TEST_F(SchemaEditor, ARenamedMovedDefinitionCountsBothWays)
{
    open({ definition("P1", "A"), definition("P2", "B"), definition("P3", "C") });
    view->setName(ID(u"P1"_s), QStringLiteral("Z"));
    view->moveProperties({ 0 }, 3);
    // One definition appears in both counts, because its content and its position are compared
    // separately.
    EXPECT_EQ(view->summaryLabel()->text(), QStringLiteral("Changes: 1 changed and 1 moved"));
}

TEST_F(SchemaEditor, ApplyHandsTheChangeWithItsDetails)
{
    open({ definition("P1", "Old") });
    view->select(ID(u"P1"_s));
    // No event in this document holds a value for “Old”, so the removal finishes here without a
    // question.
    view->removeSelectedProperty();
    view->addProperty();
    const ID added = view->shadow().last().id;
    view->setName(added, QStringLiteral("Budget"));
    view->setType(added, CustomPropertyType::number(2, 0.0));
    EXPECT_EQ(view->summaryLabel()->text(), QStringLiteral("Changes: 1 added and 1 removed"));
    // After the heading, additions come before removals, although the removal was made first.
    EXPECT_EQ(CustomPropertiesSchemaView::changeDetails(view->pendingChange()),
        (QStringList { u"Changes to apply"_s, u"Add “Budget” (Number, 2 fractional digits, minimum 0.0)"_s,
            u"Remove “Old” (Text)"_s }));
    view->applyButton()->click();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(result);
    // The identifier given when the row was added lasts through the rename and the change of type.
    EXPECT_EQ(result->addedIDs, QList<ID> { added });
    // The document is left to the presenter.
    EXPECT_EQ(ec->doc().customProperties().size(), 1);
}

TEST_F(SchemaEditor, TheDetailsButtonShowsTheLinesInAPopover)
{
    open({ definition("P1", "A"), definition("P2", "B") });
    // Turns A, B into B, A; the same call further down turns it back.
    view->moveProperties({ 1 }, 0);
    ASSERT_TRUE(view->detailsButton()->isVisible());
    view->detailsButton()->click();
    EXPECT_TRUE(view->detailsPresented().get());
    auto* lines = view->findChild<QLabel*>(QStringLiteral("changeDetails"));
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->isVisible());
    EXPECT_TRUE(lines->text().contains(u"Changes to apply"_s));
    // Undoing the move leaves nothing to show.
    view->moveProperties({ 1 }, 0);
    // With no change left, the open popover closes by itself and its button goes too.
    EXPECT_FALSE(view->detailsPresented().get());
    EXPECT_FALSE(view->detailsButton()->isVisible());
}

// A document being viewed: the sheet shows the definitions, but nothing that
// would change them can be added, removed or applied; Apply ends it as Cancel
// does. Editing again, the same buttons work.
TEST_F(SchemaEditor, WhileViewingNothingIsAddedRemovedOrApplied)
{
    open({ definition("P1", "Cost"), definition("P2", "Owner") }, { { "P1" } });
    ec->setIsEditing(false);
    view->select(ID(u"P1"_s));
    EXPECT_FALSE(view->addButton()->isEnabled());
    EXPECT_FALSE(view->removeButton()->isEnabled());
    // The rename is still recorded in the working list while viewing; only applying it is held
    // back.
    view->setName(ID(u"P2"_s), u"Lead"_s);
    EXPECT_FALSE(view->applyButton()->isEnabled());

    ec->setIsEditing(true);
    EXPECT_TRUE(view->addButton()->isEnabled());
    EXPECT_TRUE(view->removeButton()->isEnabled());
    // Enabled by the rename made while viewing, which was kept.
    EXPECT_TRUE(view->applyButton()->isEnabled());

    ec->setIsEditing(false);
    // Called directly because the button is disabled. Although the rename is pending, the callback
    // gets an empty result.
    view->applyChange();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.has_value()) << "ended as Cancel";
    EXPECT_EQ(ec->doc().customProperties().size(), 2);
}

TEST(SchemaChangeDetails, AChangedTypeNamesBothVersions)
{
    // Built straight from an old and a new list, without a view. Both entries have the identifier
    // P1, so the difference is one change and not a removal with an addition.
    const CustomPropertySchemaChange change(
        { definition("P1", "Cost") }, { definition("P1", "Cost", CustomPropertyType::number(0, 1.0, 10.0)) });
    EXPECT_EQ(CustomPropertiesSchemaView::changeDetails(change),
        (QStringList { u"Changes to apply"_s,
            u"Change “Cost” (Text) to “Cost” (Number (whole) between 1.0 and 10.0)"_s }));
}

} // namespace
