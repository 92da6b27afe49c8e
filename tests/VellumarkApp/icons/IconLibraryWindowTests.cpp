/*
 * Tests the icon library window: which commands are enabled, importing and removing icons with
 * undo, installing, updating and removing packs, and the warnings about pictures that cannot be
 * read. A fixture puts the window on a view model, and the model on a collection that tests can
 * fill beforehand. The tests act through commands, key presses or direct calls, then check the
 * collection, the model, the undo titles and the recorded alerts. The source list and the grid
 * follow the model with a delay, so events are processed until they have caught up. Two tables
 * supply the cases for enabling commands and for opening a pack.
 */
#include <VellumarkApp/icons/IconCollectionManagementVC.h>
#include <VellumarkApp/icons/IconCollectionManagementWindowController.h>
#include <VellumarkApp/icons/IconSearchField.h>
#include <VellumarkApp/icons/IconSetSourceListVC.h>
#include <VellumarkApp/icons/PointShapesVC.h>

#include <VellumarkCore/editing/CommandDispatcher.h>

#include "IconWindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>

namespace vellumark {

namespace VELLUMARK_FILE_SCOPE {

using test::IconWindowTest;
using Kind = IconCollection::IconPackInstallationStatus::Kind;

// Model and window are null until open() is called. A test that wants the window to find icons or
// packs from the start adds them to the collection before that call.
class IconLibraryWindow : public IconWindowTest {
protected:
    // With `queue` the collection is replaced, which has to happen before the model is made on it.
    // A failed ASSERT in here leaves open() but not the calling test, which runs on and is
    // reported as failed.
    void open(bool queue = false)
    {
        if (queue)
            collection = makeCollection(true);
        model = IconCollectionViewModel::make(collection, nullptr, false);
        window = std::make_unique<IconCollectionManagementWindowController>(model, nullptr);
        window->show();
        // Waits up to 30 seconds for the window to appear on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
        // The source list gets its rows after the window is shown; without this wait a test could
        // select a row that does not exist yet.
        ASSERT_TRUE(test::processEventsUntil([&] { return !vc().sourceList()->nodes().isEmpty(); }));
    }
    IconCollectionManagementVC& vc() const { return *window->contentViewController(); }
    UndoManager& undo() const { return window->undoManager(); }
    // Sends the action through the window's dispatcher, without a sender; the tests take true to
    // mean that it was handled.
    bool sends(const QString& action) { return window->dispatcher()->sendAction(action, nullptr); }

    // The grid following the model.
    bool gridSettled()
    {
        // Compares numbers, not contents: with sets of 2 and 1 icons presented, the grid must have
        // two sections holding 2 and 1. While the model itself is still catching up, its sets are
        // not looked at.
        return test::processEventsUntil([&] {
            if (!modelCaughtUp(*model))
                return false;
            const auto& sections = vc().iconList()->collectionView()->sections();
            const QList<IconSet> sets = model->presentedIconSets();
            // Checked first, so that the index in the loop below is valid for both lists.
            if (sections.size() != sets.size())
                return false;
            for (qsizetype i = 0; i < sets.size(); ++i)
                if (sections.at(i).icons.size() != sets.at(i).count())
                    return false;
            return true;
        });
    }

    // Row 0 is the built-in set, row 1 the user's own, and installed packs follow from row 2. The
    // list takes the focus first, because the pane with the focus decides what Remove applies to.
    void selectRow(int row)
    {
        IconSetSourceListVC& list = *vc().sourceList();
        list.setFocus();
        list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }

