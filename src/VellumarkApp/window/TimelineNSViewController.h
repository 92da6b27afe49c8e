#pragma once

#include "VellumarkApp/timeline/TimelineBodyInlineEditingDelegate.h"
#include "VellumarkApp/window/DatelineState.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/timeline/TimelineVCState.h"

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/editing/CommandTarget.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/layout/text/ActiveRegion.h>
#include <VellumarkCore/player/TimelinePlayerController.h>

#include <Platform/publish/Subscription.h>
#include <ReZerere/values/SharedEnumerations.h>

#include <VellumarkCore/layout/dragging/DragPolicy.h>

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QTimer;
class QMenu;
class QUrl;
class QVariantAnimation;

namespace vellumark {

class AnimatedTimeScaleChange;
class PlaybackOptionsDialog;
class ContextMenuManager;
class DisableableUndoManager;
class DateTipViewModel;
class DetailsPopoverController;
class EditingContext;
class FloatingPanelController;
class FontChanging;
class InputBarViewController;
class MagnificationGestureRecognizer;
struct Event;
struct MouseHit;
struct Notification;
class FilterEventsInputBarViewController;
struct NewEventVerticalPlacement;
class TimelineView;
class ViewControlStrip;

// The timeline area of a document window: the timeline view with the
// floating view-control strip over it and the input bar above it. It is the
// window's editing host, carries out and validates the commands it
// implements itself, and hands every other command to a fresh handler from
// the action registry.
class TimelineNSViewController final : public QWidget, public TimelineBodyInlineEditingDelegate {
    Q_OBJECT
public:
    using DatelineMode = vellumark::DatelineMode;

    // The editing host the window's handlers, inspector and toolbar get:
    // forwards to the controller while it lives.
    class Host;

    explicit TimelineNSViewController(std::shared_ptr<EditingContext> ec, QWidget* parent = nullptr);
    ~TimelineNSViewController() override;

    // The view's size when made: three quarters of the smallest visible screen
    // frame in each dimension, at least 1000 by 600.
    static QSize initialViewSize(const QList<QRect>& visibleScreenFrames);

    EditingContext& ec() const { return *m_ec; }
    const std::shared_ptr<EditingContext>& editingContext() const { return m_ec; }
    std::shared_ptr<EditingHost> host() const;
    TimelineView* timelineView() const { return m_timelineView; }
    ViewControlStrip* viewControlStrip() const { return m_viewControlStrip; }
    ContextMenuManager& contextMenuManager() const { return *m_contextMenuManager; }

    // Fields the mouse, keyboard and dateline code set.
    double smallStepHorizontalScroll = 100;
    double smallStepVerticalScroll = 50;
    std::optional<DatelineMode> datelineMode;
    DatelineState datelineState;

    // Dateline. Every assignment of datelineState is followed by
    // updateDatelineTip with the value it had before.
    void datelineModeChanged();
    void updateDatelineTip(const DatelineState& previous);
    // From the hit under the pointer (none: the hover timer fired).
    void updateDateline(const std::optional<MouseHit>& hit);

    // The view controllers shown as popovers, in order of presentation.
    QList<QPointer<QWidget>> poppedOverVCs;
    void dismissPoppedOverVCs();

    // What the pointer is doing on the canvas. Every change goes through
    // setState, so that what follows the state (the drag status label) keeps up.
    const TimelineVCState& state() const { return m_state; }
    bool isEditingTitleOfEvent() const override { return m_state.is<TimelineVCState::EditingTitleOfEvent>(); }
    void setState(TimelineVCState state);

    // Opens the title editor in place on the event (only while the document
    // may be edited) and enters the title-editing state.
    void beginEditingTitle(const DocumentElementID<Event>& id);
    // Opens the title editor of the one selected section, a section just
    // added, so that typing names it at once.
    void beginEditingNewSectionTitle();
    // The same after the scroll that reveals the new section, if one is animating.
    void editNewSectionTitleOnceRevealed();
    // Whether new events can be inserted: not while the document has sections
    // and none of them is displayed (then it says so in an alert on the window).
    bool checkSectionsDisplayed();

    // Back to the resting state.
    void resetToNormalState() override;
    // The keyboard back to the canvas, unless a title editor has it.
    void focusTimelineBody() override;

