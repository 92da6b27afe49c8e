/*
 * Puts a diagnostic menu on the attached menu bars while a preference is on, and carries out its
 * commands. Windows hand in their menu bar and dispatcher through attachMenuBar(); each bar gets a
 * menu of its own, built by buildMenu(). An entry either calls a member function here or sends a
 * selector through that window's dispatcher. The dump commands gather live state, pass it to text
 * functions that only format what they are given, and write the result to the log. Commands on a
 * single document take the one in the active window, else the first open one.
 */
#include "VellumarkApp/developer/DoctorMenu.h"

#include "VellumarkApp/commands/MenuCommands.h"
#include "VellumarkApp/developer/DeveloperWindows.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/RichTextReportSheet.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCoreUI/details/DateSummaryView.h>

#include <VellumarkCore/document/DateSummary.h>
#include <VellumarkCore/document/RestorableStateManager.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/logging/QvLogBuffer.h>
#include <ReZerere/text/NumberDescription.h>

#include <Platform/attributed/Font.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace vellumark {

namespace {

// Atomic, so it can be read from other threads while the menu sets it. Once switched on it stays
// on until the program ends.
std::atomic<bool> unknownKeystrokeLogging { false };

// Turns the mangled type name into a readable one: "N9vellumark10DoctorMenuE" becomes
// "vellumark::DoctorMenu". If demangling fails the mangled name is returned.
QString className(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    // The demangler allocates with malloc, so the buffer is released with free, after the QString
    // has copied it; free accepts the null of a failed call.
    std::free(demangled);
    return name;
}

// Written as origin and then size: a rectangle at 10, 20 that is 300 wide and 40 high gives "{{10,
// 20}, {300, 40}}".
QString rectText(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString pointText(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(shortDescription(point.x()), shortDescription(point.y()));
}

QStringList sortedIDs(QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Works for any collection whose ids() yields elements with a rawValue(). Sorting makes two dumps
// of the same content comparable, whatever order the collection keeps.
template <class Collection> QStringList idStrings(const Collection& collection)
{
    QStringList result;
    for (const auto& id : collection.ids())
        result.append(id.rawValue());
    return sortedIDs(result);
}

// One view and, when the point is inside and the view shown, its subviews.
void appendViewTree(
    QString& text, const QWidget* view, const QString& prefix, bool isLast, const QPointF& point)
{
    // The point stays in window coordinates through the whole recursion and is mapped afresh for
    // each view; for the window itself the mapping changes nothing.
    const QPointF local = view->mapFrom(view->window(), point);
    // toPoint() rounds to the nearest pixel, and a view 100 wide covers 0 to 99, so a point at
    // 99.6 becomes 100 and counts as outside.
    const bool inside = view->rect().contains(local.toPoint());
    // The empty circle means the point is outside, the crossed one that it is inside a hidden
    // view, the filled one that it is inside a shown view. Being outside is tested first, so a
    // hidden view away from the point also gets the empty circle.
    const QString marker
        = !inside ? QStringLiteral("○") : (view->isHidden() ? QStringLiteral("∅") : QStringLiteral("●"));
    text += QLatin1Char('\n') + prefix + (isLast ? QStringLiteral("└") : QStringLiteral("├")) + marker
        + QLatin1Char(' ') + QString::fromLatin1(view->metaObject()->className()) + QStringLiteral(" f:")
        + rectText(view->geometry()) + QStringLiteral(" b:") + rectText(view->rect());
    // Going down only from filled views keeps the tree to the branches under the click; any other
    // view takes a single line.
    if (marker != QStringLiteral("●"))
        return;
    QList<const QWidget*> subviews;
    // children() also lists layouts and other plain objects, and dialogs or menus that are windows
    // of their own with their own coordinates; these are left out. Collecting first shows which
    // subview is last and needs the corner sign.
    for (const QObject* child : view->children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow())
            subviews.append(widget);
    // Below a last view the column stays blank; below any other the vertical line runs on to its
    // next sibling.
    const QString childPrefix = prefix + (isLast ? QStringLiteral(" ") : QStringLiteral("│"));
    for (qsizetype i = 0; i < subviews.size(); ++i)
        appendViewTree(text, subviews[i], childPrefix, i == subviews.size() - 1, point);
}

// The date summary of the centre date of the front document window, in a
// window of its own.
void showEventsOnCenterDate()
{
    const TimelineDocumentController* controller = TimelineDocumentController::shared();
    if (!controller)
        return;
    std::shared_ptr<TimelineNSDocument> front;
    for (const std::shared_ptr<TimelineNSDocument>& document : controller->documents()) {
        if (!document->window())
            continue;
        // The first document with a window is the fallback; a later one replaces it only if its
        // window is active.
        if (!front || document->window()->isActiveWindow())
            front = document;
    }
    if (!front)
        return;
    const std::optional<DateValue> date = front->window()->docViewController()->centerDate();
    if (!date)
        return;
    QWidget* view = dateSummaryView(DateSummary::forDate(*date, front->ec().eventSummaryContext()));
    // Qt::Window keeps the view a separate window although it has a parent, so it is destroyed
    // together with the document window. setParent() hides the view, so it must come before
    // show().
    view->setParent(front->window(), Qt::Window);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Events on This Date"));
    view->show();
}

} // namespace

// Only stores its arguments and the default way to open an address. The preference is not followed
// until observePreference() is called, as shared() does.
DoctorMenu::DoctorMenu(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_openURL([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
}

DoctorMenu::~DoctorMenu()
{
    // m_tap is set exactly while the event filter is installed; armViewHierarchyTap() and
    // eventFilter() change the two together.
    if (m_tap)
        qApp->removeEventFilter(this);
}

// Made on the first call and never deleted, so the destructor does not run at program exit, when
// the application object may be gone already.
DoctorMenu& DoctorMenu::shared()
{
    static DoctorMenu* menu = [] {
        auto* made = new DoctorMenu(Preferences::instance());
        made->observePreference();
        return made;
    }();
    return *menu;
}

// With several menu bars this is the menu built last, which need not be the one in the active
// window.
QMenu* DoctorMenu::menu() const
{
    return m_installed ? m_menu.data() : nullptr;
}

bool DoctorMenu::unknownKeystrokeLoggingEnabled()
{
    return unknownKeystrokeLogging.load();
}

// May be called before or after the menu is switched on: an early bar is served later by
// installMenu(), a late one at once. The dispatcher is held weakly, so attaching does not keep a
// closed window's dispatcher alive.
void DoctorMenu::attachMenuBar(QMenuBar* menuBar, std::shared_ptr<const CommandDispatcher> dispatcher)
{
    // Entries whose menu bar has been destroyed are dropped here, so the list does not grow with
    // each window opened and closed.
    m_attached.removeIf([](const Attached& attached) { return !attached.menuBar; });
    m_attached.append({ menuBar, std::move(dispatcher), nullptr });
    if (m_installed)
        installOn(m_attached.last());
}

void DoctorMenu::observePreference()
{
    // The checks against m_installed make a repeated value do nothing: a second "on" builds no
    // second menu.
    m_subs.push_back(m_preferences.watch(m_preferences.doctorMenuPreference()).subscribe([this](bool on) {
        if (on && !m_installed)
            installMenu();
        else if (!on && m_installed)
            removeMenu();
    }));
}

void DoctorMenu::installMenu()
{
    m_installed = true;
    for (Attached& attached : m_attached)
        installOn(attached);
}

// Skips a bar that is gone or already has its item, so it can be called again for the same entry.
// If the dispatcher has expired, buildMenu() gets null and still makes a menu.
void DoctorMenu::installOn(Attached& attached)
{
    if (!attached.menuBar || attached.item)
        return;
    QMenu* menu = buildMenu(attached.dispatcher.lock(), attached.menuBar);
    // addMenu() returns the menu's own action and does not take ownership; the menu belongs to the
    // bar because buildMenu() made it with the bar as parent.
    attached.item = attached.menuBar->addMenu(menu);
    m_menu = menu;
}

// The attached entries stay in the list with their item cleared, so a later installMenu() can
// serve the same bars again.
void DoctorMenu::removeMenu()
{
    for (Attached& attached : m_attached) {
        if (attached.menuBar && attached.item) {
            // The item is the menu's own action and dies with the menu, so the menu is fetched
            // from it first and the pointer is cleared afterwards.
            QMenu* menu = attached.item->menu();
            attached.menuBar->removeAction(attached.item);
            delete menu;
        }
        attached.item = nullptr;
    }
    m_installed = false;
    // Both settings are toggled from this menu, so they are switched off with it rather than left
    // on with their entries gone. Other settings changed from the menu keep their values.
    m_preferences.setEnableDebugItems(false);
    m_preferences.setDrawDebugMarkup(false);
}

// Builds one complete menu, owned by the given widget. The preference entries act on shared state,
// while the selector entries are bound to the one dispatcher passed in, which is why each menu bar
// needs its own menu.
QMenu* DoctorMenu::buildMenu(const std::shared_ptr<const CommandDispatcher>& dispatcher, QWidget* owner)
{
    auto* menu = new QMenu(QStringLiteral("Doctor"), owner);
    menu->setObjectName(QStringLiteral("doctorMenu"));
    // Adds an entry that calls a member function of this object; with this object as the
    // connection's context, the entry stops working when the object is destroyed.
    const auto own = [this](QMenu* into, const QString& title, void (DoctorMenu::*command)()) {
        QAction* action = into->addAction(title);
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return action;
    };
    // Adds an entry that sends a selector through the dispatcher. Without a dispatcher it is a
    // plain action connected to nothing, so the menu has the same entries in the same places. The
    // reference capture is fine because the lambda is used only while the menu is built.
    const auto responder = [&dispatcher](QMenu* into, const QString& title, const QString& selector) {
        return dispatcher ? addCommand(into, dispatcher, title, selector) : into->addAction(title);
    };

    QMenu* dump = menu->addMenu(QStringLiteral("Dump to Log"));
    own(dump, QStringLiteral("View Hierarchy (left-click to select view)"), &DoctorMenu::armViewHierarchyTap);
    own(dump, QStringLiteral("Responder Chain"), &DoctorMenu::dumpResponderChain);
    responder(dump, QStringLiteral("Timeline View Metrics"), QStringLiteral("qv_dumpTimelineViewMetrics:"));
    own(dump, QStringLiteral("Track Map"), &DoctorMenu::dumpTrackMap);
    own(dump, QStringLiteral("Time Index"), &DoctorMenu::dumpTimeIndex);
    own(dump, QStringLiteral("All IDs"), &DoctorMenu::dumpAllIDs);
    own(dump, QStringLiteral("All Open Documents"), &DoctorMenu::dumpOpenDocuments);
    own(dump, QStringLiteral("Preferences Help"), &DoctorMenu::dumpPrefsHelp);
    responder(dump, QStringLiteral("Selection"), QStringLiteral("qv_doctorDumpSelectionToLog:"));
    own(dump, QStringLiteral("Document Saved State Keys"), &DoctorMenu::dumpSavedRestorableStateEntries);
    own(dump, QStringLiteral("Toggle Elapsed-Time Logging"), &DoctorMenu::toggleTimeLogging);
    own(dump, QStringLiteral("Toggle Renderer Debugging"), &DoctorMenu::toggleRendererDebugging);
    own(dump, QStringLiteral("Toggle Debug Inspector Items"), &DoctorMenu::toggleDebugInspectorItems);
    own(dump, QStringLiteral("Enable Unrecognized Key-Event Logging"),
        &DoctorMenu::enableUnknownKeystrokeLogging);
    own(dump, QStringLiteral("View Log"), &DoctorMenu::openLogMessageReport);

    menu->addSeparator();
    own(menu, QStringLiteral("Bump Today’s Date"), &DoctorMenu::bumpTodaysDate);
    own(menu, QStringLiteral("Reload User Shape Catalog"), &DoctorMenu::reloadUserShapeLibrary);
    menu->addSeparator();
    own(menu, QStringLiteral("Open Application Support Directory"), &DoctorMenu::openAppSupport);
    responder(menu, QStringLiteral("Reveal in File Manager"), QStringLiteral("qv_revealInFinder:"));
    menu->addSeparator();
    QAction* colorTester = menu->addAction(QStringLiteral("Open Autocolor Tester"));
    // These two need nothing from this object. The returned pointer can be dropped, since the
    // window deletes itself when closed.
    connect(colorTester, &QAction::triggered, this, [] { AutoColorTesterVC::present(); });
    QAction* imageTester = menu->addAction(QStringLiteral("Open Image-Pasting Tester"));
    connect(imageTester, &QAction::triggered, this, [] { PasteboardImageInspectorVC::present(); });
    responder(menu, QStringLiteral("Speak it"), QStringLiteral("qv_readVisibleTimeline:"));
    responder(menu, QStringLiteral("Playback Options…"), QStringLiteral("vellumark_showPlaybackOptions:"));
    QAction* onThisDate = menu->addAction(QStringLiteral("Events on This Date…"));
    connect(onThisDate, &QAction::triggered, this, [] { showEventsOnCenterDate(); });
    responder(menu, QStringLiteral("Import CSV (Declarative View)…"), QStringLiteral("qv_startCSVImportEx:"));
    responder(menu, QStringLiteral("CSV Import Dialog…"), QStringLiteral("qv_startCSVImportDialog:"));
    responder(menu, QStringLiteral("CSV Export (Declarative View)…"),
        QStringLiteral("qv_startCSVExportDeclarative:"));
    menu->addSeparator();
    responder(
        menu, QStringLiteral("Switch to Uncompressed Format"), QStringLiteral("qv_enableUnpackagedSaving:"));
    menu->addSeparator();
    responder(menu, QStringLiteral("Clear Layout Cache and Relayout"),
        QStringLiteral("qv_doctorClearCacheAndRelayout:"));
    menu->addSeparator();
    own(menu, QStringLiteral("iCloud Checkup"), &DoctorMenu::iCloudCheckup);
    menu->addSeparator();
    QAction* pasteHex
        = responder(menu, QStringLiteral("Paste Hex Color"), QStringLiteral("qv_pasteHexColor:"));
    pasteHex->setShortcut(QKeySequence(Qt::Key_C));
    menu->addSeparator();
    QMenu* glass = menu->addMenu(QStringLiteral("Glass"));
    QAction* clearStrip = own(glass, QStringLiteral("Clear Glass"), &DoctorMenu::toggleGlassClearStrip);
    QAction* underBars
        = own(glass, QStringLiteral("Content under Bars"), &DoctorMenu::toggleGlassContentUnderBars);
    clearStrip->setCheckable(true);
    underBars->setCheckable(true);
    // The check marks are read from the preferences each time the submenu opens, so they are right
    // even after the setting was changed elsewhere or from another window's menu.
    connect(glass, &QMenu::aboutToShow, this, [this, clearStrip, underBars] {
        clearStrip->setChecked(m_preferences.glassClearStrip());
        underBars->setChecked(m_preferences.glassContentUnderBars());
    });
    menu->addSeparator();
    own(menu, QStringLiteral("Go Away"), &DoctorMenu::goAway);
    return menu;
}

// A function in m_firstDocument overrides the search, even when it returns null. The result is a
// plain pointer into an open document, so use it at once and do not keep it.
TimelineDocument* DoctorMenu::firstDocument() const
{
    if (m_firstDocument)
        return m_firstDocument();
    const TimelineDocumentController* controller = TimelineDocumentController::shared();
    if (!controller || controller->documents().isEmpty())
        return nullptr;
    // The front-most document: the one whose window is active, else the first.
    for (const std::shared_ptr<TimelineNSDocument>& document : controller->documents())
        if (document->window() && document->window()->isActiveWindow())
            return &document->ec().doc();
    return &controller->documents().first()->ec().doc();
}

// Finds the attached menu bar that sits in the active window. The result is null when no window is
// active, when the active one has no attached bar, such as a dialog, or when its dispatcher has
// expired.
std::shared_ptr<const CommandDispatcher> DoctorMenu::keyWindowDispatcher() const
{
    const QWidget* key = QApplication::activeWindow();
    for (const Attached& attached : m_attached)
        if (attached.menuBar && attached.menuBar->window() == key)
            return attached.dispatcher.lock();
    return nullptr;
}

// --- texts

QString DoctorMenu::responderChainText(
    const QString& windowTitle, quint64 windowNumber, const QStringList& responderDescriptions)
{
    // For the title "Plan", number 7 and one description "QLineEdit" the text is "[Plan #7]",
    // followed on the next line by " -> QLineEdit".
    QString text = QStringLiteral("[") + windowTitle + QStringLiteral(" #") + QString::number(windowNumber)
        + QStringLiteral("]");
    for (const QString& description : responderDescriptions)
        text += QStringLiteral("\n -> ") + description;
    return text;
}

// Gives one log entry for each kind of object, with sorted ids separated by spaces. A kind with no
// objects keeps its entry, with just the heading.
QStringList DoctorMenu::allIDsEntries(const TimelineDocument& document)
{
    return { QStringLiteral("events: ") + idStrings(document.events()).join(QLatin1Char(' ')),
        QStringLiteral("sections: ") + idStrings(document.sections()).join(QLatin1Char(' ')),
        QStringLiteral("eos: ") + idStrings(document.embeddedObjects()).join(QLatin1Char(' ')) };
}

QString DoctorMenu::openDocumentsText(const QStringList& paths)
{
    QStringList quoted;
    // Backslashes are doubled before quotes are escaped. In the other order the backslash added
    // before a quote would itself be doubled, and the quote would again end the string. The path
    // is taken by value because replace() changes it in place.
    for (QString path : paths)
        quoted.append(QLatin1Char('"')
            + path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                  .replace(QLatin1Char('"'), QStringLiteral("\\\""))
            + QLatin1Char('"'));
    return QStringLiteral("Open Documents: [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The location must be in the window's own coordinates, since the tree below maps it from there
// into each view.
QString DoctorMenu::clickedWindowText(QWidget* window, const QPointF& location)
{
    if (!window)
        return QStringLiteral("[no window]");
    // internalWinId() only reads the number, while winId() would create a native window if there
    // was none yet.
    QString text = QStringLiteral("clicked at ") + pointText(location) + QStringLiteral(" in:\n")
        + QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(": ")
        + window->windowTitle() + QStringLiteral(" [#") + QString::number(quint64(window->internalWinId()))
        + QStringLiteral("] f:") + rectText(window->geometry());
    appendViewTree(text, window, QString(), true, location);
    return text;
}

// Takes the list by value and sorts that copy by key, so callers may pass any order. An empty list
// gives just "0 entries".
QString DoctorMenu::savedStateListing(QList<SavedStateEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
        [](const SavedStateEntry& a, const SavedStateEntry& b) { return a.key < b.key; });
    QString text = QString::number(entries.size()) + QStringLiteral(" entries\n");
    for (const SavedStateEntry& entry : entries)
        text += entry.key + QStringLiteral(" -> ") + entry.documentAddress + QLatin1Char('\n');
    return text;
}

// --- commands

void DoctorMenu::armViewHierarchyTap()
{
    // Choosing the command again while it waits for a click changes nothing; one click then ends
    // the wait.
    if (m_tap)
        return;
    m_tap = qApp;
    qApp->installEventFilter(this);
}

// Waits for one left press on a widget, logs the view tree under it and disarms itself. Events
// that do not match go on as usual and leave the tap armed.
bool DoctorMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tap && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An application-wide filter also sees the press on its way to the native window object,
        // which is not a widget; that one is let through and the delivery to the widget is caught.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget) {
            qApp->removeEventFilter(this);
            m_tap = nullptr;
            QWidget* window = widget->window();
            // The press position is relative to the widget that received it, so it is mapped to
            // the window before use.
            logMessage(clickedWindowText(window, widget->mapTo(window, mouse->position())));
            // Swallows the press, so the click that picks a view does not also act on it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Lists the class of the focused widget first, then the classes of the responders in the active
// window's dispatcher. Either part may be missing; the window's title line is still logged.
void DoctorMenu::dumpResponderChain()
{
    QWidget* key = QApplication::activeWindow();
    if (!key) {
        logMessage(QStringLiteral("[no key window]"));
        return;
    }
    QStringList descriptions;
    if (QWidget* focus = key->focusWidget())
        descriptions.append(QString::fromLatin1(focus->metaObject()->className()));
    if (const std::shared_ptr<const CommandDispatcher> dispatcher = keyWindowDispatcher())
        for (const std::shared_ptr<CommandResponder>& responder : dispatcher->responderChain())
            if (responder)
                descriptions.append(className(typeid(*responder)));
    logMessage(responderChainText(key->windowTitle(), quint64(key->internalWinId()), descriptions));
}

// firstDocument() gives only the document model, so the open document owning it is found by
// comparing addresses. A model the controller does not have open gives null, and the two layout
// dumps then do nothing.
Layout* DoctorMenu::firstLayout() const
{
    TimelineDocument* document = firstDocument();
    const TimelineDocumentController* controller = TimelineDocumentController::shared();
    if (!document || !controller)
        return nullptr;
    for (const std::shared_ptr<TimelineNSDocument>& open : controller->documents())
        if (&open->ec().doc() == document)
            return open->ec().layout().wholeLayout();
    return nullptr;
}

void DoctorMenu::dumpTrackMap()
{
    if (Layout* layout = firstLayout())
        layout->logTrackMap();
}

void DoctorMenu::dumpTimeIndex()
{
    if (Layout* layout = firstLayout())
        layout->logTimeLayout();
}

void DoctorMenu::dumpAllIDs()
{
    if (const TimelineDocument* document = firstDocument())
        for (const QString& entry : allIDsEntries(*document))
            logMessage(entry);
}

void DoctorMenu::dumpOpenDocuments()
{
    QStringList paths;
    if (const TimelineDocumentController* controller = TimelineDocumentController::shared())
        for (const std::shared_ptr<TimelineNSDocument>& document : controller->documents())
            if (document->fileURL())
                paths.append(*document->fileURL());
    logMessage(openDocumentsText(paths));
}

void DoctorMenu::dumpPrefsHelp()
{
    logMessage(QStringLiteral("Prefs:\n") + m_preferences.help());
}

void DoctorMenu::dumpSavedRestorableStateEntries()
{
    QList<SavedStateEntry> entries;
    const QMap<QString, QUrl> records = RestorableStateManager::shared().debugListRecords();
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        entries.append({ it.key(), it.value().toString() });
    logMessage(savedStateListing(entries));
}

void DoctorMenu::toggleTimeLogging()
{
    toggleElapsedTimeLogging();
}

void DoctorMenu::toggleRendererDebugging()
{
    m_preferences.setDrawDebugMarkup(!m_preferences.drawDebugMarkup());
    if (const TimelineDocumentController* controller = TimelineDocumentController::shared())
        for (const std::shared_ptr<TimelineNSDocument>& document : controller->documents())
            if (QWidget* window = document->window())
                window->update();
}

void DoctorMenu::toggleDebugInspectorItems()
{
    m_preferences.setEnableDebugItems(!m_preferences.enableDebugItems());
    logMessage(QStringLiteral("debug inspector items: ")
        + (m_preferences.enableDebugItems() ? QStringLiteral("true") : QStringLiteral("false")));
}

void DoctorMenu::togglePixelAlignment()
{
    m_preferences.setPixelAlignment(!m_preferences.pixelAlignment());
}

void DoctorMenu::enableUnknownKeystrokeLogging()
{
    logMessage(QStringLiteral("enabling unrecognized key-event logging"));
    unknownKeystrokeLogging = true;
}

// The text is put together once, from the log so far and the preferences help; messages logged
// later appear only when the window is opened anew. The window deletes itself on closing.
void DoctorMenu::openLogMessageReport()
{
    const Font font = Font::fromQFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QString text = QvLogBuffer::shared().report() + QLatin1Char('\n') + m_preferences.help();
    auto* window
        = new BasicSheetVC(std::make_unique<RichTextReportSheet>(RichText::fromMultilineString(text, font)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Log"));
    window->show();
}

// Moves the stored current day of each open document one day ahead, as a named update of that
// document. The step starts from the stored day and not from the clock, so two runs move it two
// days.
void DoctorMenu::bumpTodaysDate()
{
    const TimelineDocumentController* controller = TimelineDocumentController::shared();
    if (!controller)
        return;
    for (const std::shared_ptr<TimelineNSDocument>& document : controller->documents())
        document->ec().doc().update(QStringLiteral("Bump Today's Date"), [](TimelineDocument::Mutation& m) {
            m.updateTimeContext(
                [](TimeContext& context) { context.today = context.add(1, TimeUnit::day, context.today); });
        });
}

void DoctorMenu::reloadUserShapeLibrary()
{
    IconCollection::shared()->reload();
}

void DoctorMenu::openAppSupport()
{
    // The folder may not exist yet; mkpath() creates it with its parents and also succeeds when it
    // is there already. If the location is unknown or cannot be created, nothing is opened.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    if (m_openURL)
        m_openURL(QUrl::fromLocalFile(folder));
}

// Logs from a worker thread and drops the future, so the menu command returns without waiting for
// the message.
void DoctorMenu::iCloudCheckup()
{
    // This platform has no cloud document container.
    (void)QtConcurrent::run([] { logMessage(QStringLiteral("iCloud container URL not available")); });
}

void DoctorMenu::toggleGlassClearStrip()
{
    m_preferences.setGlassClearStrip(!m_preferences.glassClearStrip());
}

void DoctorMenu::toggleGlassContentUnderBars()
{
    m_preferences.setGlassContentUnderBars(!m_preferences.glassContentUnderBars());
}

// Takes the menu off all attached bars but leaves the preference as it is. The menu comes back
// when the preference next reports "on", because m_installed is then false.
void DoctorMenu::goAway()
{
    removeMenu();
}

} // namespace vellumark
