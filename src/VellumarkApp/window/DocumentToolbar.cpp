/*
 * Turns an ordered list of identifier strings into toolbar items and keeps their icons, enabled
 * states and checks in step with the document and window. An identifier is resolved to a type, the
 * type to a freshly built item, and the finished items are handed to a row widget that shows views
 * the items own, so the row has to be emptied before the items go. Changes in theme, selection,
 * editing or the saved arrangement arrive as callbacks. They lead either to a refresh of the
 * existing items or to a complete rebuild. A refresh first sets states read directly from the
 * window and document, then queues a validation pass through the command dispatcher.
 */
#include "VellumarkApp/window/DocumentToolbar.h"

#include "VellumarkApp/window/DocumentToolbarCustomizationDialog.h"
#include "VellumarkApp/window/DocumentToolbarItems.h"
#include "VellumarkApp/window/DocumentToolbarRow.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/InspectorContainerViewController.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"
#include "VellumarkApp/window/WindowNotifications.h"
#include "VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h"
#include "VellumarkApp/window/inputbars/QuickAddInputBarViewController.h"

#include <VellumarkCoreUI/assets/VkSymbol.h>
#include <VellumarkCoreUI/editing/MenuValidation.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/notifications/NotificationCenter.h>

#include <ReZerere/logging/Log.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace vellumark {

namespace {

using ItemType = ToolbarController::ItemType;

// The texts and command of one on/off button. The command is spelled out because it can't be
// derived from the type's raw value: toggleQuickEntry sends "toggleQuickAdd:" and toggleToday
// sends "qv_highlightToday:".
struct ToggleSpec {
    QString label;
    QString toolTip;
    QString action;
};

// Has entries only for the types that makeItem passes to makeToggleItem. Another type gets three
// empty strings, so a new toggle type needs a case here as well as in makeItem.
ToggleSpec toggleSpec(ItemType type)
{
    switch (type) {
    case ItemType::newSection:
        return { QStringLiteral("Section"),
            QStringLiteral("Adds a section. If the timeline doesn’t yet have any sections, this starts using "
                           "sections, creating one section containing everything. Otherwise, move your mouse "
                           "where you'd like the new section, and click to place it."),
            QStringLiteral("qv_createNewSection:") };
    case ItemType::newSpan:
        return { QStringLiteral("Span"),
            QStringLiteral("Adds a span event. Click on the document to place it."),
            QStringLiteral("qv_createNewSpanEvent:") };
    case ItemType::newPoint:
        return { QStringLiteral("Point"),
            QStringLiteral("Adds a point event. Click on the document to place it."),
            QStringLiteral("qv_createNewPointEvent:") };
    case ItemType::toggleQuickEntry:
        return { QStringLiteral("Quick Entry"),
            QStringLiteral("Show or hide the Quick Entry form, to enter events with the keyboard"),
            QStringLiteral("toggleQuickAdd:") };
    case ItemType::toggleDateline:
        return { QStringLiteral("Dateline"),
            QStringLiteral("Show a vertical line below the mouse pointer, along with a pop-up display of the "
                           "hovered date"),
            QStringLiteral("toggleDateline:") };
    case ItemType::toggleToday:
        return { QStringLiteral("Today"),
            QStringLiteral("Show or hide today's date as a vertical line in the document"),
            QStringLiteral("qv_highlightToday:") };
    case ItemType::toggleFilter:
        return { QStringLiteral("Filter"), QStringLiteral("Enable or disable filtering of displayed events"),
            QStringLiteral("showHideFilter:") };
    default:
        return {};
    }
}

// The button starts without a parent; the caller hands it to an item through setView.
QToolButton* makeToolButton(const QIcon& icon, bool checkable)
{
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setCheckable(checkable);
    button->setChecked(false);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(20, 20));
    return button;
}

// A menu item standing for a toolbar item: its label and command, no key.
QAction* makeMenuForm(
    const QString& title, const QString& action, const std::shared_ptr<const CommandDispatcher>& dispatcher)
{
    // Created without a parent, so the caller must pass the action on, either to an item as its
    // menu form or to a menu by setParent.
    auto* item = new QAction(title);
    ActionBinding::setSelector(item, action);
    ActionBinding::bind(item, dispatcher);
    return item;
}

