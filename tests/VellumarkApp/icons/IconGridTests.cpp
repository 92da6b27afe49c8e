/*
 * Drives the icon grid, as library and as picker, and the icon picker around it with real clicks,
 * keys and drops, and checks what reaches the model, the undo manager and the delegate. Tests fill
 * the collection first, then let showGrid build a fresh model and a shown grid over it, and call
 * settled before they click or name a cell, because sections reach the grid through the event
 * loop. Cells are named by section and item: with no set left out, section 0 is the built-in set,
 * 1 the user's, and installed packs follow. Where empty sets are left out these numbers shift, so
 * those tests look the section up.
 */
#include <VellumarkApp/icons/IconSearchField.h>
#include <VellumarkApp/icons/PointShapeItemVC.h>
#include <VellumarkApp/icons/PointShapesVC.h>
#include <VellumarkApp/pickers/IconPickingVC.h>

#include <Platform/undo/UndoManager.h>
#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

#include "IconWindowTestSupport.h"

#include <QCompleter>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

namespace vellumark {

// GoogleTest finds PrintTo by the namespace of the argument's type, so this stands in vellumark
// beside IndexPath and not in the inner scope below. It is inline because that namespace is shared
// with other source files.
inline void PrintTo(const IndexPath& path, std::ostream* out)
{
    *out << "[" << path.section << ", " << path.item << "]";
}

namespace VELLUMARK_FILE_SCOPE {

using test::IconWindowTest;

// Keeps each id in the order it came, so a test can tell one pick from two as well as see which
// icon was picked.
struct PickProbe final : PointShapePickingDelegate {
    QList<PointIconID> picked;
    void pickShape(const PointIconID& id) override { picked.append(id); }
};

// Titles count from 1 while items count from 0: the icon at item 75 is "Dot 76".
QStringList numberedTitles(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles.append(QStringLiteral("Dot %1").arg(i));
    return titles;
}

// Item rectangles are in content coordinates and mouse events in viewport ones, so the scroll
// offset is taken off: a cell centred at y 500 with the bar at 300 is clicked at y 200. The result
// lies outside the viewport when the cell is scrolled away; nothing here scrolls to it.
QPoint centreOf(const PointShapeCollectionView& view, const IndexPath& path)
{
    return view.itemRect(path).center().toPoint() - QPoint(0, view.verticalScrollBar()->value());
}

class IconGrid : public IconWindowTest {
protected:
    // A grid shown in a window of its own, following its model.
    std::unique_ptr<PointShapesVC> showGrid(PointShapesMode mode, bool omitEmpty = false)
    {
        // Each call replaces the fixture's model, so after a second grid is shown the field means
        // the second grid's model. With omitEmpty, sets that have no icons to show get no section,
        // which moves the numbers of those after them.
        model = IconCollectionViewModel::make(collection, nullptr, omitEmpty);
        auto grid = std::make_unique<PointShapesVC>(mode, model);
        grid->undoManager = &undoManager;
        // Takes the larger of hint and 420 by 400 in each direction, so the window is never
        // smaller than the grid asks for.
        grid->resize(grid->minimumSizeHint().expandedTo(QSize(420, 400)));
        grid->show();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns the grid.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
        return grid;
    }

    // Runs the loop until the grid shows the model's sets, and they the collection's.
    bool settled(const PointShapesVC& grid)
    {
        // Asks the grid for its own model, so it also works for a grid shown before the latest
        // one. It compares set ids and icon counts, not titles: a rename changes neither, and a
        // test that renames must wait for the new title itself.
        return test::processEventsUntil([&] {
            if (!modelCaughtUp(*grid.viewModel()))
                return false;
            const QList<IconSet> sets = grid.viewModel()->presentedIconSets();
            const auto& sections = grid.collectionView()->sections();
            if (sections.size() != sets.size())
                return false;
            // The sizes were found equal just above, so one index serves both lists.
            for (qsizetype i = 0; i < sets.size(); ++i) {
                if (sections.at(i).id != sets.at(i).id || sections.at(i).icons.size() != sets.at(i).count())
                    return false;
            }
            return true;
        });
    }

