/*
 * Runs the timeline pane: it lays out the canvas, a sliding input bar and the control strip at the
 * bottom, and carries out menu, toolbar and key commands on them. A command comes in through
 * OwnCommands, is checked by validate, and then perform either calls a method here or passes it to
 * the registry's handler. Such handlers act back on the view through Host, which relays scrolling,
 * zooming and prompts to the controller. Validation, deletion and the drag label share the canvas
 * state in m_state. The input bar changes in one transition at a time, guarded by a flag that is
 * raised at the start and lowered once the new bar is in place.
 */
#include "VellumarkApp/window/TimelineNSViewController.h"

#include "VellumarkApp/panels/FloatingPanelController.h"
#include "VellumarkApp/popovers/DetailsPopoverController.h"
#include "VellumarkApp/sheets/AutomaticEventLayoutDialog.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/GotoDateSheet.h"
#include "VellumarkApp/sheets/HostPrompts.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/timeline/DragStatusDisplay.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/ContextMenuManager.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/WindowNotifications.h"
#include "VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h"
#include "VellumarkApp/window/inputbars/QuickAddInputBarViewController.h"

#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DocumentActions.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/WeaklyHeldEditingHost.h>
#include <VellumarkCore/editing/actions/DeleteActions.h>
#include <VellumarkCore/editing/actions/EventNavigationActions.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/editing/actions/InsertImageAction.h>
#include <VellumarkCore/editing/actions/SelectionActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/trackmap/AutomaticEventLayout.h>

#include <QvAppKitExtensions/declarative/Popover.h>

#include <Platform/notifications/NotificationCenter.h>
#include <Platform/undo/DisableableUndoManager.h>

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QSet>
#include <QVariantAnimation>

#include <utility>

namespace vellumark {

// ---------------------------------------------------------------------------
// The editing host.

class TimelineNSViewController::Host final : public EditingHost {
public:
    explicit Host(TimelineNSViewController* controller)
        : m_controller(controller)
    {
    }

