/*
 * Builds a column of module panels for the group that fits the selection. Notices of selection,
 * editing, preference, document and layout changes restart one timer, whose timeout calls
 * updateModules(). That ends open edits, reuses or makes panels by module ID, and places each in
 * the column or in its own window. m_modulePresentations holds the wanted state of a module;
 * m_popouts holds the windows and placeholders made to match it. Nothing is built before the first
 * show, and while the column is shown an application-wide event filter ends edits when the mouse
 * is pressed elsewhere.
 */
#include "VellumarkApp/inspector/InspectorVC.h"

#include "VellumarkApp/inspector/InspectorEditingHost.h"
#include "VellumarkApp/inspector/InspectorItemVC.h"
#include "VellumarkApp/inspector/InspectorModuleVC.h"
#include "VellumarkApp/inspector/InspectorPopoutWindow.h"

#include <VellumarkCoreUI/assets/CoreAssets.h>
#include <VellumarkCoreUI/assets/VkSymbol.h>
#include <VellumarkInspector/catalogue/ModuleCatalogue.h>

#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumark {

InspectorVC::InspectorVC(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost, QWidget* parent)
    : InspectorVC(std::move(ec), std::move(parentHost), VellumarkInspector::moduleGroups(), parent)
{
}

InspectorVC::InspectorVC(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost,
    QList<InspectorModuleGroup> groups, QWidget* parent)
    : QWidget(parent)
    , m_ec(std::move(ec))
    , m_groups(std::move(groups))
    , m_changePort(QStringLiteral("inspector"), m_ec->doc().changeRouter())
{
    m_host = std::make_shared<InspectorEditingHost>(this, std::move(parentHost));
    const QFontMetrics metrics(font());
    // Two text lines without leading: an ascent of 11 and a descent of 3 give 28, and the spacing
    // below becomes 21.
    m_lineHeight = 2 * (metrics.ascent() + metrics.descent());

    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(12, 12, 12, 12);
    m_stack->setSpacing(int(0.75 * m_lineHeight));
    // The stretch stays the last item and pushes the panels to the top; updateModules() inserts in
    // front of it by index.
    m_stack->addStretch(1);
    setMinimumWidth(minimumWidth);

    for (const InspectorModuleGroup& group : m_groups) {
        for (const auto& module : group.modules) {
            // A module without an entry in this map is shown normally, so only the modules that
            // start collapsed are entered.
            if (module->disclosureLevel() != ModuleDisclosureLevel::basic)
                m_modulePresentations.insert(module->id(), ModulePresentation::collapsed);
        }
    }

    // Every change notice restarts one timer; the column updates when it fires.
    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(updateDelayMilliseconds);
    connect(m_changeTimer, &QTimer::timeout, this, [this] { updateModules(); });
    // The notices hold a guarded pointer, so one that arrives after the column is gone does
    // nothing.
    const QPointer<InspectorVC> self(this);
    const auto notice = [self] {
        if (self)
            self->noteChange();
    };
    m_subs.push_back(m_ec->selPublisher().subscribe([notice](const Selection&) { notice(); }));
    m_subs.push_back(m_ec->isEditingPublisher().subscribe([notice](bool) { notice(); }));
    Preferences& preferences = Preferences::shared();
    m_subs.push_back(
        preferences.watch(preferences.enableDebugItemsPreference()).subscribe([notice](bool) { notice(); }));
    m_changePort.handle<DocumentChange>([notice](const DocumentChange&) { notice(); });
    m_changePort.handle<Layout::Change>([notice](const Layout::Change&) { notice(); });
}

InspectorVC::~InspectorVC()
{
    if (m_guardInstalled)
        qApp->removeEventFilter(this);
    // The windows go with their panels, which refer to this column.
    for (const Popout& popout : std::as_const(m_popouts))
        delete popout.window;
}

std::shared_ptr<EditingHost> InspectorVC::editingHost() const
{
    return m_host;
}

bool InspectorVC::isUpdatePending() const
{
    return m_changeTimer->isActive();
}

void InspectorVC::noteChange()
{
    // Starting a running timer begins its interval again, so a burst of notices ends in one update
    // after the last of them.
    m_changeTimer->start();
}

