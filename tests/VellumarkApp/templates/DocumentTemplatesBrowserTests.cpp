/*
 * Checks the document templates browser from the outside: how two template lists are compared, and
 * how listing, renaming, trashing, dropping, dragging out, revealing and choosing behave. The
 * comparison tests are plain calls; the others drive a live browser through its model, view or
 * menus and read back its list, its selection and the shared library. Loading is asynchronous, so
 * templates a test needs are added first, then the browser is opened, then runUntil waits before
 * rows are looked at. Where alerts matter, scripted prompts take the answers beforehand and keep
 * the alerts raised for counting.
 */
#include "VellumarkApp/welcome/WelcomeTestSupport.h"

#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/templates/DocumentTemplatesVC.h>
#include <VellumarkApp/templates/DocumentTemplatesWindowController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Difference = DocumentTemplatesVC::Difference;

// One comparison of two lists of user template names. The expected value is written as removals,
// then insertions: { { 1 }, { 2 } } takes out offset 1 of the old list and puts in offset 2 of the
// new one.
struct DifferenceCase {
    const char* name;
    QStringList from;
    QStringList to;
    Difference expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DifferenceCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Order and duplicates are kept, so offsets in the name lists are also offsets in the template
// lists. Every entry is a user template; the mix with built-ins has its own test below.
QList<DocumentTemplate> users(const QStringList& names)
{
    QList<DocumentTemplate> result;
    for (const QString& name : names)
        result.append(DocumentTemplate::user(name));
    return result;
}

class TemplateListDifference : public ::testing::TestWithParam<DifferenceCase> { };

TEST_P(TemplateListDifference, IsMinimalAndOrdered)
{
    const DifferenceCase& c = GetParam();
    const Difference changes = DocumentTemplatesVC::difference(users(c.from), users(c.to));
    EXPECT_EQ(changes, c.expected);
    // Applying it turns the one list into the other.
    QStringList applied = c.from;
    // Each removal shifts what follows it, so the offsets must run downwards. From A, B, C, D the
    // offsets 3, 2, 0 leave B; taken as 0, 2, 3 they would remove A and D, then point past the
    // end.
    for (int offset : changes.removals)
        applied.removeAt(offset);
    // An insertion offset counts in the finished list, so it serves both as the place to insert
    // and as the index into c.to. This works only upwards: with A, C left over, offset 2 appends Z
    // and gives A, C, Z.
    for (int offset : changes.insertions)
        applied.insert(offset, c.to[offset]);
    EXPECT_EQ(applied, c.to);
}

// In renamed_moves, B becomes Z and sorts last, which shows as one removal and one insertion, with
// C untouched. In all_new the removal empties the list before B and C go in at 0 and 1.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateListDifference,
    ::testing::Values(DifferenceCase { "unchanged", { "A", "B" }, { "A", "B" }, {} },
        DifferenceCase { "one_added", { "A", "C" }, { "A", "B", "C" }, { {}, { 1 } } },
        DifferenceCase { "renamed_moves", { "A", "B", "C" }, { "A", "C", "Z" }, { { 1 }, { 2 } } },
        DifferenceCase {
            "removals_from_the_end_first", { "A", "B", "C", "D" }, { "B" }, { { 3, 2, 0 }, {} } },
        DifferenceCase { "all_new", { "A" }, { "B", "C" }, { { 0 }, { 0, 1 } } }),
    PrintedName {});

// The kind of a template is part of its identity, not just its name: swapping a built-in Plan for
// a user's Plan is a removal at 0 and an insertion at 0, not an unchanged list.
TEST(TemplateListDifference, BuiltInAndUserOfOneNameDiffer)
{
    const Difference changes = DocumentTemplatesVC::difference(
        { DocumentTemplate::builtIn("Plan") }, { DocumentTemplate::user("Plan") });
    EXPECT_EQ(changes, (Difference { { 0 }, { 0 } }));
}

