/*
 * Builds the context menus from tables of titles and selectors, picks one by the kind of
 * selection, and sends a chosen command to the window it was opened over. menuForSelection stores
 * the point and returns the menu; popUp then ties the menu to the host widget before showing it,
 * and both validation and the triggered action find their dispatcher through that tie. An
 * application-wide event filter reports menus showing and hiding, and each manager uses those
 * reports to drop its stored point.
 */
#include "VellumarkApp/window/ContextMenuManager.h"

#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

namespace vellumark {

namespace {

// Reports every menu of the application that opens or closes on the
// default notification centre; installed on the application once.
class MenuTrackingMonitor final : public QObject {
public:
    static void ensureInstalled()
    {
        // Null again once the application that owns the monitor is destroyed, so a later
        // application gets a filter of its own. Without an application nothing is installed, and
        // the next call tries again.
        static QPointer<MenuTrackingMonitor> monitor;
        if (!monitor && QCoreApplication::instance()) {
            monitor = new MenuTrackingMonitor(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(monitor);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the events of every object, so the cheap type test comes before the
        // cast. Each path returns false, so that the menu still receives its event.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        // The any holds exactly a QMenu*, and observers must cast to that same type: a cast to
        // const QMenu* or QWidget* would yield null.
        NotificationCenter::defaultCenter().post(type == QEvent::Show
                ? ContextMenuManager::menuDidBeginTrackingNotification
                : ContextMenuManager::menuDidEndTrackingNotification,
            std::any(menu));
        return false;
    }

private:
    using QObject::QObject;
};

// Which widget's window a shown context menu sends its commands to.
class ContextMenuHost final : public QObject {
public:
    using QObject::QObject;
    // Cleared by Qt when the widget dies, so that a shared menu last opened over a closed window
    // finds no dispatcher rather than a dangling pointer.
    QPointer<QWidget> widget;
};

// Without a meta-object of its own the record is told apart by its C++ type.
ContextMenuHost* findHostRecord(const QMenu* menu)
{
    for (QObject* child : menu->children()) {
        if (auto* record = dynamic_cast<ContextMenuHost*>(child))
            return record;
    }
    return nullptr;
}

// Reuses the menu's record, so that opening a shared menu over a second window replaces the host
// instead of adding another. A new record is a child of the menu and is deleted with it.
ContextMenuHost* hostRecord(QMenu* menu)
{
    ContextMenuHost* record = findHostRecord(menu);
    return record ? record : new ContextMenuHost(menu);
}

// None when the menu was never popped up, when its host widget is gone, or when the host's
// top-level window is not a timeline window controller. Callers must test for it.
std::shared_ptr<const CommandDispatcher> dispatcherFor(const QMenu* menu)
{
    const ContextMenuHost* record = findHostRecord(menu);
    if (!record || !record->widget)
        return nullptr;
    if (auto* window = qobject_cast<TimelineNSWindowController*>(record->widget->window()))
        return window->dispatcher();
    return nullptr;
}

// Looks the dispatcher up when the action fires, not when the item is made, since one shared menu
// serves several windows in turn. With the menu as context object, the connection ends with it.
void addItem(QMenu* menu, const QString& title, const QString& selector)
{
    QAction* action = menu->addAction(title);
    ActionBinding::setSelector(action, selector);
    QObject::connect(action, &QAction::triggered, menu, [menu, action] {
        const std::shared_ptr<const CommandDispatcher> dispatcher = dispatcherFor(menu);
        // Validated again: the document may have changed while the menu was open.
        if (dispatcher && ActionBinding::validateAsMenuItem(action, *dispatcher))
            dispatcher->sendAction(*ActionBinding::selector(action), action);
    });
}

// Validates the items against the window the menu was opened in, as it opens.
void installValidation(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const std::shared_ptr<const CommandDispatcher> dispatcher = dispatcherFor(menu);
        for (QAction* action : menu->actions()) {
            // Separators carry no selector and are passed over. Without a dispatcher every command
            // is disabled, as nothing could receive it.
            if (!ActionBinding::selector(action))
                continue;
            if (dispatcher)
                ActionBinding::validateAsMenuItem(action, *dispatcher);
            else
                action->setEnabled(false);
        }
    });
}

// An empty title stands for a separator. The menu has no parent: those in the table are kept for
// reuse, while the copies menuForSelection makes arrange their own deletion.
QMenu* makeMenu(const QString& identifier, const QList<std::pair<QString, QString>>& items)
{
    auto* menu = new QMenu;
    menu->setObjectName(identifier);
    for (const auto& [title, selector] : items) {
        if (title.isEmpty())
            menu->addSeparator();
        else
            addItem(menu, title, selector);
    }
    installValidation(menu);
    return menu;
}

const QList<std::pair<QString, QString>>& itemsOf(const QString& identifier)
{
    using Items = QList<std::pair<QString, QString>>;
    static const Items separator { { QString(), QString() } };
    static const Items clipboard { { QStringLiteral("Cut"), QStringLiteral("cut:") },
        { QStringLiteral("Copy"), QStringLiteral("copy:") },
        { QStringLiteral("Paste"), QStringLiteral("paste:") },
        { QStringLiteral("Delete"), QStringLiteral("delete:") } };
    static const Items event = clipboard + separator
        + Items { { QStringLiteral("Show Details"), QStringLiteral("qv_presentDetailsOfSelectedItem:") },
              { QStringLiteral("Bookmark"), QStringLiteral("qv_toggleSelectedEventBookmark:") },
              { QStringLiteral("Add Link…"), QStringLiteral("qv_addHyperlink:") },
              { QStringLiteral("Remove Link"), QStringLiteral("qv_removeHyperlink:") },
              { QStringLiteral("Attach Image…"), QStringLiteral("qv_attachImageToEvent:") },
              { QStringLiteral("Apply Default Style"), QStringLiteral("qv_applyDefaultStyleToSelection:") } };
    // The pieces join to 4 + 1 + 3 + 1 + 6 + 1 + 1 + 3 = 20 entries, three of them separators.
    static const Items section = clipboard + separator
        + Items { { QStringLiteral("Show Details"), QStringLiteral("qv_presentDetailsOfSelectedItem:") },
              { QStringLiteral("Add Link…"), QStringLiteral("qv_addHyperlink:") },
              { QStringLiteral("Apply Default Style"), QStringLiteral("qv_applyDefaultStyleToSelection:") } }
        + separator
        + Items { { QStringLiteral("New Section Above"), QStringLiteral("qv_createNewSectionAbove:") },
              { QStringLiteral("New Section Below"), QStringLiteral("qv_createNewSectionBelow:") },
              { QStringLiteral("New Subsection"), QStringLiteral("qv_newSubsectionOfSelectedSection:") },
              { QStringLiteral("Group into New Section"), QStringLiteral("qv_wrapSectionsInNewParent:") },
              { QStringLiteral("Merge Sections"), QStringLiteral("qv_mergeSections:") },
              { QStringLiteral("Split Section Here"), QStringLiteral("qv_splitSectionHere:") } }
        + Items { { QStringLiteral("Duplicate Section"),
            QStringLiteral("qv_duplicateSectionOrContextualSectionWithoutContents:") } }
        + separator
        + Items { { QStringLiteral("Expand Section"), QStringLiteral("qv_expandSelectedSections:") },
              { QStringLiteral("Collapse Section"), QStringLiteral("qv_collapseSelectedSections:") },
              { QStringLiteral("Hide Section"), QStringLiteral("qv_hideSection:") } };
    static const Items image { { QStringLiteral("Delete"), QStringLiteral("delete:") },
        { QString(), QString() },
        { QStringLiteral("Show Details"), QStringLiteral("qv_presentDetailsOfSelectedItem:") },
        { QStringLiteral("Set as Default Image Style"), QStringLiteral("qv_setDefaultImageStyle:") },
        { QStringLiteral("Apply Default Style"), QStringLiteral("qv_applyDefaultStyleToSelection:") } };
    static const Items document {
        { QStringLiteral("New Point Event Here"), QStringLiteral("qv_createNewPointEventHere:") },
        { QStringLiteral("New Span Event Here"), QStringLiteral("qv_createNewSpanEventHere:") },
        { QStringLiteral("Paste"), QStringLiteral("paste:") },
        { QString(), QString() },
        { QStringLiteral("Add Section"), QStringLiteral("qv_createNewSection:") },
        { QStringLiteral("Go to Date…"), QStringLiteral("qv_promptToGotoDate:") },
    };
    if (identifier == ContextMenuManager::eventMenuIdentifier)
        return event;
    if (identifier == ContextMenuManager::sectionMenuIdentifier)
        return section;
    if (identifier == ContextMenuManager::imageMenuIdentifier)
        return image;
    // An identifier that is none of the three above falls through to the document list, so a new
    // menu needs its own test here as well as an entry in loadMenusIfNeeded and a case in
    // menuForSelection.
    return document;
}

// Identifier to menu, for the whole process.
struct MenuTable {
    bool loaded = false;
    QHash<QString, QMenu*> menus;
};

MenuTable& menuTable()
{
    static MenuTable table;
    return table;
}

void loadMenusIfNeeded()
{
    MenuTable& table = menuTable();
    // The exchange sets the flag and returns its former value: the first call reads false and
    // builds the menus, later calls read true and leave.
    if (std::exchange(table.loaded, true))
        return;
    for (const QString& identifier :
        { ContextMenuManager::eventMenuIdentifier, ContextMenuManager::sectionMenuIdentifier,
            ContextMenuManager::imageMenuIdentifier, ContextMenuManager::documentMenuIdentifier })
        table.menus.insert(identifier, makeMenu(identifier, itemsOf(identifier)));
}

} // namespace

ContextMenuManager::ContextMenuManager()
    : m_self(std::make_shared<ContextMenuManager*>(this))
{
    MenuTrackingMonitor::ensureInstalled();
    const std::weak_ptr<ContextMenuManager*> weak = m_self;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A command from the main menu (or its keys) must never see a stale point.
    subs.push_back(center.addObserver(menuDidBeginTrackingNotification, [weak](const Notification& n) {
        // Only main menus count here. A context menu also reports its opening, after
        // menuForSelection stored the point, and clearing for it would lose the place before a
        // command could use it.
        const auto* menu = std::any_cast<QMenu*>(&n.object);
        if (const std::shared_ptr<ContextMenuManager*> self = weak.lock(); self && menu && isMainMenu(*menu))
            (*self)->lastMenuInvocationPoint.reset();
    }));
    // The chosen item's action runs before the deferred clearing.
    subs.push_back(center.addObserver(menuDidEndTrackingNotification, [weak](const Notification&) {
        // QMenu hides before it triggers the chosen action, so clearing at once would take the
        // point away from the command it was kept for.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (const std::shared_ptr<ContextMenuManager*> self = weak.lock())
                    (*self)->lastMenuInvocationPoint.reset();
            },
            Qt::QueuedConnection);
    }));
}

