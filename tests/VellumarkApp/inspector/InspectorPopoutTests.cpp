/*
 * Follows an inspector module as it is popped out of the column into its own window and comes
 * back: by closing the window, by the pin in the placeholder, or for a while by a change of group.
 * One probe module holds a notes row and can pop out; a second one takes its place when a section
 * is selected. The tests set the selection on the editing context, call updateModules() and then
 * look up the panel, window and notes row afresh through the fixture. Window frames are kept in
 * the shared user defaults, so setup clears the saved one before it builds the column.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorNotesItemVC.h>
#include <VellumarkApp/inspector/InspectorPopoutWindow.h>
#include <VellumarkApp/inspector/InspectorVC.h>
#include <VellumarkApp/inspector/NoteFormattingTitlebarAccessoryVC.h>

#include <VellumarkInspector/items/InspectorItemListBuilder.h>
#include <VellumarkInspector/kinds/ValueItems.h>
#include <VellumarkInspector/modules/InspectorEnvironment.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>

#include <QCoreApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// A description module that can pop out, named after the selection.
class PopoutNotesModule final : public InspectorModule {
public:
    QString id() const override { return QStringLiteral("PopoutNotesModule"); }
    QString title() const override { return QStringLiteral("Notes"); }
    bool isApplicable(const EditingContext& ec) const override { return ec.sel().containsAnyEvent(); }
    bool canPopOut() const override { return true; }
    QString displayTitle(InspectorEnvironment& env) const override
    {
        // The count makes the title depend on the selection, so a window title that is not
        // refreshed shows: one event gives "Notes (1)", two give "Notes (2)".
        return QStringLiteral("Notes (%1)").arg(env.editingContext()->sel().eventCount());
    }
    InspectorItemList items(InspectorEnvironment& env) const override
    {
        // The row starts out with no selection; the binding to the description of the selected
        // events supplies the value.
        return ItemList::block(bindProperty(NotesItem(QStringLiteral("Description"), SelectionAttributeValue<RichText>::noSelection()),
            FieldPath<Event, RichText>(&Event::description), std::nullopt, env));
    }
};

// A module of sections only, so that selecting a section changes the group.
class SectionProbeModule final : public InspectorModule {
public:
    QString id() const override { return QStringLiteral("SectionProbeModule"); }
    QString title() const override { return QStringLiteral("Section"); }
    bool isApplicable(const EditingContext& ec) const override { return ec.sel().containsAnySection(); }
    InspectorItemList items(InspectorEnvironment&) const override { return {}; }
};

// Each call makes new module objects, so two columns in one test share none. With one module per
// group, selecting a section in place of an event takes the notes module out of the column.
QList<InspectorModuleGroup> probeGroups()
{
    return { { QStringLiteral("ev"), [](const Selection&) { return QStringLiteral("Event"); },
                 { std::make_shared<PopoutNotesModule>() } },
        { QStringLiteral("sec"), [](const Selection&) { return QStringLiteral("Section"); },
            { std::make_shared<SectionProbeModule>() } } };
}

// Must equal what PopoutNotesModule::id() returns, since panels, windows and the saved frame are
// all looked up by it.
const QString moduleID = QStringLiteral("PopoutNotesModule");

class Popout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This preference is shared by the whole process, so TearDown() sets it back to false for
        // the tests that follow.
        Preferences::shared().setReduceMotion(true);
        // A frame saved by an earlier test would otherwise decide where this test's window opens.
        UserDefaults::standard().removeObject(InspectorPopoutWindow::autosaveName(moduleID));
        column = show(ec);
    }
    void TearDown() override
    {
        second.reset();
        column.reset();
        Preferences::shared().setReduceMotion(false);
    }
    // Also builds the second column of the test with two windows, so the context it is given must
    // contain an event E1. updateModules() is called directly so that the panels exist when this
    // returns.
    static std::unique_ptr<InspectorVC> show(const std::shared_ptr<EditingContext>& context)
    {
        auto made = std::make_unique<InspectorVC>(context, nullptr, probeGroups());
        made->resize(300, 600);
        made->show();
        context->setSel(selectionOf({ ev("E1") }));
        made->updateModules();
        return made;
    }
    // QList::value() gives null when the column has no panel, where first() would need a non-empty
    // list.
    InspectorModuleVC* panel() const { return column->realizedModules().value(0); }
    InspectorPopoutWindow* window() const { return column->popoutWindow(moduleID); }
    // Null when there is no panel, when the panel has no rows, or when its first row is not a
    // notes row.
    InspectorNotesItemVC* notes() const
    {
        return panel() && !panel()->realizedItems().isEmpty()
            ? dynamic_cast<InspectorNotesItemVC*>(panel()->realizedItems().first().vc)
            : nullptr;
    }
    void popOut()
    {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(panel()->popoutButton());
        EXPECT_EQ(panel()->popoutButton()->toolTip(), QStringLiteral("Pop out into separate window"));
        panel()->popoutButton()->click();
        ASSERT_TRUE(window());
    }
    int formattingBars() const
    {
        int bars = 0;
        // The accessories are held by QPointer, so a deleted one reads as null; qobject_cast gives
        // null for it and it is not counted.
        for (const QPointer<QWidget>& accessory : window()->titlebarAccessories())
            bars += qobject_cast<NoteFormattingTitlebarAccessoryVC*>(accessory.data()) ? 1 : 0;
        return bars;
    }

    // Two events let the selection grow from one to two, and S1 gives the group switch something
    // to select.
    std::shared_ptr<EditingContext> ec = contextWith({ { section("S1") },
        { pointEvent("E1", 1, 1, RichText::fromString(QStringLiteral("one")), sectionID("S1")) },
        { pointEvent("E2", 1, 2, RichText::fromString(QStringLiteral("two")), sectionID("S1")) } });
    std::unique_ptr<InspectorVC> column;
    std::unique_ptr<InspectorVC> second;
};

TEST_F(Popout, PoppingOutMovesThePanelIntoAWindowWithOneFormattingBar)
{
    popOut();
    EXPECT_TRUE(window()->isVisible());
    // The same panel object moves into the window; the column still lists it among its realized
    // modules.
    EXPECT_EQ(window()->panel(), panel());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Notes (1)"));
    EXPECT_EQ(window()->frameAutosaveName(), std::optional(QStringLiteral("inspectorPopout_PopoutNotesModule")));
    // The panel shows no header out there; the column shows the placeholder.
    EXPECT_FALSE(panel()->titleField());
    QWidget* placeholder = column->poppedOutPlaceholder(moduleID);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->parentWidget(), column.get());
    ASSERT_TRUE(notes());
    // Popped out, the notes row asks for a text area of at least 300 by 150.
    EXPECT_TRUE(notes()->isPoppedOut());
    EXPECT_GE(notes()->textView()->minimumWidth(), 300);
    EXPECT_GE(notes()->textView()->minimumHeight(), 150);
    EXPECT_EQ(formattingBars(), 1);

    // The title follows the selection; another update adds no second bar.
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    column->updateModules();
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Notes (2)"));
    // Accessories are set up during updates, so a repeated update must find the bar already there.
    EXPECT_EQ(formattingBars(), 1);
}

TEST_F(Popout, ClosingTheWindowPopsTheModuleBackInExpanded)
{
    // Starting collapsed proves that the old state is not brought back: afterwards the module has
    // no stored presentation, which means expanded in the column.
    column->setPresentation(InspectorVC::ModulePresentation::collapsed, moduleID);
    popOut();
    // The QPointer turns null when the window is deleted, so the wait below covers its destruction
    // as well as its removal from the column.
    QPointer<InspectorPopoutWindow> closing = window();
    // The close request is refused; the update that follows closes the window.
    EXPECT_FALSE(closing->close());
    EXPECT_EQ(column->popoutWindow(moduleID), closing);
    ASSERT_TRUE(processEventsUntil([&] { return !column->popoutWindow(moduleID) && !closing; }));
    EXPECT_EQ(column->presentation(moduleID), std::nullopt);
    EXPECT_EQ(panel()->parentWidget(), column.get());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->titleField());
    ASSERT_TRUE(notes());
    EXPECT_FALSE(notes()->isPoppedOut());
    EXPECT_FALSE(column->poppedOutPlaceholder(moduleID));
}

TEST_F(Popout, ThePinButtonBringsThePanelBack)
{
    popOut();
    auto* pin = column->poppedOutPlaceholder(moduleID)->findChild<QToolButton*>(QStringLiteral("PopinButton"));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->toolTip(), QStringLiteral("Bring separate window back into the main Inspector (here)"));
    const QPointer<InspectorPopoutWindow> first = window();
    pin->click();
    // The pin takes effect within the click, with no turn of the event loop, whereas a close
    // request waits for the next update.
    EXPECT_FALSE(window());
    EXPECT_EQ(column->presentation(moduleID), std::nullopt);
    EXPECT_EQ(panel()->parentWidget(), column.get());
    EXPECT_TRUE(panel()->popoutButton());
    // Out again once the first window is gone: a new window gets a new bar.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Objects given to deleteLater() go only when DeferredDelete events are delivered, so those
    // are sent before the pointer is expected to be null.
    ASSERT_FALSE(first);
    popOut();
    EXPECT_EQ(formattingBars(), 1);
}

TEST_F(Popout, ASecondWindowOfTheSameModuleLogsAndOpensAtTheDefaultFrame)
{
    popOut();
    const QRect moved(40, 60, 420, 330);
    window()->setGeometry(moved);
    // Setting the geometry saves the frame at once, as a list of x, y, width and height.
    EXPECT_EQ(UserDefaults::standard().objectForKey(InspectorPopoutWindow::autosaveName(moduleID)).toList(),
        (QVariantList { 40, 60, 420, 330 }));

    // Only the difference counts, since the same message may have been logged before.
    const int before = timesLogged(QStringLiteral("attempted to reuse autosave name PopoutNotesModule"));
    auto otherContext = contextWith({ { pointEvent("E1", 1, 1) } });
    second = show(otherContext);
    second->setPresentation(InspectorVC::ModulePresentation::poppedOut, moduleID);
    InspectorPopoutWindow* other = second->popoutWindow(moduleID);
    ASSERT_TRUE(other);
    EXPECT_EQ(timesLogged(QStringLiteral("attempted to reuse autosave name PopoutNotesModule")), before + 1);
    // Without an autosave name the second window neither reads nor writes the saved frame, so
    // moving it to (5, 5) leaves the stored list as it was.
    EXPECT_EQ(other->frameAutosaveName(), std::nullopt);
    EXPECT_NE(other->geometry(), moved);
    EXPECT_TRUE(other->isVisible());
    // The first window's saved frame is left alone.
    other->move(5, 5);
    EXPECT_EQ(UserDefaults::standard().objectForKey(InspectorPopoutWindow::autosaveName(moduleID)).toList(),
        (QVariantList { 40, 60, 420, 330 }));
}

TEST_F(Popout, AGroupSwitchClosesTheWindowAndReopensItAtTheSavedFrame)
{
    popOut();
    const QRect moved(70, 80, 400, 310);
    window()->setGeometry(moved);
    ec->setSel(selectionOf({ sec("S1") }));
    column->updateModules();
    EXPECT_FALSE(window());
    EXPECT_FALSE(column->poppedOutPlaceholder(moduleID));
    // The window is gone but the module is still marked as popped out, and that mark is what
    // reopens it when an event is selected again.
    EXPECT_EQ(column->presentation(moduleID), InspectorVC::ModulePresentation::poppedOut);

    ec->setSel(selectionOf({ ev("E2") }));
    column->updateModules();
    ASSERT_TRUE(window());
    // This is a new window; its frame comes from the user defaults, where setGeometry() stored it.
    EXPECT_EQ(window()->geometry(), moved);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Notes (1)"));
    EXPECT_TRUE(column->poppedOutPlaceholder(moduleID));
}

TEST_F(Popout, DeactivationHidesTheWindowAndActivationShowsItAgain)
{
    popOut();
    // The state change is handed to the window directly, so the test does not depend on the
    // desktop really switching applications.
    window()->applicationStateDidChange(Qt::ApplicationInactive);
    EXPECT_FALSE(window()->isVisible());
    // The flag tells a window hidden by deactivation from one hidden for another reason; showing
    // it again clears it.
    EXPECT_TRUE(window()->isHiddenForDeactivation());
    window()->applicationStateDidChange(Qt::ApplicationActive);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(window()->isHiddenForDeactivation());
}

TEST_F(Popout, ACloseRequestOfAnUnknownWindowGoesAhead)
{
    InspectorPopoutWindow stranger(new QWidget, nullptr, nullptr);
    const int before = timesLogged(QStringLiteral("windowShouldClose from unknown window"));
    // True lets the close go ahead. For a window of its own the column refuses at first and closes
    // it in a later update.
    EXPECT_TRUE(column->windowShouldClose(stranger));
    EXPECT_EQ(timesLogged(QStringLiteral("windowShouldClose from unknown window")), before + 1);
}

} // namespace
} // namespace vellumark