// The template library and the templates window are shared by the whole process, so templates are
// reset both before and after each test; one test's leftovers would otherwise change the rows
// another expects.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override { resetTemplates(); }
    void TearDown() override
    {
        // There may be no window: the choosing test puts its browser in a dialog of its own.
        if (DocumentTemplatesWindowController* window = DocumentTemplatesWindowController::current())
            window->close();
        resetTemplates();
    }

    // The returned browser belongs to the window, so it must not be used after the window is gone.
    // The wait is an EXPECT because ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    static DocumentTemplatesVC& managingBrowser()
    {
        DocumentTemplatesVC& browser = *DocumentTemplatesWindowController::showForManaging()->browser();
        EXPECT_TRUE(runUntil([&] { return !browser.isLoading(); }));
        return browser;
    }
    static QStringList names(const DocumentTemplatesVC& browser)
    {
        QStringList result;
        for (const auto& entry : browser.templatesWithPreviews())
            result.append(entry.documentTemplate.name);
        return result;
    }
    // Gives -1 when no template has that name. Look the row up again after a change to the list,
    // as a rename, removal or import can shift it.
    static int rowOf(const DocumentTemplatesVC& browser, const QString& name)
    {
        return int(names(browser).indexOf(name));
    }
};

TEST_F(BrowserTest, ListsBuiltInsFirstWithPreviewsAndNothingSelected)
{
    // Plan 10 is added first on purpose: both the order of adding and a plain text sort would put
    // it ahead of Plan 2, so the expected order shows that numbers in names are compared by value.
    addUserTemplate(QStringLiteral("Plan 10"));
    addUserTemplate(QStringLiteral("Plan 2"));
    DocumentTemplatesVC& browser = managingBrowser();
    EXPECT_EQ(names(browser),
        (QStringList { "Basic Light", "Basic Dark", "Project Plan", "History", "Presentation", "Plan 2", "Plan 10" }));
    for (const auto& entry : browser.templatesWithPreviews())
        EXPECT_EQ(entry.preview.size(), QSize(500, 240));
    EXPECT_FALSE(browser.selectedRow());
    EXPECT_FALSE(browser.makeDefaultButton()->isEnabled());
}

TEST_F(BrowserTest, RenameSendsTheTrimmedNameAndSelectsTheRenamedTemplate)
{
    addUserTemplate(QStringLiteral("Trip"));
    DocumentTemplatesVC& browser = managingBrowser();
    QAbstractItemModel* model = browser.collectionView()->model();
    // Writing the edit role through the model is how an item view's delegate commits an inline
    // edit, so no editor widget has to be opened.
    model->setData(model->index(rowOf(browser, "Trip"), 0), QStringLiteral(" \tVoyage\t "), Qt::EditRole);
    // Both conditions are needed: the list is loaded again after the rename, and the selection is
    // what the last check reads.
    ASSERT_TRUE(runUntil([&] { return !browser.isLoading() && browser.selectedRow(); }));
    EXPECT_TRUE(names(browser).contains("Voyage"));
    EXPECT_FALSE(names(browser).contains("Trip"));
    EXPECT_EQ(browser.selectedTemplate(), DocumentTemplate::user("Voyage"));
}

TEST_F(BrowserTest, ARefusedRenameKeepsTheNameReselectsAndReports)
{
    addUserTemplate(QStringLiteral("Trip"));
    ScriptedPromptsScope prompts;
    DocumentTemplatesVC& browser = managingBrowser();
    QAbstractItemModel* model = browser.collectionView()->model();
    // Once trimmed, a name of three spaces is empty, so the rename is refused with a single alert.
    model->setData(model->index(rowOf(browser, "Trip"), 0), QStringLiteral("   "), Qt::EditRole);
    ASSERT_TRUE(runUntil([&] { return !browser.isLoading() && browser.selectedRow(); }));
    EXPECT_EQ(browser.selectedTemplate(), DocumentTemplate::user("Trip"));
    EXPECT_EQ(prompts->alerts.size(), 1);
}

TEST_F(BrowserTest, MoveToTrashAsksThenRemovesAndSelectsTheNextCard)
{
    addUserTemplate(QStringLiteral("A"));
    addUserTemplate(QStringLiteral("B"));
    ScriptedPromptsScope prompts;
    DocumentTemplatesVC& browser = managingBrowser();
    const int rowA = rowOf(browser, "A");

    // Cancelled: nothing goes, the card stays dimmed.
    prompts->alertAnswers = { 1 };
    // Answers are button indexes: 1 cancels here, and 0 further down confirms.
    browser.requestDelete(rowA);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Move template “A” to Trash?"));
    EXPECT_EQ(prompts->alerts[0].informativeText,
        QStringLiteral("To recover the template, drag it back from your Trash into this window."));
    // The role Qt::UserRole + 1 carries the dimmed state of a card.
    EXPECT_TRUE(browser.collectionView()->model()->index(rowA, 0).data(Qt::UserRole + 1).toBool());
    EXPECT_TRUE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("A")));

    // The Delete key on the selected card, confirmed.
    browser.collectionView()->selectionModel()->select(
        browser.collectionView()->model()->index(rowA, 0), QItemSelectionModel::ClearAndSelect);
    prompts->alertAnswers = { 0 };
    // The key goes to the browser itself, not to its list view. Row A is still right because the
    // cancelled attempt removed nothing.
    QTest::keyClick(&browser, Qt::Key_Delete);
    ASSERT_TRUE(runUntil([&] { return !names(browser).contains("A") && browser.selectedRow(); }));
    EXPECT_FALSE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("A")));
    EXPECT_EQ(browser.selectedTemplate(), DocumentTemplate::user("B"));
}