    // Once the controller is gone the queries answer with nothing, and the requests that move or
    // change the view are ignored.
    std::optional<Rect> documentViewport() const override
    {
        return m_controller ? m_controller->documentViewport() : std::nullopt;
    }
    std::optional<DateValue> centerDate() const override
    {
        return m_controller ? m_controller->centerDate() : std::nullopt;
    }
    // With no controller left to ask, 1.0 stands for an unmagnified view, so a caller that divides
    // by the zoom still gets a usable number.
    double currentZoom() const override { return m_controller ? m_controller->currentZoom() : 1.0; }
    void zoom(double magnification, bool animated) override
    {
        if (m_controller)
            m_controller->setZoom(magnification, animated);
    }
    void setTimeScale(const TimeScaleRequest& request) override
    {
        if (m_controller)
            m_controller->applyTimeScaleRequest(request);
    }
    void scroll(const ScrollRequest& request) override
    {
        if (m_controller)
            m_controller->scroll(request);
    }
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override
    {
        // Unlike the view requests, the prompts are still raised when the controller is gone; they
        // are then given a null window.
        HostPrompts::showAlert(
            m_controller ? m_controller->window() : nullptr, message, informativeText, choices, onCancel);
    }
    void promptForNewName(
        const QString&, const QString& currentName, const RenameCheck& check, const Renamer& rename) override
    {
        HostPrompts::promptRename(
            m_controller ? m_controller->window() : nullptr, currentName, check, rename);
    }
    void focusTimelineBody() override
    {
        if (m_controller)
            m_controller->focusDocumentView();
    }
    std::optional<Point> invocationLocationInDocument() const override
    {
        return m_controller ? m_controller->invocationLocationInDocument() : std::nullopt;
    }
    void invalidateRestorableState() override
    {
        if (m_controller)
            m_controller->invalidateRestorableState();
    }
    void registerUndoOfDisplayChange(std::function<void()> undo) override
    {
        // Without an undo manager the closure is dropped, and the display change stands with no
        // undo step.
        if (m_controller && m_controller->undoManager)
            m_controller->undoManager->registerUndo(std::move(undo));
    }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override
    {
        HostPrompts::chooseTemplate(m_controller ? m_controller->window() : nullptr, actionTitle, completion);
    }

private:
    // A guarded pointer, because the host is handed out as a shared pointer and can outlive the
    // controller. It turns null when the controller is destroyed, which is what the checks above
    // rely on.
    QPointer<TimelineNSViewController> m_controller;
};

// ---------------------------------------------------------------------------
// The controller's own commands.

namespace {

// These strings are compared whole, colon included. The sets below, perform and validate go by the
// same constants, so a command has to be spelled in one place.
const QString selectAllSel = QStringLiteral("selectAll:");
const QString deleteSel = QStringLiteral("delete:");
const QString toggleQuickAddSel = QStringLiteral("toggleQuickAdd:");
const QString showHideFilterSel = QStringLiteral("showHideFilter:");
const QString toggleDatelineSel = QStringLiteral("toggleDateline:");
const QString cancelInputBarSel = QStringLiteral("cancelInputBar:");
const QString titleLeftSel = QStringLiteral("qv_setTitlePositionLeft:");
const QString titleCenterSel = QStringLiteral("qv_setTitlePositionCenter:");
const QString titleRightSel = QStringLiteral("qv_setTitlePositionRight:");
const QString presentDetailsSel = QStringLiteral("qv_presentDetailsOfSelectedItem:");
const QString readVisibleSel = QStringLiteral("qv_readVisibleTimeline:");
const QString playbackOptionsSel = QStringLiteral("vellumark_showPlaybackOptions:");
const QString newSectionSel = QStringLiteral("qv_createNewSection:");
const QString newSpanSel = QStringLiteral("qv_createNewSpanEvent:");
const QString newPointSel = QStringLiteral("qv_createNewPointEvent:");
const QString newSpanHereSel = QStringLiteral("qv_createNewSpanEventHere:");
const QString newPointHereSel = QStringLiteral("qv_createNewPointEventHere:");
const QString autolayoutSel = QStringLiteral("beginAutolayoutDialog:");
const QString attachImageSel = QStringLiteral("qv_attachImageToEvent:");
const QString chooseLocaleSel = QStringLiteral("qv_chooseDocumentLocale:");
const QString gotoBookmarkSel = QStringLiteral("qv_gotoBookmarkedEvent:");
const QString addLinkSel = QStringLiteral("qv_addHyperlink:");
const QString removeLinkSel = QStringLiteral("qv_removeHyperlink:");
const QString rangeHighlightSel = QStringLiteral("vellumark_toggleRangeHighlightVisibility:");
const QString gotoDateSel = QStringLiteral("qv_promptToGotoDate:");
const QString moveLeftSel = QStringLiteral("moveLeft:");
const QString moveRightSel = QStringLiteral("moveRight:");
const QString moveUpSel = QStringLiteral("moveUp:");
const QString moveDownSel = QStringLiteral("moveDown:");
const QString startRangingSel = QStringLiteral("vellumark_startHighlightRanging:");
const QString updateBookmarksSel = QStringLiteral("qv_updateBookmarksMenu:");
// Rich text: the font panel and underline.
const QString changeFontSel = QStringLiteral("changeFont:");
const QString underlineSel = QStringLiteral("underline:");
const QString toggleUnderlineSel = QStringLiteral("toggleUnderlineOfSelection:");
const QString fontPanelSel = QStringLiteral("orderFrontFontPanel:");
const QString timeBoundsSel = QStringLiteral("qv_showTimeBounds:");
const QString customPropertiesSel = QStringLiteral("vellumark_editCustomProperties:");
const QString pngExportSel = QStringLiteral("qv_startPNGExport:");
const QString manageSectionsSel = QStringLiteral("qv_manageSections:");
// The commands that add a section beside the selected one or at the end.
const QString newSectionAboveSel = QStringLiteral("qv_createNewSectionAbove:");
const QString newSectionBelowSel = QStringLiteral("qv_createNewSectionBelow:");
const QString newSectionAtEndSel = QStringLiteral("qv_createSectionAtEnd:");
// These three get special treatment: their handler decides whether they are available, and perform
// opens the new section's title for editing afterwards. The list copies the strings above, so it
// must stay below them: objects in one source file are initialized in order of definition.
const QStringList addSectionBesideSels { newSectionAboveSel, newSectionBelowSel, newSectionAtEndSel };

// Every action the controller implements itself. Those whose work is not
// the controller's yet reach the registry's handler when performed.
const QSet<QString>& ownActions()
{
    // An action must be listed here, or be one of the zoom commands, for OwnCommands to claim it.
    // Adding a branch to perform alone doesn't make the command target respond to it.
    static const QSet<QString> actions { selectAllSel, deleteSel, toggleQuickAddSel, showHideFilterSel,
        toggleDatelineSel, cancelInputBarSel, titleLeftSel, titleCenterSel, titleRightSel, presentDetailsSel,
        readVisibleSel, playbackOptionsSel, newSectionSel, newSpanSel, newPointSel, newSpanHereSel,
        newPointHereSel, autolayoutSel, attachImageSel, chooseLocaleSel, gotoBookmarkSel, addLinkSel,
        removeLinkSel, rangeHighlightSel, gotoDateSel, moveLeftSel, moveRightSel, moveUpSel, moveDownSel,
        startRangingSel, updateBookmarksSel, changeFontSel, underlineSel, toggleUnderlineSel, fontPanelSel,
        timeBoundsSel, customPropertiesSel, pngExportSel, manageSectionsSel, newSectionAboveSel,
        newSectionBelowSel, newSectionAtEndSel };
    return actions;
}

// The controller's own actions that change the document; the command
// dispatcher refuses them while the document is only being viewed. Those it
// forwards to a handler are also the handler's to answer.
bool ownActionModifiesDocument(const ActionSelector& action)
{
    // Being absent from this set doesn't make an action read-only: OwnCommands::modifiesDocument
    // goes on to ask the registry's handler about it.
    static const QSet<QString> modifying { deleteSel, toggleQuickAddSel, titleLeftSel, titleCenterSel,
        titleRightSel, newSectionSel, newSpanSel, newPointSel, newSpanHereSel, newPointHereSel, autolayoutSel,
        attachImageSel, chooseLocaleSel, addLinkSel, removeLinkSel, changeFontSel, underlineSel,
        toggleUnderlineSel, timeBoundsSel, customPropertiesSel, newSectionAboveSel, newSectionBelowSel,
        newSectionAtEndSel };
    return modifying.contains(action);
}

// A placeholder whose start and end fall on different days.
bool isSpan(const PositionableEvent& event)
{
    // All three parts are needed: 5 March to 5 April differs in the month alone, and 31 March to 1
    // April in month and day. Two moments within one calendar day don't make a span.
    return event.date.year() != event.end.year() || event.date.month() != event.end.month()
        || event.date.day() != event.end.day();
}

// A date counts as visible only this far inside the visible body.
constexpr double dateVisibleMargin = 10;

} // namespace

// Presents the controller to the command dispatcher as a target of its own. It holds the
// controller by a guarded pointer, so a target kept longer than the controller responds to nothing
// and validates nothing.
class TimelineNSViewController::OwnCommands final : public CommandTarget {
public:
    explicit OwnCommands(TimelineNSViewController& controller)
        : m_controller(&controller)
    {
    }

