/*
 * Exercises UndoManager through a small counter whose undo actions can themselves be undone. The
 * fixture gives each test a fresh manager and counter. step() wraps one change in an explicit
 * group, while a bare counter.add() relies on the group the manager opens for the current event
 * turn. The first kind of group ends with endUndoGrouping(), the second when events are processed
 * or undo() is called.
 */
#include <Platform/undo/UndoManager.h>

#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A counter whose changes register their own undo, as editing code does.
struct Counter {
    UndoManager& undo;
    int value = 0;

    void add(int amount)
    {
        value += amount;
        // Running the undo calls add() again with the sign flipped, so it registers an undo of its
        // own. Made during undo(), that registration becomes the redo: add(10) leaves add(-10),
        // and undoing that leaves add(10).
        undo.registerUndo([this, amount] { add(-amount); });
    }
};

class UndoManagerTest : public ::testing::Test {
protected:
    // Declared before the counter, which keeps a reference to it, so it is built first and
    // destroyed last.
    UndoManager manager;
    Counter counter { manager };

    void step(int amount, const QString& name)
    {
        manager.beginUndoGrouping();
        counter.add(amount);
        manager.setActionName(name);
        manager.endUndoGrouping();
    }
};

TEST_F(UndoManagerTest, UndoesAndRedoesStepsKeepingTheirNames)
{
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(manager.undoMenuItemTitle(), QStringLiteral("Undo"));
    step(1, QStringLiteral("Add One"));
    step(10, QStringLiteral("Add Ten"));
    EXPECT_EQ(counter.value, 11);
    EXPECT_EQ(manager.undoMenuItemTitle(), QStringLiteral("Undo Add Ten"));

    manager.undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_TRUE(manager.canRedo());
    EXPECT_EQ(manager.redoMenuItemTitle(), QStringLiteral("Redo Add Ten"));
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Add One"));
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());

    manager.redo();
    manager.redo();
    EXPECT_EQ(counter.value, 11);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Add Ten"));
    manager.undo();
    EXPECT_EQ(counter.value, 1);
}

// The inner group ends inside the outer one and so makes no step of its own: a single undo() runs
// 3, 2, 1 and leaves nothing to undo.
TEST_F(UndoManagerTest, AGroupUndoesAsOneStepInReverseOrder)
{
    std::vector<int> order;
    manager.beginUndoGrouping();
    manager.registerUndo([&] { order.push_back(1); });
    manager.beginUndoGrouping();
    manager.registerUndo([&] { order.push_back(2); });
    manager.endUndoGrouping();
    EXPECT_EQ(manager.groupingLevel(), 1);
    manager.registerUndo([&] { order.push_back(3); });
    manager.endUndoGrouping();

    manager.undo();
    EXPECT_EQ(order, (std::vector<int> { 3, 2, 1 }));
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoManagerTest, ANewChangeClearsRedoButRedoingDoesNot)
{
    step(1, QStringLiteral("One"));
    step(2, QStringLiteral("Two"));
    manager.undo();
    manager.undo();
    manager.redo();
    // Redoing One registers an undo as well, yet Two must stay available to redo.
    EXPECT_TRUE(manager.canRedo());
    step(5, QStringLiteral("Five"));
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(counter.value, 6);
}

TEST_F(UndoManagerTest, AChangeInAnEventTurnClearsRedoBeforeItsGroupCloses)
{
    step(1, QStringLiteral("One"));
    manager.undo();
    ASSERT_TRUE(manager.canRedo());
    // No group is open here, so the manager opens one for the event turn. Redo is gone on
    // registration, before processEvents() closes that group.
    counter.add(7);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.redoMenuItemTitle(), QStringLiteral("Redo"));
    QCoreApplication::processEvents();
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoManagerTest, DropsEmptyGroupsAndIgnoresRegistrationWhileDisabled)
{
    manager.beginUndoGrouping();
    manager.endUndoGrouping();
    EXPECT_FALSE(manager.canUndo());

    manager.disableUndoRegistration();
    manager.disableUndoRegistration();
    // Disabling nests: two calls off and one on leave registration off.
    manager.enableUndoRegistration();
    EXPECT_FALSE(manager.isUndoRegistrationEnabled());
    step(1, QStringLiteral("Hidden"));
    EXPECT_FALSE(manager.canUndo());
    manager.enableUndoRegistration();
    step(2, QStringLiteral("Seen"));
    manager.undo();
    // The hidden step still raised the value to 1, only without an undo. The seen one made it 3,
    // and undo takes back 2.
    EXPECT_EQ(counter.value, 1);
}

TEST_F(UndoManagerTest, KeepsOnlyTheNewestLevels)
{
    manager.setLevelsOfUndo(2);
    for (int amount : { 1, 10, 100 })
        step(amount, QString::number(amount));
    manager.undo();
    manager.undo();
    EXPECT_FALSE(manager.canUndo());
    // Of 111, undo takes back 100 and 10. The oldest step, the 1, was dropped when the third
    // arrived.
    EXPECT_EQ(counter.value, 1);
}

TEST_F(UndoManagerTest, GroupsTheRegistrationsOfOneEventTurn)
{
    counter.add(1);
    counter.add(2);
    manager.setActionName(QStringLiteral("Both"));
    EXPECT_EQ(manager.groupingLevel(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.groupingLevel(), 0);
    counter.add(4);

    // Undo closes the group that the event opened.
    manager.undo();
    EXPECT_EQ(counter.value, 3);
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Both"));
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    QCoreApplication::processEvents();
    // undo() has already closed the group, so a later run of the event loop must leave the level
    // at zero.
    EXPECT_EQ(manager.groupingLevel(), 0);
}

TEST_F(UndoManagerTest, RefusesUnbalancedGroups)
{
    EXPECT_THROW(manager.endUndoGrouping(), std::logic_error);
    manager.setGroupsByEvent(false);
    EXPECT_THROW(manager.registerUndo([] {}), std::logic_error);
    manager.beginUndoGrouping();
    manager.registerUndo([] {});
    // An explicit group is still open, so undo() throws instead of closing it as it does with an
    // event's group.
    EXPECT_THROW(manager.undo(), std::logic_error);
}

TEST_F(UndoManagerTest, RemovesEverything)
{
    step(1, QStringLiteral("One"));
    step(2, QStringLiteral("Two"));
    // One undo leaves One to undo and Two to redo, so both sides have something to remove.
    manager.undo();
    manager.removeAllActions();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
}

} // namespace
} // namespace vellumark