    // Display state: the timeline view applies it once laid out. A new
    // document made from a template is fitted to all its events when shown
    // only where the template keeps no position or its view shows none of them.
    void applyRestorableState(const RestorableState& state);

    // Input bar. A transition asked for while one runs is dropped; `done`
    // runs when this one has ended (at once when dropped or immediate).
    InputBarViewController* commandBarViewController() const;
    bool inputBarTransitioning() const { return m_inputBarTransitioning; }
    void transitionInputBar(InputBarViewController* bar, bool animated, std::function<void()> done = {});
    // The bar's slide, 0 while none is shown and 1 when it is in place.
    double inputBarProgress() const { return m_barProgress; }

    // Commands. The controller's own ones (with their validation), and a
    // new handler from the registry for every other lookup.
    const std::shared_ptr<CommandTarget>& ownCommands() const { return m_ownCommands; }
    std::shared_ptr<CommandTarget> actionHandlerTarget(const ActionSelector& action) const;
    // Whether the item is enabled; sets check marks and titles of menu items.
    bool validateItem(ValidatedMenuItem& item) const;
    bool validateToolbarItem(ValidatedToolbarItem& item) const;
    void forwardToActionHandler(const ActionSelector& action, QObject* sender);
    void deleteSelection(QObject* sender);
    // Abandons a placement or insertion in progress.
    void cancelOperation(QObject* sender);
    // Drops the new event or section being placed and returns to rest.
    void abandonPlacementInProgress();

    // Editing-host answers.
    std::optional<Rect> documentViewport() const;
    std::optional<DateValue> centerDate() const;
    double currentZoom() const;
    void setZoom(double magnification, bool animated);
    void applyTimeScaleRequest(const TimeScaleRequest& request);
    void scroll(const ScrollRequest& request);
    void focusDocumentView();
    // Where the open (or just closed) context menu was invoked.
    std::optional<Point> invocationLocationInDocument() const;
    void invalidateRestorableState();

    void promptToGotoDate();

    // --- Mouse, keyboard and placement on the canvas.
    // The document's undo manager; the window sets it. Undo and redo are
    // refused through it while a new event or section is being placed.
    DisableableUndoManager* undoManager = nullptr;
    // The one-shot timer that opens details (or moves the dateline) when the
    // pointer rests; none while nothing waits.
    QPointer<QTimer> hoverTimer;
    // Where the pointer is in window coordinates: the cursor position unless
    // set (tests set it).
    std::function<Point()> pointerLocationInWindow;

    void updateCursor();
    // Positions are window points (the top-level widget's coordinates).
    void mouseDown(Point windowPoint, Qt::KeyboardModifiers modifiers);
    void mouseDragged(Point windowPoint, Qt::KeyboardModifiers modifiers);
    void mouseUp(Point windowPoint, Qt::KeyboardModifiers modifiers, int clickCount);
    void mouseMoved(Point windowPoint);
    // The modifier keys changed while the pointer is over the canvas.
    void flagsChanged(Qt::KeyboardModifiers modifiers);
    void mouseDownFromNormal(Point bodyPoint, Point windowPoint, Qt::KeyboardModifiers modifiers);
    // What lies under the window point; nothing under the floating controls.
    MouseHit hitTest(Point windowPoint) const;
    // One drag step of the clipping to the body point; committed under the intent when given.
    DragClipping moveDraggedEvents(
        Point bodyPoint, const DragClipping& clipping, const std::optional<QString>& intent);
    void selectInRubberBand(const Rect& rect, bool extending);
    // The selection a band over the events gives: those events, or with
    // extending the selection from before the band with each of them toggled.
    static Selection bandSelection(
        const Selection& current, const QList<Selection::SelectedItem>& banded, bool extending);
    static QString moveEventsIntent(const DragClipping& clipping);
    static QString changeDatesIntent(qsizetype count, LayoutEdge edge);
    // Shift or Ctrl without Alt.
    static bool isExtending(Qt::KeyboardModifiers modifiers);
    static EventInjectionTrackPolicy trackPolicy(Qt::KeyboardModifiers modifiers);
    static DragPolicy dragPolicy(Qt::KeyboardModifiers modifiers);