    bool respondsToAction(const ActionSelector& action) const override
    {
        // Zoom commands are kept in a set of their own, so both sets have to be asked.
        return m_controller
            && (ownActions().contains(action) || TimelineNSViewController::zoomCommands().contains(action));
    }
    void performAction(const ActionSelector& action, QObject* sender) override
    {
        if (m_controller)
            m_controller->perform(action, sender);
    }
    bool validateMenuItem(ValidatedMenuItem& item) const override
    {
        return m_controller && m_controller->validateItem(item);
    }
    bool validateToolbarItem(ValidatedToolbarItem& item) const override
    {
        return m_controller && m_controller->validateToolbarItem(item);
    }
    bool modifiesDocument(const ActionSelector& action) const override
    {
        // The controller's own list comes first and settles the matter without a lookup; it
        // answers even when the controller is gone.
        if (ownActionModifiesDocument(action))
            return true;
        // Carried out by the registry's handler: its class knows.
        const std::shared_ptr<CommandTarget> handler
            = m_controller && respondsToAction(action) ? m_controller->actionHandlerTarget(action) : nullptr;
        // With no handler for the action, nothing is known to change the document, and the answer
        // is false.
        return handler && handler->modifiesDocument(action);
    }

private:
    QPointer<TimelineNSViewController> m_controller;
};

// ---------------------------------------------------------------------------
// Set-up.

TimelineNSViewController::TimelineNSViewController(std::shared_ptr<EditingContext> ec, QWidget* parent)
    : QWidget(parent)
    , m_ec(std::move(ec))
    , m_host(std::make_shared<Host>(this))
    , m_ownCommands(std::make_shared<OwnCommands>(*this))
    , m_contextMenuManager(std::make_unique<ContextMenuManager>())
    , m_changePort(QStringLiteral("timeline vc"), m_ec->doc().changeRouter())
{
    // The available geometry leaves out areas such as the task bar or dock, so the first size is a
    // share of the room a window can really use.
    QList<QRect> frames;
    for (const QScreen* screen : QGuiApplication::screens())
        frames.append(screen->availableGeometry());
    // A widget that isn't visible yet gets its resize event later, before it is shown. So this
    // call doesn't reach layoutChildren while the child views are still missing, and the
    // constructor lays them out itself further down.
    resize(initialViewSize(frames));

    m_timelineView = new TimelineView(m_ec, *m_contextMenuManager);
    m_timelineView->setParent(this);
    // The closures below capture this guarded pointer and test it, since the views, the
    // notification center and the publishers call them at times the controller doesn't choose.
    const QPointer<TimelineNSViewController> self(this);
    m_timelineView->invalidateRestorableStateHandler = [self] {
        if (self)
            self->invalidateRestorableState();
    };
    // A plain link back to this object, which is why the destructor has to clear it.
    m_timelineView->bodyView()->inlineEditingDelegate = this;

    // The strip is given the host through a weak pointer, so it doesn't prolong the host's life
    // beyond the controller's own hold on it.
    m_viewControlStrip = new ViewControlStrip(m_ec,
        std::make_shared<WeaklyHeldEditingHost<Host>>(std::weak_ptr<Host>(m_host)), &Preferences::shared(),
        true, this);
    // The strip must have its final size before layoutChildren centers it, since
    // placeViewControlStrip reads the size and doesn't set it.
    m_viewControlStrip->adjustSize();
    // The strip can change its size on its own later; the filter sees that and centers it again.
    m_viewControlStrip->installEventFilter(this);
    m_popoverCloseObserver = NotificationCenter::defaultCenter().addObserver(
        Popover::willCloseNotification, [self](const Notification& notification) {
            if (self)
                self->popoverDidClose(notification);
        });

    m_changePort.handle<Layout::Change>([self](const Layout::Change&) {
        if (!self)
            return;
        // The dragged events have moved: the label follows them.
        self->m_timelineView->dragStatusDisplay().show(self->m_state);
        // The notification carries this window as its object, so that observers can tell which
        // window's toolbar is meant.
        NotificationCenter::defaultCenter().post(
            WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(self->window())));
    });
    // Quick add changes the document, so its bar goes when editing ends. Another kind of bar, such
    // as the filter, stays open while the document is only being viewed.
    m_subs.push_back(m_ec->isEditingPublisher().subscribe([self](bool editing) {
        if (!self || editing
            || !qobject_cast<QuickAddInputBarViewController*>(self->commandBarViewController()))
            return;
        // The bar is removed from the event loop, after the publisher's call has returned, and not
        // in the middle of it. The controller may go in between, hence the second check of self.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->transitionInputBar(nullptr, true);
            },
            Qt::QueuedConnection);
    }));
    watchCanvasViews();
    // Needs both the timeline view and the strip: layoutChildren uses them without a null check.
    layoutChildren();
    setUpZoomGestures();
}

TimelineNSViewController::~TimelineNSViewController()
{
    // An animation stopped before its end doesn't emit finished, so a transition still running is
    // left where it is. Its completion doesn't run against a half-destroyed controller.
    if (m_barAnimation)
        m_barAnimation->stop();
    // The body outlives this object by the time the base class deletes the children.
    m_timelineView->bodyView()->inlineEditingDelegate = nullptr;
}

QSize TimelineNSViewController::initialViewSize(const QList<QRect>& visibleScreenFrames)
{
    // No screen to measure, so the answer is the minimum size that also bounds the result below.
    if (visibleScreenFrames.isEmpty())
        return { 1000, 600 };
    int smallestWidth = visibleScreenFrames.first().width();
    int smallestHeight = visibleScreenFrames.first().height();
    for (const QRect& frame : visibleScreenFrames) {
        smallestWidth = std::min(smallestWidth, frame.width());
        smallestHeight = std::min(smallestHeight, frame.height());
    }
    // Three quarters of the smallest width and height, taken separately, so they can come from
    // different screens. With 1920 x 1040 and 1366 x 728 the smallest are 1366 and 728; three
    // quarters give 1024 and 546, and the height is raised to 600.
    return { std::max(1000, smallestWidth * 3 / 4), std::max(600, smallestHeight * 3 / 4) };
}

std::shared_ptr<EditingHost> TimelineNSViewController::host() const
{
    return m_host;
}