    // Declared before the window and therefore destroyed after it, so this hold on the model lasts
    // as long as the window does.
    std::shared_ptr<IconCollectionViewModel> model;
    std::unique_ptr<IconCollectionManagementWindowController> window;
};

TEST_F(IconLibraryWindow, IsTitledAndCarriesItsToolbarAndItsIconsMenuWhileActive)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Point Event Icons"));
    EXPECT_EQ(window->toolbar()->objectName(), QStringLiteral("iconLibrary"));
    QStringList items;
    for (QAction* action : window->toolbar()->actions())
        if (!action->objectName().isEmpty())
            items.append(action->objectName());
    EXPECT_TRUE(items.contains(QStringLiteral("icon.remove")));
    EXPECT_TRUE(items.contains(QStringLiteral("icon.search")));
    EXPECT_EQ(vc().searchField()->placeholderText(), QStringLiteral("Search Icons"));
    window->activateWindow();
    // Activation comes from the platform with a delay, and the Icons menu is checked for the
    // active window, so the test waits for it.
    ASSERT_TRUE(test::processEventsUntil([&] { return window->isActiveWindow(); }));
    EXPECT_TRUE(window->iconsMenu()->menuAction()->isVisible());
    EXPECT_EQ(window->iconsMenu()->menuAction()->property("vellumarkTag").toInt(), 2023);

    // Shown again: centred, with its search text and focused set.
    vc().searchField()->setText(QStringLiteral("star"));
    model->setFocusedIconSet(QStringLiteral("<user>"));
    window->close();
    // Moved into the corner so that centring can be seen when the window is shown again; closing
    // it has kept the window and its state.
    window->move(0, 0);
    window->show();
    EXPECT_EQ(vc().searchField()->text(), QStringLiteral("star"));
    EXPECT_EQ(model->focusedIconSet(), QStringLiteral("<user>"));
    // The distance is the horizontal plus the vertical offset, so one pixel of rounding in each
    // direction, 1 + 1 = 2, still passes.
    EXPECT_LE((window->frameGeometry().center() - window->screen()->availableGeometry().center()).manhattanLength(), 2);
}

// One row of the table: the focused set, the running job and the pasteboard are set up by the
// test, and the last three flags are the expected answers for adding from a file, pasting and
// installing a pack.
struct EnablingCase {
    const char* name;
    std::optional<QString> focused;
    bool jobRunning;
    bool imageOnPasteboard;
    bool import;
    bool paste;
    bool install;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; a failure then shows the case's name instead of its raw bytes.
void PrintTo(const EnablingCase& c, std::ostream* out)
{
    *out << c.name;
}

class IconLibraryEnabling : public IconLibraryWindow, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(IconLibraryEnabling, FollowsTheFocusedSetTheQueueAndThePasteboard)
{
    const EnablingCase& c = GetParam();
    open(true);
    // Jobs left over from opening, or from the installation below, would disable the commands in
    // the cases that expect no job.
    ASSERT_TRUE(test::processEventsUntil([&] { return !model->anyAsyncEditJobs(); }));
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    ASSERT_TRUE(test::processEventsUntil([&] { return !model->anyAsyncEditJobs(); }));
    model->setFocusedIconSet(c.focused);
    auto data = std::make_unique<QMimeData>();
    if (c.imageOnPasteboard) {
        data->setData(QStringLiteral("image/png"), test::readFile(test::writePNG(QStringLiteral("clip.png"), 9)));
    } else {
        data->setText(QStringLiteral("words"));
    }
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    // The job stays pending because no events are processed between this call and the checks; the
    // ASSERT below makes sure of that.
    if (c.jobRunning)
        model->insertIcons({ test::userIcon(7, QStringLiteral("Seven")) }, std::nullopt);
    ASSERT_EQ(model->anyAsyncEditJobs(), c.jobRunning);
    EXPECT_EQ(vc().validate(QStringLiteral("qv_addIconFromFile:")), c.import);
    EXPECT_EQ(vc().validate(QStringLiteral("paste:")), c.paste);
    EXPECT_EQ(vc().validate(QStringLiteral("qv_installIconPack:")), c.install);
    EXPECT_TRUE(vc().validate(QStringLiteral("qv_openIconPackWebsite:")));
    // Outside a job, a pack focused in the source list can be removed. Here the command must be
    // disabled, and the Delete key must not even bring up the question.
    if (c.jobRunning) {
        // Delete waits for the job too.
        model->setFocusedIconSet(QStringLiteral("test.stars"));
        vc().sourceList()->setFocus();
        EXPECT_FALSE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
        QTest::keyClick(vc().sourceList(), Qt::Key_Delete);
        EXPECT_TRUE(prompts->alerts.isEmpty());
    }
    // Lets the inserted icon's job finish before the fixture is taken down.
    ASSERT_TRUE(test::processEventsUntil([&] { return !model->anyAsyncEditJobs(); }));
}

// Adding and pasting need the user's set focused or no set at all, so "packFocused" turns both off
// although an image is on the pasteboard, while installing stays possible. A running job turns off
// all three. The case names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, IconLibraryEnabling,
    ::testing::Values(EnablingCase { "noFocus", std::nullopt, false, true, true, true, true },
        EnablingCase { "userSetFocused", QStringLiteral("<user>"), false, true, true, true, true },
        EnablingCase { "noImageToPaste", QStringLiteral("<user>"), false, false, true, false, true },
        EnablingCase { "packFocused", QStringLiteral("test.stars"), false, true, false, false, true },
        EnablingCase { "jobRunning", QStringLiteral("<user>"), true, true, false, false, false }),
    [](const ::testing::TestParamInfo<EnablingCase>& info) { return std::string(info.param.name); });

TEST_F(IconLibraryWindow, RemoveFollowsThePaneWithTheFocus)
{
    addUserIcons(2);
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    open();
    window->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return window->isActiveWindow(); }));
    vc().searchField()->setFocus();
    EXPECT_FALSE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:"))) << "neither pane focused";
    // Row 2 is the installed pack, the one kind of set that can be removed; row 1, the user's own
    // set, cannot, even though it has icons.
    selectRow(2);
    EXPECT_TRUE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
    selectRow(1);
    EXPECT_FALSE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
    // Without a focused set the grid shows all of them, so the first number of a selected path is
    // the set: 0 built-in, 1 the user's.
    model->setFocusedIconSet(std::nullopt);
    ASSERT_TRUE(gridSettled());
    vc().iconList()->collectionView()->setFocus();
    model->setSelection({ { 0, 0 } });
    EXPECT_FALSE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:"))) << "built-in icon";
    model->setSelection({ { 1, 0 }, { 1, 1 } });
    EXPECT_TRUE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
}

