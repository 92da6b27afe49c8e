/*
 * Builds the icon library window around its content widget and keeps one shared instance in a
 * function-local static. Menu entries and the Remove button carry selectors, which go to a
 * dispatcher with a chain of responders: the content's commands, then this window's own undo, redo
 * and close, then the application's. The constructor fills that chain before it builds the main
 * menu, the Icons menu and the tool bar, since all three are bound to the dispatcher. Later, the
 * content's validation signal and changes of window activation refresh the tool bar's enabled
 * state.
 */
#include "VellumarkApp/icons/IconCollectionManagementWindowController.h"

#include "VellumarkApp/commands/MenuCommands.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/icons/IconCollectionManagementVC.h"
#include "VellumarkApp/icons/IconSearchField.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <VellumarkCoreUI/assets/CoreAssets.h>
#include <VellumarkCoreUI/editing/MenuValidation.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace vellumark {

namespace {

// Returns the pointer itself by reference, so that shared() can fill it, exists() can test it
// without making a window, and the quit routine can empty it.
std::unique_ptr<IconCollectionManagementWindowController>& sharedIconLibraryWindow()
{
    static std::unique_ptr<IconCollectionManagementWindowController> controller;
    return controller;
}

// Resetting an empty pointer does nothing, so it does no harm when both routes registered in
// shared() call this.
void destroySharedIconLibraryWindow()
{
    sharedIconLibraryWindow().reset();
}

// The add menu's entries, without key equivalents, sent along the window's chain.
void addIconAddEntries(QMenu* menu, const std::shared_ptr<const CommandDispatcher>& dispatcher)
{
    addCommand(menu, dispatcher, QStringLiteral("Import into My Icons…"), QStringLiteral("qv_addIconFromFile:"));
    addCommand(menu, dispatcher, QStringLiteral("Paste into My Icons"), QStringLiteral("paste:"));
    menu->addSeparator();
    addCommand(menu, dispatcher, QStringLiteral("Add Icon Pack…"), QStringLiteral("qv_installIconPack:"));
    menu->addSeparator();
    addCommand(menu, dispatcher, QStringLiteral("Go to Icon Pack Download Page"),
        QStringLiteral("qv_openIconPackWebsite:"));
}

} // namespace

IconCollectionManagementWindowController& IconCollectionManagementWindowController::shared(
    const std::shared_ptr<CommandResponder>& applicationResponder)
{
    std::unique_ptr<IconCollectionManagementWindowController>& controller = sharedIconLibraryWindow();
    if (!controller) {
        // The responder counts only in the call that makes the window; later calls return the
        // existing window and ignore their argument.
        controller = std::make_unique<IconCollectionManagementWindowController>(
            IconCollectionViewModel::make(IconCollection::shared(), nullptr, false), applicationResponder);
        // Kept until the application quits, then gone while the application still stands.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &destroySharedIconLibraryWindow);
        // Covers a run that ends without the event loop sending aboutToQuit. Left to static
        // destruction, the widget would outlive the QApplication it depends on.
        qAddPostRoutine(&destroySharedIconLibraryWindow);
    }
    return *controller;
}

bool IconCollectionManagementWindowController::exists()
{
    return sharedIconLibraryWindow() != nullptr;
}

// Members are initialised in the order of their declaration, so m_undoManager, which the header
// declares first, already exists when the content takes a reference to it.
IconCollectionManagementWindowController::IconCollectionManagementWindowController(
    std::shared_ptr<IconCollectionViewModel> viewModel, std::shared_ptr<CommandResponder> applicationResponder)
    : m_dispatcher(std::make_shared<CommandDispatcher>())
    , m_content(new IconCollectionManagementVC(std::move(viewModel), m_undoManager, this))
{
    setObjectName(QStringLiteral("iconLibraryWindow"));
    setWindowTitle(windowTitleText);
    setCentralWidget(m_content);

    auto windowCommands = std::make_shared<SelectorTarget>();
    // The first function carries the command out and the second tells whether it is enabled; the
    // two closing commands below have no such rule.
    windowCommands->add(QStringLiteral("undo:"), { [this](QObject*) { m_undoManager.undo(); },
                                                     [this](ValidatedMenuItem&) { return m_undoManager.canUndo(); } });
    windowCommands->add(QStringLiteral("redo:"), { [this](QObject*) { m_undoManager.redo(); },
                                                     [this](ValidatedMenuItem&) { return m_undoManager.canRedo(); } });
    windowCommands->add(QStringLiteral("performClose:"), { [this](QObject*) { cancel(); } });
    windowCommands->add(QStringLiteral("cancel:"), { [this](QObject*) { cancel(); } });
    QList<std::shared_ptr<CommandResponder>> chain { std::make_shared<TargetResponder>(m_content->commands()),
        std::make_shared<TargetResponder>(windowCommands) };
    // A null responder, the default of shared(), is left out, and the chain then has two links.
    if (applicationResponder)
        chain.append(applicationResponder);
    m_dispatcher->setResponderChain(chain);

    MainMenuSources sources;
    // Titles are passed as functions, so they can follow the undo manager's state instead of being
    // fixed when the menu is built.
    sources.undoTitle = [this] { return m_undoManager.undoMenuItemTitle(); };
    sources.redoTitle = [this] { return m_undoManager.redoMenuItemTitle(); };
    buildMainMenuBar(menuBar(), m_dispatcher, sources);
    buildIconsMenu();
    buildToolbar();
    connect(m_content, &IconCollectionManagementVC::validationMayHaveChanged, this, [this] { validateToolbar(); });
    adjustSize();
}