// Should come before the view first appears: viewDidAppear reads both flags set here to decide how
// the document opens.
void TimelineNSViewController::applyRestorableState(const RestorableState& state)
{
    // The view applies it at its first layout with a width.
    m_timelineView->setPendingRestorableState(state);
    // A template opens at the view it keeps, unless that shows none of its
    // events; one that keeps no position (the built-in ones) is fitted.
    m_fitsAllEventsWhenShown = state.isFromTemplate;
    // A stored center date is what counts as keeping a position. The flag matters for templates
    // alone; viewDidAppear doesn't use it for other documents.
    m_keepsItsViewWhenShown = state.value(CenterDateRestorableStateKey {}).has_value();
}

// ---------------------------------------------------------------------------
// Appearance and layout.

void TimelineNSViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Places the children from m_shownBar and m_barProgress alone, where 0 is a hidden bar and 1 a bar
// in place. It can therefore run at any moment, and the bar animation calls it for each step.
void TimelineNSViewController::layoutChildren()
{
    const QRect area = rect();
    int top = 0;
    if (m_shownBar) {
        const int barHeight = m_shownBar->sizeHint().height();
        // The distance the bar travels: its height and the gap of 6 above it. For a height of 30
        // this is 36, so the bar's top goes from -30 at progress 0 through -12 at 0.5 to 6 at 1.
        const int shown = 6 + barHeight;
        // Slides from above the top edge into place as the bar comes in.
        m_shownBar->setGeometry(8, 6 - qRound((1 - m_barProgress) * shown), area.width() - 16, barHeight);
        // The timeline moves a further 6 to leave a gap below the bar. With a bar of 30 its top
        // edge is at 0, 21 and 42 for progress 0, 0.5 and 1.
        top = qRound(m_barProgress * (shown + 6));
    }
    // Clamped so that a view lower than the bar gives the timeline no height instead of a negative
    // one.
    m_timelineView->setGeometry(0, top, area.width(), std::max(0, area.height() - top));
    placeViewControlStrip();
}

void TimelineNSViewController::placeViewControlStrip()
{
    // The strip keeps its own (fixed) size; it sits centred on the bottom edge.
    const QSize strip = m_viewControlStrip->size();
    m_viewControlStrip->move((width() - strip.width()) / 2, height() - strip.height());
    // The timeline reaches down to the bottom edge and would otherwise be able to cover the strip.
    m_viewControlStrip->raise();
}

bool TimelineNSViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The strip's resize is only observed: the event still goes on to the strip itself.
    if (watched == m_viewControlStrip && event->type() == QEvent::Resize)
        placeViewControlStrip();
    // Events of the other watched views go to the canvas handling first. When that returns true
    // the event is used up and doesn't reach the view.
    if (watched != m_viewControlStrip && filterCanvasEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TimelineNSViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from a minimized window also sends a show event. hideEvent leaves m_appeared set
    // in that case, so the appearance steps don't run again.
    if (m_appeared)
        return;
    m_appeared = true;
    viewWillAppear();
    // Queued so that viewDidAppear runs after the show now in progress has been dealt with;
    // viewWillAppear above has run before that.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TimelineNSViewController>(this)] {
            if (self)
                self->viewDidAppear();
        },
        Qt::QueuedConnection);
}

void TimelineNSViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimized window hides its widgets too; only a real disappearance counts.
    if (!window()->isMinimized() && m_appeared) {
        // Cleared so that the next show counts as a new appearance and runs both appearance steps
        // again.
        m_appeared = false;
        viewDidDisappear();
    }
}

void TimelineNSViewController::viewWillAppear()
{
    const EventFilterInput filter = m_ec->eventFilter();
    // A restored filter's bar is in place before the window's first drawing.
    if (!filter.string.isEmpty() && !m_commandBar) {
        // Installed without animation, and given the text and the option to hide sections, so that
        // the bar agrees with the filter already in force. A bar that is open already is left
        // alone.
        filterBar(false, InstallBar::now)->setText(
            filter.string, filter.options.contains(FilteringOptions::hideSectionsWithoutMatches));
    }
}

void TimelineNSViewController::viewDidAppear()
{
    // A document on screen replaces the welcome window, however it was opened.
    NotificationCenter::defaultCenter().post(WindowNotifications::documentViewDidAppear());
    // An example opens showing all of itself; it keeps no view of its own.
    // Nor does a template that keeps no position.
    const bool fromTemplate = std::exchange(m_fitsAllEventsWhenShown, false);
    // Three outcomes: an example, or a template without a position, is fitted to its events; a
    // template with a position is fitted only if that position shows none of them; any other
    // document keeps its view. The exchange above uses up the template flag, so showing the view
    // again later doesn't fit it a second time.
    if (m_ec->bundledExampleBasename() || (fromTemplate && !m_keepsItsViewWhenShown))
        zoomToFitAllEventsOnceLaidOut();
    else if (fromTemplate)
        zoomToFitAllEventsOnceLaidOutUnlessAnyShows();
    focusDocumentView();
    NotificationCenter::defaultCenter().post(WindowNotifications::toolbarUpdate());
}

void TimelineNSViewController::viewDidDisappear()
{
    // Dropping the observers ends their subscriptions for as long as the view is off screen.
    m_appearanceObservers.clear();
}

// ---------------------------------------------------------------------------
// The input bar.

void TimelineNSViewController::cancelInputBar()
{
    // A null bar means removal: the transition takes the present bar away and puts nothing in its
    // place.
    transitionInputBar(nullptr, true);
}