// A plain item: a button sending its command through the command chain.
std::unique_ptr<ToolbarItem> makeCommandItem(const QString& identifier, const VkSymbol& symbol,
    const QString& action, const QString& toolTip, const std::shared_ptr<const CommandDispatcher>& dispatcher)
{
    auto item = std::make_unique<ToolbarItem>(identifier);
    QToolButton* button = makeToolButton(symbol.image().icon(), false);
    item->setView(button);
    item->setAction(action);
    item->setToolTip(toolTip);
    // The lambda holds its own reference to the dispatcher, which therefore lives at least as long
    // as the connection.
    QObject::connect(button, &QToolButton::clicked, button, [button, action, dispatcher] {
        // A temporary action carries the selector through validation at the moment of the click,
        // so a command that has become unavailable since the last validation pass is not sent.
        QAction probe;
        ActionBinding::setSelector(&probe, action);
        if (ActionBinding::validateAsToolbarItem(&probe, *dispatcher))
            dispatcher->sendAction(action, button);
    });
    return item;
}

} // namespace

// ---------------------------------------------------------------------------
// Types and identifiers.

const QList<ItemType>& ToolbarController::allItemTypes()
{
    // itemType searches this list, so a new prefixed type missing here could be built but not
    // found again from its identifier. The order is also that of allowedItemIdentifiers.
    static const QList<ItemType> types { ItemType::newSection, ItemType::newSpan, ItemType::newPoint,
        ItemType::toggleQuickEntry, ItemType::timelineConfig, ItemType::toggleDateline, ItemType::toggleToday,
        ItemType::toggleFilter, ItemType::toggleInspector, ItemType::fixedSpace, ItemType::flexSpace,
        ItemType::inspectorDividerTracker, ItemType::navigateEvents, ItemType::manageSections,
        ItemType::rangeHighlight };
    return types;
}