    // The placement and arrow commands.
    static bool isCanvasCommand(const ActionSelector& action);
    void performCanvasCommand(const ActionSelector& action);
    // New events placed with the mouse (no location) or dropped at once at a body point.
    void beginNewEvent(std::optional<Point> location, bool isPoint);
    // Starts placing a new section with the pointer and the arrow keys (in a
    // document without sections: adds the first one at once); while one is
    // being placed, stops.
    void beginSectionInsertion();
    // Moves the section being placed to the place under the body point.
    void moveInsertedSection(Point bodyPoint);
    // Moves the section being placed one place up or down among the
    // sections of its level, out to its parent's place or into the next one.
    void stepInsertedSection(StepDirection direction);

    bool handleKeyDown(const QKeyEvent& event);
    bool handleKeyUp(const QKeyEvent& event);
    void moveLeft(Qt::KeyboardModifiers modifiers);
    void moveRight(Qt::KeyboardModifiers modifiers);
    void moveUp(Qt::KeyboardModifiers modifiers);
    void moveDown(Qt::KeyboardModifiers modifiers);
    bool beginEditingSelectedTitle();
    void flashStatusOfNudgedEvents(Qt::KeyboardModifiers modifiers);
    void updateHover(Point windowPoint);
    void startHoverTimer();
    void cancelHoverTimer();
    void hoverTimerFired();
    // Seconds the pointer rests before the hover timer fires.
    double hoverDelay() const;
    static double initialToolTipDelay();