// Replaces the present bar with the given one, or just removes it when that is null. The old bar
// slides out, finishRemovingBar disposes of it, and installBar brings in the new one, strictly in
// that order. The new bar passes to the controller: it is made a child when installed and deleted
// if the request is dropped.
void TimelineNSViewController::transitionInputBar(
    InputBarViewController* bar, bool animated, std::function<void()> done)
{
    if (m_inputBarTransitioning) {
        // Dropped: the running transition decides what is shown.
        if (bar && bar != m_commandBar)
            bar->deleteLater();
        // Called for a dropped request too, so a caller can't take it as a sign that its bar is on
        // screen.
        if (done)
            done();
        return;
    }
    // Stays set through both the removal and the installation; the finish step of installBar
    // lowers it. A new path out of the transition must also end there, or later requests would
    // keep being dropped.
    m_inputBarTransitioning = true;
    InputBarViewController* old = m_commandBar;
    // From here until the old bar has gone the two members differ: m_commandBar already names the
    // new bar, which validation goes by, while m_shownBar still names the old one, which
    // layoutChildren places.
    m_commandBar = bar;
    // The system or user wish for less motion overrides the caller: the same steps then run at
    // once, without the slide.
    const bool animate = animated && !Preferences::shared().reduceMotion();
    if (!old) {
        installBar(bar, animate, std::move(done));
        return;
    }
    // Moves the keyboard to the timeline before the bar is hidden, so that focus isn't left in a
    // widget about to go. Focus that is elsewhere stays where it is.
    if (old->isAncestorOf(QApplication::focusWidget()) || old == QApplication::focusWidget())
        focusDocumentView();
    // Told while the bar is still on screen and intact, before any sliding or deleting.
    old->inputBarWillClose();
    if (!animate) {
        finishRemovingBar(old, bar, animate, std::move(done));
        return;
    }
    // The old bar stays on screen while the timeline slides up over its place.
    runBarAnimation(1, 0, [this, old = QPointer<InputBarViewController>(old), bar, animate, done]() mutable {
        finishRemovingBar(old, bar, animate, std::move(done));
    });
}

void TimelineNSViewController::finishRemovingBar(
    InputBarViewController* old, InputBarViewController* bar, bool animate, std::function<void()> done)
{
    // Clears the filter whichever kind of bar leaves, so that events don't stay filtered with no
    // bar to show why. It comes before installBar, so it can't wipe what a new bar sets up.
    FilterActions(m_ec, m_host).clearFilter();
    // May be null here: the animated path holds the old bar by a guarded pointer, and the bar can
    // be deleted during the slide.
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // Forgetting the bar before the layout gives the timeline the full height again, and keeps
    // layoutChildren from placing a widget that is due for deletion.
    m_shownBar = nullptr;
    m_barProgress = 0;
    layoutChildren();
    // Also called for a null bar, because that is what ends the transition and calls done.
    installBar(bar, animate, std::move(done));
}

// The second half of a transition. Its three paths, with no bar, at once or sliding, each end in
// the same finish step, which gives the bar the keyboard and lets the next transition start.
void TimelineNSViewController::installBar(
    InputBarViewController* bar, bool animate, std::function<void()> done)
{
    // Held by a guarded pointer, since the bar can be deleted while it slides in; the rest of the
    // step has to run even then.
    const auto finish = [this, bar = QPointer<InputBarViewController>(bar), done = std::move(done)] {
        if (bar)
            bar->focusInput();
        // Lowered before done is called, so that done can itself start another transition without
        // having it dropped.
        m_inputBarTransitioning = false;
        // The toolbar's bar toggles show what is shown now, however the bar went.
        NotificationCenter::defaultCenter().post(
            WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(window())));
        if (done)
            done();
    };
    if (!bar) {
        m_barProgress = 0;
        layoutChildren();
        finish();
        return;
    }
    // The order matters: stacking works among siblings, so the parent comes first, and changing
    // the parent hides a widget, so show comes last.
    bar->setParent(this);
    bar->stackUnder(m_timelineView);
    bar->show();
    // Has to be set before layoutChildren, which gives a position to this bar alone.
    m_shownBar = bar;
    if (!animate) {
        m_barProgress = 1;
        layoutChildren();
        finish();
        return;
    }
    // Puts the bar just above the top edge before the animation starts, so that it doesn't appear
    // in its final place first.
    m_barProgress = 0;
    layoutChildren();
    runBarAnimation(0, 1, finish);
}

// Moves m_barProgress from one end to the other and lays out the children on the way, then calls
// the given step. One slide takes 200 ms, so swapping two bars with animation takes about 400 ms.
void TimelineNSViewController::runBarAnimation(double from, double to, std::function<void()> then)
{
    auto* animation = new QVariantAnimation(this);
    // Kept so that the destructor can stop a slide that is still running.
    m_barAnimation = animation;
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_barProgress = value.toDouble();
        layoutChildren();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, to, then = std::move(then)] {
        // Sets the exact end value and lays out once more, so that the next step starts from a
        // settled layout and doesn't depend on the last value delivered.
        m_barProgress = to;
        layoutChildren();
        then();
    });
    // The animation deletes itself when it ends, so nothing here has to free it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------------------
// Commands.

std::shared_ptr<CommandTarget> TimelineNSViewController::actionHandlerTarget(
    const ActionSelector& action) const
{
    // The handler gets this controller's editing context and host, so what it asks of the view
    // comes back here through Host.
    return DocumentActions::handlerForAction(action, m_ec, m_host);
}

void TimelineNSViewController::forwardToActionHandler(const ActionSelector& action, QObject* sender)
{
    // An action without a handler is let go silently.
    if (const std::shared_ptr<CommandTarget> target = actionHandlerTarget(action)) {
        target->performAction(action, sender);
        return;
    }
    // The next responder of a view controller is its window's chain, which
    // holds nothing more for an action the registry does not know.
}

void TimelineNSViewController::deleteSelection(QObject* sender)
{
    // While something is being placed, delete means giving up the placement, and the selection is
    // left alone. validate enables delete for the same three states, so a change to one list has
    // to be made in the other.
    if (m_state.is<TimelineVCState::PlacingNewEvent>() || m_state.is<TimelineVCState::SizingNewEvent>()
        || m_state.is<TimelineVCState::InsertingNewSection>()) {
        cancelOperation(sender);
        return;
    }
    forwardToActionHandler(deleteSel, sender);
}

// ---------------------------------------------------------------------------
// The canvas state.

void TimelineNSViewController::setState(TimelineVCState state)
{
    // Going through this method makes stateDidChange run after the new state is stored; a direct
    // assignment to m_state would skip that.
    m_state = std::move(state);
    stateDidChange();
}