TEST_F(IconLibraryWindow, ImportsDeletesAndUndoesUnderTheirNames)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return window->isActiveWindow(); }));
    // An icon takes its title from the file name without the suffix: one.png becomes "one".
    vc().importIconFiles({ QUrl::fromLocalFile(test::writePNG(QStringLiteral("one.png"), 10)) });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Add Icon"));
    QCoreApplication::processEvents(); // ends the undo group of the gesture
    // Three files in one call make one undo step, named by their number. With the icon imported
    // before, the user's set then has 1 + 3 = 4.
    vc().importIconFiles({ QUrl::fromLocalFile(test::writePNG(QStringLiteral("red.png"), 20)),
        QUrl::fromLocalFile(test::writePNG(QStringLiteral("green.png"), 30)),
        QUrl::fromLocalFile(test::writePNG(QStringLiteral("blue.png"), 40)) });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Add 3 Icons"));
    EXPECT_EQ(userTitles().size(), 4);
    // Focusing the user's set leaves it as the grid's single section, which is why the path below
    // starts with 0 and not with 1.
    selectRow(1);
    ASSERT_TRUE(gridSettled());

    // Delete in the grid removes the selected icon of the user's set.
    PointShapeCollectionView& grid = *vc().iconList()->collectionView();
    grid.setFocus();
    // The position is looked up by title, so the test does not depend on the order in which
    // imported icons are stored.
    const IndexPath green { 0, userTitles().indexOf(QStringLiteral("green")) };
    model->setSelection({ green });
    // Removing depends on which pane has the focus, so the test makes sure of it before pressing
    // the key.
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    EXPECT_TRUE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_FALSE(userTitles().contains(QStringLiteral("green"))) << userTitles().join(u',').toStdString();
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Remove Icon"));
    QCoreApplication::processEvents(); // ends the undo group of the gesture

    ASSERT_TRUE(sends(QStringLiteral("undo:")));
    EXPECT_TRUE(userTitles().contains(QStringLiteral("green")));
    EXPECT_EQ(undo().redoMenuItemTitle(), QStringLiteral("Redo Remove Icon"));
    ASSERT_TRUE(sends(QStringLiteral("redo:")));
    EXPECT_FALSE(userTitles().contains(QStringLiteral("green")));
    EXPECT_TRUE(undo().canUndo());
    // After the redo, three icons are left. The first undo brings green back, making four; the
    // second takes back the import of three, leaving "one".
    undo().undo();
    undo().undo();
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("one") });

    // A built-in icon stays.
    selectRow(0);
    ASSERT_TRUE(gridSettled());
    grid.setFocus();
    // The built-in set is now the focused one, so section 0 is the built-in set here.
    model->setSelection({ { 0, 0 } });
    EXPECT_FALSE(vc().validate(QStringLiteral("qv_removeIconOrIconPack:")));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("one") });
    // The title carries the number for several icons; for a single one it is "Remove Icon", as
    // seen above.
    EXPECT_EQ(IconCollectionManagementVC::removeActionName(3), QStringLiteral("Remove 3 Icons"));
}

