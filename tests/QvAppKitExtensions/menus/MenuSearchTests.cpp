/*
 * Checks searches through nested menus and the helpers that act on the item found. Most tests
 * share a small tree with one submenu, built so that different search orders reach different
 * items; which entries match is chosen per test. Helpers that show, hide, inject or copy are
 * called with a selector or a tag, and the tests then inspect the tree to see which item changed
 * and which stayed as they were. A separate table covers the check for key events without
 * modifiers.
 */
#include <QvAppKitExtensions/menus/MenuItems.h>
#include <QvAppKitExtensions/menus/MenuSearch.h>

#include <Platform/responders/MenuItemProperties.h>

#include "support/CaseNames.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// An empty action string becomes no action at all, so such an item cannot match a selector search.
QAction* item(const QString& title, const QString& action = {}, int tag = 0)
{
    QAction* made = makeMenuItem(title, action.isEmpty() ? std::nullopt : std::optional(action));
    MenuItemProperties::setTag(made, tag);
    return made;
}

// A menu whose items match in several places, so that each search order
// finds a different one:
//   "Top 1" (tag 7, action find:)
//   "Owner" (tag 7, action find:) with submenu
//       "Deep" (tag 7, action find:)
//   "Top 2" (tag 7, action find:)
struct ThreeDeep {
    // Owns the main menu; the other members are plain pointers that are valid only while it lives.
    std::unique_ptr<QMenu> menu;
    QAction* top1;
    QAction* owner;
    QAction* deep;
    QAction* top2;
};

// Deep and Top 2 match find: regardless of the flags, so a search for it has a result in the
// submenu and one at the top level. A Top 1 that does not match still has a selector, while such
// an Owner has none. The tags stay at the default 0.
ThreeDeep threeDeep(bool top1Matches, bool ownerMatches)
{
    ThreeDeep tree;
    tree.top1 = item(u"Top 1"_s, top1Matches ? u"find:"_s : u"other:"_s);
    tree.owner = item(u"Owner"_s, ownerMatches ? u"find:"_s : QString());
    tree.deep = item(u"Deep"_s, u"find:"_s);
    tree.top2 = item(u"Top 2"_s, u"find:"_s);
    tree.menu.reset(makeMenu(u"Main"_s, { tree.top1, tree.owner, tree.top2 }));
    // Comes after the main menu is built, because the submenu is created with that menu as its
    // last argument.
    tree.owner->setMenu(makeMenu(u"Sub"_s, { tree.deep }, tree.menu.get()));
    return tree;
}

