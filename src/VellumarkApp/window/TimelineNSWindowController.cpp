/*
 * Runs one document window: a split view with the timeline and the inspector column, together with
 * the menu bar, toolbar, title, note bar and remembered frame. The constructor wires these up and
 * applies the display state last; from then on, moving the divider or toggling the inspector ends
 * in invalidateRestorableState, which collects the state and hands it to the store. Menu and
 * toolbar share one CommandDispatcher with a chain of responders, and performCommand sends through
 * it from code. The inspector's place follows from two fields, the collapsed flag and the last
 * shown width, which placeInspector turns into pane sizes. The store, the cascade point and the
 * key logging switch are shared between windows.
 */
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/commands/MenuCommands.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/desktop/RevealInFileManager.h"
#include "VellumarkApp/print/PNGExportVC.h"
#include "VellumarkApp/sheets/CSVExportViewController.h"
#include "VellumarkApp/sheets/CSVImportViewController.h"
#include "VellumarkApp/sheets/DocumentPropertiesVC.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/textviews/FocusedTextViewResponder.h"
#include "VellumarkApp/textviews/QvNSTextView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/DocumentToolbar.h"
#include "VellumarkApp/window/InspectorContainerViewController.h"
#include "VellumarkApp/window/SelectionLogText.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/WindowDocument.h"

#include <Platform/undo/DisableableUndoManager.h>
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCSVUI/export/CSVExportView.h>
#include <VellumarkCSVUI/import/CSVImportView.h>

#include <VellumarkCore/document/AppRestorableStateKeys.h>
#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/RestorableStateManager.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/FontSelection.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/notifications/NotificationCenter.h>
#include <ReZerere/logging/Log.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vellumark {

namespace {

// Where a window without a remembered frame moves from the previous one.
constexpr int cascadeStep = 22;

// The window's own commands: the floating-control switches, the properties
// sheet and font size steps.
std::shared_ptr<CommandTarget> makeWindowTarget(TimelineNSWindowController& window)
{
    auto target = std::make_shared<SelectorTarget>();
    // Builds a command from a getter and setter pair of Preferences: running it writes the
    // negation of the value just read, and validating it sets the check mark from the same getter.
    // Both member pointers are captured by value because the handlers outlive this function.
    const auto addSwitch
        = [&target](const QString& selector, bool (Preferences::*read)(), void (Preferences::*write)(bool)) {
              target->add(selector,
                  { [read, write](QObject*) {
                       Preferences& preferences = Preferences::shared();
                       (preferences.*write)(!(preferences.*read)());
                   },
                      [read](ValidatedMenuItem& item) {
                          item.setToggleState((Preferences::shared().*read)() ? ToggleActionState::on
                                                                              : ToggleActionState::off);
                          return true;
                      } });
          };
    addSwitch(QStringLiteral("qv_showHideFloatingNavigator:"), &Preferences::showFloatingNavigator,
        &Preferences::setShowFloatingNavigator);
    addSwitch(QStringLiteral("toggleFloatingTimeScaleControl:"), &Preferences::showFloatingTimeScaleControl,
        &Preferences::setShowFloatingTimeScaleControl);
    addSwitch(QStringLiteral("toggleFloatingZoomControl:"), &Preferences::showFloatingZoomControl,
        &Preferences::setShowFloatingZoomControl);
    target->add(QStringLiteral("qv_showPropertiesDialog:"),
        { [&window](QObject*) { window.showPropertiesDialog(); } });
    // The developer menu's commands on this window's timeline.
    target->add(QStringLiteral("qv_doctorDumpSelectionToLog:"), { [&window](QObject*) {
        logMessage(selectionLogText(window.docViewController()->ec().sel()));
    } });
    target->add(QStringLiteral("qv_doctorClearCacheAndRelayout:"), { [&window](QObject*) {
        if (const std::shared_ptr<Layout> layout = window.docViewController()->ec().wholeLayout())
            layout->relayoutFromScratch();
    } });
    target->add(QStringLiteral("qv_dumpTimelineViewMetrics:"),
        { [&window](QObject*) { window.timelineView()->dumpMetrics(); } });
    // Passing the collapsed flag as the wanted visibility flips the column: collapsed (true) asks
    // for visible, shown (false) asks for hidden.
    target->add(QStringLiteral("toggleInspector:"),
        { [&window](QObject*) { window.setInspectorVisible(window.isInspectorCollapsed()); },
            [&window](ValidatedMenuItem& item) {
                item.setToggleState(window.isInspectorCollapsed() ? ToggleActionState::off : ToggleActionState::on);
                return true;
            } });
    target->add(QStringLiteral("qv_startCSVExport:"), { [&window](QObject*) { window.startCSVExport(); } });
    // Imports add events: the dispatcher keeps them from a document being viewed.
    target->add(QStringLiteral("qv_startCSVImportEx:"),
        { [&window](QObject*) { window.startDeclarativeCSVImport(false); }, {}, true });
    target->add(QStringLiteral("qv_startCSVImportDialog:"),
        { [&window](QObject*) { window.startDeclarativeCSVImport(true); }, {}, true });
    target->add(QStringLiteral("qv_startCSVExportDeclarative:"),
        { [&window](QObject*) { window.startDeclarativeCSVExport(); } });
    target->add(
        QStringLiteral("qv_startCSVImport:"), { [&window](QObject*) { window.startCSVImport(); }, {}, true });
    target->add(QStringLiteral("qv_modifyFont:"),
        { [&window](QObject* sender) {
             // The font step travels in the sender's tag. A sender that is no QAction gives 0,
             // which modifyFont ignores.
             const auto* action = qobject_cast<QAction*>(sender);
             window.modifyFont(action ? ActionBinding::tag(action) : 0);
         },
            {}, true });
    return target;
}

} // namespace