    std::shared_ptr<IconCollectionViewModel> model;
    // Grids hold a plain pointer to this. They are locals of the test bodies and so are gone
    // before the fixture's members are destroyed.
    UndoManager undoManager;
};

TEST_F(IconGrid, ShowsTheEmptyLabelOnlyWhileNoSetIsPresented)
{
    // Leaving out empty sets is what lets the filter below empty the grid: once nothing matches,
    // every set is empty and no section is left.
    const auto picker = showGrid(PointShapesMode::shapePicking, true);
    ASSERT_TRUE(settled(*picker));
    EXPECT_FALSE(picker->emptyLabel()->isVisible());
    model->setFilterString(QStringLiteral("no such icon anywhere"));
    ASSERT_TRUE(test::processEventsUntil([&] { return picker->emptyLabel()->isVisible(); }));
    EXPECT_EQ(picker->emptyLabel()->text(), QStringLiteral("No Matching Icons"));
    EXPECT_TRUE(picker->collectionView()->sections().isEmpty());

    // One set, even without icons, hides the label.
    const auto library = showGrid(PointShapesMode::libraryManagement);
    // By now model is the library's, so the picker keeps its filter. This library does not omit
    // empty sets, so the user's set stays as one section with no icons.
    model->setFocusedIconSet(QStringLiteral("<user>"));
    ASSERT_TRUE(settled(*library));
    EXPECT_FALSE(library->emptyLabel()->isVisible());
    ASSERT_EQ(library->collectionView()->sections().size(), 1);
    EXPECT_TRUE(library->collectionView()->sections().first().icons.isEmpty());
}

TEST_F(IconGrid, KeepsItsViewportAtLeastAsLargeAsTheModesMinimumGrid)
{
    struct Case {
        PointShapesMode mode;
        int columns;
        int rows;
    };
    // The picker needs 7 item widths plus 2 * 6 + 12 = 24 pixels across; the library needs 12 item
    // heights plus 2 * 11 + 12 = 34 pixels down.
    for (const Case& c : { Case { PointShapesMode::libraryManagement, 4, 12 },
             Case { PointShapesMode::shapePicking, 7, 7 } }) {
        const auto grid = showGrid(c.mode);
        const PointShapeCollectionView& view = *grid->collectionView();
        const QSize item = view.itemSize();
        EXPECT_GE(view.viewport()->width(), item.width() * c.columns + 2 * (c.columns - 1) + 12);
        EXPECT_GE(view.viewport()->height(), item.height() * c.rows + 2 * (c.rows - 1) + 12);
        // At least, not exactly: the window may be wider than the minimum and then fit more
        // columns.
        EXPECT_GE(view.columnCount(), c.columns);
    }
    // Library items: the width of a long title, rounded up, plus 54.
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    // The width is rounded up before 54 is added: a title 130.2 wide gives 131 + 54 = 185.
    EXPECT_EQ(grid->collectionView()->itemSize().width(),
        int(std::ceil(QFontMetricsF(grid->collectionView()->font()).horizontalAdvance(
            QStringLiteral("Long Point Event Title"))))
            + 54);
}

TEST_F(IconGrid, PickerClickPicksOnceAndLeavesTheModelSelectionAlone)
{
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star"), QStringLiteral("Moon") });
    const auto grid = showGrid(PointShapesMode::shapePicking, true);
    PickProbe probe;
    grid->pickingDelegate = &probe;
    ASSERT_TRUE(settled(*grid));
    const PointShapeCollectionView& view = *grid->collectionView();
    // The user's set is empty and left out here, so the pack is not at section 2. It is taken as
    // the last section, and its title is checked before any click relies on that.
    const qsizetype stars = view.sections().size() - 1;
    ASSERT_EQ(view.sections().at(stars).title, QStringLiteral("Stars"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, { stars, 1 }));
    ASSERT_EQ(probe.picked.size(), 1);
    EXPECT_EQ(probe.picked.first(), view.sections().at(stars).icons.at(1).id);
    EXPECT_TRUE(model->selection().isEmpty());

    // A click that deselects hands the (empty) grid selection to the model.
    model->setSelection({ { stars, 1 } });
    // Control turns the selected cell off. The pick count has to stay at 1, since deselecting an
    // icon is not choosing it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(view, { stars, 1 }));
    EXPECT_EQ(probe.picked.size(), 1);
    EXPECT_TRUE(view.selection().isEmpty());
    EXPECT_TRUE(model->selection().isEmpty());
}

TEST_F(IconGrid, PickerHeadersArePinnedAboveTheirScrolledSection)
{
    // Sixty icons overflow the view once it is cut to its minimum height, so there is something to
    // scroll.
    installPack(QStringLiteral("test.many"), QStringLiteral("Many"),
        numberedTitles(60));
    const auto picker = showGrid(PointShapesMode::shapePicking, true);
    const auto library = showGrid(PointShapesMode::libraryManagement);
    EXPECT_EQ(library->collectionView()->headerHeight(), 0);
    ASSERT_TRUE(settled(*picker));
    PointShapeCollectionView& view = *picker->collectionView();
    ASSERT_GT(view.headerHeight(), 0);
    view.resize(view.width(), view.minimumHeight());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Scrolled by more than a header's height, a header that moved with the content would have
    // left the top, so the checks below can tell a pinned one.
    ASSERT_GT(view.verticalScrollBar()->value(), view.headerHeight());
    // The band at the top is the header, not the icons scrolled under it.
    const IndexPath last { view.sections().size() - 1, view.sections().last().icons.size() - 1 };
    // The x of the last icon's centre is sure to lie in a column of icons, so a miss there is due
    // to the header and not to a gap between cells.
    EXPECT_FALSE(view.indexPathAt(QPoint(int(view.itemRect(last).center().x()), view.headerHeight() / 2)));
    const QImage shot = view.viewport()->grab().toImage();
    // One pixel near the right edge of the band. Comparing rgb() leaves alpha out.
    const QColor band = shot.pixelColor(shot.width() - 4, 2);
    EXPECT_EQ(band.rgb(), view.palette().color(QPalette::Window).rgb()) << "the pinned header band";
}

TEST_F(IconGrid, LibrarySelectionGoesToTheModelAndSurvivesAReload)
{
    addUserIcons(4);
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    const PointShapeCollectionView& view = *grid->collectionView();
    // The plain click starts the selection and the Control clicks add to it. Item 1 is skipped, so
    // a range from 0 to 3 would not pass for these three.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, { 1, 0 }));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(view, { 1, 2 }));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(view, { 1, 3 }));
    const IconCollectionViewModel::Selection three { { 1, 0 }, { 1, 2 }, { 1, 3 } };
    EXPECT_EQ(model->selection(), three);
    grid->renameIcon(*model->icon(IndexPath { 1, 0 }), QStringLiteral("Renamed"));
    // Ids and counts are the same before and after the rename, so settled could return before the
    // reload. The new title is the sign that it has happened.
    ASSERT_TRUE(test::processEventsUntil([&] { return view.sections().at(1).icons.at(0).title == QStringLiteral("Renamed"); }));
    EXPECT_EQ(view.selection(), three);
}

TEST_F(IconGrid, FocusWithoutASelectionSelectsTheFirstVisibleIconInTheModelToo)
{
    addUserIcons(2);
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    // Nothing has been clicked, so the selection that appears comes from the focus alone. It must
    // reach the model and not just the grid's drawing.
    grid->collectionView()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return !model->selection().isEmpty(); }));
    EXPECT_EQ(model->selection(), IconCollectionViewModel::Selection({ { 0, 0 } }));
}