struct OrderCase {
    std::string name;
    MenuSearchOrder order;
    bool top1Matches;
    bool ownerMatches;
    // Compared with the item's text, so it has to equal one of the titles set in threeDeep.
    std::string expected; // title of the found item
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SearchOrders : public ::testing::TestWithParam<OrderCase> { };

TEST_P(SearchOrders, FindTheFirstMatchInTheirOwnOrder)
{
    const OrderCase& c = GetParam();
    ThreeDeep tree = threeDeep(c.top1Matches, c.ownerMatches);
    const auto found = searchMenu(tree.menu.get(), c.order,
        [](const QAction* i) { return MenuItemProperties::selector(i) == u"find:"_s; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->item->text().toStdString(), c.expected);
    // The result also names the menu that directly holds the item: the submenu for Deep, the main
    // menu for the others.
    EXPECT_EQ(found->menu, found->item == tree.deep ? tree.owner->menu() : tree.menu.get());
}

// Preorder visits Top 1, Owner, Deep, Top 2. Level first visits Top 1, Owner, Top 2, Deep. Leaves
// only visits Top 1, Deep, Top 2. With neither flag set, preorder therefore stops at Deep and
// level first at Top 2, although the tree is the same.
INSTANTIATE_TEST_SUITE_P(Menus, SearchOrders,
    ::testing::Values(
        OrderCase { "preorder takes the first item", MenuSearchOrder::preorder, true, true, "Top 1" },
        OrderCase { "preorder descends before later items", MenuSearchOrder::preorder, false, false, "Deep" },
        OrderCase { "preorder tests a submenu owner", MenuSearchOrder::preorder, false, true, "Owner" },
        OrderCase { "level first prefers the top level", MenuSearchOrder::levelFirst, false, false, "Top 2" },
        OrderCase {
            "level first tests owners at their level", MenuSearchOrder::levelFirst, false, true, "Owner" },
        OrderCase { "leaves only skips owners", MenuSearchOrder::leavesOnly, false, true, "Deep" },
        OrderCase { "leaves only in order", MenuSearchOrder::leavesOnly, true, true, "Top 1" }),
    test::PrintedName {});

TEST(MenuSearch, NothingMatchesChangesNothing)
{
    ThreeDeep tree = threeDeep(true, true);
    EXPECT_FALSE(qv_setMenuItemVisible(tree.menu.get(), false, 99));
    // A failed injection leaves the item with the caller, so the test keeps it in a unique_ptr.
    const std::unique_ptr<QAction> stray(item(u"New"_s));
    EXPECT_FALSE(qv_injectMenuItem(tree.menu.get(), stray.get(), u"absent:"_s));
    EXPECT_FALSE(qv_keyEquivalent(tree.menu.get(), u"absent:"_s));
    EXPECT_EQ(copyItem(tree.menu.get(), u"absent:"_s), nullptr);
    // Counts the top level only: Top 1, Owner and Top 2. Deep belongs to the submenu.
    EXPECT_EQ(tree.menu->actions().size(), 3);
}

TEST(MenuSearch, TaggedItemInsideAnEarlierSubmenuWinsByTag)
{
    // Tag 7 on the item in the submenu and on a top-level item after the owner.
    auto* owner = item(u"Owner"_s);
    auto* deep = item(u"Deep"_s, {}, 7);
    auto* later = item(u"Later"_s, {}, 7);
    std::unique_ptr<QMenu> menu(makeMenu(u"Main"_s, { owner, later }));
    owner->setMenu(makeMenu(u"Sub"_s, { deep }, menu.get()));
    // Hidden beforehand to show two things: the search still finds hidden items, and attaching a
    // submenu makes its item visible again.
    deep->setVisible(false);

    // Parented to the main menu because QAction::setMenu does not take ownership.
    auto* submenu = new QMenu(menu.get());
    EXPECT_TRUE(qv_setSubmenu(menu.get(), submenu, 7));
    EXPECT_EQ(deep->menu(), submenu);
    EXPECT_TRUE(deep->isVisible());
    EXPECT_EQ(later->menu(), nullptr);

    // The same first match is hidden again, and the later item with tag 7 stays visible, so one
    // call changes one item.
    EXPECT_TRUE(qv_hideMenuItem(menu.get(), 7));
    EXPECT_FALSE(deep->isVisible());
    EXPECT_TRUE(later->isVisible());
}

TEST(MenuSearch, HiddenAndDisabledTogether)
{
    ThreeDeep tree = threeDeep(true, false);
    EXPECT_TRUE(qv_setMenuItemHiddenAndDisabled(tree.menu.get(), true, u"find:"_s));
    EXPECT_FALSE(tree.top1->isVisible());
    EXPECT_FALSE(tree.top1->isEnabled());
    // The item is hidden and disabled at this point. The second call can restore it only because
    // the search ignores both states.
    EXPECT_TRUE(qv_setMenuItemHiddenAndDisabled(tree.menu.get(), false, u"find:"_s));
    EXPECT_TRUE(tree.top1->isVisible());
    EXPECT_TRUE(tree.top1->isEnabled());
}

TEST(MenuSearch, InjectGoesJustBeforeTheTopLevelMatch)
{
    ThreeDeep tree = threeDeep(false, false);
    QAction* injected = item(u"New"_s);
    // Deep also matches and comes earlier in preorder, but injection looks at the top level alone.
    // The new item therefore lands third, ahead of Top 2.
    ASSERT_TRUE(qv_injectMenuItem(tree.menu.get(), injected, u"find:"_s));
    EXPECT_EQ(tree.menu->actions(), (QList<QAction*> { tree.top1, tree.owner, injected, tree.top2 }));
    EXPECT_EQ(tree.owner->menu()->actions(), QList<QAction*> { tree.deep });
}

TEST(MenuSearch, KeyEquivalentStopsAtTheFirstMatch)
{
    ThreeDeep tree = threeDeep(false, false);
    tree.deep->setShortcut(QKeySequence(u"Ctrl+F"_s));
    // Level first finds "Top 2", which has none: the deeper one is not consulted.
    EXPECT_EQ(qv_keyEquivalent(tree.menu.get(), u"find:"_s), std::nullopt);
    // Once the item found has a shortcut of its own, that one is returned, and the shortcut on
    // Deep still plays no part.
    tree.top2->setShortcut(QKeySequence(u"Ctrl+Shift+G"_s));
    EXPECT_EQ(qv_keyEquivalent(tree.menu.get(), u"find:"_s), QKeySequence(u"Ctrl+Shift+G"_s));
}

TEST(MenuSearch, CopyNeverCopiesASubmenuOwner)
{
    // Owner matches and comes before Deep, so copying it would be the result if submenu owners
    // were not skipped.
    ThreeDeep tree = threeDeep(false, true);
    // The shortcut and the tag are set so that their absence from the copy proves something; title
    // and selector are carried over.
    tree.deep->setShortcut(QKeySequence(u"Ctrl+F"_s));
    MenuItemProperties::setTag(tree.deep, 12);
    // The caller owns the copy.
    std::unique_ptr<QAction> copy(copyItem(tree.menu.get(), u"find:"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), u"Deep"_s);
    EXPECT_EQ(MenuItemProperties::selector(copy.get()), u"find:"_s);
    EXPECT_TRUE(copy->shortcut().isEmpty());
    EXPECT_EQ(MenuItemProperties::tag(copy.get()), 0);
}

TEST(MenuItems, IconlessItemShowsNoIcon)
{
    // A plain QAction follows the application-wide icon setting, whereas this one turns its icon
    // off for itself.
    IconlessMenuItem item(u"Plain"_s);
    EXPECT_FALSE(item.isIconVisibleInMenu());
}

struct KeyCase {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool unmodified;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoModifiers : public ::testing::TestWithParam<KeyCase> { };

TEST_P(NoModifiers, DerivedFromModifiersAndKey)
{
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(qv_noModifiersPressed(event), c.unmodified);
}

// The modifier flags alone do not decide. Caps lock, an arrow and a function key arrive with no
// flag set and still count as modified, so the key code is looked at too. A keypad digit is ruled
// out while carrying just the keypad flag.
INSTANTIATE_TEST_SUITE_P(Keys, NoModifiers,
    ::testing::Values(KeyCase { "plain letter", Qt::Key_A, Qt::NoModifier, true },
        KeyCase { "shift", Qt::Key_A, Qt::ShiftModifier, false },
        KeyCase { "control", Qt::Key_A, Qt::ControlModifier, false },
        KeyCase { "option", Qt::Key_A, Qt::AltModifier, false },
        KeyCase { "command", Qt::Key_A, Qt::MetaModifier, false },
        KeyCase { "caps lock key", Qt::Key_CapsLock, Qt::NoModifier, false },
        KeyCase { "arrow", Qt::Key_Left, Qt::NoModifier, false },
        KeyCase { "function key", Qt::Key_F5, Qt::NoModifier, false },
        KeyCase { "keypad digit", Qt::Key_5, Qt::KeypadModifier, false }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