    // Context menus, link popovers, dateline and highlight ranging, details,
    // go to date, bookmarks and read-aloud.
    // Shows the popover of a clicked link at the region's rectangle: in the
    // anchor view's coordinates, or in body coordinates without one.
    void presentLinkPopover(const ActiveRegion& region, QWidget* anchorView = nullptr);
    // Forgets the content of a popover that is about to close.
    void popoverDidClose(const Notification& notification);
    void toggleDateline();
    void startHighlightRanging();
    void toggleRangeHighlightVisibility();
    DateTipViewModel& datelineTipViewModel() const { return *m_datelineTipViewModel; }
    // None until the dateline first showed its tip.
    FloatingPanelController* datelineTipController() const { return m_datelineTipController.get(); }
    // The modifier keys held now; tests replace it.
    std::function<Qt::KeyboardModifiers()> currentModifierFlags = &queryModifierFlags;
    static Qt::KeyboardModifiers queryModifierFlags();
    DetailsPopoverController& detailsPopoverController();
    // Details of the one event, else the one image, else the one section selected.
    void presentDetailsOfSelectedItem();
    void presentDetails(const Selection::SelectedItem& item, bool sticky);
    void selectAndReveal(const DocumentElementID<Section>& id);
    // Moves the playhead there while playing, else centres the date.
    bool scrollToDate(DateValue date);
    void gotoDatePromptEnded();
    void updateBookmarksMenu(QMenu* menu);
    bool bookmarkMenuItemIsEnabled(int tag) const;
    void gotoBookmarkedEvent(QObject* sender);
    void readVisibleTimeline();
    void playbackStopped();
    // The options of the next read-aloud playback: speech at one step of the
    // finest time unit a second, the view left where it is, until the user
    // changes them in the playback options dialog (per window, not stored).
    static TimelinePlayerOptions readAloudOptions();
    const TimelinePlayerOptions& playbackOptions() const { return m_playbackOptions; }
    void setPlaybackOptions(const TimelinePlayerOptions& options) { m_playbackOptions = options; }
    // Opens the dialog (window-modal, not blocking) and answers it.
    PlaybackOptionsDialog* showPlaybackOptions();
    // Makes the read-aloud player; tests replace it.
    using PlayerFactory = std::function<std::shared_ptr<TimelinePlayerController>(const EditingContext& ec,
        const std::shared_ptr<TimelinePlayerHost>& host, TimelinePlayerOptions options,
        TimelinePlayerController::StopHandler stopHandler)>;
    PlayerFactory makePlayer = &makeReadAloudPlayer;
    static std::shared_ptr<TimelinePlayerController> makeReadAloudPlayer(const EditingContext& ec,
        const std::shared_ptr<TimelinePlayerHost>& host, TimelinePlayerOptions options,
        TimelinePlayerController::StopHandler stopHandler);
    // Rich text: links over whole selected titles, the font panel and underline.
    void addLinkToSelection();
    void applyLinkToSelection(const std::optional<QUrl>& url);
    void removeLinkFromSelection();
    FontChanging& fontChangeTarget() const;
    void changeFont(QObject* sender);
    void underline(QObject* sender);
    void orderFrontFontPanel();
    // Shows the link sheet; replaceable (tests). Called with the initial URL
    // and the function that takes the answer.
    std::function<void(const std::optional<QUrl>&, std::function<void(const std::optional<QUrl>&)>)>
        linkSheetPresenter;
    // Input bars: the filter bar and the quick-add bar.
    // The filter bar on screen, else a new one, installed from the event loop
    // (so it is returned before it is shown).
    // The filter bar, installed on the next turn (a command may come from
    // the bar it replaces), or at once with `InstallBar::now`.
    enum class InstallBar { nextTurn, now };
    FilterEventsInputBarViewController* filterBar(bool animated, InstallBar install = InstallBar::nextTurn);
    void showHideFilter();
    void toggleQuickAdd();
    // Opens the quick-add bar on the date at the centre of the visible area.
    void showQuickAddBar();
    // Commits an event of the quick-add bar; false when nothing was added.
    bool addQuickEvent(const Event& event);
    // Where a new event without a pointer position goes: below the lowest
    // selected section or event, else at the middle of the visible body.
    NewEventVerticalPlacement newEventPlacement() const;
    void scrollToReveal(const Selection& selection, bool animated) { revealSelection(selection, animated); }
    // The scripting side of the filter text; throws the parser's InputError.
    void setFilterText(const QString& text);
    // Document commands: sheets over the window, and changes committed as one edit.
    enum class TitlePositionCommand { left, center, right };
    void beginAutolayoutDialog();
    void chooseDocumentLocale();
    void showTimeBounds();
    void setTitlePosition(TitlePositionCommand command);
    void editCustomProperties();
    void startPNGExport();
    void attachImageToEvent();
    void manageSections();
    // The name an exported image of the window's document is proposed under.
    QString exportBaseName() const;
    // Asks for the image file to attach, as a sheet of the window, and hands
    // the answer (none when cancelled) to the continuation. Tests put in their own.
    using ImageFileChooser
        = std::function<void(QWidget* window, std::function<void(std::optional<QString>)>)>;
    static ImageFileChooser& imageFileChooser();
    // Time scale and zoom. The scale changes keep the day at the centre of
    // the view; most first hide the playhead and turn the dateline off.
    static constexpr double timeZoomFactor = 1.5;
    static constexpr double fineTimeZoomFactor = 1.224744871391589;
    static constexpr int timeScaleAnimationMilliseconds = 200;
    static constexpr double magnificationStep = 0.25;
    // At once, clamped to 0 ... 1024 and then to the valid range.
    void setTimeScale(double scale);
    // A frame of a time-scale animation: as setTimeScale, but only the rows
    // around the visible ones are laid out at once; the rest when no
    // animation runs any more (finishAnimatedTimeScale).
    void setAnimatedTimeScale(double scale);
    // Lays out the rows the animation frames left out, unless an animation
    // still runs.
    void finishAnimatedTimeScale();
    // Along a logarithmic path; at once under reduce motion.
    void animateTimeScale(double target, int milliseconds, bool linear);
    void timeZoom(bool out);
    void fitAllIndexRows();
    void zoomToFitAllEvents();
    void fitDrawnEvents(DateValue start, DateValue end);
    // The fit above, once the view has laid out the document it opened with.
    void zoomToFitAllEventsOnceLaidOut();
    void zoomToFitAllEventsOnceLaidOutUnlessAnyShows();
    // A menu item gives its tag in percent, a slider 2^((v - 0.5) * 4) for v in 0 ... 1.
    void setZoomFromSender(QObject* sender);
    // The tag of a pop-up button's selected row or of a menu item is an index
    // into the document's time-index styles.
    void setTimeIndexConfig(QObject* sender);
    bool currentEventIsKeyRepeat() const;
    void handleMagnificationGesture(const MagnificationGestureRecognizer& gesture);
    AnimatedTimeScaleChange* animatedTimeScaleChange() const;
    MagnificationGestureRecognizer* magnificationGestureRecognizer() const { return m_magnificationGesture; }
    double pinchStartScale = 0;
    double pinchStartGestureXNormalized = 0;
    double pinchStartGestureXOffset = 0;
    // The commands above, carried out by performZoomCommand.
    static const QList<QString>& zoomCommands();

public Q_SLOTS:
    // Removes the input bar, animated (the bars' Cancel buttons).
    void cancelInputBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyTimeScale(double scale, bool visibleRowsFirst);
    class OwnCommands;
    class GotoDateTargetAdapter;

