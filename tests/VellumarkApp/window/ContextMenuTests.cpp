/*
 * Tests what a secondary click on the canvas brings about: the menu chosen for the selection, how
 * long the clicked point is remembered, and whether a primary click is passed on to the body as
 * well. A second group tests the popovers shown for links and the list the view controller keeps
 * of them. Context menu events are sent straight to the widgets, and the outcome is read from the
 * menu manager, the active popup and the document. Closing a popup clears the remembered point one
 * event loop pass later, so the order of hiding, checking and processing events matters
 * throughout.
 */
#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkApp/popovers/ActivatedHyperlinkVC.h>
#include <VellumarkApp/timeline/LeftPanelView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <QvAppKitExtensions/declarative/Popover.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

class ContextMenus : public CanvasWindowTest {
protected:
    void TearDown() override
    {
        // Popups can be stacked, and hiding the top one makes the next one active, so this runs
        // until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
        // Gives the event loop the pass in which the remembered point is cleared, so that the next
        // test does not find it.
        QCoreApplication::processEvents();
    }
    static ContextMenuManager& manager() { return vc().contextMenuManager(); }

    // A secondary click on the body at a point in body coordinates.
    static void secondaryClickOnBody(Point p)
    {
        // Body coordinates are mapped to widget pixels and rounded, which is why the tests allow a
        // difference of 1 when they compare the remembered point.
        const QPoint local = body()->boundsToWidget().map(p.toQPointF()).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, body()->mapToGlobal(local));
        // Sent and not posted, so the handler has run when this returns and the menu it opened is
        // there for the test to find.
        QCoreApplication::sendEvent(body(), &event);
    }
};

// One row: a selection and the menu expected for it.
struct MenuCase {
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    QList<Item> selection;
    // Empty: no menu.
    const char* identifier;
    // True for the one menu kept under its identifier, false for a copy that the caller has to
    // delete. Without a menu the value is not read.
    bool shared;
};

class MenuPerSelection : public ContextMenus, public ::testing::WithParamInterface<MenuCase> { };

TEST_P(MenuPerSelection, ChoosesTheMenuAndRemembersThePoint)
{
    const MenuCase& c = GetParam();
    select(c.selection);
    const Point at { 120, 40 };
    QMenu* menu = manager().menuForSelection(ec(), at);
    // Checked before the branch below, because the point must be stored even when the selection
    // gets no menu.
    EXPECT_EQ(manager().lastMenuInvocationPoint, at);
    if (!*c.identifier) {
        EXPECT_EQ(menu, nullptr);
        return;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QString::fromLatin1(c.identifier));
    EXPECT_FALSE(menu->actions().isEmpty());
    // A copy carries the same object name as its original, so only comparing the pointers tells
    // the two apart.
    const bool isTheSharedMenu = menu == ContextMenuManager::menuWithIdentifier(menu->objectName());
    EXPECT_EQ(isTheSharedMenu, c.shared);
    // A copy belongs to whoever asked for it. The shared menu must survive, since later lookups by
    // identifier return it again.
    if (!c.shared)
        delete menu;
}

// Events alone give the event menu, whether one or three, and sections alone the section menu. A
// mix of both gives none, and an empty selection gives a copy of the document menu.
INSTANTIATE_TEST_SUITE_P(Window, MenuPerSelection,
    ::testing::Values(MenuCase { "nothingGetsADocumentMenuCopy", {}, "documentContextMenu", false },
        MenuCase { "oneEvent", { eventItem("P1") }, "eventContextMenu", true },
        MenuCase {
            "threeEvents", { eventItem("P1"), eventItem("E2"), eventItem("E3") }, "eventContextMenu", true },
        MenuCase { "twoSections", { sectionItem("S1"), sectionItem("S2") }, "sectionContextMenu", true },
        MenuCase { "eventAndSectionGetNone", { eventItem("P1"), sectionItem("S1") }, "", false }),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// Both copies stay alive until they have been compared. If the first were deleted before the
// second was made, the new menu could land at the same address and look like the old one.
TEST_F(ContextMenus, DocumentMenuIsAFreshCopyEachTime)
{
    QMenu* first = manager().menuForSelection(ec(), { 1, 1 });
    QMenu* second = manager().menuForSelection(ec(), { 1, 1 });
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    delete first;
    delete second;
}

// Follows the point through the life of a menu: set by the click, readable while the menu is open,
// still there directly after hiding, and gone after one pass of the event loop.
TEST_F(ContextMenus, InvocationPointLastsWhileTheMenuIsOpenAndOnePassAfter)
{
    const Point at { vc().timelineView()->visibleBodyRect().midX(), visibleMidY() };
    secondaryClickOnBody(at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), ContextMenuManager::documentMenuIdentifier);
    ASSERT_TRUE(manager().lastMenuInvocationPoint);
    EXPECT_NEAR(manager().lastMenuInvocationPoint->x, at.x, 1.0);
    EXPECT_NEAR(manager().lastMenuInvocationPoint->y, at.y, 1.0);
    // The host must report exactly the stored point, while the comparison with the clicked place
    // above has to allow for rounding to pixels.
    EXPECT_EQ(vc().host()->invocationLocationInDocument(), manager().lastMenuInvocationPoint);

    menu->hide();
    // A command chosen from the menu runs before the point goes.
    EXPECT_TRUE(manager().lastMenuInvocationPoint);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager().lastMenuInvocationPoint);
}

