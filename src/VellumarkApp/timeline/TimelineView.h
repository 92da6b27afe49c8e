#pragma once

#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/TimelineScrollView.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/scrolling/ScrollSync.h>
#include <QvAppKitExtensions/views/CocoaView.h>

#include <Platform/geometry/EdgeInsets.h>
#include <Platform/publish/Subscription.h>

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QScreen;
class QUrl;

namespace vellumark {

class AcrossTopSectionHeadersOverlay;
class AutonomousDocumentUpdater;
class CollapsedHeaderRowIndicator;
class TimelineContextMenuDelegate;
class DragStatusDisplay;
class EditingContext;
class LeftPanelView;
class NeedleView;
class RubberBandView;
class SectionHeaderView;
class SelectionView;
class TimelineBodyNSView;
class TimelineIndexView;
class UpperLeftCornerView;
struct DocumentChange;

// What the timeline view's animations report when they have run to their end.
class TimelineAnimation {
public:
    virtual ~TimelineAnimation() = default;
    virtual void animationFinished() = 0;
};

// The view that shows one document in its window: the main scroll view with
// the body and the time index, the left panel in its own scroll view (kept
// vertically in step), the across-top headers, overlays, the playhead
// needle, the upper-left corner and the collapsed-row badges. It places
// them all in its own layout pass from the document's layout, its
// magnification (view points per layout unit) and targetPosition, the
// layout coordinates of its top-left corner, which every zoom, scroll and
// restore sets. The body and index span only a few visible widths around
// the visible region, moved when scrolling nears their edge.
class TimelineView final : public CocoaView, public ScrollWheelScalingDelegate {
    Q_OBJECT

public:
    enum class CursorState {
        normal,
        addObject,
        resizeLeftRight,
        resizeNWSE,
        resizeNESW,
        overExternalHyperlink,
        openPanningHand,
        closedPanningHand,
        rangeHighlight,
    };

    // How far the view has come towards normal operation.
    struct LayoutStatus {
        enum class Kind { pending, fresh, internalLayoutDone, fullyOperational };
        Kind kind = Kind::fresh;
        // The state waiting to be applied, while pending.
        RestorableState state = {};

        bool operator==(const LayoutStatus&) const = default;
    };

    enum class AutoscrollAxis { unrestricted, horizontalOnly, verticalOnly };

    class AnimatedMagnification;
    class AnimatedShowHideIndexView;
    class AnimatedScroll;

    static constexpr double minimumMagnification = 0.25;
    static constexpr double maximumMagnification = 4.0;
    static constexpr int animationMilliseconds = 200;

    TimelineView(std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager);
    ~TimelineView() override;

    // Lays out the rows a visible-rows pass left out in slices of the
    // event loop's turns, each well under a frame, so input and drawing go
    // on between them; a newer change drops them (the layout starts over).
    void scheduleDeferredRows();
    // The longest a slice of that work runs.
    static constexpr std::chrono::milliseconds deferredRowsSliceBudget { 6 };
    // Whether an event drag is under way: from the press that begins
    // dragging events to their commit or cancel. Meanwhile the layout step
    // after each edit lays out only the changed rows around the view; the
    // others stay pending until the drag ends (its commit lays out every
    // row), as laying them out when the pointer rests would hold up the
    // pointer's next move.
    void setEventDragUnderway(bool underway);
    bool isEventDragUnderway() const { return m_eventDragUnderway; }

    // Fields.
    double magnification() const { return m_magnification; }
    bool showTimeIndex() const { return m_showTimeIndex; }
    std::optional<double> playheadX() const { return m_playheadX; }
    // Moves the needle; nil hides it.
    void setPlayheadX(std::optional<double> x);
    CursorState cursorState = CursorState::normal;
    Point targetPosition() const { return m_targetPosition; }
    const LayoutStatus& layoutStatus() const { return m_layoutStatus; }
    // Runs `action` once the view is fully operational (it has its size and
    // the stored view is applied): now if it already is, else in the turn
    // after its first layout, unless `context` is gone by then.
    void whenFirstLaidOut(QObject* context, std::function<void()> action);
    const std::shared_ptr<EditingContext>& ec() const { return m_ec; }
    TimelineContextMenuDelegate& contextMenuManager() const { return m_contextMenuManager; }
    TimelineScrollView* mainScrollView() const { return m_mainScrollView; }
    TimelineScrollView* leftSectionHeadersScrollView() const { return m_leftSectionHeadersScrollView; }
    ScrollSync& scrollSync() const { return *m_scrollSync; }
    TimelineBodyNSView* bodyView() const { return m_bodyView; }
    TimelineIndexView* indexView() const { return m_indexView; }
    AcrossTopSectionHeadersOverlay* aboveSectionHeadersView() const { return m_aboveSectionHeadersView; }
    LeftPanelView* leftSectionHeadersView() const { return m_leftSectionHeadersView; }
    SelectionView* pinnedHeaderSelectionHighlight() const { return m_pinnedHeaderSelectionHighlight; }
    RubberBandView* rubberBandOverlay() const { return m_rubberBandOverlay; }
    NeedleView* playhead() const { return m_playhead; }
    bool suppressBoundsChangeProcessing() const { return m_suppressBoundsChangeProcessing; }
    bool suppressTimeIndexRebuild() const { return m_suppressTimeIndexRebuild; }
    std::optional<double> indexViewTransitionProgress() const { return m_indexViewTransitionProgress; }
    const std::vector<CollapsedHeaderRowIndicator*>& collapsedHeaderRowIndicators() const
    {
        return m_collapsedHeaderRowIndicators;
    }
    UpperLeftCornerView* upperLeftCorner() const { return m_upperLeftCorner; }
    // The label that follows drags over the body, made on first use and kept
    // for the life of the view.
    DragStatusDisplay& dragStatusDisplay();
    bool hasDragStatusDisplay() const { return m_dragStatusDisplay != nullptr; }