void InspectorVC::performEdit(const QString& actionName, const EditBody& body)
{
    // A body that throws leaves the document untouched and the error passes on.
    m_ec->doc().update(actionName, [&body](TimelineDocument::Mutation& copy) { body(copy); });
}

QIcon InspectorVC::namedImage(const QString& name) const
{
    // A template asset takes precedence over a custom symbol of the same name.
    if (const std::optional<AssetImage> asset = CoreAssets::templateImage(name))
        return asset->icon();
    return VkSymbol::customSymbol(name).declarativeImage();
}

std::optional<InspectorModuleGroup> InspectorVC::activeGroup()
{
    QList<InspectorModuleGroup> retained;
    for (const InspectorModuleGroup& group : m_groups) {
        if (group.isApplicable(*m_ec))
            retained.append(group);
    }
    if (retained.isEmpty()) {
        logSNO(QStringLiteral("no groups are currently applicable? Should not be possible"));
        return std::nullopt;
    }
    const Selection selection = m_ec->sel();
    QStringList titles;
    for (const InspectorModuleGroup& group : retained)
        titles.append(group.title(selection));
    // The list of titles stands for the set of groups on offer. While it stays the same the active
    // index is kept, even if the selection has changed.
    if (titles != m_availableGroupNames) {
        int index = 0;
        // Choices are remembered per list of titles. If the user picks index 1 under A, B and the
        // selection then offers A, C, the index falls back to 0; when A, B returns it is 1 again.
        const auto remembered = m_previousSelectedGroups.constFind(titles);
        // An index asked for before any group was known applies only to the first list of titles
        // and is then used up. If it is out of range it is passed over in favour of the remembered
        // index or 0.
        if (m_initialGroupSelection && m_availableGroupNames.isEmpty() && *m_initialGroupSelection >= 0
            && *m_initialGroupSelection < titles.size()) {
            index = *m_initialGroupSelection;
            m_initialGroupSelection.reset();
        } else if (remembered != m_previousSelectedGroups.constEnd() && *remembered >= 0 && *remembered < titles.size()) {
            index = *remembered;
        }
        m_activeGroupIndex = index;
        m_availableGroupNames = titles;
        // Called after the index and titles are stored, so a handler that reads them or selects a
        // group finds the new state.
        if (onToplevelGroupChange)
            onToplevelGroupChange();
    }
    return retained.value(m_activeGroupIndex, retained.first());
}

void InspectorVC::selectGroup(int index)
{
    // Before the first update there are no titles to check the index against, so it is kept for
    // activeGroup().
    if (m_availableGroupNames.isEmpty()) {
        m_initialGroupSelection = index;
        return;
    }
    if (index < 0 || index >= m_availableGroupNames.size())
        return;
    m_activeGroupIndex = index;
    m_previousSelectedGroups.insert(m_availableGroupNames, index);
    updateModules();
    m_host->invalidateRestorableState();
}

std::optional<InspectorVC::ModulePresentation> InspectorVC::presentation(const QString& moduleID) const
{
    const auto found = m_modulePresentations.constFind(moduleID);
    return found == m_modulePresentations.constEnd() ? std::nullopt : std::optional(*found);
}