    void removeInputBarSoon();

    // Mouse and keyboard on the canvas.
    // False while a field of the input bar has the keyboard.
    bool keyIsForCanvas() const;
    // Pointer moves without a button over the canvas views reach the controller here.
    bool filterCanvasEvent(QObject* watched, QEvent* event);
    Point currentPointerInWindow() const;
    void resizeHeaderColumn(int column, double windowX);
    void placementDragged(Point dragPoint);
    void placementReleased(Point bodyPoint);
    void placementMoved(Point windowPoint);
    void watchCanvasViews();
    int m_pendingClickCount = 1;
    std::optional<Point> m_lastPointerInWindow;

    void perform(const ActionSelector& action, QObject* sender);
    bool validate(const ActionSelector& action, int tag, ValidatedMenuItem* menuItem) const;
    void layoutChildren();
    void placeViewControlStrip();
    void viewWillAppear();
    void viewDidAppear();
    void viewDidDisappear();
    void runBarAnimation(double from, double to, std::function<void()> then);
    void finishRemovingBar(
        InputBarViewController* old, InputBarViewController* bar, bool animate, std::function<void()> done);
    void installBar(InputBarViewController* bar, bool animate, std::function<void()> done);
    void stateDidChange();
    void revealSelection(const Selection& selection, bool animated);

    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<Host> m_host;
    std::shared_ptr<CommandTarget> m_ownCommands;
    std::unique_ptr<ContextMenuManager> m_contextMenuManager;
    ChangePort m_changePort;
    TimelineView* m_timelineView = nullptr;
    ViewControlStrip* m_viewControlStrip = nullptr;
    QPointer<InputBarViewController> m_commandBar;
    // The bar on screen: during a removal still the old one.
    QPointer<InputBarViewController> m_shownBar;
    bool m_inputBarTransitioning = false;
    double m_barProgress = 0;
    QPointer<QVariantAnimation> m_barAnimation;
    std::shared_ptr<GotoDateTargetAdapter> m_gotoDateTarget;
    std::vector<Subscription> m_subs;
    std::vector<Subscription> m_appearanceObservers;
    bool m_appeared = false;
    bool m_fitsAllEventsWhenShown = false;
    bool m_keepsItsViewWhenShown = false;
    TimelineVCState m_state;

    // Context menus, link popovers, dateline, details, go to date, bookmarks and read-aloud.
    void setDatelineState(DatelineState state);
    void hideDateline();
    QWidget* shownWindow() const;
    static std::shared_ptr<DateTipViewModel> makeDatelineTipViewModel();
    std::shared_ptr<DateTipViewModel> m_datelineTipViewModel = makeDatelineTipViewModel();
    std::unique_ptr<FloatingPanelController> m_datelineTipController;
    QPointer<DetailsPopoverController> m_detailsPopoverController;
    std::shared_ptr<TimelinePlayerHost> m_playerHost;
    // One per go-to-date sheet opened during playback, released as each ends.
    std::vector<std::weak_ptr<TimelinePlayerController>> m_playersHeldForGotoDate;
    TimelinePlayerOptions m_playbackOptions = readAloudOptions();
    QPointer<PlaybackOptionsDialog> m_playbackOptionsDialog;
    Subscription m_popoverCloseObserver;
    // Time scale and zoom.
    void setUpZoomGestures();
    void performZoomCommand(const ActionSelector& action, QObject* sender);
    void clearPlayheadAndDateline();
    void stopTimeScaleAnimation();
    QPointer<AnimatedTimeScaleChange> m_animatedTimeScaleChange;
    MagnificationGestureRecognizer* m_magnificationGesture = nullptr;
};

} // namespace vellumark