ContextMenuManager::~ContextMenuManager() = default;

QMenu* ContextMenuManager::menuForSelection(const EditingContext& ec, Point point)
{
    // Comes before the lookup below, which reads the table without filling it.
    loadMenusIfNeeded();
    lastMenuInvocationPoint = point;

    using Case = Selection::State::Case;
    QString identifier;
    switch (ec.sel().state().which) {
    case Case::eventSelected:
    case Case::multipleEventsSelected:
        identifier = eventMenuIdentifier;
        break;
    case Case::sectionSelected:
    case Case::multipleSectionsSelected:
        identifier = sectionMenuIdentifier;
        break;
    case Case::embeddedObjectSelected:
    case Case::multipleEOsSelected:
        identifier = imageMenuIdentifier;
        break;
    case Case::nothingSelected:
        identifier = documentMenuIdentifier;
        break;
    case Case::heterogeneousSelection:
        return nullptr;
    }
    QMenu* menu = menuWithIdentifier(identifier);
    if (!menu || identifier != documentMenuIdentifier)
        return menu;
    // The document menu is copied for every request.
    QMenu* copy = makeMenu(identifier, itemsOf(identifier));
    // The deletion waits for the event loop, so the chosen action, which fires after the hiding,
    // still finds the copy and its host record. A copy that is never shown is never hidden either,
    // and its caller must delete it.
    QObject::connect(copy, &QMenu::aboutToHide, copy, &QObject::deleteLater);
    return copy;
}

void ContextMenuManager::popUp(QMenu* menu, QWidget* host, const QPoint& globalPosition)
{
    if (!menu)
        return;
    // Must come before popup(), which emits aboutToShow before it returns: the validation run
    // there reads this host, and would otherwise disable every command or judge it against the
    // previous window.
    hostRecord(menu)->widget = host;
    menu->popup(globalPosition);
}

QMenu* ContextMenuManager::menuWithIdentifier(const QString& identifier)
{
    return menuTable().menus.value(identifier);
}

bool ContextMenuManager::isMainMenu(const QMenu* menu)
{
    if (!menu)
        return false;
    // Climbs through the menus and bars that hold this menu's action. A submenu of a File menu is
    // held by that menu, whose own action sits in the menu bar, so the second step answers true; a
    // menu with no such holder gives false. A menu holding its own action is skipped, as it would
    // recurse without end.
    for (QObject* owner : menu->menuAction()->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(owner))
            return true;
        if (auto* parent = qobject_cast<QMenu*>(owner); parent && parent != menu && isMainMenu(parent))
            return true;
    }
    return false;
}

} // namespace vellumark