void InspectorVC::updateModules()
{
    // Notices can arrive before the column was ever shown; showEvent() makes up for them with an
    // update of its own.
    if (!m_loaded)
        return;
    const std::optional<InspectorModuleGroup> group = activeGroup();
    if (!group)
        return;
    // An edit in progress ends before anything is rebuilt.
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules)) {
        // Document changes made by these commits reach noteChange(), which only starts the timer,
        // so they do not re-enter this method.
        for (const auto& row : panel->realizedItems())
            row.vc->commitPendingEdits();
    }
    QList<InspectorModuleVC*> realized;
    for (const auto& module : group->modules) {
        if (!module->isApplicable(*m_ec))
            continue;
        const QString id = module->id();
        InspectorModuleVC* panel = nullptr;
        // A panel is reused when its module ID is still wanted, so its rows survive a change of
        // selection or group.
        for (InspectorModuleVC* existing : std::as_const(m_realizedModules)) {
            if (existing->moduleID() == id)
                panel = existing;
        }
        if (!panel)
            panel = new InspectorModuleVC(module, *this, this);
        realized.append(panel);
    }
    for (InspectorModuleVC* old : std::as_const(m_realizedModules)) {
        if (!realized.contains(old)) {
            // A retired module's window closes; it opens again when the
            // module comes back still popped out.
            dropPopout(old->moduleID());
            m_stack->removeWidget(old);
            // Torn down at once but deleted later, since this update may run while an event of one
            // of the panel's widgets is still being handled.
            old->tearDown();
            old->hide();
            old->deleteLater();
        }
    }
    // Everything is taken out of the layout first, so that the index in the next loop equals the
    // position in the column: each module puts in exactly one widget, its panel or its
    // placeholder.
    for (InspectorModuleVC* panel : std::as_const(realized)) {
        m_stack->removeWidget(panel);
        if (QWidget* placeholder = poppedOutPlaceholder(panel->moduleID()))
            m_stack->removeWidget(placeholder);
    }
    QList<InspectorModuleVC*> newlyPoppedOut;
    for (qsizetype i = 0; i < realized.size(); ++i) {
        InspectorModuleVC* panel = realized.at(i);
        const QString id = panel->moduleID();
        if (presentation(id) == ModulePresentation::poppedOut) {
            Popout& popout = m_popouts[id];
            if (!popout.placeholder) {
                popout.placeholder = makePoppedOutPlaceholder(panel->module().title(),
                    namedImage(QStringLiteral("window.popin")), [this, id] { popinModule(id); }, this);
            }
            // Windows are made after m_realizedModules has been replaced, once every panel has its
            // place.
            if (!popout.window)
                newlyPoppedOut.append(panel);
            m_stack->insertWidget(int(i), popout.placeholder);
            popout.placeholder->show();
        } else {
            dropPopout(id);
            // A panel coming back from a window needs the column as its parent again. setParent()
            // hides a widget, hence the show() below.
            if (panel->parentWidget() != this)
                panel->setParent(this);
            m_stack->insertWidget(int(i), panel);
            panel->show();
        }
    }
    m_realizedModules = realized;
    for (InspectorModuleVC* panel : newlyPoppedOut)
        m_popouts[panel->moduleID()].window = makePopoutWindow(*panel);
    // Runs after the windows exist, so each row learns which window it is in; rows in the column
    // are given null.
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules)) {
        panel->updateItems();
        InspectorPopoutWindow* window = popoutWindow(panel->moduleID());
        if (window)
            window->setWindowTitle(panel->module().displayTitle(*this));
        for (const auto& row : panel->realizedItems())
            row.vc->popoutWindowDidChange(window);
    }
    // Has to follow updateItems(), which may remake rows, and the moves between windows.
    orderKeyboardFocus();
    // A module just popped out takes the keyboard in its window.
    for (InspectorModuleVC* panel : newlyPoppedOut) {
        InspectorPopoutWindow* window = popoutWindow(panel->moduleID());
        window->raise();
        window->activateWindow();
        if (QWidget* focus = panel->firstFocusableItemView())
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void InspectorVC::orderKeyboardFocus()
{
    // Rows are made and remade in any order, and Qt's chain follows the
    // order widgets were made in; a chain only links widgets of one window.
    QHash<QWidget*, QList<QWidget*>> stopsByWindow;
    // The hash has no order of its own, so this list keeps the windows in the order they were
    // first met.
    QList<QWidget*> windows;
    const auto append = [&](QWidget* window, const QList<QWidget*>& stops) {
        if (!stopsByWindow.contains(window))
            windows.append(window);
        stopsByWindow[window].append(stops);
    };
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules)) {
        // A popped-out panel's placeholder stands in its place in the column.
        if (QWidget* placeholder = poppedOutPlaceholder(panel->moduleID())) {
            QList<QWidget*> buttons;
            for (QWidget* child : placeholder->findChildren<QWidget*>()) {
                if (child->focusPolicy() & Qt::TabFocus)
                    buttons.append(child);
            }
            append(window(), buttons);
        }
        // For a popped-out panel window() is its own window, so its stops form a separate chain
        // from those of its placeholder.
        append(panel->window(), panel->keyboardOrder());
    }
    for (QWidget* window : std::as_const(windows)) {
        const QList<QWidget*>& stops = stopsByWindow.value(window);
        // Links neighbours in pairs: stops a, b, c give a to b and then b to c. A single stop
        // needs no link.
        for (qsizetype i = 1; i < stops.size(); ++i)
            QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    }
}