TEST_F(IconGrid, OnlyIconsOfEditableSetsAreDragged)
{
    addUserIcons(2);
    const auto library = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*library));
    EXPECT_FALSE(library->canDragItems({ { 0, 0 } })) << "built-in";
    // One built-in icon among the dragged ones is enough to refuse the whole drag.
    EXPECT_FALSE(library->canDragItems({ { 1, 0 }, { 0, 1 } }));
    EXPECT_TRUE(library->canDragItems({ { 1, 0 }, { 1, 1 } }));
    const std::unique_ptr<QMimeData> data = library->pasteboardItem({ *model->icon(IndexPath { 1, 0 }) });
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(CocoaPasteboard::formatForType(PointShapesVC::shapeEntryType)));
    EXPECT_GT(data->formats().size(), 1) << "and the icon's own data";
    // This picker keeps empty sets, so section 1 is still the user's own, and what the library
    // allowed above is refused because of the mode. The drop is tried with data that the library
    // itself made.
    const auto picker = showGrid(PointShapesMode::shapePicking);
    EXPECT_FALSE(picker->canDragItems({ { 1, 0 } }));
    EXPECT_FALSE(picker->validateDrop(data.get(), { 1, 0 }));
}

// One row of the drop table: where the pointer proposes to drop, and where validateDrop should put
// it. An empty expected stands for a refusal, and action is then not compared.
struct DropCase {
    const char* name;
    IndexPath proposed;
    bool localDrag;
    std::optional<IndexPath> expected;
    Qt::DropAction action;
};