// These strings become part of the identifiers written to the user defaults. Renaming one makes
// arrangements saved earlier lose that item, since itemType would no longer recognise it.
QString ToolbarController::rawValue(ItemType type)
{
    switch (type) {
    case ItemType::newSection:
        return QStringLiteral("newSection");
    case ItemType::newSpan:
        return QStringLiteral("newSpan");
    case ItemType::newPoint:
        return QStringLiteral("newPoint");
    case ItemType::toggleQuickEntry:
        return QStringLiteral("toggleQuickEntry");
    case ItemType::timelineConfig:
        return QStringLiteral("timelineConfig");
    case ItemType::toggleDateline:
        return QStringLiteral("toggleDateline");
    case ItemType::toggleToday:
        return QStringLiteral("toggleToday");
    case ItemType::toggleFilter:
        return QStringLiteral("toggleFilter");
    case ItemType::toggleInspector:
        return QStringLiteral("toggleInspector");
    case ItemType::fixedSpace:
        return QStringLiteral("fixedSpace");
    case ItemType::flexSpace:
        return QStringLiteral("flexSpace");
    case ItemType::inspectorDividerTracker:
        return QStringLiteral("inspectorDividerTracker");
    case ItemType::navigateEvents:
        return QStringLiteral("navigateEvents");
    case ItemType::manageSections:
        return QStringLiteral("manageSections");
    case ItemType::rangeHighlight:
        return QStringLiteral("rangeHighlight");
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new type has no string.
    return {};
}

// The inspector toggle and the two spaces use fixed identifiers; other types get the prefix and
// their raw value. So newSpan gives "app_vellumark_newSpan", while flexSpace gives
// "vellumark.toolbar.flexibleSpace".
QString ToolbarController::itemIdentifier(ItemType type)
{
    switch (type) {
    case ItemType::toggleInspector:
        return toggleInspectorIdentifier;
    case ItemType::fixedSpace:
        return spaceIdentifier;
    case ItemType::flexSpace:
        return flexibleSpaceIdentifier;
    default:
        return itemIdentifierPrefix + rawValue(type);
    }
}

// The inverse of itemIdentifier. The fixed identifiers must be compared first, because they carry
// no prefix and differ from the raw values of their types.
std::optional<ItemType> ToolbarController::itemType(const QString& identifier)
{
    if (identifier == toggleInspectorIdentifier)
        return ItemType::toggleInspector;
    if (identifier == spaceIdentifier)
        return ItemType::fixedSpace;
    if (identifier == flexibleSpaceIdentifier)
        return ItemType::flexSpace;
    // The prefix is optional: "app_vellumark_newSpan" and plain "newSpan" both leave "newSpan" and
    // resolve to the same type. A suffixed name such as "app_vellumark_navigateEvents_first"
    // matches nothing.
    const QString raw = identifier.startsWith(itemIdentifierPrefix)
        ? identifier.mid(itemIdentifierPrefix.size())
        : identifier;
    for (ItemType type : allItemTypes()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

// Decides two things: which items update disables outside editing, and which ones
// centeredItemIdentifiers passes to the row.
bool ToolbarController::isEditingItem(ItemType type)
{
    return type == ItemType::newSection || type == ItemType::newSpan || type == ItemType::newPoint
        || type == ItemType::toggleQuickEntry;
}

// ---------------------------------------------------------------------------
// Set-up.

ToolbarController::ToolbarController(std::shared_ptr<EditingContext> ec, QSplitter* splitView,
    std::shared_ptr<EditingHost> host, std::shared_ptr<const CommandDispatcher> dispatcher, QObject* parent)
    : QObject(parent)
    , m_ec(std::move(ec))
    , m_splitViewController(splitView)
    , m_host(std::move(host))
    , m_dispatcher(std::move(dispatcher))
{
    // The callbacks below hold a guarded pointer and test it, so one that runs after the
    // controller is gone does nothing.
    const QPointer<ToolbarController> self(this);
    m_subs.push_back(NotificationCenter::defaultCenter().addObserver(
        WindowNotifications::toolbarUpdate(), [self](const Notification& notification) {
            if (!self)
                return;
            // A notification without an object is meant for every toolbar; one with an object
            // concerns only the window it names.
            if (!notification.object.has_value()) {
                self->updateAllItems();
                return;
            }
            // The pointer form of any_cast gives null instead of throwing when the type differs.
            // The sender must store exactly a QWidget*, as a pointer to a derived class would not
            // match.
            QWidget* const* window = std::any_cast<QWidget*>(&notification.object);
            if (window && *window && self->m_theToolbar && self->m_theToolbar->window() == *window)
                self->updateAllItems();
        }));
    // A document without a router simply gets no port. Of the document changes, only those
    // bringing a new theme matter here, since the Section icon depends on the theme.
    if (const std::shared_ptr<ChangeRouter>& router = m_ec->doc().changeRouter()) {
        m_changePort.emplace(QStringLiteral("toolbar"), router);
        m_changePort->handle<DocumentChange>([self](const DocumentChange& change) {
            if (self && change.newTheme)
                self->updateAllItems();
        });
    }
    // Selection changes can come in quick succession, so they go through scheduleUpdate, which
    // merges them, rather than updating at once.
    m_subs.push_back(m_ec->selPublisher().subscribe([self](const Selection&) {
        if (self)
            self->scheduleUpdate();
    }));
    m_subs.push_back(m_ec->isEditingPublisher().subscribe([self](bool) {
        if (self)
            self->scheduleUpdate();
    }));
    // Another window's arrangement dialog changes every document toolbar.
    m_subs.push_back(UserDefaults::standard().observe(toolbarID, [self](const UserDefaultsChange& change) {
        if (!self || change.isPrior || !self->m_theToolbar)
            return;
        // An empty or removed value leaves the present arrangement alone. A list equal to the one
        // shown is skipped too, which spares the window that made the change a second build.
        const QStringList saved = change.newValue.toStringList();
        // Rebuilding destroys the present items, so it waits for the event loop instead of
        // happening while the defaults are still reporting the change.
        if (!saved.isEmpty() && saved != self->itemIdentifiers())
            QTimer::singleShot(0, self, [self, saved] {
                if (self)
                    self->installItems(saved);
            });
    }));
    // Lets eventFilter see the splitter being resized, shown or hidden. Drags of the divider are
    // seen through the handle, which makeDividerTracker watches.
    if (m_splitViewController)
        m_splitViewController->installEventFilter(this);
}

ToolbarController::~ToolbarController()
{
    // The row goes with the toolbar; the items own the views it shows.
    if (m_row)
        m_row->setItems({}, {});
    m_items.clear();
}

// Storing the controller refreshes nothing by itself, and the same holds for setDocController.
// Checks that depend on the two appear with the next update.
void ToolbarController::setWindowController(TimelineNSWindowController* controller)
{
    m_windowController = controller;
}

void ToolbarController::setDocController(TimelineNSViewController* controller)
{
    m_docController = controller;
}

// The bar is made without a parent and the controller doesn't delete it, so it belongs to the
// window it is placed in. Both it and the row are held by guarded pointers: once the bar is
// destroyed, the next call builds a new one.
QToolBar* ToolbarController::toolbar()
{
    if (m_theToolbar)
        return m_theToolbar;
    auto* bar = new QToolBar;
    bar->setObjectName(toolbarID);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Customize Toolbar…"), this, [this] { runCustomizationDialog(); });
        menu.exec(bar->mapToGlobal(at));
    });
    m_row = new DocumentToolbarRow;
    const QPointer<ToolbarController> self(this);
    // The row asks for the divider position through this function whenever it needs it, so no
    // coordinate is stored that could go stale.
    m_row->trackedX = [self]() -> std::optional<int> { return self ? self->dividerX() : std::nullopt; };
    bar->addWidget(m_row);
    m_theToolbar = bar;

    // No stored value means the defaults. A stored list is used as it is, even when it is empty.
    const std::optional<QStringList> saved = UserDefaults::standard().stringArrayForKey(toolbarID);
    installItems(saved ? *saved : defaultItemIdentifiers());
    return bar;
}

QStringList ToolbarController::allowedItemIdentifiers() const
{
    QStringList identifiers;
    for (ItemType type : allItemTypes())
        identifiers.append(itemIdentifier(type));
    return identifiers;
}

// An arrangement may name a type more than once: flexSpace stands here twice, and each entry
// becomes an item of its own. Navigate Events, Sections and Range are allowed but not part of the
// defaults, so the user has to add them.
QStringList ToolbarController::defaultItemIdentifiers() const
{
    QStringList identifiers;
    for (ItemType type : { ItemType::newSection, ItemType::newSpan, ItemType::newPoint, ItemType::flexSpace,
             ItemType::timelineConfig, ItemType::fixedSpace, ItemType::toggleDateline, ItemType::toggleToday,
             ItemType::toggleFilter, ItemType::toggleQuickEntry, ItemType::inspectorDividerTracker,
             ItemType::flexSpace, ItemType::toggleInspector })
        identifiers.append(itemIdentifier(type));
    return identifiers;
}

QStringList ToolbarController::centeredItemIdentifiers() const
{
    QStringList identifiers;
    for (ItemType type : allItemTypes()) {
        if (isEditingItem(type))
            identifiers.append(itemIdentifier(type));
    }
    return identifiers;
}

// ---------------------------------------------------------------------------
// Items.

std::unique_ptr<ToolbarItem> ToolbarController::itemForItemIdentifier(
    const QString& identifier, bool willBeInserted)
{
    // An identifier from a saved list may be one that no type answers to. It is logged and yields
    // null, which installItems skips, so the rest of the arrangement still appears.
    const std::optional<ItemType> type = itemType(identifier);
    if (!type) {
        logMessage(QStringLiteral("unknown toolbar item ") + identifier);
        return nullptr;
    }
    // Can also be null for a known type, as with the divider tracker when the splitter holds no
    // inspector.
    std::unique_ptr<ToolbarItem> item = makeItem(*type);
    if (item && willBeInserted)
        update(*item, *type);
    return item;
}

// Builds an item in its initial state. Current checks and the editing state are added by update,
// and command validation follows later.
std::unique_ptr<ToolbarItem> ToolbarController::makeItem(ItemType type)
{
    switch (type) {
    case ItemType::newSection:
    case ItemType::newSpan:
    case ItemType::newPoint:
    case ItemType::toggleQuickEntry:
    case ItemType::toggleDateline:
    case ItemType::toggleToday:
    case ItemType::toggleFilter:
        return makeToggleItem(type);
    case ItemType::timelineConfig:
        return std::make_unique<TimelineConfigPickerToolbarItem>(m_ec, m_host);
    case ItemType::toggleInspector: {
        auto item = std::make_unique<ToolbarItem>(toggleInspectorIdentifier);
        QToolButton* button = makeToolButton(VkSymbol::desktopInspectorToggle.image().icon(), true);
        item->setView(button);
        item->label = item->paletteLabel = QStringLiteral("Inspector");
        item->setToolTip(QStringLiteral("Show or hide the Inspector"));
        const QPointer<ToolbarController> self(this);
        // Shared by the button and its menu form. The collapsed state is passed as the wanted
        // visibility, which inverts it: collapsed is true, so visible becomes true, and the other
        // way round.
        const auto toggle = [self] {
            if (self && self->m_windowController)
                self->m_windowController->setInspectorVisible(
                    self->m_windowController->isInspectorCollapsed());
            // A checkable button flips itself when clicked, so the check is set again from the
            // inspector's real state. The pointer is tested once more because the call above may
            // have run other code.
            if (self)
                self->updateAllItems();
        };
        connect(button, &QToolButton::clicked, this, toggle);
        auto* form = new QAction(item->label);
        connect(form, &QAction::triggered, this, toggle);
        item->setMenuFormRepresentation(form);
        return item;
    }
    case ItemType::fixedSpace: {
        auto item = std::make_unique<ToolbarItem>(spaceIdentifier, ToolbarItem::Placement::fixedSpace);
        item->label = item->paletteLabel = QStringLiteral("Space");
        return item;
    }
    case ItemType::flexSpace: {
        auto item
            = std::make_unique<ToolbarItem>(flexibleSpaceIdentifier, ToolbarItem::Placement::flexibleSpace);
        item->label = item->paletteLabel = QStringLiteral("Flexible Space");
        return item;
    }
    case ItemType::inspectorDividerTracker:
        return makeDividerTracker();
    case ItemType::navigateEvents: {
        struct Sub {
            const char* suffix;
            const VkSymbol* symbol;
            const char* action;
            const char* toolTip;
        };
        static const Sub subs[] = {
            { "first", &VkSymbol::goToEarliest, "qv_gotoFirstEvent:", "First Event" },
            { "prev", &VkSymbol::goToPrev, "qv_gotoPrevEvent:", "Previous Event" },
            { "next", &VkSymbol::goToNext, "qv_gotoNextEvent:", "Next Event" },
            { "last", &VkSymbol::goToLatest, "qv_gotoLastEvent:", "Last Event" },
        };
        // The base for the subitems' identifiers, such as "app_vellumark_navigateEvents_prev".
        // Only the group itself enters m_items, so the subitems need no type of their own.
        const QString identifier = itemIdentifier(type);
        std::vector<std::unique_ptr<ToolbarItem>> subitems;
        auto* menu = new QMenu;
        for (const Sub& sub : subs) {
            subitems.push_back(
                makeCommandItem(identifier + u'_' + QString::fromLatin1(sub.suffix), *sub.symbol,
                    QString::fromLatin1(sub.action), QString::fromLatin1(sub.toolTip), m_dispatcher));
            QAction* entry = makeMenuForm(
                QString::fromLatin1(sub.toolTip), QString::fromLatin1(sub.action), m_dispatcher);
            // QMenu::addAction doesn't take ownership of an existing action; making the menu its
            // parent ties their lifetimes together.
            entry->setParent(menu);
            menu->addAction(entry);
        }
        auto item = std::make_unique<ToolbarItemGroup>(identifier, std::move(subitems));
        item->label = item->paletteLabel = QStringLiteral("Navigate Events");
        MenuValidation::install(menu, m_dispatcher);
        auto* form = new QAction(item->label);
        form->setMenu(menu);
        // QAction::setMenu doesn't take ownership either, and this menu has no parent, so it is
        // deleted when the form goes.
        connect(form, &QObject::destroyed, menu, &QObject::deleteLater);
        item->setMenuFormRepresentation(form);
        return item;
    }
    case ItemType::manageSections: {
        const QString action = QStringLiteral("qv_manageSections:");
        auto item = makeCommandItem(itemIdentifier(type), VkSymbol::manageSections, action,
            QStringLiteral("Open the Manage Sections dialog to arrange and configure sections"),
            m_dispatcher);
        // makeToolButton turns auto-raise on; this button keeps its frame visible even when the
        // mouse is elsewhere.
        if (auto* button = qobject_cast<QToolButton*>(item->view()))
            button->setAutoRaise(false);
        item->label = item->paletteLabel = QStringLiteral("Sections");
        QAction* form = makeMenuForm(item->label, action, m_dispatcher);
        form->setProperty("accessibleName", QStringLiteral("Sections"));
        item->setMenuFormRepresentation(form);
        return item;
    }
    case ItemType::rangeHighlight: {
        auto item = std::make_unique<ToolbarItem>(itemIdentifier(type));
        QToolButton* button = makeToolButton(VkSymbol::rangeHighlight.image().icon(), false);
        // A click opens the menu at once, so the button has no command of its own and needs no
        // clicked handler.
        button->setPopupMode(QToolButton::InstantPopup);
        // Owned by the button and shared with the menu form further down, so both offer the same
        // two validated entries.
        auto* menu = new QMenu(button);
        menu->addAction(makeMenuForm(QStringLiteral("Set Highlighted Date Range"),
            QStringLiteral("vellumark_startHighlightRanging:"), m_dispatcher));
        menu->addAction(makeMenuForm(QStringLiteral("Show Highlighted Date Range"),
            QStringLiteral("vellumark_toggleRangeHighlightVisibility:"), m_dispatcher));
        for (QAction* entry : menu->actions())
            entry->setParent(menu);
        MenuValidation::install(menu, m_dispatcher);
        button->setMenu(menu);
        item->setView(button);
        item->label = item->paletteLabel = QStringLiteral("Range");
        auto* form = new QAction(item->label);
        form->setMenu(menu);
        item->setMenuFormRepresentation(form);
        return item;
    }
    }
    return nullptr;
}

// Builds the buttons whose check shows whether something is on. The symbol depends on the type
// and, for Section, on the theme.
std::unique_ptr<ToolbarItem> ToolbarController::makeToggleItem(ItemType type)
{
    VkSymbol symbol;
    switch (type) {
    case ItemType::newSection:
        // The same choice is made in update, which changes the icon when the theme moves the
        // header. Both places must agree.
        symbol = m_ec->doc().theme().documentStyle.toplevelSectionHeaderStyle
                == ToplevelSectionHeaderStyle::headerAbove
            ? VkSymbol::sectionTopHeader
            : VkSymbol::sectionLeftHeader;
        break;
    case ItemType::newSpan:
        symbol = VkSymbol::eventSpan;
        break;
    case ItemType::newPoint:
        symbol = VkSymbol::eventPoint;
        break;
    case ItemType::toggleQuickEntry:
        symbol = VkSymbol::quickEntry;
        break;
    case ItemType::toggleDateline:
        symbol = VkSymbol::dateline;
        break;
    case ItemType::toggleToday:
        // Chosen once: an item built on another day keeps its day.
        symbol = VkSymbol::calendarDay(m_ec->doc().timeContext().today.day());
        break;
    default:
        // Of the types makeItem sends here, only toggleFilter is left at this point.
        symbol = VkSymbol::eventFilter;
        break;
    }
    const ToggleSpec spec = toggleSpec(type);
    QToolButton* button = makeToolButton(symbol.image().icon(), true);
    button->setObjectName(rawValue(type));
    button->setProperty("symbolName", symbol.definition.name);
    button->setAccessibleName(spec.label);
    auto item = std::make_unique<ToggleToolbarItem>(button, itemIdentifier(type));
    item->setAction(spec.action);
    item->label = item->paletteLabel = spec.label;
    item->setToolTip(spec.toolTip);
    item->setMenuFormRepresentation(makeMenuForm(spec.label, spec.action, m_dispatcher));
    // The plain pointer stays valid when the unique_ptr is moved to the caller, because the item
    // itself doesn't move. It is also the context of the connection, which ends with the item.
    ToggleToolbarItem* toggle = item.get();
    const QPointer<ToolbarController> self(this);
    connect(button, &QToolButton::clicked, toggle, [self, toggle, action = spec.action, button] {
        if (!self)
            return;
        // The button shows what validation says, not its own click.
        QAction probe;
        ActionBinding::setSelector(&probe, action);
        if (ActionBinding::validateAsMenuItem(&probe, *self->m_dispatcher))
            self->m_dispatcher->sendAction(action, button);
        if (self)
            toggle->validate(*self->m_dispatcher);
    });
    return item;
}

std::unique_ptr<ToolbarItem> ToolbarController::makeDividerTracker()
{
    int inspectorIndex = -1;
    if (m_splitViewController) {
        // Finds the inspector by class rather than by a fixed position, so the other panes may be
        // arranged freely.
        for (int i = 0; i < m_splitViewController->count(); ++i) {
            if (qobject_cast<InspectorContainerViewController*>(m_splitViewController->widget(i))) {
                inspectorIndex = i;
                break;
            }
        }
    }
    // Without an inspector there is no divider to follow, so the item is left out of the toolbar.
    if (inspectorIndex < 0) {
        logMessage(QStringLiteral("no inspector divider known"));
        return nullptr;
    }
    auto item = std::make_unique<ToolbarItem>(
        itemIdentifier(ItemType::inspectorDividerTracker), ToolbarItem::Placement::trackingSeparator);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(1);
    item->setView(line);
    item->label = item->paletteLabel = QStringLiteral("Inspector Separator");
    // QSplitter's handle(i) is the one just before widget i, here the inspector's left edge. Qt
    // doesn't register the same filter twice on an object, so rebuilding the toolbar doesn't
    // multiply the events.
    if (QSplitterHandle* handle = m_splitViewController->handle(inspectorIndex))
        handle->installEventFilter(this);
    return item;
}

std::optional<int> ToolbarController::dividerX() const
{
    if (!m_splitViewController || !m_row)
        return std::nullopt;
    // Starts at 1 because the handle at index 0 is always hidden and divides nothing. With the
    // timeline at 0 and the inspector at 1, handle 1 is the one wanted.
    for (int i = 1; i < m_splitViewController->count(); ++i) {
        if (!qobject_cast<InspectorContainerViewController*>(m_splitViewController->widget(i)))
            continue;
        const QSplitterHandle* handle = m_splitViewController->handle(i);
        // The two positions can be related only inside one window; until the row has been placed
        // in the splitter's window there is no position to give.
        if (!handle || handle->window() != m_row->window())
            return std::nullopt;
        // Goes through global coordinates because row and handle sit in different parents. A
        // handle at global x 900 and a row starting at 100 give 800.
        return m_row->mapFromGlobal(handle->mapToGlobal(QPoint(0, 0))).x();
    }
    return std::nullopt;
}

// Replaces all items, without writing to the defaults; only setItemIdentifiers does that. This is
// why the defaults observer can call it without setting off another change.
void ToolbarController::installItems(const QStringList& identifiers)
{
    // The row must let go of the old views first, since clearing m_items destroys the items that
    // own them.
    if (m_row)
        m_row->setItems({}, {});
    m_items.clear();
    for (const QString& identifier : identifiers) {
        if (std::unique_ptr<ToolbarItem> item = itemForItemIdentifier(identifier, true))
            m_items.push_back(std::move(item));
    }
    if (m_row) {
        const QStringList centred = centeredItemIdentifiers();
        m_row->setItems(items(), QSet<QString>(centred.begin(), centred.end()));
    }
    scheduleValidation();
}

// The pointers are borrowed and hold only until the next installItems, which destroys the items
// behind them.
QList<ToolbarItem*> ToolbarController::items() const
{
    QList<ToolbarItem*> list;
    for (const std::unique_ptr<ToolbarItem>& item : m_items)
        list.append(item.get());
    return list;
}

// Read from the items actually built, so identifiers that gave no item are missing.
QStringList ToolbarController::itemIdentifiers() const
{
    QStringList identifiers;
    for (const std::unique_ptr<ToolbarItem>& item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

ToolbarItem* ToolbarController::item(ItemType type) const
{
    const QString identifier = itemIdentifier(type);
    for (const std::unique_ptr<ToolbarItem>& item : m_items) {
        if (item->itemIdentifier() == identifier)
            return item.get();
    }
    return nullptr;
}

void ToolbarController::setItemIdentifiers(const QStringList& identifiers)
{
    // Makes sure the row exists; without it the new items would be built but shown nowhere.
    toolbar();
    installItems(identifiers);
    // Saved only after the items are in place. This window's observer then finds the list already
    // shown, provided each identifier gave an item, while other windows rebuild from it.
    UserDefaults::standard().setObject(QVariant(identifiers), toolbarID);
}

void ToolbarController::runCustomizationDialog()
{
    auto* dialog
        = new DocumentToolbarCustomizationDialog(*this, m_theToolbar ? m_theToolbar->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once while the dialog stays open; the dialog deletes itself when closed.
    dialog->open();
}

// ---------------------------------------------------------------------------
// Keeping the items up to date.

void ToolbarController::scheduleUpdate()
{
    // Requests made before the timer fires share one update, so a selection change and an editing
    // change in the same turn cause a single pass.
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a request arising during the update schedules another pass
        // instead of being lost.
        m_updateScheduled = false;
        updateAllItems();
    });
}

void ToolbarController::scheduleValidation()
{
    if (m_validationScheduled)
        return;
    m_validationScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_validationScheduled = false;
        validateVisibleItems();
    });
}

