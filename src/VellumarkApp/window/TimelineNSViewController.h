#pragma once

#include "VellumarkApp/timeline/TimelineBodyInlineEditingDelegate.h"
#include "VellumarkApp/window/DatelineState.h"
#include "VellumarkApp/window/TimelineVCState.h"

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/editing/CommandTarget.h>
#include <VellumarkCore/editing/EditingHost.h>

#include <Platform/publish/Subscription.h>

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace vellumark {

class AnimatedTimeScaleChange;
class ContextMenuManager;
class EditingContext;
class InputBarViewController;
class MagnificationGestureRecognizer;
struct Event;
struct MouseHit;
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
    const TimelineVCState& state() const override { return m_state; }
    void setState(TimelineVCState state);

    // Opens the title editor in place on the event (only while the document
    // may be edited) and enters the title-editing state.
    void beginEditingTitle(const DocumentElementID<Event>& id);
    // Whether new events can be inserted: not while the document has sections
    // and none of them is displayed (then it says so in an alert on the window).
    bool checkSectionsDisplayed();

    // Back to the resting state.
    void resetToNormalState() override;
    // The keyboard back to the canvas, unless a title editor has it.
    void focusTimelineBody() override;

    // Display state: the timeline view applies it once laid out.
    void applyRestorableState(const RestorableState& state);

    // Input bar. A transition asked for while one runs is dropped; `done`
    // runs when this one has ended (at once when dropped or immediate).
    InputBarViewController* commandBarViewController() const { return m_commandBar; }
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

    // Editing-host answers.
    std::optional<Rect> documentViewport() const;
    std::optional<DateValue> centerDate() const;
    double currentZoom() const;
    void setZoom(double magnification, bool animated);
    void applyTimeScaleRequest(const TimeScaleRequest& request);
    void scroll(const ScrollRequest& request);
    void focusDocumentView();
    std::optional<Point> invocationLocationInDocument() const { return std::nullopt; }
    void invalidateRestorableState();

    void promptToGotoDate();

    // Time scale and zoom. The scale changes keep the day at the centre of
    // the view; most first hide the playhead and turn the dateline off.
    static constexpr double timeZoomFactor = 1.5;
    static constexpr double fineTimeZoomFactor = 1.224744871391589;
    static constexpr int timeScaleAnimationMilliseconds = 200;
    static constexpr double magnificationStep = 0.25;
    // At once, clamped to 0 ... 1024 and then to the valid range.
    void setTimeScale(double scale);
    // Along a logarithmic path; at once under reduce motion.
    void animateTimeScale(double target, int milliseconds, bool linear);
    void timeZoom(bool out);
    void fitAllIndexRows();
    void zoomToFitAllEvents();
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

private:
    class OwnCommands;
    class GotoDateTargetAdapter;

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
    void toggleBar(bool filter);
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
    TimelineVCState m_state;

    // Time scale and zoom.
    void setUpZoomGestures();
    void performZoomCommand(const ActionSelector& action, QObject* sender);
    void clearPlayheadAndDateline();
    void stopTimeScaleAnimation();
    QPointer<AnimatedTimeScaleChange> m_animatedTimeScaleChange;
    MagnificationGestureRecognizer* m_magnificationGesture = nullptr;
};

} // namespace vellumark