// The window's link of the command chain: the timeline area when it carries
// out the action itself, else a fresh handler from the registry, so that a
// command sent with the focus in the inspector still reaches the timeline's
// handlers.
class TimelineNSWindowController::WindowResponder final : public CommandResponder {
public:
    explicit WindowResponder(TimelineNSViewController* controller)
        : m_controller(controller)
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) override
    {
        // The controller may already be deleted; the command then finds no target at this link.
        if (!m_controller)
            return nullptr;
        if (m_controller->ownCommands()->respondsToAction(action))
            return m_controller->ownCommands();
        return m_controller->actionHandlerTarget(action);
    }

private:
    // A QPointer turns null when the view is deleted. The dispatcher holding this responder is
    // shared, so it can outlive the view.
    QPointer<TimelineNSViewController> m_controller;
};

// The order of the steps matters: the timeline exists before the inspector that takes its host,
// the dispatcher has its chain before the menu and toolbar use it, and the display state is
// applied once the widgets and connections it touches are in place.
TimelineNSWindowController::TimelineNSWindowController(
    WindowDocument& document, std::shared_ptr<CommandResponder> applicationResponder)
    : m_document(document)
    , m_ec(document.editingContext())
    , m_csvExportState(std::make_unique<CSVExportRestorableState>([this] { invalidateRestorableState(); }))
    , m_dispatcher(std::make_shared<CommandDispatcher>())
{
    m_docViewController = new TimelineNSViewController(m_ec);
    m_docViewController->undoManager = &document.undoManager();
    // Read before the splitter takes the view over and begins to size it; the window itself is
    // given this size below.
    const QSize contentSize = m_docViewController->size();
    m_docViewController->setMinimumWidth(timelineMinimumWidth);
    m_inspectorViewController = new InspectorContainerViewController(m_ec, m_docViewController->host());
    m_inspectorViewController->setMinimumWidth(inspectorMinimumWidth);

    m_splitView = new QSplitter(Qt::Horizontal);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(m_docViewController);
    m_splitView->addWidget(m_inspectorViewController);
    m_splitView->setCollapsible(0, false);
    // Set per pane after setChildrenCollapsible(false), so that only the inspector can be dragged
    // shut while the timeline keeps its minimum width.
    m_splitView->setCollapsible(1, true);
    // Window resizes go to the timeline; the inspector keeps its width.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    setCentralWidget(m_splitView);
    resize(contentSize);
    // Comes after resize, because a window not yet shown takes its total from its own width. Width
    // 0 keeps the inspector hidden until the display state is applied.
    placeInspector(0);
    // Qt reports drags of the divider here, not calls of setSizes, so placeInspector does not feed
    // back into the remembered width. While the inspector is collapsed the width is left alone, so
    // that reopening brings back the last one.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this] {
        if (!m_inspectorCollapsed)
            m_inspectorShownWidth = inspectorWidth();
        invalidateRestorableState();
    });

    // The chain runs from the most local handler outward: focused text view, timeline, window,
    // document, application.
    m_dispatcher->setResponderChain({ std::make_shared<FocusedTextViewResponder>(this),
        std::make_shared<WindowResponder>(m_docViewController),
        std::make_shared<TargetResponder>(makeWindowTarget(*this)),
        std::make_shared<TargetResponder>(document.makeCommandTarget(*this)),
        std::move(applicationResponder) });
    m_dispatcher->setEditingContext(m_ec);
    MainMenuSources sources;
    // The menu gets functions rather than finished texts, so the recent files and the undo and
    // redo titles can be asked for again as they change. They refer to the document, which owns
    // this window.
    sources.recentDocuments = [&document] { return document.recentDocumentURLs(); };
    sources.undoTitle = [&document] { return document.undoManager().undoMenuItemTitle(); };
    sources.redoTitle = [&document] { return document.undoManager().redoMenuItemTitle(); };
    buildMainMenuBar(menuBar(), m_dispatcher, sources);

    m_toolbarController = new ToolbarController(m_ec, m_splitView, host(), m_dispatcher, this);
    m_toolbarController->setWindowController(this);
    m_toolbarController->setDocController(m_docViewController);
    setUnifiedTitleAndToolBarOnMac(true);
    addToolBar(Qt::TopToolBarArea, m_toolbarController->toolbar());
    connect(this, &TimelineNSWindowController::inspectorCollapsedChanged, m_toolbarController,
        [this] { m_toolbarController->updateAllItems(); });

    RestorableState state = document.loadedRestorableState().value_or(RestorableState {});
    if (document.fileURL()) {
        m_shouldCascade = false;
        // Must be set before the first title synchronization below. adoptFileAddress then finds
        // the name unchanged; otherwise it would delete the stored frame and save the present one
        // in its place.
        m_frameAutosaveName = absoluteURLString(*document.fileURL());
        restoreFrame();
        // What was remembered for the file wins over what the file holds.
        if (!m_ec->bundledExampleBasename()) {
            if (std::optional<RestorableState> remembered
                = store().loadState(QUrl::fromLocalFile(QFileInfo(*document.fileURL()).absoluteFilePath()),
                    state, storeCaller()))
                state = std::move(*remembered);
        }
    } else {
        cascade();
    }
    flushStoreWhenTheApplicationLeaves();

    document.observeDisplayName(this, [this] { synchronizeWindowTitleWithDocumentName(); });
    synchronizeWindowTitleWithDocumentName();

    // Focus changes inside this window are announced to the inspector and the bars.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Either side may be null, for instance when the focus comes from or goes to another
        // application. One side inside this window is enough, so both entering and leaving are
        // announced.
        if ((old && old->window() == this) || (now && now->window() == this))
            NotificationCenter::defaultCenter().post(WindowNotifications::firstResponderChanged());
    });
    // Posted once by hand, so that listeners start from the present focus without waiting for the
    // first change.
    NotificationCenter::defaultCenter().post(WindowNotifications::firstResponderChanged());

    // The new editing flag is stored only after its publisher has spoken.
    const QPointer<TimelineNSWindowController> self(this);
    // Puts the title update off to the next turn of the event loop. The QPointer is both the
    // timer's context and the guard, so a window deleted meanwhile is not touched.
    const auto resynchronize = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->synchronizeWindowTitleWithDocumentName();
        });
    };
    m_subs.push_back(m_ec->isEditingPublisher().subscribe([resynchronize](bool) { resynchronize(); }));
    m_subs.push_back(m_ec->bundledExampleBasenamePublisher().subscribe(
        [resynchronize](const std::optional<QString>&) { resynchronize(); }));
    synchronizeWindowTitleWithDocumentName();

    connect(this, &TimelineNSWindowController::inspectorCollapsedChanged, this,
        [this] { invalidateRestorableState(); });

    // The window is not visible yet, so the inspector is placed at once, without animation, and
    // showEvent places it again when the real sizes are known.
    applyRestorableState(state);
}

