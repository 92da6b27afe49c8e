/*
 * Reasons for disabling undo are put in and taken out while a counter records undoable steps. As
 * long as one reason is set, canUndo() and canRedo() answer false, but the stacks stay intact and
 * undo() itself still works when called.
 */
#include <Platform/undo/DisableableUndoManager.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Reason = DisableableUndoManager::ReasonDisabled;

// One step that adds 5 to a value, registered in a group of its own.
struct LockableCounter {
    DisableableUndoManager manager;
    int value = 0;

    // The registered step is this same method with the opposite amount, so running it records its
    // own reversal. After add(5), undo calls add(-5), which puts the value back and registers
    // add(5) for redo. The step holds the address of the counter, so the counter must not be moved
    // while steps exist.
    void add(int amount)
    {
        manager.beginUndoGrouping();
        value += amount;
        manager.registerUndo([this, amount] { add(-amount); });
        manager.endUndoGrouping();
    }
};

TEST(DisableableUndoManager, AReasonDisablesUndoAndRedoAndKeepsTheStacks)
{
    LockableCounter counter;
    counter.add(5);
    counter.add(2);
    // The value goes 5, 7 and back to 5, leaving one step on each stack.
    counter.manager.undo();
    ASSERT_TRUE(counter.manager.canUndo());
    ASSERT_TRUE(counter.manager.canRedo());

    counter.manager.insertReason(Reason::becauseOfDocumentLock);
    EXPECT_FALSE(counter.manager.canUndo());
    EXPECT_FALSE(counter.manager.canRedo());

    counter.manager.removeReason(Reason::becauseOfDocumentLock);
    EXPECT_TRUE(counter.manager.canUndo());
    counter.manager.undo();
    EXPECT_EQ(counter.value, 0);
}

TEST(DisableableUndoManager, ReasonsDoNotClearEachOther)
{
    LockableCounter counter;
    counter.add(5);
    counter.manager.insertReason(Reason::becauseOfCurrentEditingState);
    counter.manager.insertReason(Reason::becauseOfDocumentLock);
    counter.manager.removeReason(Reason::becauseOfCurrentEditingState);
    EXPECT_FALSE(counter.manager.canUndo());
    // Reasons are kept as a set: taking one out leaves the other, and undo returns only once the
    // set is empty.
    EXPECT_EQ(counter.manager.reasonsDisabled(), Reason::becauseOfDocumentLock);
    counter.manager.setReasonsDisabled({});
    EXPECT_TRUE(counter.manager.canUndo());
}

TEST(DisableableUndoManager, DisabledManagerStillRecordsAndUndoesWhenAsked)
{
    LockableCounter counter;
    counter.manager.insertReason(Reason::becauseOfCurrentEditingState);
    counter.add(3);
    // Runs although canUndo() is false, since the reasons govern the answers and not the action.
    counter.manager.undo();
    EXPECT_EQ(counter.value, 0);
    // Seen through the base class too, as the menus see it.
    const UndoManager& base = counter.manager;
    EXPECT_FALSE(base.canRedo());
    counter.manager.removeReason(Reason::becauseOfCurrentEditingState);
    // Redo becomes available without another step, which shows that the undo above was recorded
    // while the manager was disabled.
    EXPECT_TRUE(base.canRedo());
}

} // namespace
} // namespace vellumark