InspectorPopoutWindow* InspectorVC::popoutWindow(const QString& moduleID) const
{
    const auto found = m_popouts.constFind(moduleID);
    return found == m_popouts.constEnd() ? nullptr : found->window.data();
}

QWidget* InspectorVC::poppedOutPlaceholder(const QString& moduleID) const
{
    const auto found = m_popouts.constFind(moduleID);
    return found == m_popouts.constEnd() ? nullptr : found->placeholder.data();
}

InspectorPopoutWindow* InspectorVC::makePopoutWindow(InspectorModuleVC& panel)
{
    const QString id = panel.moduleID();
    m_stack->removeWidget(&panel);
    auto* window = new InspectorPopoutWindow(
        &panel, [this](InspectorPopoutWindow& closing) { return windowShouldClose(closing); }, this->window());
    window->setWindowTitle(panel.module().displayTitle(*this));
    // The default frame: beside the column, as large as the panel wants.
    const QSize wanted = window->sizeHint().expandedTo(QSize(340, 220));
    const QPoint columnCorner = mapToGlobal(QPoint(0, 0));
    // Placed 16 pixels to the left of the column, level with its top. With the column at x 1000
    // and a width of 340 the window starts at 644; with the column at 200 the result would be
    // negative and becomes 0.
    window->setGeometry(QRect(QPoint(std::max(0, columnCorner.x() - wanted.width() - 16), columnCorner.y()), wanted));
    window->show();
    if (!window->setFrameAutosaveName(InspectorPopoutWindow::autosaveName(id)))
        logMessage(QStringLiteral("attempted to reuse autosave name ") + id);
    return window;
}

void InspectorVC::dropPopout(const QString& moduleID)
{
    // The entry leaves the map first, so lookups by module ID no longer find the window or the
    // placeholder. For a module that is not popped out this yields an empty entry and nothing
    // happens.
    const Popout popout = m_popouts.take(moduleID);
    if (popout.window) {
        // The panel must leave the window before the window is deleted, or it would be destroyed
        // with it as its child.
        if (QWidget* panel = popout.window->takePanel())
            panel->setParent(this);
        // Released now because the window itself lives on until the event loop deletes it, and a
        // new window for the same module may want the name before then.
        popout.window->releaseFrameAutosaveName();
        popout.window->hide();
        popout.window->deleteLater();
    }
    if (popout.placeholder) {
        m_stack->removeWidget(popout.placeholder);
        popout.placeholder->hide();
        popout.placeholder->deleteLater();
    }
}

void InspectorVC::popinModule(const QString& moduleID)
{
    // A deferred call may find that the module was popped in meanwhile; it then does nothing.
    if (presentation(moduleID) == ModulePresentation::poppedOut)
        setPresentation(std::nullopt, moduleID);
}

bool InspectorVC::windowShouldClose(InspectorPopoutWindow& window)
{
    QString moduleID;
    bool known = false;
    for (auto it = m_popouts.constBegin(); it != m_popouts.constEnd(); ++it) {
        if (it->window == &window) {
            moduleID = it.key();
            known = true;
        }
    }
    if (!known) {
        logSNO(QStringLiteral("windowShouldClose from unknown window"));
        return true;
    }
    const std::optional<ModulePresentation> current = presentation(moduleID);
    // Closing the window means popping the module back in. The request is refused here, and
    // popinModule() leads through updateModules() to dropPopout(), which removes the window.
    if (current == ModulePresentation::poppedOut) {
        // Not from inside the window's own close request.
        const QPointer<InspectorVC> self(this);
        QTimer::singleShot(0, this, [self, moduleID] {
            if (self)
                self->popinModule(moduleID);
        });
        return false;
    }
    logSNO(QStringLiteral("windowShouldClosed but presentation is ")
        + (current == ModulePresentation::collapsed ? QStringLiteral("collapsed") : QStringLiteral("normal")));
    return true;
}