TimelineNSWindowController::~TimelineNSWindowController()
{
    // The child widgets are destroyed later, in the base class, and the focus can still change
    // then. The handler must not run on a window whose own part is already gone.
    disconnect(m_focusConnection);
    // Stopped here so that no further value reaches placeInspector while the members go away.
    if (m_inspectorAnimation)
        m_inspectorAnimation->stop();
}

EditingContext& TimelineNSWindowController::editingContext() const
{
    return *m_ec;
}

TimelineView* TimelineNSWindowController::timelineView() const
{
    return m_docViewController->timelineView();
}

std::shared_ptr<EditingHost> TimelineNSWindowController::host() const
{
    return m_docViewController->host();
}

// ---------------------------------------------------------------------------
// Title and frame.

void TimelineNSWindowController::showNote(const QString& text)
{
    // QMainWindow creates its status bar on the first call of statusBar(), so a window that never
    // shows a note has none. Later notes reuse the bar and only replace the text.
    if (!m_noteBar) {
        m_noteBar = statusBar();
        m_noteBar->setObjectName(QStringLiteral("windowNote"));
        m_noteBar->setSizeGripEnabled(false);
        m_noteLabel = new QLabel(m_noteBar);
        m_noteLabel->setWordWrap(true);
        m_noteLabel->setContentsMargins(8, 4, 8, 4);
        m_noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_noteBar->addWidget(m_noteLabel, 1);
        auto* close = new QToolButton(m_noteBar);
        close->setObjectName(QStringLiteral("windowNoteClose"));
        close->setAutoRaise(true);
        close->setText(QStringLiteral("✕"));
        close->setToolTip(QStringLiteral("Close"));
        close->setAccessibleName(QStringLiteral("Close"));
        m_noteBar->addPermanentWidget(close);
        connect(close, &QToolButton::clicked, this, &TimelineNSWindowController::hideNote);
    }
    m_noteLabel->setText(text);
    m_noteBar->show();
}