IconCollectionManagementWindowController::~IconCollectionManagementWindowController() = default;

void IconCollectionManagementWindowController::buildIconsMenu()
{
    // Beside the Edit menu; shown only while this window is active.
    m_iconsMenu = new QMenu(QStringLiteral("&Icons"), this);
    m_iconsMenu->setObjectName(QStringLiteral("iconsMenu"));
    addIconAddEntries(m_iconsMenu, m_dispatcher);
    m_iconsMenu->addSeparator();
    addCommand(m_iconsMenu, m_dispatcher, QStringLiteral("Remove Selected Icon or Icon Pack"),
        QStringLiteral("qv_removeIconOrIconPack:"));
    addCommand(m_iconsMenu, m_dispatcher, QStringLiteral("Show in File Manager"), QStringLiteral("qv_revealInFinder:"));
    MenuValidation::install(m_iconsMenu, m_dispatcher);
    QAction* before = nullptr;
    const QList<QAction*> top = menuBar()->actions();
    // Finds the menu that follows Edit. With File, Edit, View the match at index 1 makes View the
    // insertion point, giving File, Edit, Icons, View. The loop stops before the last entry, so if
    // Edit is last, nothing is found and appending puts Icons in the right place anyway.
    for (qsizetype index = 0; index + 1 < top.size(); ++index) {
        if (top.at(index)->menu() && top.at(index)->menu()->title() == QStringLiteral("&Edit"))
            before = top.at(index + 1);
    }
    QAction* item = before ? menuBar()->insertMenu(before, m_iconsMenu) : menuBar()->addMenu(m_iconsMenu);
    // changeEvent() finds the menu bar entry again by this tag.
    item->setProperty("vellumarkTag", iconsMenuTag);
    item->setVisible(false);
}

void IconCollectionManagementWindowController::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(toolbarIdentifier);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tool bar can't be hidden: its toggle action is disabled, and the window's context menu,
    // which would list it, is turned off.
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* addMenu = new QMenu(QStringLiteral("Add"), this);
    addIconAddEntries(addMenu, m_dispatcher);
    MenuValidation::install(addMenu, m_dispatcher);
    m_addButton = new QToolButton(m_toolbar);
    m_addButton->setObjectName(QStringLiteral("icon.add"));
    m_addButton->setIcon(CoreAssets::plusButtonImage().icon());
    m_addButton->setToolTip(QStringLiteral("Add"));
    m_addButton->setMenu(addMenu);
    // The button has no action of its own, so a click opens the menu at once.
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_toolbar->addWidget(m_addButton);

    QAction* remove = m_toolbar->addAction(CoreAssets::minusButtonImage().icon(), QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("icon.remove"));
    remove->setToolTip(QStringLiteral("Remove selected icon or icon pack"));
    ActionBinding::setSelector(remove, QStringLiteral("qv_removeIconOrIconPack:"), 0);
    ActionBinding::bind(remove, m_dispatcher);

    // An empty expanding widget takes the spare width and pushes the search field to the far end.
    auto* space = new QWidget(m_toolbar);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(space);
    IconSearchField* search = m_content->searchField();
    search->setMinimumWidth(180);
    search->setMaximumWidth(260);
    // Adding the field makes it a child of the tool bar, although the content keeps its pointer to
    // it.
    QAction* searchItem = m_toolbar->addWidget(search);
    searchItem->setObjectName(QStringLiteral("icon.search"));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    validateToolbar();
}

void IconCollectionManagementWindowController::validateToolbar()
{
    if (m_toolbar)
        MenuValidation::validateToolbar(m_toolbar, *m_dispatcher);
}

void IconCollectionManagementWindowController::show()
{
    // A hidden window gets its fitting size again at each opening, while a visible one keeps the
    // size the user gave it.
    if (!isVisible())
        adjustSize();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame rectangle is centred, not the client area, because move() places the frame's
        // top left corner.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The qualified name is needed: this class's show() hides the inherited one, and a plain call
    // would recurse.
    QMainWindow::show();
    raise();
    activateWindow();
    validateToolbar();
}

void IconCollectionManagementWindowController::cancel()
{
    // No delete-on-close attribute is set here, so closing only hides the window.
    close();
}

void IconCollectionManagementWindowController::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        for (QAction* item : menuBar()->actions()) {
            // An entry without the property reads as 0, which can't match the tag 2023, so the
            // other menus are left alone.
            if (item->property("vellumarkTag").toInt() == iconsMenuTag)
                item->setVisible(isActiveWindow());
        }
        validateToolbar();
    }
}

} // namespace vellumark