TEST_F(IconLibraryWindow, ImportsTheFilesChosenInTheOpenPanel)
{
    open();
    const QString path = test::writePNG(QStringLiteral("chosen.png"), 50);
    QString filter;
    // Stands in for the open panel and records the name filter it is given. It refers to local
    // variables of this test, so it is cleared right after the command.
    IconCollectionManagementVC::chooseFiles = [&](QWidget*, const QString&, const QString& nameFilter) {
        filter = nameFilter;
        return QStringList { path };
    };
    EXPECT_TRUE(sends(QStringLiteral("qv_addIconFromFile:")));
    IconCollectionManagementVC::chooseFiles = nullptr;
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("chosen") });
    EXPECT_TRUE(filter.contains(QStringLiteral("*.png")) && filter.contains(QStringLiteral("*.svg"))) << filter.toStdString();
}

// One row of the table. The opened file holds build 2 unless it is damaged, so an installed build
// of 1 calls for an update and 2 for nothing. `answer` is the index of the button taken, and an
// empty `buildAfter` means that the pack must not be in the collection afterwards.
struct InstallCase {
    const char* name;
    std::optional<qint64> installedBuild; // none: not installed
    bool damaged;
    int answer;
    AlertRequest::Style style;
    QString message;
    QStringList buttons;
    std::optional<qint64> buildAfter;
    bool focused;
};

void PrintTo(const InstallCase& c, std::ostream* out)
{
    *out << c.name;
}

class IconPackOpening : public IconLibraryWindow, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(IconPackOpening, AsksWhatTheStatusCallsFor)
{
    const InstallCase& c = GetParam();
    // Installed before the window opens and with a single icon, whereas the opened pack has two.
    if (c.installedBuild)
        collection->installIconPack(test::iconPackBytes(
            QStringLiteral("test.moons"), QStringLiteral("Moons"), { QStringLiteral("Moon") }, *c.installedBuild));
    open();
    const QString path = test::writeScratchFile(QStringLiteral("moons.iconpack"),
        c.damaged ? QByteArray("{ not a pack")
                  : test::iconPackBytes(QStringLiteral("test.moons"), QStringLiteral("Moons"),
                        { QStringLiteral("Moon"), QStringLiteral("New Moon") }, 2));
    prompts->alertAnswers.push_back(c.answer);
    vc().confirmAndInstallIconPack(path);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().style, c.style);
    EXPECT_EQ(prompts->alerts.first().message, c.message);
    EXPECT_EQ(prompts->alerts.first().buttons, c.buttons);
    const QList<IconSet> sets = collection->iconSets();
    const auto moons = std::find_if(sets.cbegin(), sets.cend(), [](const IconSet& s) { return s.id == QStringLiteral("test.moons"); });
    // The pack must be there exactly when a build is expected; this also makes it valid to
    // dereference both in the check that follows.
    ASSERT_EQ(moons != sets.cend(), c.buildAfter.has_value());
    if (moons != sets.cend()) {
        EXPECT_EQ(moons->iconPackMeta.packVersionNumber, *c.buildAfter);
    }
    // Holds in both directions: a cancelled or damaged pack must not become the focused set
    // either.
    EXPECT_EQ(model->focusedIconSet() == QStringLiteral("test.moons"), c.focused);
    if (c.focused) {
        ASSERT_TRUE(test::processEventsUntil([&] { return !vc().sourceList()->selectedItems().isEmpty(); }));
        EXPECT_EQ(vc().sourceList()->selectedItems().first()->text(), QStringLiteral("Moons"));
    }
}