void TimelineNSWindowController::hideNote()
{
    if (!m_noteBar)
        return;
    m_noteLabel->clear();
    m_noteBar->hide();
}

QString TimelineNSWindowController::note() const
{
    // Tests isHidden rather than isVisible: a note set before the window is on screen is not
    // visible yet, but it counts as shown.
    return m_noteBar && !m_noteBar->isHidden() ? m_noteLabel->text() : QString();
}

// Safe to call repeatedly: it derives subtitle, title and modified mark afresh from the document
// and the editing context. Being an example takes precedence over being read-only, and an editable
// ordinary document has no subtitle.
void TimelineNSWindowController::synchronizeWindowTitleWithDocumentName()
{
    const bool isExample = m_ec->bundledExampleBasename().has_value();
    if (isExample)
        m_subtitle = exampleSubtitle;
    else if (!m_ec->isEditing())
        m_subtitle = readOnlySubtitle;
    else
        m_subtitle.clear();
    // Qt replaces "[*]" with the modified marker, or with nothing, according to setWindowModified.
    // It stands right after the name, so the marker belongs to the document and not to the
    // subtitle.
    setWindowTitle(m_document.displayName() + QStringLiteral("[*]")
        + (m_subtitle.isEmpty() ? QString() : QStringLiteral(" — ") + m_subtitle));
    setWindowModified(m_document.isDocumentEdited());
    // A save under another name or a move shows up as a new display name, so the frame's key is
    // checked on each synchronization.
    adoptFileAddress();
}

// Returns early for a document without a file and for an unchanged address, so an ordinary title
// update writes nothing to the defaults.
void TimelineNSWindowController::adoptFileAddress()
{
    if (!m_document.fileURL())
        return;
    const QString name = absoluteURLString(*m_document.fileURL());
    if (m_frameAutosaveName == name)
        return;
    // Saved under a new address or moved: the current frame goes with it.
    m_shouldCascade = false;
    // A frame left under the new address by an earlier file is removed first. saveFrame can return
    // without writing, as in full screen, and the old entry would then be restored next time.
    UserDefaults::standard().removeObject(frameDefaultsKey(name));
    m_frameAutosaveName = name;
    saveFrame();
}

QString TimelineNSWindowController::absoluteURLString(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString TimelineNSWindowController::frameDefaultsKey(const QString& frameName)
{
    return QStringLiteral("window-frame ") + frameName;
}

// Writes nothing while no name is set, while restoreFrame is at work, or while the window is
// minimized or in full screen, so the last ordinary frame stays stored.
void TimelineNSWindowController::saveFrame()
{
    if (!m_frameAutosaveName || m_restoringFrame || isMinimized() || isFullScreen())
        return;
    // geometry() leaves out the title bar and borders, and restoreFrame uses the matching
    // setGeometry. Mixing in pos() or move(), which count the borders, would shift the window at
    // each reopening.
    const QRect frame = geometry();
    UserDefaults::standard().setObject(QVariantList { frame.x(), frame.y(), frame.width(), frame.height() },
        frameDefaultsKey(*m_frameAutosaveName));
}

void TimelineNSWindowController::restoreFrame()
{
    if (!m_frameAutosaveName)
        return;
    const QVariantList stored
        = UserDefaults::standard().objectForKey(frameDefaultsKey(*m_frameAutosaveName)).toList();
    // A missing entry converts to an empty list and ends here, leaving the window at the size and
    // place it has.
    if (stored.size() != 4)
        return;
    const QRect frame(stored[0].toInt(), stored[1].toInt(), stored[2].toInt(), stored[3].toInt());
    // Entries that are not numbers convert to 0, so a damaged frame is turned down here too, as is
    // one too narrow for the timeline.
    if (frame.width() < timelineMinimumWidth || frame.height() < 1)
        return;
    // setGeometry can send move and resize events, whose handlers call saveFrame; the flag keeps a
    // half-applied frame from being stored.
    m_restoringFrame = true;
    setGeometry(frame);
    m_restoringFrame = false;
}

// The place for the next cascaded window, shared by all windows. A default Point means that no
// window has been cascaded yet.
Point& TimelineNSWindowController::cascadePoint()
{
    static Point point;
    return point;
}

// The first window stays where it is and leaves a point one step further for the next. If it
// stands at (100, 100), the second moves to (122, 122) and leaves (144, 144).
void TimelineNSWindowController::cascade()
{
    Point& from = cascadePoint();
    QPoint topLeft = pos();
    if (from != Point {}) {
        topLeft = QPoint(qRound(from.x), qRound(from.y));
        // Back to the screen's corner when the window would leave the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // Half the window must fit beyond the corner. With a right edge of 1919 and a width of
            // 1000, x = 1430 gives 1930 and the cascade starts again at the corner; x = 1400 gives
            // 1900 and stays.
            if (topLeft.x() + width() / 2 > available.right()
                || topLeft.y() + height() / 2 > available.bottom())
                topLeft = available.topLeft();
        }
        move(topLeft);
    }
    from = Point(topLeft.x() + cascadeStep, topLeft.y() + cascadeStep);
}