void TimelineNSViewController::beginEditingTitle(const DocumentElementID<Event>& id)
{
    // Title editing changes the document, so the request is ignored while it is only being viewed.
    if (!m_ec->isEditing())
        return;
    dismissPoppedOverVCs();
    TimelineBodyNSView* body = m_timelineView->bodyView();
    body->beginInlineTitleEditing(id);
    // The body may not have opened an editor. The state changes only when it reports one for this
    // very event, so the controller doesn't claim an edit that isn't going on.
    if (const auto editing = body->inlineEventTitleEditing(); editing && editing->first == id)
        setState({ TimelineVCState::EditingTitleOfEvent { id } });
}

void TimelineNSViewController::beginEditingNewSectionTitle()
{
    // Finds the new section through the selection, so it counts on the section having been
    // selected when it was added. With none or several selected it does nothing.
    const QList<DocumentElementID<Section>> selected = m_ec->sel().selectedSectionIDs();
    if (selected.size() != 1 || !m_ec->isEditing())
        return;
    // The new section's header comes with the view's next pass: run it now.
    m_timelineView->layoutSubtreeIfNeeded();
    if (SectionHeaderView* header = m_timelineView->sectionHeaderView(selected.first()))
        header->beginTitleEditing();
}

void TimelineNSViewController::editNewSectionTitleOnceRevealed()
{
    // The header of a section scrolled into view exists once the view shows it.
    QVariantAnimation* scrolling = m_timelineView->currentAnimatedScroll();
    // With no scroll running, the header can be asked for right away; otherwise editing has to
    // wait until the scroll has brought the section into view.
    if (!scrolling || scrolling->state() != QAbstractAnimation::Running) {
        beginEditingNewSectionTitle();
        return;
    }
    // With this object as the context, the connection goes away with the controller, and the
    // closure can't run after it.
    connect(scrolling, &QVariantAnimation::finished, this, [this] { beginEditingNewSectionTitle(); });
}

void TimelineNSViewController::focusTimelineBody()
{
    // Asked for after a title editor closed; a new one opened meanwhile keeps the keyboard.
    if (m_timelineView->bodyView()->inlineEventTitleEditing())
        return;
    focusDocumentView();
}

InputBarViewController* TimelineNSViewController::commandBarViewController() const
{
    return m_commandBar;
}

// Compares the action with one group after another and takes the first match. What has no branch
// of its own falls through to the registry's handler, so moving a command into the controller
// means adding a branch before the last one.
void TimelineNSViewController::perform(const ActionSelector& action, QObject* sender)
{
    if (action == deleteSel) {
        deleteSelection(sender);
    } else if (action == selectAllSel) {
        // The registry knows this command under another selector, which validate uses as well when
        // it asks whether the command is available.
        SelectionActions(m_ec, m_host).performAction(QStringLiteral("qv_selectAllEvents:"), sender);
    } else if (action == showHideFilterSel) {
        showHideFilter();
    } else if (action == toggleQuickAddSel) {
        toggleQuickAdd();
    } else if (action == cancelInputBarSel) {
        cancelInputBar();
    } else if (action == gotoDateSel) {
        promptToGotoDate();
    } else if (action == autolayoutSel) {
        beginAutolayoutDialog();
    } else if (isCanvasCommand(action)) {
        performCanvasCommand(action);
    } else if (action == toggleDatelineSel) {
        toggleDateline();
    } else if (action == startRangingSel) {
        startHighlightRanging();
    } else if (action == rangeHighlightSel) {
        toggleRangeHighlightVisibility();
    } else if (action == presentDetailsSel) {
        presentDetailsOfSelectedItem();
    } else if (action == updateBookmarksSel) {
        // The sender is expected to be the menu to fill; any other sender arrives as null.
        updateBookmarksMenu(qobject_cast<QMenu*>(sender));
    } else if (action == gotoBookmarkSel) {
        gotoBookmarkedEvent(sender);
    } else if (action == readVisibleSel) {
        readVisibleTimeline();
    } else if (action == playbackOptionsSel) {
        showPlaybackOptions();
    } else if (action == addLinkSel) {
        addLinkToSelection();
    } else if (action == removeLinkSel) {
        removeLinkFromSelection();
    } else if (action == changeFontSel) {
        changeFont(sender);
    } else if (action == underlineSel || action == toggleUnderlineSel) {
        underline(sender);
    } else if (action == fontPanelSel) {
        orderFrontFontPanel();
    } else if (action == chooseLocaleSel) {
        chooseDocumentLocale();
    } else if (action == timeBoundsSel) {
        showTimeBounds();
    } else if (action == titleLeftSel) {
        setTitlePosition(TitlePositionCommand::left);
    } else if (action == titleCenterSel) {
        setTitlePosition(TitlePositionCommand::center);
    } else if (action == titleRightSel) {
        setTitlePosition(TitlePositionCommand::right);
    } else if (action == customPropertiesSel) {
        editCustomProperties();
    } else if (action == pngExportSel) {
        startPNGExport();
    } else if (action == attachImageSel) {
        attachImageToEvent();
    } else if (action == manageSectionsSel) {
        manageSections();
    } else if (zoomCommands().contains(action)) {
        performZoomCommand(action, sender);
    } else if (addSectionBesideSels.contains(action)) {
        // The handler may add nothing, so the count before and after tells whether there is a new
        // section to name. This relies on the section being in the document by the time the
        // handler returns.
        const qsizetype before = m_ec->doc().sections().count();
        forwardToActionHandler(action, sender);
        if (m_ec->doc().sections().count() > before)
            editNewSectionTitleOnceRevealed();
    } else {
        forwardToActionHandler(action, sender);
    }
}

// ---------------------------------------------------------------------------
// Validation.

bool TimelineNSViewController::validateItem(ValidatedMenuItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    // Carried out here, but available as their handler says.
    if (action && addSectionBesideSels.contains(*action)) {
        const std::shared_ptr<CommandTarget> target = actionHandlerTarget(*action);
        return target && target->validateMenuItem(item);
    }
    // An item that carries no action has nothing to check and is enabled.
    return !action || validate(*action, item.tag(), &item);
}