// In "updates", build 1 is installed and the file has 2: the newer-version question appears,
// answer 0 takes Update, and build 2 ends up installed and focused. "alreadyInstalled" has 2 on
// both sides, so there is nothing to install, but the pack is still selected. In "cancels", answer
// 1 leaves the collection without it.
INSTANTIATE_TEST_SUITE_P(Table, IconPackOpening,
    ::testing::Values(
        InstallCase { "installs", std::nullopt, false, 0, AlertRequest::Style::informational,
            QStringLiteral("Install the icon pack “Moons”?"), { QStringLiteral("Install"), QStringLiteral("Cancel") },
            2, true },
        InstallCase { "cancels", std::nullopt, false, 1, AlertRequest::Style::informational,
            QStringLiteral("Install the icon pack “Moons”?"), { QStringLiteral("Install"), QStringLiteral("Cancel") },
            std::nullopt, false },
        InstallCase { "updates", 1, false, 0, AlertRequest::Style::informational,
            QStringLiteral("This is a newer version of the installed icon pack “Moons”. Do you want to install the update?"),
            { QStringLiteral("Update"), QStringLiteral("Cancel") }, 2, true },
        InstallCase { "alreadyInstalled", 2, false, 0, AlertRequest::Style::informational,
            QStringLiteral("The icon pack “Moons” is already installed."), { QStringLiteral("Dismiss") }, 2, true },
        InstallCase { "damaged", std::nullopt, true, 0, AlertRequest::Style::warning,
            QStringLiteral("Could not open or process this icon pack; it is in an invalid format, damaged, or "
                           "unable to be read due to permissions"),
            { QStringLiteral("Dismiss") }, std::nullopt, false }),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST_F(IconLibraryWindow, AddsPacksInOrderAndStopsAtTheFirstFailure)
{
    open();
    const QString first = test::writeScratchFile(QStringLiteral("a.iconpack"),
        test::iconPackBytes(QStringLiteral("test.a"), QStringLiteral("Apples"), { QStringLiteral("Apple") }));
    const QString broken = test::writeScratchFile(QStringLiteral("b.iconpack"), QByteArray("broken"));
    const QString third = test::writeScratchFile(QStringLiteral("c.iconpack"),
        test::iconPackBytes(QStringLiteral("test.c"), QStringLiteral("Cherries"), { QStringLiteral("Cherry") }));
    // Unlike confirmAndInstallIconPack(), this asks no question, so the one alert is the error of
    // the second file. The first pack stays installed and the third is not tried.
    vc().installIconPacks({ first, broken, third });
    ASSERT_EQ(prompts->alerts.size(), 1) << "the error";
    EXPECT_EQ(prompts->alerts.first().style, AlertRequest::Style::warning);
    QStringList titles = test::setTitles(collection->iconSets());
    EXPECT_TRUE(titles.contains(QStringLiteral("Apples")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Cherries")));
    // After a failure the focus stays as it was, even though one pack did get in.
    EXPECT_EQ(model->focusedIconSet(), std::nullopt);

    const QString fourth = test::writeScratchFile(QStringLiteral("d.iconpack"),
        test::iconPackBytes(QStringLiteral("test.d"), QStringLiteral("Dates"), { QStringLiteral("Date") }));
    // When all succeed, the last pack of the list becomes the focused set.
    vc().installIconPacks({ third, fourth });
    EXPECT_EQ(model->focusedIconSet(), QStringLiteral("test.d"));
}

// Pictures that cannot be read are left out, and the window says which and
// why: stored ones when it opens, imported files, the icons of a pack.
TEST_F(IconLibraryWindow, SaysWhichPicturesWereLeftOutAndWhy)
{
    const QString leftOutOfTheLibrary
        = QStringLiteral("Some pictures could not be read and were left out of the icon library.");
    addUserIcons(2);
    // Entry 1 is the second of the two user icons, titled "B".
    const std::optional<QUrl> stored = collection->userIconFileURL(
        collection->iconSets().at(IconCollection::userIconSetIndex).entries.at(1).id);
    ASSERT_TRUE(stored);
    // Spoils the stored file behind the collection's back; reload() then makes the collection read
    // it again, before the window opens, so that the warning comes with the opening.
    test::writeFile(stored->toLocalFile(), QByteArray("no longer a picture"));
    collection->reload();
    open();
    ASSERT_TRUE(test::processEventsUntil([&] { return prompts->alerts.size() == 1; }));
    // Refers into the list of alerts, so it is read here, before further alerts are added that may
    // move the elements.
    const AlertRequest& told = prompts->alerts.at(0);
    EXPECT_EQ(told.style, AlertRequest::Style::warning);
    EXPECT_EQ(told.message, leftOutOfTheLibrary);
    EXPECT_EQ(told.informativeText,
        QStringLiteral("My Icons:\n“B”: Its file “%1” is not a picture that can be read.")
            .arg(stored->fileName()));
    EXPECT_EQ(told.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("A") });
    // Told once: showing the window again says nothing more.
    window->hide();
    window->show();
    // Gives a second warning the chance to appear before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts->alerts.size(), 1);

    // One unreadable file does not hold up the others: fine.png is added, while notes.txt is named
    // in the alert. All of it concerns My Icons, so the text has no heading for the set.
    vc().importIconFiles({ QUrl::fromLocalFile(test::writeScratchFile(QStringLiteral("notes.txt"), "notes")),
        QUrl::fromLocalFile(test::writePNG(QStringLiteral("fine.png"), 60)) });
    ASSERT_TRUE(test::processEventsUntil([&] { return prompts->alerts.size() == 2; }));
    EXPECT_EQ(prompts->alerts.at(1).message, QStringLiteral("Some pictures were not added to My Icons."));
    EXPECT_EQ(prompts->alerts.at(1).informativeText,
        QStringLiteral("“notes.txt”: It is not a picture that can be read."));
    EXPECT_TRUE(userTitles().contains(QStringLiteral("fine")));

    // The pack itself is well formed and just its picture is bad. It is therefore installed, with
    // the library's warning about left-out pictures and not the one about a damaged pack.
    const QString pack = test::writeScratchFile(QStringLiteral("moons.iconpack"),
        R"({ "format": "iconpack/1", "meta": { "id": "test.moons", "title": "Moons" }, "icons": [
            { "id": "full", "name": "Full Moon", "svg": "not a picture" } ] })");
    vc().installIconPacks({ pack });
    ASSERT_TRUE(test::processEventsUntil([&] { return prompts->alerts.size() == 3; }));
    EXPECT_EQ(prompts->alerts.at(2).message, leftOutOfTheLibrary);
    EXPECT_EQ(prompts->alerts.at(2).informativeText,
        QStringLiteral("Moons:\n“Full Moon”: It is not a picture that can be read."));
}