TEST_F(BrowserTest, TheDefaultTemplateIsRefusedWithoutAskingToConfirm)
{
    addUserTemplate(QStringLiteral("A"));
    Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("A"));
    ScriptedPromptsScope prompts;
    DocumentTemplatesVC& browser = managingBrowser();
    const int rowA = rowOf(browser, "A");
    // This answer would confirm a deletion if one were asked. The single alert being the error,
    // with the template still there, shows that the refusal comes before any question.
    prompts->alertAnswers = { 0 };
    browser.requestDelete(rowA);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message,
        InputError(InputError::ErrorType::Case::cantDeleteDefaultTemplate).errorDescription());
    EXPECT_FALSE(browser.collectionView()->model()->index(rowA, 0).data(Qt::UserRole + 1).toBool());
    EXPECT_TRUE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("A")));
}

TEST_F(BrowserTest, BuiltInsCannotBeRenamedOrTrashed)
{
    ScriptedPromptsScope prompts;
    DocumentTemplatesVC& browser = managingBrowser();
    const int row = rowOf(browser, "Basic Dark");
    // The caller owns the menu that makeCardMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(browser.makeCardMenu(row));
    QStringList enabled;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    EXPECT_EQ(enabled, QStringList { "Make Default" });
    browser.collectionView()->selectionModel()->select(
        browser.collectionView()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&browser, Qt::Key_Delete);
    // No alert at all means the key is ignored for a built-in: neither a question nor an error
    // appears.
    EXPECT_TRUE(prompts->alerts.isEmpty());
    // The default's menu leaves Make Default off.
    std::unique_ptr<QMenu> defaultMenu(browser.makeCardMenu(rowOf(browser, "Basic Light")));
    EXPECT_FALSE(defaultMenu->actions().first()->isEnabled());
}

TEST_F(BrowserTest, AThemeFileDroppedFromOutsideIsImported)
{
    addUserTemplate(QStringLiteral("Trip"));
    const auto tripURL = DocumentTemplateLibrary::shared().fileURL(DocumentTemplate::user("Trip"));
    ASSERT_TRUE(tripURL);
    // The copy gets another base name because the imported template is named after its file;
    // Journey can then be told apart from the Trip it was copied from.
    const QString copy = QDir(makeScratchFolder()).filePath(QStringLiteral("Journey.vellumarkt"));
    ASSERT_TRUE(QFile::copy(tripURL->toLocalFile(), copy));
    DocumentTemplatesVC& browser = managingBrowser();
    QListView* view = browser.collectionView();

    // Sends the enter event before the drop, as a real drag does, and to the viewport, where an
    // item view receives them. Both events only point at data, which is fine because sendEvent
    // returns after delivery, while data is still alive.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };
    // Two files at once are refused even though the first alone is accepted below; next, a single
    // file with another extension is refused too.
    EXPECT_FALSE(drop({ QUrl::fromLocalFile(copy), QUrl::fromLocalFile(copy + "2.vellumarkt") }));
    EXPECT_FALSE(drop({ QUrl::fromLocalFile(QDir(makeScratchFolder()).filePath("notes.txt")) }));
    EXPECT_TRUE(drop({ QUrl::fromLocalFile(copy) }));
    ASSERT_TRUE(runUntil([&] { return names(browser).contains("Journey") && browser.selectedRow(); }));
    EXPECT_EQ(browser.selectedTemplate(), DocumentTemplate::user("Journey"));
}