bool TimelineNSViewController::validateToolbarItem(ValidatedToolbarItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    if (action && addSectionBesideSels.contains(*action)) {
        const std::shared_ptr<CommandTarget> target = actionHandlerTarget(*action);
        return target && target->validateToolbarItem(item);
    }
    // A toolbar item has no menu item to pass, so validate answers for its availability but sets
    // no check mark and no title.
    return !action || validate(*action, item.tag(), nullptr);
}

// Answers whether the action is available now and, for a menu item, sets its check mark or title
// on the way. Those side effects come before the return in each branch, so that a disabled item
// still shows the right mark.
bool TimelineNSViewController::validate(
    const ActionSelector& action, int tag, ValidatedMenuItem* menuItem) const
{
    const auto mark = [menuItem](bool on) {
        if (menuItem)
            menuItem->setToggleState(on ? ToggleActionState::on : ToggleActionState::off);
    };
    // Commands that start something are no toggles: they show a check mark
    // only while what they started goes on, and no check box otherwise.
    const auto markWhileOn = [menuItem](bool on) {
        if (menuItem)
            menuItem->setToggleState(on ? ToggleActionState::on : ToggleActionState::na);
    };
    const bool editing = m_ec->isEditing();
    const Selection sel = m_ec->sel();
    const TimelineDocument& doc = m_ec->doc();

    // Delete cancels a placement; otherwise it needs something to delete.
    if (action == deleteSel)
        return m_state.is<TimelineVCState::PlacingNewEvent>() || m_state.is<TimelineVCState::SizingNewEvent>()
            || m_state.is<TimelineVCState::InsertingNewSection>()
            || (editing
                && DeleteActions(m_ec, m_host).availabilityForAction(deleteSel) == ActionAvailability::ready);
    if (action == selectAllSel)
        return SelectionActions(m_ec, m_host).availabilityForAction(QStringLiteral("qv_selectAllEvents:"))
            == ActionAvailability::ready;
    if (action == toggleQuickAddSel) {
        // The mark goes by m_commandBar, so it already follows the new bar while that is still
        // sliding in.
        mark(qobject_cast<QuickAddInputBarViewController*>(m_commandBar) != nullptr);
        return editing;
    }
    if (action == showHideFilterSel) {
        mark(qobject_cast<FilterEventsInputBarViewController*>(m_commandBar) != nullptr);
        // Filtering only changes what is shown, so it doesn't ask for editing.
        return true;
    }
    if (action == toggleDatelineSel) {
        mark(datelineMode == DatelineMode::normal);
        return true;
    }
    if (action == titleLeftSel || action == titleCenterSel || action == titleRightSel)
        return editing && sel.containsAnyEvent();
    if (action == presentDetailsSel)
        return sel.eventCount() == 1 || sel.embeddedObjectCount() == 1 || sel.sectionCount() == 1;
    // Stays available while playing, so the same command can be used again during playback.
    if (action == readVisibleSel)
        return m_state.is<TimelineVCState::Normal>() || m_state.is<TimelineVCState::Playing>();
    if (action == playbackOptionsSel)
        return true;
    if (action == newSectionSel) {
        if (menuItem) {
            // The first section turns sections on for the document, which is why the title differs
            // while there are none. That wording gets no check mark.
            if (!doc.sections().isEmpty()) {
                menuItem->setTitle(QStringLiteral("Add Section"));
                markWhileOn(m_state.is<TimelineVCState::InsertingNewSection>());
            } else {
                menuItem->setTitle(QStringLiteral("Start Using Sections"));
            }
        }
        return editing;
    }
    if (action == newSpanSel || action == newPointSel) {
        const bool wantSpan = action == newSpanSel;
        bool on = false;
        if (const auto* placement = m_state.as<TimelineVCState::PlacingNewEvent>()) {
            // Compares what is being placed with the kind this command makes. A mixed group of
            // spans and points marks neither command, because both ask that the whole group be of
            // their kind.
            const QList<PositionableEvent> placing = placement->clipping.draggedEvents();
            on = std::all_of(placing.begin(), placing.end(),
                [wantSpan](const PositionableEvent& event) { return isSpan(event) == wantSpan; });
        }
        markWhileOn(on);
        return editing;
    }
    if (action == newSpanHereSel || action == newPointHereSel || action == chooseLocaleSel)
        return editing;
    // There must be at least one event to lay out.
    if (action == autolayoutSel)
        return editing && !doc.events().isEmpty();
    if (action == attachImageSel)
        return InsertImageAction(m_ec, m_host).isAvailable();
    if (action == gotoBookmarkSel)
        return bookmarkMenuItemIsEnabled(tag);
    if (action == changeFontSel || action == underlineSel || action == toggleUnderlineSel)
        return editing;
    if (action == addLinkSel)
        return sel.containsAnyEvent() || sel.containsAnySection();
    if (action == removeLinkSel)
        return sel.anySelectedEvent(
            doc, [](const Event& event) { return event.title.containsAnyHyperlinks(); });
    if (action == rangeHighlightSel) {
        const HighlightActions highlights(m_ec, m_host);
        const QString toggle = QStringLiteral("qv_toggleDateRangeHighlight:");
        if (menuItem) {
            const ToggleActionState shown = highlights.toggleStateForAction(toggle, tag);
            // An answer of "not applicable" is shown as off, so the item keeps its check box even
            // when there is no highlight to report on.
            menuItem->setToggleState(shown == ToggleActionState::na ? ToggleActionState::off : shown);
        }
        return highlights.availabilityForAction(toggle) == ActionAvailability::ready;
    }
    // Actions without a rule above count as available. A new command is thus enabled at all times
    // until it gets a branch here.
    return true;
}

// ---------------------------------------------------------------------------
// Editing-host answers.

std::optional<Rect> TimelineNSViewController::documentViewport() const
{
    return m_timelineView->visibleBodyRect();
}