void InspectorVC::setPresentation(std::optional<ModulePresentation> presentation, const QString& moduleID)
{
    const std::optional<ModulePresentation> old = this->presentation(moduleID);
    // Setting the state already in force causes no update.
    if (old == presentation)
        return;
    if (presentation)
        m_modulePresentations.insert(moduleID, *presentation);
    else
        m_modulePresentations.remove(moduleID);
    // Popping out or in moves the panel between windows: nothing to animate.
    if (Preferences::shared().reduceMotion() || old == ModulePresentation::poppedOut
        || presentation == ModulePresentation::poppedOut) {
        updateModules();
        return;
    }
    // Heights are taken before the update, as updateModules() changes the rows that determine
    // them.
    QHash<QString, int> oldHeights;
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules))
        oldHeights.insert(panel->moduleID(), panel->height());
    updateModules();
    animatePanels(oldHeights);
}

// Each panel whose height changes grows or shrinks from its old height to
// its new one, clipped to the animated height meanwhile.
void InspectorVC::animatePanels(const QHash<QString, int>& oldHeights)
{
    // The preference is in seconds, the animation in milliseconds: 0.25 becomes 250.
    const int milliseconds = int(Preferences::shared().inspectorExpandCollapseAnimTime() * 1000);
    const QPointer<InspectorVC> self(this);
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules)) {
        const int target = panel->sizeHint().height();
        // A panel that was not there before has no old height and grows from the height of one
        // text line.
        const int start = oldHeights.value(panel->moduleID(), fontMetrics().height());
        if (start == target)
            continue;
        auto* animation = new QPropertyAnimation(panel, "maximumHeight", panel);
        animation->setDuration(milliseconds);
        animation->setStartValue(start);
        animation->setEndValue(target);
        ++m_inFlightAnimations;
        connect(animation, &QPropertyAnimation::finished, this, [self, panel = QPointer<QWidget>(panel)] {
            // Lifts the limit again, as a panel left at the animated height could not grow when
            // its rows change later.
            if (panel)
                panel->setMaximumHeight(QWIDGETSIZE_MAX);
            if (self)
                self->m_inFlightAnimations = std::max(0, self->m_inFlightAnimations - 1);
        });
        panel->setMaximumHeight(start);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void InspectorVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_loaded = true;
    // Updates at once instead of waiting for the timer, so the column is up to date when it
    // appears.
    updateModules();
    if (!m_guardInstalled) {
        // The flag keeps the filter installed once per show; hideEvent() and the destructor remove
        // it by the same flag.
        qApp->installEventFilter(this);
        m_guardInstalled = true;
    }
}

void InspectorVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_guardInstalled) {
        qApp->removeEventFilter(this);
        m_guardInstalled = false;
    }
}

bool InspectorVC::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees events of all its widgets. Only left and right
    // presses are examined, and returning true keeps the press from its receiver.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            return shouldSwallowPress(static_cast<QWidget*>(watched), press->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// A press outside an item whose edit cannot end yet is swallowed, so that
// the item keeps the focus; presses in menus and pop-ups always pass.
bool InspectorVC::shouldSwallowPress(QWidget* receiver, const QPoint& globalPosition)
{
    // Qt::Popup contains the Qt::Window bit, so the masked flags are compared with the whole
    // value; a test for nonzero would let presses in ordinary windows pass too.
    if (!window() || (receiver->window()->windowFlags() & Qt::Popup) == Qt::Popup)
        return false;
    for (InspectorModuleVC* panel : std::as_const(m_realizedModules)) {
        for (const auto& row : panel->realizedItems()) {
            // The window is compared as well, because a press in another window lying over the row
            // can fall within the row's rectangle on screen.
            const bool inside = receiver->window() == row.vc->window()
                && row.vc->rect().contains(row.vc->mapFromGlobal(globalPosition));
            // The check itself commits: each row the press is outside of ends its edit here, until
            // one refuses. Rows before that one have then already been committed.
            if (!inside && !row.vc->commitPendingEdits())
                return true;
        }
    }
    return false;
}

} // namespace vellumark