    // Called whenever the window's display state should be saved again;
    // the window sets it.
    std::function<void()> invalidateRestorableStateHandler;

    // Magnification and the time index.
    void setMagnification(double magnification, bool animated);
    void setShowTimeIndex(bool show, bool animated);
    // Into 0.25 ... 4.0; NaN and -infinity give 0.25, +infinity 4.0.
    static double clampedMagnification(double magnification);

    // The part of the body visible below the time index, in layout units.
    Rect visibleBodyRect() const;

    // Scrolling.
    void scrollTo(double x, double y, bool animated);
    void animateScroll(Point to);
    void applyTargetPosition();
    Point clampedScrollPoint(Point point) const;
    // Puts the date in the middle of the visible body (right of the section
    // header column), where centreOfVisibleBodyX reads it.
    void centerOnDate(DateValue date, std::optional<double> topY, bool animated);
    // The middle of the body that shows right of the section header column,
    // at the position the view is headed for, in layout units.
    double centreOfVisibleBodyX() const;
    void zoomToFit(DateValue start, std::optional<DateValue> end);
    // Where the row at the top of the view lies partly under the pinned
    // section header (rows stacked anew under a kept scroll position), moves
    // the view up without animation until the row shows whole below it.
    void uncoverTopRow();
    void autoscroll(Point locationInWindow, AutoscrollAxis axis);
    void windowWasDragged();
    void keepPositionAcrossScreenChange();
    void dumpMetrics() const;

    // The layout pass and its derived sizes.
    struct XExtent {
        double x = 0;
        double width = 0;
        bool operator==(const XExtent&) const = default;
    };
    XExtent bodyXExtent() const;
    double effectiveTimeIndexHeight() const;
    void bodyBoundsDidChange();
    // How many layout passes have placed the children (for the benchmark and tests).
    int completedLayoutPasses() const { return m_completedLayoutPasses; }

    // Display state.
    void restorableState(RestorableState& state) const;
    void setPendingRestorableState(const RestorableState& state);
    void applyRestorableState(const RestorableState& state);

    // Colours and the playhead.
    void updateBackgroundColor();
    // The document's background, drawn where no child covers the view.
    QColor backgroundColor() const { return m_backgroundColor; }
    void updatePlayheadPosition();
    void centerPlayhead();

    void scaleByScrollWheel(double delta) override;

    // Hit testing and the cursor.
    // What lies under a point in window coordinates.
    MouseHit mouseHit(Point pointInWindow) const;
    // The header view showing the section now: pinned, across the top, or on the left.
    SectionHeaderView* sectionHeaderView(const DocumentElementID<Section>& id) const;
    // Where to anchor the details popover of an item, in this view's
    // coordinates: its visible part, or a 5-point square on the nearest edge.
    std::optional<Rect> popoverAnchorRect(const Selection::SelectedItem& item) const;
    // Shows cursorState's cursor over the whole view; the mouse handling
    // calls it after changing cursorState.
    void resetCursorRects();

    // Revealing elements: which of several selected elements to reveal, and
    // scrolling one into view with margins.
    std::optional<Selection::EventID> eventIDsToReveal(const Selection& selection) const;
    std::optional<Selection::SectionID> sectionIDsToReveal(const Selection& selection) const;
    std::optional<Selection::EmbeddedObjectID> embeddedObjectIDsToReveal(const Selection& selection) const;
    void revealEvents(const Selection::EventID& id, bool animated);
    void revealSections(const Selection::SectionID& id, bool animated);
    void revealEmbeddedObjects(const Selection::EmbeddedObjectID& id, bool animated);
    EdgeInsets revealMargins(bool includeHeaders) const;

