/*
 * Runs the section manager sheet on a small document and checks its buttons, adding, naming,
 * display states and closing. Some tests call the sheet's methods directly, while others send real
 * mouse and key input, which needs the window shown first. No test refreshes the outline by hand:
 * the sheet must follow the document after an edit, and results are read from the document, the
 * outline or both. A common interface lets one typing test cover the custom property sheet as
 * well.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkApp/window/SectionManagementVC.h>
#include <VellumarkApp/window/SectionTreeModel.h>
#include <VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h>

#include <VellumarkCore/editing/EditingContext.h>

#include <support/EventLoop.h>
#include <support/QStringPrinting.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// P holds P1 (with E1) and P2; Q is a leaf.
std::shared_ptr<EditingContext> sample()
{
    // Ids and titles have the same text, so rows can be looked up by id and compared by title.
    return contextWith({ Element { section("P", 0) }, Element { section("P1", 1, sectionID("P")) },
        Element { pointEvent("E1", 1, 2, RichText::fromString(u"E1"_s), sectionID("P1")) },
        Element { section("P2", 2, sectionID("P")) }, Element { section("Q", 3) } });
}

// Keeps a context, the sheet on it and a record of the sections it was told to go to. The sheet's
// callback captures this object, so a Sheet must stay where it was built.
struct Sheet {
    explicit Sheet(std::shared_ptr<EditingContext> context)
        : ec(std::move(context))
        , vc(ec, [this](const DocumentElementID<Section>& id) { wentTo.append(id.rawValue()); })
    {
        // Expanding the rows at the start gives the subsections a visible place, which the tests
        // that measure or press rows need.
        vc.outlineView()->expandAll();
    }
    // The index is looked up anew on each call, because a model index may no longer be valid once
    // rows have been added or moved.
    QModelIndex row(const char* id) const { return vc.model()->indexOf(vc.tree().node(sectionID(id)).get()); }
    void select(const QList<const char*>& ids)
    {
        // The old selection is cleared first, then the rows are added one by one. The Rows flag
        // covers the full width; without it selectedRows() would not count them.
        QItemSelectionModel* selection = vc.outlineView()->selectionModel();
        selection->clear();
        for (const char* id : ids)
            selection->select(row(id), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The top-level sections and their children, "P>P1" for a child.
    QStringList tree() const
    {
        QStringList rows;
        // This reads the document and not the outline, so it shows what was stored. A top-level
        // section comes out as ">P". The parent of a subsection must exist, since its title is
        // read straight from the lookup.
        for (const Section& s : ec->doc().sections().inOrder()) {
            const QString parent
                = s.parentID ? ec->doc().sections().lookup(*s.parentID)->title.string() : QString();
            rows.append(parent + u'>' + s.title.string());
        }
        return rows;
    }
    // Five digits, one per control in the order listed, so a single comparison covers the whole
    // row of buttons.
    QString buttons() const
    {
        QString text;
        for (QWidget* button : QList<QWidget*> {
                 vc.gotoButton(), vc.addButton(), vc.addWithinButton(), vc.removeButton(), vc.stylePicker() })
            text += button->isEnabled() ? u'1' : u'0';
        return text;
    }

    // The order of these members matters: the sheet is built last from the context, and its
    // callback writes to the list, so both must exist before it and outlive it.
    std::shared_ptr<EditingContext> ec;
    QStringList wentTo;
    SectionManagementVC vc;
};

struct ButtonCase {
    const char* name;
    bool withSections;
    bool editing;
    QList<const char*> selected;
    // Go to, add, add within, remove, header pop-up: 1 enabled, 0 not.
    QString expected;
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class SheetButtons : public ::testing::TestWithParam<ButtonCase> { };

TEST_P(SheetButtons, FollowTheSelectionAndTheEditingState)
{
    Sheet sheet(GetParam().withSections ? sample() : contextWith({}));
    // Editing and selection change after the sheet is built, so the buttons have to react to both
    // and not just start out right.
    sheet.ec->setIsEditing(GetParam().editing);
    sheet.select(GetParam().selected);
    EXPECT_EQ(sheet.buttons(), GetParam().expected);
}

// Go to and add within need a single selected row, so both go off for P and Q together. Add within
// is also off for Q, which has no subsections. A read-only document leaves only Go to, and one
// without sections still allows adding and the header choice.
INSTANTIATE_TEST_SUITE_P(Table, SheetButtons,
    ::testing::Values(ButtonCase { "no_sections", false, true, {}, u"01001"_s },
        ButtonCase { "leaf", true, true, { "Q" }, u"11011"_s },
        ButtonCase { "parent", true, true, { "P" }, u"11111"_s },
        ButtonCase { "two_rows", true, true, { "P", "Q" }, u"01011"_s },
        ButtonCase { "read_only", true, false, { "P" }, u"10000"_s }),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(SheetAdding, WithoutSectionsAddsAtTheTopLevelAndTheInfoTextSaysHow)
{
    Sheet sheet(contextWith({}));
    EXPECT_TRUE(
        sheet.vc.infoText().startsWith(u"There are no sections in this document yet. Use New Section on the "
                                       u"Section menu"_s));
    // The tag picks the action as a press of the matching button would, and with nothing selected
    // the new section goes to the top level.
    sheet.vc.addRemovePressed(SectionManagementVC::buttonTagForAdd);
    EXPECT_EQ(sheet.tree(), QStringList { u">New Section"_s });
    EXPECT_EQ(sheet.vc.model()->rowCount(), 1);
    EXPECT_TRUE(sheet.vc.infoText().startsWith(u"Rearrange sections by dragging"_s));
}

TEST(SheetAdding, AfterTheSelectedSectionOrFirstWithinIt)
{
    Sheet sheet(sample());
    sheet.select({ "P1" });
    sheet.vc.addRemovePressed(SectionManagementVC::buttonTagForAdd);
    // The selection is set again because adding selects the new row. With P selected, the second
    // section becomes its first child, and it is called "New Section 2" as the plain name is
    // already taken.
    sheet.select({ "P" });
    sheet.vc.addRemovePressed(SectionManagementVC::buttonTagForAddWithin);
    EXPECT_EQ(sheet.tree(),
        (QStringList { u">P"_s, u"P>New Section 2"_s, u"P>P1"_s, u"P>New Section"_s, u"P>P2"_s, u">Q"_s }));
    // The outline followed without a reset: P stayed expanded.
    EXPECT_TRUE(sheet.vc.outlineView()->isExpanded(sheet.row("P")));
    EXPECT_EQ(sheet.vc.model()->rowCount(sheet.row("P")), 4);
}

// A sheet whose "+" adds a named row: the section manager or the custom
// property sheet, shown and active.
struct NamingSheet {
    // The sheets are held and deleted through this base type, so the destructor must be virtual.
    virtual ~NamingSheet() = default;
    virtual QWidget& window() = 0;
    virtual QAbstractItemView& list() = 0;
    virtual QAbstractButton& plus() = 0;
    // The row "+" added.
    virtual QModelIndex added() = 0;
    // The names the sheet holds, in order.
    virtual QStringList names() = 0;
};

struct SectionManagerSheet final : NamingSheet {
    SectionManagerSheet(SectionManagementVC::ButtonTag button, const char* selected)
        : button(button)
    {
        sheet.ec->setIsEditing(true);
        // Sheet expands its rows when built; closing them again means that a section added within
        // P would stay out of sight unless the sheet opens P.
        sheet.vc.outlineView()->collapseAll();
        sheet.select(selected ? QList<const char*> { selected } : QList<const char*> {});
    }
    QWidget& window() override { return sheet.vc; }
    QAbstractItemView& list() override { return *sheet.vc.outlineView(); }
    QAbstractButton& plus() override
    {
        return button == SectionManagementVC::buttonTagForAdd ? *sheet.vc.addButton()
                                                              : *sheet.vc.addWithinButton();
    }
    QModelIndex added() override
    {
        // The new section is known only by its default title, so this finds it just until it is
        // renamed. The typing test therefore asks for it before any key is sent.
        for (const Section& section : sheet.ec->doc().sections())
            if (section.title.string().startsWith(u"New Section"_s))
                return sheet.vc.model()->indexOf(sheet.vc.tree().node(section.id).get());
        return {};
    }
    QStringList names() override { return sheet.tree(); }

    Sheet sheet { sample() };
    SectionManagementVC::ButtonTag button;
};

// The schema sheet on a document with one property, Price. Its change callback does nothing,
// because the test reads the names from the sheet's own list.
struct CustomPropertiesSheet final : NamingSheet {
    CustomPropertiesSheet()
        : ec(contextWith({ Element { CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P1"_s), 0, u"Price"_s, CustomPropertyType::string() } } }))
        , view(ec, [](const std::optional<CustomPropertySchemaChange>&) {})
    {
    }
    QWidget& window() override { return view; }
    QAbstractItemView& list() override { return *view.list(); }
    QAbstractButton& plus() override { return *view.addButton(); }
    QModelIndex added() override
    {
        // A new property goes to the end, so the last row is the added one.
        const QAbstractItemModel& model = *view.list()->model();
        return model.index(model.rowCount() - 1, 0);
    }
    QStringList names() override
    {
        QStringList list;
        // These are the definitions the sheet is working on, not those stored in the document.
        for (const CustomPropertyDef& definition : view.shadow())
            list.append(definition.name);
        return list;
    }

    // The view is built from the context, so the context has to be declared first.
    std::shared_ptr<EditingContext> ec;
    CustomPropertiesSchemaView view;
};

struct NamingCase {
    const char* name;
    // A factory is stored instead of a sheet, because widgets can't be created before the
    // application object exists and the table may be set up earlier than that.
    std::function<std::unique_ptr<NamingSheet>()> open;
    QStringList expected;
};

class SheetAddingNames : public ::testing::TestWithParam<NamingCase> { };

// The new row is selected with its name open: typing names it, and a first
// letter that starts another row's name does not jump there.
TEST_P(SheetAddingNames, TheNewRowIsSelectedAndTypingNamesIt)
{
    const std::unique_ptr<NamingSheet> sheet = GetParam().open();
    sheet->window().show();
    sheet->window().activateWindow();
    // Keyboard focus needs an active window; without this wait the focus widget below could still
    // be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet->window()));
    QAbstractItemView& list = sheet->list();
    // A real click is sent, so the test covers the button's own connection and the editor it
    // opens.
    QTest::mouseClick(&sheet->plus(), Qt::LeftButton);

    // Taken before typing and compared again at the end. The rename must leave the row in its
    // place for this index to still match.
    const QModelIndex row = sheet->added();
    ASSERT_TRUE(row.isValid());
    const QModelIndexList selected = list.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), row);
    EXPECT_TRUE(list.visualRect(row).isValid()) << "the new row is shown";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    // The open editor is a child of the viewport. If the list itself had the focus, the letters
    // would start its keyboard search.
    EXPECT_TRUE(list.viewport()->isAncestorOf(focus)) << "the keys go to the name's editor";

    // "Quarry" begins like the section Q, so a keyboard search would jump to that row. The typed
    // text also has to replace the default name: the expected title is "Quarry" alone.
    QTest::keyClicks(focus, u"Quarry"_s);
    QTest::keyClick(focus, Qt::Key_Return);
    // The editor hands its text over at the next turn of the event loop.
    processEventsUntil([&] { return sheet->names() == GetParam().expected; });
    // The wait above may run out, so the names are compared once more to print both lists on
    // failure.
    EXPECT_EQ(sheet->names(), GetParam().expected);
    EXPECT_EQ(list.selectionModel()->selectedRows(), QModelIndexList { row });
}

// The first two cases expect the same result by different routes: after Q is already the end, and
// no selection means the end. The third puts the row first within P, ahead of P1.
INSTANTIATE_TEST_SUITE_P(Table, SheetAddingNames,
    ::testing::Values(
        NamingCase { "after_the_selected_row",
            [] { return std::make_unique<SectionManagerSheet>(SectionManagementVC::buttonTagForAdd, "Q"); },
            { u">P"_s, u"P>P1"_s, u"P>P2"_s, u">Q"_s, u">Quarry"_s } },
        NamingCase { "at_the_end_without_selection",
            [] {
                return std::make_unique<SectionManagerSheet>(SectionManagementVC::buttonTagForAdd, nullptr);
            },
            { u">P"_s, u"P>P1"_s, u"P>P2"_s, u">Q"_s, u">Quarry"_s } },
        NamingCase { "within_a_collapsed_section",
            [] {
                return std::make_unique<SectionManagerSheet>(SectionManagementVC::buttonTagForAddWithin, "P");
            },
            { u">P"_s, u"P>Quarry"_s, u"P>P1"_s, u"P>P2"_s, u">Q"_s } },
        NamingCase { "custom_property_after_the_others",
            [] { return std::make_unique<CustomPropertiesSheet>(); }, { u"Price"_s, u"Quarry"_s } }),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

// The header placement pop-up opens as a menu: its entries are as tall as a
// menu's items, and the open list is wide enough for each of them.
TEST(SheetHeaderPlacement, ThePopUpOpensAsAMenu)
{
    Sheet sheet(sample());
    sheet.vc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.vc));
    QComboBox* picker = sheet.vc.stylePicker();
    ASSERT_EQ(picker->count(), 2);
    // This menu is never shown. It serves as a ruler, with the picker's font so that the heights
    // can be compared.
    QMenu menu;
    menu.setFont(picker->font());
    QStyleOptionViewItem option;
    // The delegate is asked with the font, style and icon size of the real list, since its size
    // hint depends on them.
    option.initFrom(picker->view());
    option.decorationSize = picker->iconSize();
    picker->showPopup();
    // The width is measured on the open list, so the loop has to wait until it is visible.
    ASSERT_TRUE(processEventsUntil([&] { return picker->view()->isVisible(); }));
    for (int row = 0; row < picker->count(); ++row) {
        SCOPED_TRACE(picker->itemText(row).toStdString());
        const QSize hint = picker->itemDelegate()->sizeHint(option, picker->model()->index(row, 0));
        QAction* item = menu.addAction(picker->itemText(row));
        EXPECT_EQ(hint.height(), menu.actionGeometry(item).height());
        EXPECT_GE(picker->view()->viewport()->width(), hint.width());
    }
    picker->hidePopup();
}

TEST(SheetDisplay, ASelectedRowSetsTheWholeSelectionAnUnselectedRowOnlyItselfAndSelectsIt)
{
    Sheet sheet(sample());
    QStringList intents;
    // One entry is logged per document change, so a single intent after two sections changed
    // proves that they were changed in one edit. The subscription is held until the test ends.
    const Subscription log = sheet.ec->doc().changeRouter()->publisher<DocumentChange>().subscribe(
        [&](const DocumentChange& change) { intents.append(change.origin.intent); });
    const auto state
        = [&](const char* id) { return sheet.ec->doc().sections().lookup(sectionID(id))->state; };

    sheet.select({ "P1", "Q" });
    // Q is part of the selection, so P1 is collapsed along with it.
    sheet.vc.changeState(sheet.vc.tree().node(sectionID("Q")), Section::State::collapsed);
    EXPECT_EQ(state("P1"), Section::State::collapsed);
    EXPECT_EQ(state("Q"), Section::State::collapsed);
    EXPECT_EQ(intents, QStringList { u"Change Section Display"_s });

    // P2 lies outside the selection, so P1 keeps its state and the selection moves to P2 alone.
    sheet.vc.changeState(sheet.vc.tree().node(sectionID("P2")), Section::State::hidden);
    EXPECT_EQ(state("P2"), Section::State::hidden);
    EXPECT_EQ(state("P1"), Section::State::collapsed);
    EXPECT_EQ(sheet.vc.outlineView()->selectionModel()->selectedRows(), QModelIndexList { sheet.row("P2") });
    // A hidden section is no place to go to.
    EXPECT_FALSE(sheet.vc.gotoButton()->isEnabled());
}

// A press on a row's Display pop-up opens its choices as a menu; the menu
// that comes back, or none.
QMenu* pressPopUp(Sheet& sheet, const char* id)
{
    QTreeView* outline = sheet.vc.outlineView();
    // Menus from earlier presses can still be children of the outline. They are deleted at once,
    // so the search at the end can't return an old one.
    qDeleteAll(outline->findChildren<QMenu*>(u"sectionStateMenu"_s));
    const QModelIndex cell = sheet.row(id).siblingAtColumn(SectionTreeModel::stateColumn);
    // The row is brought into view first, because the press has to land inside the viewport.
    outline->scrollTo(cell);
    const QRect rect = outline->visualRect(cell);
    // A press without a release is enough to open the choices. The point lies 12 pixels in from
    // the cell's left edge, on its middle line.
    QTest::mousePress(outline->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 12, rect.center().y()));
    return outline->findChild<QMenu*>(u"sectionStateMenu"_s);
}

QStringList checkedChoices(const QMenu& menu)
{
    // All checked entries are gathered, so comparing with a one-item list also shows that no
    // second choice is ticked.
    QStringList checked;
    for (const QAction* action : menu.actions())
        if (action->isChecked())
            checked.append(action->text());
    return checked;
}

TEST(SheetDisplay, APopUpOpensItsChoicesAsAMenuAndIsOffWhileTheDocumentCannotBeEdited)
{
    Sheet sheet(sample());
    sheet.vc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.vc));
    QMenu* menu = pressPopUp(sheet, "Q");
    ASSERT_TRUE(menu);
    EXPECT_EQ(checkedChoices(*menu), QStringList { u"Normal"_s });
    ASSERT_EQ(menu->actions().size(), 3);
    // The third choice is Hidden, as the stored state and the tick in the next menu confirm.
    menu->actions().at(2)->trigger();
    menu->close();
    EXPECT_EQ(sheet.ec->doc().sections().lookup(sectionID("Q"))->state, Section::State::hidden);

    QMenu* again = pressPopUp(sheet, "Q");
    ASSERT_TRUE(again);
    EXPECT_EQ(checkedChoices(*again), QStringList { u"Hidden"_s });
    again->close();

    sheet.ec->setIsEditing(false);
    EXPECT_EQ(pressPopUp(sheet, "Q"), nullptr);
    // Calling the method directly must be refused as well, not just the menu: Q keeps the hidden
    // state it was given above.
    sheet.vc.changeState(sheet.vc.tree().node(sectionID("Q")), Section::State::normal);
    EXPECT_EQ(sheet.ec->doc().sections().lookup(sectionID("Q"))->state, Section::State::hidden);
}

// Every shown row has one height and the pop-ups are drawn in their rows,
// whatever the display states, nesting and expansion.
TEST(SheetDisplay, RowsKeepOneHeightThroughDisplayChangesAndExpansion)
{
    Sheet sheet(sample());
    sheet.vc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.vc));
    QTreeView* outline = sheet.vc.outlineView();
    // A set holds equal heights once, so one entry means that the rows agree. Rows inside a
    // collapsed parent have no valid rectangle and are left out.
    const auto heights = [&] {
        QSet<int> seen;
        for (const char* id : { "P", "P1", "P2", "Q" })
            if (const QModelIndex row = sheet.row(id); outline->visualRect(row).isValid())
                seen.insert(outline->visualRect(row).height());
        return seen;
    };
    ASSERT_EQ(heights().size(), 1);
    sheet.vc.changeState(sheet.vc.tree().node(sectionID("P1")), Section::State::collapsed);
    sheet.vc.changeState(sheet.vc.tree().node(sectionID("Q")), Section::State::hidden);
    EXPECT_EQ(heights().size(), 1);
    // Closing and reopening P makes the view lay out its subsections again after their states have
    // changed.
    outline->collapse(sheet.row("P"));
    outline->expand(sheet.row("P"));
    EXPECT_EQ(heights().size(), 1);
    // No combo box may exist inside the outline: the pop-ups are painted by the rows, so they
    // can't stretch them.
    EXPECT_TRUE(outline->findChildren<QComboBox*>().isEmpty());
}

TEST(SheetTitles, AnEmptyTitleIsStoredEmptyAndShownAsNoTitle)
{
    Sheet sheet(sample());
    // The first title goes in through the model, as an inline editor would send it, and the second
    // through the sheet's own method. The line break in "New\nname" becomes a space, so the title
    // stays on one line.
    sheet.vc.model()->setData(sheet.row("Q"), QString(), Qt::EditRole);
    EXPECT_TRUE(sheet.ec->doc().sections().lookup(sectionID("Q"))->title.string().isEmpty());
    EXPECT_EQ(sheet.row("Q").data().toString(), u"(no title)"_s);
    sheet.vc.titleEdited(sheet.vc.tree().node(sectionID("Q")), u"New\nname"_s);
    EXPECT_EQ(sheet.row("Q").data().toString(), u"New name"_s);
}

TEST(SheetClosing, GoToSectionRevealsItAndEscapeChangesNothing)
{
    Sheet sheet(sample());
    sheet.vc.show();
    sheet.select({ "P1" });
    // Going to a section both reports its id through the callback and closes the sheet.
    sheet.vc.gotoSection();
    EXPECT_EQ(sheet.wentTo, QStringList { u"P1"_s });
    EXPECT_FALSE(sheet.vc.isVisible());

    // A second sheet is needed because the first has closed. Its order is noted before the key
    // press, so any change made on closing would show.
    Sheet other(sample());
    other.vc.show();
    const QStringList before = other.tree();
    QTest::keyClick(&other.vc, Qt::Key_Escape);
    EXPECT_FALSE(other.vc.isVisible());
    EXPECT_EQ(other.tree(), before);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