TEST_F(BrowserTest, OnlyUserTemplatesDragOutAsFiles)
{
    addUserTemplate(QStringLiteral("Trip"));
    DocumentTemplatesVC& browser = managingBrowser();
    QAbstractItemModel* model = browser.collectionView()->model();
    // mimeData hands its result to the caller. For a built-in it returns null, and the missing
    // drag flag checked at the end keeps the view from starting a drag at all.
    std::unique_ptr<QMimeData> user(model->mimeData({ model->index(rowOf(browser, "Trip"), 0) }));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->urls(),
        QList<QUrl> { *DocumentTemplateLibrary::shared().fileURL(DocumentTemplate::user("Trip")) });
    std::unique_ptr<QMimeData> builtIn(model->mimeData({ model->index(rowOf(browser, "Basic Light"), 0) }));
    EXPECT_FALSE(builtIn);
    EXPECT_FALSE(model->flags(model->index(rowOf(browser, "Basic Light"), 0)) & Qt::ItemIsDragEnabled);
}

// Takes the folders the file manager fallback would open.
class OpenedFolders : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by slot name, so "open" must match the slot below, and the class needs
    // its meta-object from the .moc included at the end. The handler covers file URLs for the
    // whole process until the destructor unsets it.
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(BrowserTest, TheDoctorMenusRevealItemRevealsTheSelectedTemplatesFile)
{
    OpenedFolders opened;
    Preferences::instance().setDoctorMenu(true);
    addUserTemplate(QStringLiteral("Trip"));
    DocumentTemplatesWindowController* window = DocumentTemplatesWindowController::showForManaging();
    DocumentTemplatesVC& browser = *window->browser();
    ASSERT_TRUE(runUntil([&] { return !browser.isLoading(); }));
    bool selected = false;
    // Selection is reported through the callback, so the test waits for that before it looks for a
    // menu item that acts on the selected template.
    browser.selectTemplate(DocumentTemplate::user("Trip"), [&](int) { selected = true; });
    ASSERT_TRUE(runUntil([&] { return selected; }));

    QAction* reveal = nullptr;
    for (QAction* action : allCommandActions(window->findChild<QMenuBar*>()))
        if (ActionBinding::selector(action) == QStringLiteral("qv_revealInFinder:"))
            reveal = action;
    ASSERT_TRUE(reveal) << "no Reveal in File Manager item in the window's menu bar";
    EXPECT_TRUE(ActionBinding::validateAsMenuItem(reveal, *window->dispatcher()));
    reveal->trigger();
    Preferences::instance().setDoctorMenu(false);

    const std::optional<QUrl> file
        = DocumentTemplateLibrary::shared().fileURL(DocumentTemplate::user("Trip"));
    ASSERT_TRUE(file);
    // With no file manager service on the bus, the template's folder opens.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toLocalFile(), QFileInfo(file->toLocalFile()).absolutePath());
}

TEST_F(BrowserTest, ChoosingSelectsTheDefaultAndHandsOverTheChoice)
{
    addUserTemplate(QStringLiteral("Trip"));
    ScriptedPromptsScope prompts;
    QList<DocumentTemplate> chosen;
    // The action reads this flag by reference at each call, so one browser can first refuse and
    // later accept.
    bool refuse = true;
    // The sheet is the browser's parent and deletes it. Being declared after prompts, chosen and
    // refuse, it is destroyed before them, so the references held by the action stay valid.
    QDialog sheet;
    auto* browser
        = new DocumentTemplatesVC(DocumentTemplatesVC::ForChoosingTemplate { QStringLiteral("Apply Theme"),
                                      [&](const DocumentTemplate& t) {
                                          if (refuse)
                                              throw Error(QStringLiteral("test"), 1, QStringLiteral("No."));
                                          chosen.append(t);
                                      } },
            &sheet);
    sheet.show();
    ASSERT_TRUE(runUntil([&] { return !browser->isLoading() && browser->selectedRow(); }));
    EXPECT_EQ(browser->selectedTemplate(), DocumentTemplate::builtIn("Basic Light"));
    EXPECT_EQ(browser->actionButton()->text(), QStringLiteral("Apply Theme"));

    // A refusing action leaves the sheet open, with the error shown.
    browser->actionButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(prompts->alerts.size(), 1);

    refuse = false;
    const QModelIndex trip = browser->collectionView()->model()->index(rowOf(*browser, "Trip"), 0);
    // visualRect is in viewport coordinates, which is why the clicks go to the viewport and not to
    // the view.
    const QPoint at = browser->collectionView()->visualRect(trip).center();
    QTest::mouseClick(browser->collectionView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(browser->collectionView()->viewport(), Qt::LeftButton, {}, at);
    // Exactly one entry: the refused attempt threw before appending, and the single click only
    // selected the card, leaving the choice to the double-click.
    EXPECT_EQ(chosen, QList<DocumentTemplate> { DocumentTemplate::user("Trip") });
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace

#include "DocumentTemplatesBrowserTests.moc"