void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

class IconGridDrops : public IconGrid, public ::testing::WithParamInterface<DropCase> {};

TEST_P(IconGridDrops, LandInTheUsersSetOrNowhere)
{
    // Three icons give the user's set the insertion places 0 to 3, where 3 is after the last icon.
    // The pack becomes section 2, so there is a set on either side of the user's.
    addUserIcons(3);
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    QMimeData data;
    if (GetParam().localDrag) {
        data.setData(CocoaPasteboard::formatForType(PointShapesVC::shapeEntryType), QByteArray());
        // The grid learns from this call, not from the data, which icons are being dragged.
        grid->setOriginOfLocalDrag({ { 1, 0 } });
    } else {
        data.setUrls({ QUrl::fromLocalFile(test::writePNG(QStringLiteral("drop.png"), 30)) });
    }
    const auto answer = grid->validateDrop(&data, GetParam().proposed);
    // Stops here on a mismatch, so expected is known to hold a value when it is read below.
    ASSERT_EQ(answer.has_value(), GetParam().expected.has_value());
    if (answer) {
        EXPECT_EQ(answer->first, *GetParam().expected);
        EXPECT_EQ(answer->second, GetParam().action);
    }
}

// A drop before the user's set goes to its start, {0, 3} to {1, 0}; one after it goes to its end,
// {2, 0} to {1, 3}. Within the set the place is kept but limited to the count, so {1, 9} becomes
// {1, 3}. The names become parts of test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, IconGridDrops,
    ::testing::Values(DropCase { "builtInSetGoesToTheStart", { 0, 3 }, false, IndexPath { 1, 0 }, Qt::CopyAction },
        DropCase { "packAfterGoesToTheEnd", { 2, 0 }, false, IndexPath { 1, 3 }, Qt::CopyAction },
        DropCase { "insideKeepsItsPlace", { 1, 2 }, false, IndexPath { 1, 2 }, Qt::CopyAction },
        DropCase { "pastTheEndIsLimited", { 1, 9 }, false, IndexPath { 1, 3 }, Qt::CopyAction },
        DropCase { "localMoveIsAMove", { 1, 2 }, true, IndexPath { 1, 2 }, Qt::MoveAction }),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(IconGrid, NoDropWithoutAnEditableSet)
{
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    // Focusing on the pack leaves it as the one section, so {0, 0} lies in it and there is no
    // user's set to send the drop to.
    model->setFocusedIconSet(QStringLiteral("test.stars"));
    ASSERT_TRUE(settled(*grid));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(test::writePNG(QStringLiteral("drop.png"), 30)) });
    EXPECT_FALSE(grid->validateDrop(&data, { 0, 0 }));
}

TEST_F(IconGrid, MovesAndAddsByDroppingUnderTheirActionNames)
{
    addUserIcons(3);
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    QMimeData marker;
    marker.setData(CocoaPasteboard::formatForType(PointShapesVC::shapeEntryType), QByteArray());
    grid->setOriginOfLocalDrag({ { 1, 0 }, { 1, 1 } });
    // The place is counted before the icons are taken out: A and B dropped at 3 in A, B, C land
    // after C, giving C, A, B. Counted after the removal, 3 would lie past the single icon left.
    EXPECT_TRUE(grid->acceptDrop(&marker, { 1, 3 }));
    // Ends the local drag, so the file dropped later is not taken for a move of these icons.
    grid->setOriginOfLocalDrag({});
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Move 2 Icons"));
    undoManager.undo();
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_EQ(undoManager.redoActionName(), QStringLiteral("Move 2 Icons"));
    undoManager.redo();
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B") }));
    // The next drop is placed by section and item, so the grid must first catch up with the move,
    // its undo and its redo.
    ASSERT_TRUE(settled(*grid));

    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(test::writePNG(QStringLiteral("dropped.png"), 80)) });
    const auto landing = grid->validateDrop(&file, { 0, 0 });
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->second, Qt::CopyAction);
    // acceptDrop is given the place validateDrop answered, not the proposed {0, 0} in the built-in
    // set. That place is the start of the user's set, so the new icon comes first, titled by the
    // file's name without its extension.
    EXPECT_TRUE(grid->acceptDrop(&file, landing->first));
    EXPECT_EQ(userTitles().first(), QStringLiteral("dropped")) << userTitles().join(u',').toStdString();
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Add Icons"));
    EXPECT_EQ(PointShapesVC::moveActionName(1), QStringLiteral("Move Icon"));
}