    // Drops of CSV data: text/csv, or exactly one local file of a CSV type.
    static std::optional<QUrl> csvFileURL(const QMimeData& data);
    static bool isAcceptableDrop(const QMimeData& data);
    // Opens the CSV import sheet for the dropped data; false when refused.
    bool performDrop(const QMimeData& data);

    // Animations in progress (none when idle).
    QVariantAnimation* currentMagnificationAnimation() const { return m_currentMagnificationAnimation; }
    QVariantAnimation* currentIndexAnimation() const { return m_currentIndexAnimation; }
    QVariantAnimation* currentAnimatedScroll() const { return m_currentAnimatedScroll; }

Q_SIGNALS:
    // Once, when the view first becomes fully operational, from within its layout pass.
    void firstLayoutDone();

protected:
    void layoutView() override;
    void boundsSizeDidChange(Size oldSize) override;
    void draw(QPainter& painter, const Rect& dirtyRect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class AnimatedMagnification;
    friend class AnimatedShowHideIndexView;
    friend class AnimatedScroll;

    void layoutPass();
    void layoutDidChange(const Layout::Change& change);
    void documentDidChange(const DocumentChange& change);
    void updateHeaderSelectionOutlines();
    void updateCollapsedRowIndicators(double h);
    void animationDidEnd(QVariantAnimation* animation);
    void invalidateRestorableState();
    void postZoomed() const;
    void performDocumentLayoutIfNeeded();
    // The pass before the first drawing, with the display state about to
    // be applied: for a document just opened, the rows in view first.
    void performFirstLayout(const RestorableState& state);
    // One slice of the rows left for later, then the next on the next turn.
    void continueDeferredRows(quint64 ticket);
    bool isAnimationAllowed() const;
    bool isFullyOperational() const { return m_layoutStatus.kind == LayoutStatus::Kind::fullyOperational; }
    // The clip view's visible rectangle in the body's coordinates.
    Rect visibleClipRectInBody() const;
    // The rows a drag step lays out: those in view and a view's height above and below.
    HalfOpenRange<double> bandAroundView() const;
    double safeAreaWidth() const { return bounds().width(); }
    Point backingAligned(Point point) const;

    QColor m_backgroundColor;
    double m_magnification = 1.0;
    bool m_showTimeIndex = true;
    std::optional<double> m_playheadX;
    Point m_targetPosition;
    LayoutStatus m_layoutStatus;
    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
    std::vector<Subscription> m_subs;
    TimelineContextMenuDelegate& m_contextMenuManager;
    TimelineScrollView* m_mainScrollView;
    TimelineScrollView* m_leftSectionHeadersScrollView;
    std::unique_ptr<ScrollSync> m_scrollSync;
    TimelineBodyNSView* m_bodyView;
    TimelineIndexView* m_indexView;
    AcrossTopSectionHeadersOverlay* m_aboveSectionHeadersView;
    LeftPanelView* m_leftSectionHeadersView;
    QPointer<QScreen> m_lastScreen;
    std::optional<Rect> m_lastScreenFrame;
    SelectionView* m_pinnedHeaderSelectionHighlight;
    RubberBandView* m_rubberBandOverlay;
    NeedleView* m_playhead;
    bool m_suppressBoundsChangeProcessing = true;
    bool m_suppressTimeIndexRebuild = false;
    std::optional<double> m_indexViewTransitionProgress;
    QPointer<QVariantAnimation> m_currentAnimatedScroll;
    QPointer<QVariantAnimation> m_currentMagnificationAnimation;
    QPointer<QVariantAnimation> m_currentIndexAnimation;
    std::vector<CollapsedHeaderRowIndicator*> m_collapsedHeaderRowIndicators;
    UpperLeftCornerView* m_upperLeftCorner = nullptr;
    std::unique_ptr<DragStatusDisplay> m_dragStatusDisplay;

    // Runs the document's layout from this view's layout step.
    std::shared_ptr<QPointer<TimelineView>> m_layoutDriver;
    QPointer<QWidget> m_observedWindow;
    bool m_inLayoutPass = false;
    quint64 m_deferredRowsTicket = 0;
    bool m_eventDragUnderway = false;
    int m_completedLayoutPasses = 0;
    std::vector<Subscription> m_notificationObservers;
    // Keeps the document's dates current while it is shown; made when the view first appears.
    std::unique_ptr<AutonomousDocumentUpdater> m_updater;
};

} // namespace vellumark