std::optional<DateValue> TimelineNSViewController::centerDate() const
{
    // The middle of what the body shows: the section header column hides the
    // view's left part.
    const double x = m_timelineView->centreOfVisibleBodyX();
    return m_ec->layout().time().dateForX(x, TimeUnit::day, DateValueRole::pointInTime);
}

double TimelineNSViewController::currentZoom() const
{
    return m_timelineView->magnification();
}

// Turns a request into a left and top position for the view. Positions are in document units while
// the width of the view is not, hence the division by the magnification. At 800 wide and
// magnification 2, half the view is 800 / (2 * 2) = 200 units, so centering x = 1000 puts the left
// edge at 800.
void TimelineNSViewController::scroll(const ScrollRequest& request)
{
    TimelineView& view = *m_timelineView;
    const TimeLayout& time = m_ec->layout().time();
    const double magnification = view.magnification();
    // The view's safe area is its bounds: nothing overlaps the timeline.
    const double boundsWidth = view.bounds().width();
    const double safeWidth = boundsWidth;
    const Point position = view.targetPosition();
    // A requested top is moved up by the height of the time index, which leaves room for it above
    // that point. Without a request the vertical position stays as it is.
    const double y = request.topY ? *request.topY - view.effectiveTimeIndexHeight() : position.y;
    std::visit(
        [&](const auto& destination) {
            using T = std::decay_t<decltype(destination)>;
            if constexpr (std::is_same_v<T, ScrollRequest::DateToVisible>) {
                const double x = time.xForDate(destination.date);
                const Rect visible = view.visibleBodyRect();
                // With 100 to 500 visible, dates from x = 110 to 490 count as in view and nothing
                // moves. One at 105 is brought to the center, since a date right at the edge would
                // be hard to see.
                if (visible.minX() + dateVisibleMargin <= x && x <= visible.maxX() - dateVisibleMargin)
                    return;
                view.scrollTo(x - safeWidth / (2 * magnification), y, request.animated);
            } else if constexpr (std::is_same_v<T, ScrollRequest::DateToCenter>) {
                view.centerOnDate(destination.date, request.topY, request.animated);
            } else if constexpr (std::is_same_v<T, ScrollRequest::DateToLeadingEdge>) {
                const EdgeInsets margins = view.revealMargins(true);
                const double panel = view.leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
                // Leaves room on the left for the section headers' panel and the margin: a date at
                // x = 1000 with a panel of 150 and a margin of 20 gives 1000 - 150 - 20 = 830.
                const double x = time.xForDate(destination.date) - panel - margins.left;
                const double top = request.topY
                    ? *request.topY - view.effectiveTimeIndexHeight() - margins.top
                    : position.y;
                view.scrollTo(x, top, request.animated);
            } else if constexpr (std::is_same_v<T, ScrollRequest::XToCenter>) {
                view.scrollTo(destination.x - safeWidth / (2 * magnification), y, request.animated);
            } else if constexpr (std::is_same_v<T, ScrollRequest::XPlusOffset>) {
                // The offset counts from the present center. As both widths are the same, the
                // halves cancel out: from 300, at 800 wide and magnification 2, the center is 500,
                // and an offset of 50 gives 550 - 200 = 350.
                const double centre = position.x + boundsWidth / (2 * magnification);
                view.scrollTo(
                    centre + destination.offset - safeWidth / (2 * magnification), y, request.animated);
            } else {
                // The remaining kind of destination is a selection. A kind added later without a
                // branch of its own would also land here, and would fail to compile unless it had
                // a selection member.
                revealSelection(destination.selection, request.animated);
            }
        },
        request.destination);
}

void TimelineNSViewController::revealSelection(const Selection& selection, bool animated)
{
    using Case = Selection::State::Case;
    TimelineView& view = *m_timelineView;
    // What an edit just added is placed by the view's next pass, and the
    // body grows to take it in: run that pass now, so the reveal finds it.
    if (view.layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational)
        view.layoutSubtreeIfNeeded();
    // One element is revealed as it is; of several, the view picks one.
    const Selection::State selected = selection.state();
    // The case and the identifier have to agree: std::get throws if the identifier is of another
    // type than the case says.
    switch (selected.which) {
    case Case::eventSelected:
        view.revealEvents(std::get<Selection::EventID>(selected.id), animated);
        break;
    case Case::sectionSelected:
        view.revealSections(std::get<Selection::SectionID>(selected.id), animated);
        break;
    case Case::embeddedObjectSelected:
        view.revealEmbeddedObjects(std::get<Selection::EmbeddedObjectID>(selected.id), animated);
        break;
    // Of several events the view names the one to show; if it names none, the view stays where it
    // is. The cases for sections and embedded objects work the same way.
    case Case::multipleEventsSelected:
        if (const std::optional<Selection::EventID> id = view.eventIDsToReveal(selection))
            view.revealEvents(*id, animated);
        break;
    case Case::multipleSectionsSelected:
        if (const std::optional<Selection::SectionID> id = view.sectionIDsToReveal(selection))
            view.revealSections(*id, animated);
        break;
    case Case::multipleEOsSelected:
        if (const std::optional<Selection::EmbeddedObjectID> id = view.embeddedObjectIDsToReveal(selection))
            view.revealEmbeddedObjects(*id, animated);
        break;
    // With nothing selected, or items of different kinds, there is no single place to go to, and
    // the view doesn't move.
    case Case::nothingSelected:
    case Case::heterogeneousSelection:
        break;
    }
}

void TimelineNSViewController::focusDocumentView()
{
    if (window())
        m_timelineView->bodyView()->setFocus(Qt::OtherFocusReason);
}

void TimelineNSViewController::invalidateRestorableState()
{
    // Called by name, so this class needn't know the window's type; the window has to offer the
    // method as a slot or invokable for the call to arrive. When the controller is itself the
    // top-level widget there is no window to tell.
    if (QWidget* top = window(); top && top != this)
        QMetaObject::invokeMethod(top, "invalidateRestorableState", Qt::DirectConnection);
}

} // namespace vellumark