// What could not be read at all is said in the same warning, once.
TEST_F(IconLibraryWindow, SaysWhenMyIconsOrAPackCouldNotBeReadAtAll)
{
    installPack(QStringLiteral("test.moons"), QStringLiteral("Moons"), { QStringLiteral("Full Moon") });
    // Two kinds of damage: the pack's file becomes valid JSON that is no pack, and the user's list
    // is not JSON at all. Both are in place before reload() and before the window opens.
    packs->writeItem("{}", QStringLiteral("test.moons.iconpack"));
    shapes->writeItem("not json", QStringLiteral("library.json"));
    collection->reload();
    open();
    ASSERT_TRUE(test::processEventsUntil([&] { return prompts->alerts.size() == 1; }));
    const AlertRequest& told = prompts->alerts.at(0);
    EXPECT_EQ(told.style, AlertRequest::Style::warning);
    EXPECT_EQ(told.message,
        QStringLiteral("Some pictures could not be read and were left out of the icon library."));
    // Both failures share one alert, the user's set first, with an empty line between them. The
    // pack still appears under its title, Moons, although its file no longer contains it.
    EXPECT_EQ(told.informativeText,
        QStringLiteral("My Icons:\n“library.json”: The list of your icons could not be read, so My Icons is "
                       "empty. The file was kept as “library.json.bad”.\n\nMoons:\n“test.moons.iconpack”: The "
                       "icon pack could not be read, so none of its icons are shown: The file was not in "
                       "icon-pack format, or was damaged."));
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts->alerts.size(), 1);
}