void TimelineNSWindowController::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moves before the window is shown come from setup code, not from the user, and must not
    // replace the stored frame.
    if (isVisible())
        saveFrame();
}

void TimelineNSWindowController::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // As in moveEvent, sizes set before showing are not saved.
    if (isVisible())
        saveFrame();
}

void TimelineNSWindowController::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange on losing activation as well; only the window that has become
    // active asks for the update.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NotificationCenter::defaultCenter().post(WindowNotifications::toolbarUpdate());
}

TimelineNSWindowController::PresentationOptions TimelineNSWindowController::fullScreenPresentationOptions(
    PresentationOptions proposed)
{
    // Only the toolbar bit follows the preference, set or cleared whatever was proposed; the other
    // options pass through unchanged.
    return Preferences::shared().autohideToolbarInFullScreen()
        ? proposed | PresentationOption::autoHideToolbar
        : proposed & ~PresentationOptions(PresentationOption::autoHideToolbar);
}

// ---------------------------------------------------------------------------
// The inspector column.

int TimelineNSWindowController::inspectorWidth() const
{
    const QList<int> sizes = m_splitView->sizes();
    // With fewer than two panes, as while the splitter is being filled, there is no inspector to
    // measure.
    return sizes.size() == 2 ? sizes[1] : 0;
}

// Sets sizes only and leaves the collapsed flag and the remembered width alone, so a cut made for
// a narrow window does not become the new preferred width.
void TimelineNSWindowController::placeInspector(int width)
{
    // Before the window is shown its split view has no width of its own yet.
    const int total = isVisible() ? m_splitView->width() : QWidget::width();
    // The timeline's minimum comes first. Were that minimum 400, a total of 1000 would cut a width
    // of 700 to 600, and a total of 300 would leave 0, which hides the inspector. The inner max
    // keeps the upper bound from falling below the lower one, as std::clamp requires.
    const int inspector = std::clamp(width, 0, std::max(0, total - timelineMinimumWidth));
    m_inspectorViewController->setVisible(inspector > 0);
    m_splitView->setSizes({ total - inspector, inspector });
}

void TimelineNSWindowController::setInspectorVisible(bool visible, bool animated)
{
    setInspectorCollapsed(!visible, animated && !Preferences::shared().reduceMotion());
}