void ToolbarController::updateAllItems()
{
    if (!m_theToolbar)
        return;
    for (const std::unique_ptr<ToolbarItem>& item : m_items) {
        // Recovers the type from the item's identifier, since the items are stored without it.
        if (const std::optional<ItemType> type = itemType(item->itemIdentifier()))
            update(*item, *type);
    }
    // Laid out after all items are updated, so that the row arranges them in their new state.
    if (m_row)
        m_row->relayout();
    scheduleValidation();
}

void ToolbarController::update(ToolbarItem& item, ItemType type)
{
    // Editing items follow the editing state and others are enabled: for newSpan outside editing
    // this is !true || false, so false; for toggleToday it is !false, so true. The validation pass
    // that follows may still change the result.
    item.setEnabled(!isEditingItem(type) || m_ec->isEditing());

    auto* button = qobject_cast<QToolButton*>(item.view());
    // Checks are read from the window only when both controllers are known and the item's view is
    // a button. Calling setChecked doesn't emit clicked, so setting a state here sends no command.
    if (button && m_windowController && m_docController) {
        const TimelineNSViewController& vc = *m_docController;
        switch (type) {
        case ItemType::toggleQuickEntry:
            // Quick Entry and Filter are both judged by which controller currently fills the
            // command bar; with none there, both are unchecked.
            button->setChecked(
                qobject_cast<QuickAddInputBarViewController*>(vc.commandBarViewController()) != nullptr);
            break;
        case ItemType::toggleDateline:
            button->setChecked(vc.datelineMode == DatelineMode::normal);
            break;
        case ItemType::toggleToday: {
            const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
            // Unchecked as well when there is no layout yet.
            button->setChecked(layout && layout->isTodayHighlighted());
            break;
        }
        case ItemType::toggleFilter:
            button->setChecked(
                qobject_cast<FilterEventsInputBarViewController*>(vc.commandBarViewController()) != nullptr);
            break;
        case ItemType::toggleInspector:
            button->setChecked(!m_windowController->isInspectorCollapsed());
            break;
        default:
            break;
        }
    }

    // Needs only the document, so it stands outside the controller check and works before the
    // window is fully set up.
    if (type == ItemType::newSection && button) {
        const bool above = m_ec->doc().theme().documentStyle.toplevelSectionHeaderStyle
            == ToplevelSectionHeaderStyle::headerAbove;
        const VkSymbol& symbol = above ? VkSymbol::sectionTopHeader : VkSymbol::sectionLeftHeader;
        button->setIcon(symbol.image().icon());
        button->setProperty("symbolName", symbol.definition.name);
    }

    if (auto* picker = qobject_cast<TimelineConfigPickerToolbarItem*>(&item))
        picker->refreshConfigurations();
}

void ToolbarController::validateVisibleItems()
{
    // Without a dispatcher there is nothing to ask, and the items keep their present states.
    if (!m_dispatcher)
        return;
    for (const std::unique_ptr<ToolbarItem>& item : m_items)
        item->validate(*m_dispatcher);
}

// Watches the splitter and the inspector's handle, so that the row's separator follows the divider
// as it moves, appears or disappears.
bool ToolbarController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_row)
            m_row->relayout();
        break;
    default:
        break;
    }
    // QObject's own filter returns false, so the event is only observed and still reaches the
    // watched widget.
    return QObject::eventFilter(watched, event);
}

} // namespace vellumark