TEST_F(ContextMenus, OpeningTheMainMenuClearsThePointAtOnce)
{
    // Put in by hand, since this test is about the clearing and not about how the point is set.
    manager().lastMenuInvocationPoint = Point { 5, 5 };
    QMenu* fileMenu = window().menuBar()->actions().first()->menu();
    ASSERT_NE(fileMenu, nullptr);
    fileMenu->popup(window().mapToGlobal(QPoint(10, 10)));
    // Checked with the menu still open and without processing events: opening is what clears the
    // point here, not closing.
    EXPECT_FALSE(manager().lastMenuInvocationPoint);
    fileMenu->hide();
}

// A popup from outside the menu bar does not clear the point by opening. Its closing does, after
// the same event loop pass as for a context menu.
TEST_F(ContextMenus, OtherPopupsLeaveThePointUntilTheyClose)
{
    manager().lastMenuInvocationPoint = Point { 5, 5 };
    QMenu other;
    other.addAction(QStringLiteral("Item"));
    other.popup(window().mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(manager().lastMenuInvocationPoint);
    other.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager().lastMenuInvocationPoint);
}

// Records the primary presses and releases the body is offered.
class ClickRecorder : public QObject {
public:
    // In order of arrival, with positions in pixels of the watched widget.
    QList<std::pair<QEvent::Type, QPoint>> clicks;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            // The cast is valid because the type has just been checked: Qt delivers both kinds as
            // QMouseEvent.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                clicks.append({ event->type(), mouse->position().toPoint() });
        }
        // Returning false lets the event go on to the body, so that recording does not change what
        // the click does.
        return false;
    }
};

struct ForwardCase {
    friend void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    QList<Item> selection;
    // Whether the secondary click should also reach the body as a primary click.
    bool forwarded;
};

class ForwardedClick : public ContextMenus, public ::testing::WithParamInterface<ForwardCase> { };

// With none or one item selected, the body gets a primary press and release at the clicked place,
// so the menu can apply to what lies there. With two selected nothing is passed on, since a click
// could break up the selection the menu is meant for.
TEST_P(ForwardedClick, SelectsUnderThePointerOnlyWithFewerThanTwoItems)
{
    const ForwardCase& c = GetParam();
    select(c.selection);
    ClickRecorder recorder;
    body()->installEventFilter(&recorder);
    const Point at { vc().timelineView()->visibleBodyRect().midX(), visibleMidY() };
    secondaryClickOnBody(at);
    // Removed at once, so that nothing but the events of this one click is counted.
    body()->removeEventFilter(&recorder);
    if (!c.forwarded) {
        EXPECT_TRUE(recorder.clicks.isEmpty());
        return;
    }
    ASSERT_EQ(recorder.clicks.size(), 2);
    EXPECT_EQ(recorder.clicks[0].first, QEvent::MouseButtonPress);
    EXPECT_EQ(recorder.clicks[1].first, QEvent::MouseButtonRelease);
    // Uses the same mapping and rounding as secondaryClickOnBody, so the positions can be compared
    // exactly.
    const QPoint local = body()->boundsToWidget().map(at.toQPointF()).toPoint();
    EXPECT_EQ(recorder.clicks[0].second, local);
    EXPECT_EQ(recorder.clicks[1].second, local);
}

INSTANTIATE_TEST_SUITE_P(Window, ForwardedClick,
    ::testing::Values(ForwardCase { "nothingSelected", {}, true },
        ForwardCase { "oneSelected", { eventItem("E3") }, true },
        ForwardCase { "twoSelected", { eventItem("P1"), eventItem("E3") }, false }),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return std::string(info.param.name); });

// The panel has coordinates of its own, but the point is remembered in those of the content. A
// click 10 inside the panel's right edge therefore has to come out 10 to the left of where the
// content begins.
TEST_F(ContextMenus, LeftPanelPointStandsLeftOfTheContent)
{
    LeftPanelView* panel = vc().timelineView()->leftSectionHeadersView();
    const Point inPanel { panel->bounds().maxX() - 10, visibleMidY() };
    const QPoint local = panel->boundsToWidget().map(inPanel.toQPointF()).toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, panel->mapToGlobal(local));
    QCoreApplication::sendEvent(panel, &event);
    ASSERT_TRUE(manager().lastMenuInvocationPoint);
    EXPECT_NEAR(manager().lastMenuInvocationPoint->x, layout().contentRect().minX() - 10, 1.0);
}