// The flag changes at once, before any animation, so menu state and saved state already tell the
// aim while the column is still sliding. A call during a slide stops it and starts from the width
// reached so far.
void TimelineNSWindowController::setInspectorCollapsed(bool collapsed, bool animated)
{
    if (m_inspectorAnimation)
        m_inspectorAnimation->stop();
    // Compared before the flag is overwritten, so that a call repeating the present state may
    // place the column again but sends no signal.
    const bool changed = collapsed != m_inspectorCollapsed;
    m_inspectorCollapsed = collapsed;
    // No width is known yet, or the divider was dragged shut: the inspector's own preferred width
    // is taken, so that opening never aims at 0.
    if (!collapsed && m_inspectorShownWidth <= 0)
        m_inspectorShownWidth = m_inspectorViewController->sizeHint().width();
    const int target = collapsed ? 0 : m_inspectorShownWidth;
    const int from = m_inspectorViewController->isVisible() ? inspectorWidth() : 0;
    // Also taken for a window not on screen, where there is nothing to animate, and when the
    // column already has the wanted width.
    if (!animated || from == target || !isVisible()) {
        placeInspector(target);
    } else {
        // The timeline gives the room; the window keeps its size.
        auto* animation = new QVariantAnimation(this);
        m_inspectorAnimation = animation;
        animation->setDuration(inspectorAnimationMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(target);
        m_inspectorViewController->setVisible(true);
        // At least 1 while sliding, since placeInspector hides the column at 0. Only the finished
        // handler passes the real target, so a closing column disappears at the very end.
        connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { placeInspector(std::max(1, value.toInt())); });
        // The divider's final place is part of the display state.
        connect(animation, &QVariantAnimation::finished, this, [this, target] {
            placeInspector(target);
            invalidateRestorableState();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Sent when an animation starts, not when it ends. The state saved through this signal still
    // holds the old divider place, hence the second save in the finished handler.
    if (changed)
        Q_EMIT inspectorCollapsedChanged(collapsed);
}

// ---------------------------------------------------------------------------
// Display state.

void TimelineNSWindowController::collectRestorableState(RestorableState& state) const
{
    const bool inspectorVisible = !m_inspectorCollapsed;
    state.setValue(std::optional(inspectorVisible), RestorableStateKeys::isInspectorVisible);
    if (inspectorVisible) {
        // Stored is the timeline's width, not the inspector's; applyRestorableState converts it
        // back. A collapsed inspector writes neither position nor group.
        state.setValue(
            std::optional(double(m_docViewController->width())), RestorableStateKeys::inspectorSplitPosition);
        const int group = m_inspectorViewController->inspector()->activeGroupIndex();
        if (group >= 1)
            state.setValue(std::optional(group), RestorableStateKeys::inspectorActiveGroup);
    }
    timelineView()->restorableState(state);
    m_ec->saveRestorableState(state);
    m_document.storePrintSettings(state);
    setCSVExportSpec(state, m_csvExportState->spec());
    state.setValue(Colors::lastAutoBackgroundColorIfSet(), RestorableStateKeys::lastAutoBackgroundColor);
}

void TimelineNSWindowController::applyRestorableState(const RestorableState& state)
{
    m_ec->restoreRestorableState(state);
    m_docViewController->applyRestorableState(state);
    // A state without this key leaves the inspector as it is.
    const bool visible = state.value(RestorableStateKeys::isInspectorVisible).value_or(!m_inspectorCollapsed);
    if (visible) {
        if (const std::optional<double> split = state.value(RestorableStateKeys::inspectorSplitPosition)) {
            // Before the window is shown its split view has no width of its own yet.
            const int total = isVisible() ? m_splitView->width() : width();
            // Reverses what collectRestorableState stored: in a window 1000 wide with a handle of
            // 5, a stored 700 gives 1000 - 5 - 700 = 295, raised to the inspector's minimum if
            // that is larger. It must be set before setInspectorCollapsed, which reads it as its
            // target.
            m_inspectorShownWidth
                = std::max(inspectorMinimumWidth, total - m_splitView->handleWidth() - qRound(*split));
        }
    }
    setInspectorCollapsed(!visible, false);
    if (visible) {
        if (const std::optional<int> group = state.value(RestorableStateKeys::inspectorActiveGroup))
            m_inspectorViewController->inspector()->selectGroup(*group);
    }
    m_document.restorePrintSettings(state);
    if (std::optional<CSVExportSpec> spec = csvExportSpec(state)) {
        // The columns for custom properties are resolved against this window's document before the
        // export state takes the spec over.
        spec->resolveCustomPropertyColumns(m_ec->doc());
        m_csvExportState->restoreSpec(std::move(*spec));
    }
}

UserActivity TimelineNSWindowController::makeUserActivity()
{
    UserActivity activity;
    activity.activityType = editingUserActivityType;
    return activity;
}

// Rebuilds the activity only when something has changed since the last call;
// invalidateRestorableState merely sets the flag, so frequent changes cost no rebuild here.
const UserActivity& TimelineNSWindowController::userActivity()
{
    if (m_userActivityNeedsSave)
        updateUserActivityState();
    return m_userActivity;
}

void TimelineNSWindowController::updateUserActivityState()
{
    m_userActivityNeedsSave = false;
    RestorableState state;
    collectRestorableState(state);
    m_userActivity = makeUserActivity();
    fillEditingUserActivity(m_userActivity, m_ec->bundledExampleBasename(), state);
}

// Hands out the pointer itself, so a caller can put another store in place by assignment; null
// means the shared one. store() looks it up on each call, so a replacement takes effect at once.
RestorableStateManager*& TimelineNSWindowController::restorableStateStore()
{
    static RestorableStateManager* store = nullptr;
    return store;
}

RestorableStateManager& TimelineNSWindowController::store()
{
    RestorableStateManager* store = restorableStateStore();
    return store ? *store : RestorableStateManager::shared();
}

// A document without a file has no address to store under, and an example is left out even though
// it may have a file. The constructor skips the lookup in the same cases.
bool TimelineNSWindowController::remembersDisplayState() const
{
    return m_document.fileURL() && !m_ec->bundledExampleBasename();
}

QString TimelineNSWindowController::storeCaller() const
{
    return QStringLiteral("window controller for ")
        + QFileInfo(m_document.fileURL().value_or(QString())).fileName();
}

void TimelineNSWindowController::invalidateRestorableState()
{
    // Set before the early return: the user activity is also kept up to date for unsaved documents
    // and examples, which the store does not remember.
    m_userActivityNeedsSave = true;
    if (!remembersDisplayState())
        return;
    RestorableState state;
    collectRestorableState(state);
    // The key is the file's absolute URL, formed as for loadState in the constructor; if the two
    // differed, the saved state would not be found again.
    store().requestSave(
        state, QUrl::fromLocalFile(QFileInfo(*m_document.fileURL()).absoluteFilePath()), storeCaller());
}

void TimelineNSWindowController::showEvent(QShowEvent* event)
{
    // The base class goes first, so isVisible() is true and placeInspector measures the split view
    // itself.
    QMainWindow::showEvent(event);
    // The split view sizes its panes afresh when first shown: the divider goes back to its place.
    if (event->spontaneous())
        return;
    placeInspector(m_inspectorCollapsed ? 0 : m_inspectorShownWidth);
    // The widgets have their sizes now, and the window is not on screen yet:
    // the timeline lays out what it shows here, so that the window appears
    // with its first drawing rather than empty until a later turn.
    if (TimelineView* view = timelineView())
        view->layoutSubtreeIfNeeded();
    // Once more after the first layout pass has given the split view its width.
    QTimer::singleShot(0, this, [self = QPointer<TimelineNSWindowController>(this)] {
        // An inspector that began to slide in the meantime is left to its animation, which sets
        // the final place on its own.
        if (self && !self->m_inspectorAnimation)
            self->placeInspector(self->m_inspectorCollapsed ? 0 : self->m_inspectorShownWidth);
    });
}

void TimelineNSWindowController::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A spontaneous hide comes from the window system, as on minimizing; the window is not going
    // away.
    if (event->spontaneous())
        return;
    // An inspector still sliding ends in its place first, so that its place is remembered.
    if (m_inspectorAnimation) {
        // stop() before the end does not emit finished, so the two steps of that handler are done
        // here by hand.
        m_inspectorAnimation->stop();
        placeInspector(m_inspectorCollapsed ? 0 : m_inspectorShownWidth);
        invalidateRestorableState();
    }
    // A window going away (closed, or its document closing) writes what waits.
    store().flushNow();
}

// Each window's constructor calls this, but the connections are made once per process. They hang
// on qApp rather than on a window, so they still work after the first window is closed.
void TimelineNSWindowController::flushStoreWhenTheApplicationLeaves()
{
    static bool connected = false;
    if (connected || !qApp)
        return;
    connected = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        // Anything but active counts as leaving, so waiting saves are written on a mere switch to
        // another application, too.
        if (state != Qt::ApplicationActive)
            store().flushNow();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { store().flushNow(); });
}

// ---------------------------------------------------------------------------
// Commands.

void TimelineNSWindowController::startCSVExport()
{
    presentSheet(new CSVExportViewController(*m_ec, *m_csvExportState, this), this);
}

void TimelineNSWindowController::startDeclarativeCSVExport()
{
    // The exporter starts from the same spec that the other export sheet works with and that is
    // saved with the display state.
    auto exporter = std::make_shared<CSVExporter>(*m_ec, m_csvExportState->spec());
    presentSheet(new CSVExportView(m_document.displayName(), std::move(exporter), this), this);
}

void TimelineNSWindowController::startDeclarativeCSVImport(bool asDialog)
{
    CSVImportViewController::chooseFileAndBeginImport(
        this, m_ec, [this, asDialog](std::unique_ptr<CSVImporter> importer) {
            if (asDialog) {
                presentSheet(new CSVImportDialogiOS(std::move(importer), this), this);
                return;
            }
            // The import view alone; Escape closes it.
            auto* sheet = new QDialog(this);
            sheet->setWindowTitle(QStringLiteral("Import CSV"));
            // CSVImportView takes the importer by reference, so an owner must outlive the view. A
            // widget deletes its children before QObject drops its connections, so the copy held
            // by the lambda below goes last.
            std::shared_ptr<CSVImporter> held(std::move(importer));
            auto* layout = new QVBoxLayout(sheet);
            layout->addWidget(new CSVImportView(*held, sheet));
            sheet->resize(560, 640);
            // The view goes with the sheet's children, before the importer.
            connect(sheet, &QObject::destroyed, sheet, [held] {});
            presentSheet(sheet, this);
        });
}

void TimelineNSWindowController::startCSVImport()
{
    CSVImportViewController::chooseFileAndBeginImport(this, m_ec);
}

void TimelineNSWindowController::importCSVFile(const QString& path)
{
    // Enters the import where the file chooser would have ended with an accepted file, so both
    // ways share the same steps.
    CSVImportViewController::openPanelDidEnd(true, QUrl::fromLocalFile(path), this, m_ec);
}

void TimelineNSWindowController::showPropertiesDialog()
{
    presentSheet(new DocumentPropertiesVC(
                     m_ec->doc().summary().document, m_document.displayName(), m_ec->doc().timeContext()),
        this);
}

void TimelineNSWindowController::modifyFont(int tag)
{
    // Tag 3 steps the size up and 4 steps it down; any other tag, including the 0 of a sender
    // without one, does nothing.
    if (tag != 3 && tag != 4)
        return;
    // The focused text view's selection when it shows a font selection, else the document's.
    QvNSTextView* view = QvNSTextView::focusedTextView(this);
    // The cast gives both branches the type FontChanging, so that stepSize can work on either a
    // text view or the whole document.
    FontChanging& target = view && view->qv_fontSelectionOwner() ? static_cast<FontChanging&>(*view) : *m_ec;
    FontSelection::stepSize(tag == 3 ? UpOrDown::up : UpOrDown::down, target);
}

// Returns a reference, so the switch is turned on by assigning to the result; it holds for all
// windows.
bool& TimelineNSWindowController::unrecognizedKeyLogging()
{
    static bool logging = false;
    return logging;
}

// Writes the modifiers as symbols, then the key in the first form that fits: control and shift
// with A give "^⇧a" after the prefix.
QString TimelineNSWindowController::unhandledKeyDescription(const QKeyEvent& event)
{
    QString text = QStringLiteral("unhandled key-down event: ");
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("^");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("⌥");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("⇧");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("⌘");
    const int key = event.key();
    // In this range Qt's key codes equal ASCII, with letters as capitals, hence toLower.
    if (key >= 0x20 && key < 0x7f)
        return text + QChar(key).toLower();
    if (!event.text().isEmpty() && event.text().at(0).isPrint())
        return text + event.text();
    // Keys without printable text, such as function keys, are told apart by their scan code in
    // angle brackets.
    return text + QStringLiteral("<%1>").arg(event.nativeScanCode());
}

void TimelineNSWindowController::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here when the focused widget has not taken them; the base class has its turn
    // before the event is logged.
    QMainWindow::keyPressEvent(event);
    if (unrecognizedKeyLogging())
        logMessage(unhandledKeyDescription(*event));
}

// Returns the first action in the menu bar bound to the selector, or null if there is none, so
// callers must check the result.
QAction* TimelineNSWindowController::commandAction(const QString& selector) const
{
    for (QAction* action : allCommandActions(menuBar())) {
        if (ActionBinding::selector(action) == selector)
            return action;
    }
    return nullptr;
}

// Runs a command as a menu click would: a temporary action carries selector and tag, is validated
// first, and then serves as the sender. With "qv_modifyFont:" and tag 3, the handler reads 3 from
// it and steps the font size up. A command that fails validation returns false and is not sent.
bool TimelineNSWindowController::performCommand(const QString& selector, int tag)
{
    // Lives on the stack, so a handler must not keep the sender beyond the call.
    QAction probe(selector);
    ActionBinding::setSelector(&probe, selector, tag);
    if (!ActionBinding::validateAsMenuItem(&probe, *m_dispatcher))
        return false;
    return m_dispatcher->sendAction(selector, &probe);
}

void TimelineNSWindowController::closeEvent(QCloseEvent* event)
{
    // The controller decides (it may ask to save) and closes the document,
    // which owns this window: never from inside this event.
    event->ignore();
    m_document.requestClose();
}

} // namespace vellumark