TEST_F(IconGrid, RenamingTrimsTheTitleAndIgnoresBlankOrUnchangedOnes)
{
    addUserIcons(1);
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    const PointIcon icon = *model->icon(IndexPath { 1, 0 });
    // " A " is trimmed before it is compared, and so counts as unchanged. This loop has to come
    // before the real rename, because canUndo would be true from then on.
    for (const QString& ignored : { QStringLiteral("   "), QStringLiteral(""), QStringLiteral(" A ") }) {
        grid->renameIcon(icon, ignored);
        EXPECT_FALSE(undoManager.canUndo()) << ignored.toStdString();
    }
    grid->renameIcon(icon, QStringLiteral("  Comet \n"));
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("Comet") });
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Rename Icon"));
    undoManager.undo();
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("A") });
    EXPECT_EQ(undoManager.redoMenuItemTitle(), QStringLiteral("Redo Rename Icon"));
}

TEST_F(IconGrid, EditsTitlesInPlaceOnlyInTheUsersSet)
{
    addUserIcons(1);
    const auto grid = showGrid(PointShapesMode::libraryManagement);
    ASSERT_TRUE(settled(*grid));
    PointShapeCollectionView& view = *grid->collectionView();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, { 0, 0 }));
    EXPECT_FALSE(view.isEditingTitle()) << "built-in icons keep their titles";

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, { 1, 0 }));
    ASSERT_TRUE(view.isEditingTitle());
    // The whole title starts out selected, so typing replaces it. Without that, the keys below
    // would give "ABee" and not "Bee".
    EXPECT_EQ(view.titleEditor()->selectedText(), QStringLiteral("A"));
    QTest::keyClicks(view.titleEditor(), QStringLiteral("Bee"));
    // Escape drops what was typed; Return, further down, stores it.
    QTest::keyClick(view.titleEditor(), Qt::Key_Escape);
    EXPECT_FALSE(view.isEditingTitle());
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("A") });

    view.startEditingTitle({ 1, 0 });
    QTest::keyClicks(view.titleEditor(), QStringLiteral("Bee"));
    QTest::keyClick(view.titleEditor(), Qt::Key_Return);
    EXPECT_FALSE(view.isEditingTitle());
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("Bee") });
}

// How many pixels of a rendered shape are not transparent.
qsizetype paintedPixels(const QPixmap& pixmap)
{
    // In this format each pixel carries its own alpha, and faint edge pixels count as painted. A
    // null pixmap becomes an image of height 0 and gives 0.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qsizetype painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

// A picture that did not load shows the failure face in a cell, not an
// empty one that reads as "no icon".
TEST(IconGridCell, APictureThatDidNotLoadShowsTheFailureFace)
{
    const QColor tint(40, 40, 40);
    PointIcon failed { PointIconID::notInIconPack(QStringLiteral("lost")), QStringLiteral("Lost"),
        std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("lost.png"), false)) };
    // Same id and title as the failed icon, so the picture is the one thing that differs between
    // the two renderings.
    const PointIcon face { failed.id, failed.title, VectorImage::failureToLoad() };
    const QPixmap shown = PointShapeItemVC::renderShape(failed, tint, 1);
    // Without this count, two blank pictures would also pass the comparison that follows.
    EXPECT_GT(paintedPixels(shown), 100);
    EXPECT_EQ(shown.toImage(), PointShapeItemVC::renderShape(face, tint, 1).toImage());

    failed.shape = nullptr;
    EXPECT_TRUE(PointShapeItemVC::renderShape(failed, tint, 1).isNull()) << "no picture at all stays empty";
}

class IconPicker : public IconWindowTest {};