TEST_F(IconLibraryWindow, OpensTheDownloadPage)
{
    open();
    QList<QUrl> opened;
    // Records the address instead of opening a browser. It refers to the local list, so it is
    // cleared before the test ends.
    IconCollectionManagementVC::openURL = [&](const QUrl& url) { opened.append(url); };
    EXPECT_TRUE(sends(QStringLiteral("qv_openIconPackWebsite:")));
    IconCollectionManagementVC::openURL = nullptr;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().path().endsWith(QStringLiteral("/iconpacks"))) << opened.first().toString().toStdString();
}

TEST_F(IconLibraryWindow, SourceListStartsUnselectedAndThenFollowsTheFocus)
{
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    open();
    IconSetSourceListVC& list = *vc().sourceList();
    // Built-in, user's and Stars make three rows. Filling the list must not select one, because
    // selecting a row would also focus its set.
    EXPECT_EQ(list.count(), model->allIconSets().size());
    EXPECT_TRUE(list.selectedItems().isEmpty()) << "first delivery";
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Stars"));

    // From the list to the model: the focused set changes at once, and the grid then shrinks to
    // that one section.
    list.setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(model->focusedIconSet(), QStringLiteral("test.stars"));
    ASSERT_TRUE(gridSettled());
    EXPECT_EQ(vc().iconList()->collectionView()->sections().size(), 1);

    // The other way round, from the model to the list, where the row follows later and has to be
    // awaited.
    model->setFocusedIconSet(QStringLiteral("<user>"));
    ASSERT_TRUE(test::processEventsUntil([&] { return list.currentRow() == 1; }));

    // A new pack gets its row.
    installPack(QStringLiteral("test.suns"), QStringLiteral("Suns"), { QStringLiteral("Sun") });
    ASSERT_TRUE(test::processEventsUntil([&] { return list.count() == 4; }));
    EXPECT_EQ(list.nodes().last().title, QStringLiteral("Suns"));
}

TEST_F(IconLibraryWindow, RemovesOnlyInstalledPacksAfterAsking)
{
    addUserIcons(1);
    installPack(QStringLiteral("test.stars"), QStringLiteral("Stars"), { QStringLiteral("Star") });
    open();
    window->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return window->isActiveWindow(); }));
    IconSetSourceListVC& list = *vc().sourceList();
    // Neither the built-in set nor the user's own can be removed, so Delete must not even ask.
    for (int row : { 0, 1 }) {
        selectRow(row);
        QTest::keyClick(&list, Qt::Key_Delete);
    }
    EXPECT_TRUE(prompts->alerts.isEmpty()) << "the built-in set and the user's own stay";

    selectRow(2);
    // Answer 1 is Cancel: the question was asked, but all three sets remain.
    prompts->alertAnswers = { 1 };
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message, QStringLiteral("Remove icon pack “Stars”?"));
    EXPECT_EQ(prompts->alerts.first().buttons, (QStringList { QStringLiteral("Remove"), QStringLiteral("Cancel") }));
    EXPECT_EQ(collection->iconSets().size(), 3);

    prompts->alertAnswers = { 0 };
    // This time by command instead of key, with the pack's row still selected and the list still
    // focused. Answer 0 removes it, leaving the built-in set and the user's own.
    ASSERT_TRUE(sends(QStringLiteral("qv_removeIconOrIconPack:")));
    EXPECT_EQ(collection->iconSets().size(), 2);
    // The collection has changed already, while the list drops its row later.
    ASSERT_TRUE(test::processEventsUntil([&] { return list.count() == 2; }));
    EXPECT_FALSE(undo().canUndo()) << "not an undoable edit";
}

} // namespace
} // namespace vellumark