TEST_F(ContextMenus, ChosenItemActsOnTheWindowItWasOpenedIn)
{
    // Two events: the secondary click is not forwarded as a click that could
    // change the selection.
    select({ eventItem("P1"), eventItem("E3") });
    secondaryClickOnBody({ vc().timelineView()->visibleBodyRect().midX(), visibleMidY() });
    // With only events selected the opened menu is the shared one, so it can be fetched by its
    // identifier.
    QMenu* menu = ContextMenuManager::menuWithIdentifier(ContextMenuManager::eventMenuIdentifier);
    ASSERT_NE(menu, nullptr);
    QAction* remove = nullptr;
    // The item is found by its visible text, so renaming it in the menu makes the ASSERT below
    // fail.
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Delete"))
            remove = action;
    }
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_FALSE(ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E3"))));
    EXPECT_FALSE(ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("P1"))));
    // A single undo brings both events back, so deleting several items is one undo step. It also
    // restores the document after the test.
    document->undoManager().undo();
    EXPECT_TRUE(ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E3"))));
    EXPECT_TRUE(ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("P1"))));
}

// Link popovers.

class LinkPopovers : public ContextMenus {
protected:
    // A link area of 40 by 12 starting at the middle of the visible body, made by hand so that no
    // title with a link has to be laid out there.
    static ActiveRegion linkRegion(const QString& url)
    {
        const Rect visible = vc().timelineView()->visibleBodyRect();
        return ActiveRegion { Rect(visible.midX(), visible.midY(), 40, 12),
            ActiveRegionAction::externalLink(QUrl(url)),
            OpaqueDocumentElementID(DocumentElementID<Event>(QStringLiteral("E3"))) };
    }
    // Looks among the top-level widgets, because a popover is a window of its own. Hidden ones are
    // passed over, so one that has closed but still exists does not count; the result is null if
    // none is showing.
    static Popover* linkPopover()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* popover = dynamic_cast<Popover*>(top);
                popover && popover->objectName() == QStringLiteral("linkPopover") && popover->isVisible())
                return popover;
        }
        return nullptr;
    }
};

TEST_F(LinkPopovers, ShowsAtTheLinkAndIsForgottenWhenItCloses)
{
    const ActiveRegion region = linkRegion(QStringLiteral("https://example.com/a"));
    vc().presentLinkPopover(region, nullptr);
    ASSERT_EQ(vc().poppedOverVCs.size(), 1);
    auto* content = qobject_cast<ActivatedHyperlinkVC*>(vc().poppedOverVCs.first().data());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->linkURL(), QUrl(QStringLiteral("https://example.com/a")));

    Popover* popover = linkPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->content(), content);
    // Just below the link's rectangle, over its horizontal middle.
    const QPoint linkBottom = globalAtBodyPoint({ region.frame.midX(), region.frame.maxY() });
    EXPECT_NEAR(popover->geometry().top(), linkBottom.y(), 2);
    EXPECT_NEAR(popover->geometry().center().x(), linkBottom.x(), 2);

    // A click elsewhere closes a transient popover.
    popover->hide();
    // Hiding the popover is enough to empty the list, with no event loop pass in between.
    EXPECT_TRUE(vc().poppedOverVCs.isEmpty());
}

// The second popover does not replace the first, so the list holds two, and a mail address is
// handled like a web link. Afterwards both the list and the screen are checked, as either could be
// cleared without the other.
TEST_F(LinkPopovers, DismissClosesEveryShownPopover)
{
    vc().presentLinkPopover(linkRegion(QStringLiteral("https://example.com/a")), nullptr);
    vc().presentLinkPopover(linkRegion(QStringLiteral("mailto:someone@example.com")), nullptr);
    ASSERT_EQ(vc().poppedOverVCs.size(), 2);
    vc().dismissPoppedOverVCs();
    EXPECT_TRUE(vc().poppedOverVCs.isEmpty());
    EXPECT_EQ(linkPopover(), nullptr);
}

// The closing notice is shared by popovers in general, so the listener has to ignore an object
// that is no popover as well as a popover it did not list.
TEST_F(LinkPopovers, OtherPopoversAndObjectsLeaveTheListAlone)
{
    vc().presentLinkPopover(linkRegion(QStringLiteral("https://example.com/a")), nullptr);
    ASSERT_EQ(vc().poppedOverVCs.size(), 1);
    QWidget notAPopover;
    // The std::any holds a QWidget pointer, so a listener that expects a Popover pointer in it
    // finds another type and must cope with that.
    NotificationCenter::defaultCenter().post(Popover::willCloseNotification, std::any(&notAPopover));
    State<bool> shown { true };
    Popover unrelated(&window(), shown.binding(), new QWidget);
    unrelated.hide();
    EXPECT_EQ(vc().poppedOverVCs.size(), 1);
    // Closes the popover still showing, so that it does not stay in the list for the next test.
    vc().dismissPoppedOverVCs();
}

} // namespace