TEST_F(IconPicker, LeavesOutEmptySetsAndSelectsTheCurrentIconInView)
{
    installPack(QStringLiteral("test.many"), QStringLiteral("Many"), numberedTitles(80));
    const IconSet many = collection->iconSets().last();
    // Item 75 of 80 is far enough down that the picker has to scroll to show it.
    const PointIconID current = many.entries.at(75).id;
    IconPickingVC picker(collection, nullptr, current);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker, 30000));
    const PointShapeCollectionView& view = *picker.iconsVC()->collectionView();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view.sections().isEmpty(); }));
    QStringList ids;
    for (const auto& section : view.sections())
        ids.append(section.id);
    EXPECT_FALSE(ids.contains(QStringLiteral("<user>"))) << "the empty user set";
    // The section is found by id because the missing user's set shifts the numbers. Were the pack
    // absent, indexOf would give -1 and the selection check would fail.
    const IndexPath at { ids.indexOf(QStringLiteral("test.many")), 75 };
    EXPECT_EQ(view.selection(), IconCollectionViewModel::Selection({ at }));
    EXPECT_TRUE(view.visibleRect().contains(view.itemRect(at)));
}

// The picker says what the library window would, inside the popover, and
// only the first picker to open says it.
TEST_F(IconPicker, SaysOnceWhichPicturesWereLeftOut)
{
    installPack(QStringLiteral("test.moons"), QStringLiteral("Moons"), { QStringLiteral("Full Moon") });
    // Overwrites the installed pack with JSON that is no icon pack. The collection notices at the
    // reload, which must come before the picker is made.
    packs->writeItem("{}", QStringLiteral("test.moons.iconpack"));
    collection->reload();
    {
        // The block destroys this picker before the next one is made. Both use the same
        // collection.
        IconPickingVC picker(collection, nullptr, std::nullopt);
        // isVisible would be false for any child of a window not yet shown and so prove nothing.
        // isVisibleTo tells whether the warning would appear with the picker.
        EXPECT_FALSE(picker.leftOutWarning()->isVisibleTo(&picker)) << "said when shown, not when made";
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker, 30000));
        EXPECT_TRUE(picker.leftOutWarning()->isVisible());
        EXPECT_EQ(picker.leftOutWarningText(),
            QStringLiteral("Some pictures could not be read and were left out of the icon library.\nMoons:\n"
                           "“test.moons.iconpack”: The icon pack could not be read, so none of its icons are "
                           "shown: The file was not in icon-pack format, or was damaged."));
        EXPECT_TRUE(prompts->alerts.isEmpty()) << "an alert would close the popover";
        // A narrow picker wraps the words onto more lines, the hard case for showing them whole.
        // The events are run so that the layout has taken the new size before it is measured.
        picker.resize(260, 480);
        QCoreApplication::processEvents();
        const auto* words = picker.leftOutWarning()->findChild<QScrollArea*>();
        ASSERT_TRUE(words);
        // Compares the height the text needs at the viewport's width with the height it has: when
        // it fits, nothing has to be scrolled.
        EXPECT_GE(words->viewport()->height(), words->widget()->heightForWidth(words->viewport()->width()))
            << "the words show whole";
    }
    IconPickingVC next(collection, nullptr, std::nullopt);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next, 30000));
    EXPECT_FALSE(next.leftOutWarning()->isVisible());
}

TEST_F(IconPicker, SharesRecentSearchesWithEverySearchField)
{
    IconPickingVC picker(collection, nullptr, std::nullopt);
    IconSearchField library(QStringLiteral("Search Icons"));
    picker.searchField()->setText(QStringLiteral("comet"));
    // setText does not send this signal, so it is sent by hand, as leaving the field or pressing
    // Return would do.
    Q_EMIT picker.searchField()->editingFinished();
    EXPECT_TRUE(IconSearchField::recentSearches().contains(QStringLiteral("comet")));
    QFocusEvent focus(QEvent::FocusIn);
    // This field is never shown and cannot take real focus, so the event is delivered directly.
    // sendEvent returns once it is handled, and the completer's list can be read at once.
    QCoreApplication::sendEvent(&library, &focus);
    const auto* recent = qobject_cast<QStringListModel*>(library.completer()->model());
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->stringList().contains(QStringLiteral("comet")));
    EXPECT_EQ(IconSearchField::recentSearchesKey, QStringLiteral("recentPointShapeSearches"));
}

} // namespace
} // namespace vellumark
