/*
 * Builds the view tree of one timeline and turns changes of the document, layout, selection,
 * palette and window into repaints or layout passes. The constructor creates the children and then
 * subscribes; the document's callbacks reach the view through a QPointer and do nothing once it is
 * gone. They place no children themselves but call setNeedsLayout, and m_inLayoutPass tells
 * changes caused by the view's own pass from those made outside it. Scrolling and scaling work on
 * m_targetPosition in layout units, with m_magnification converting to view points.
 */
#include "VellumarkApp/timeline/TimelineView.h"

#include "VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h"
#include "VellumarkApp/timeline/CollapsedHeaderRowIndicator.h"
#include "VellumarkApp/timeline/DragStatusDisplay.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/NeedleView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineViewAnimations.h"
#include "VellumarkApp/timeline/UpperLeftCornerView.h"

#include <VellumarkCoreUI/overlays/RubberBandView.h>
#include <VellumarkCoreUI/overlays/SelectionView.h>
#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/document/AutonomousDocumentUpdater.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/notifications/NotificationCenter.h>

#include <ReZerere/graphics/SemanticColors.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace vellumark {

// Members are initialised in the order the class declares them, so m_ec is ready before the change
// port and the views that use it, and both scroll views exist before m_scrollSync receives them.
// The initialisers read m_ec, since the parameter has been moved from.
TimelineView::TimelineView(
    std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager)
    : m_ec(std::move(editingContext))
    , m_changePort(QStringLiteral("TimelineView"), m_ec->doc().changeRouter())
    , m_contextMenuManager(contextMenuManager)
    , m_mainScrollView(new TimelineScrollView(QStringLiteral("main scroll view")))
    , m_leftSectionHeadersScrollView(new TimelineScrollView(QStringLiteral("left panel scroll view")))
    , m_scrollSync(std::make_unique<ScrollSync>(ScrollSync::SyncAxis::vertical,
          QList<ScrollView*> { m_mainScrollView, m_leftSectionHeadersScrollView }))
    , m_bodyView(new TimelineBodyNSView(m_ec, contextMenuManager))
    , m_indexView(new TimelineIndexView(m_ec))
    , m_aboveSectionHeadersView(new AcrossTopSectionHeadersOverlay(m_ec))
    , m_leftSectionHeadersView(new LeftPanelView(m_ec, contextMenuManager))
    , m_pinnedHeaderSelectionHighlight(new SelectionView(m_ec))
    , m_rubberBandOverlay(new RubberBandView)
    , m_playhead(new NeedleView(4, [] {
        // The lambda is called on the spot, so the needle receives a finished colour: the accent
        // resolved against the palette at construction, at half opacity.
        QColor accent = qv_controlAccentColor().resolved(QApplication::palette());
        accent.setAlphaF(0.5);
        return accent;
    }()))
{
    // Both scroll views report to this view, so the scaling wheel works over the section headers
    // as well as over the body.
    m_mainScrollView->scrollWheelScalingDelegate = this;
    m_leftSectionHeadersScrollView->scrollWheelScalingDelegate = this;
    updateBackgroundColor();
    setAcceptDrops(true);

    addSubview(m_mainScrollView);
    m_mainScrollView->setHasVerticalScroller(true);
    m_mainScrollView->setHasHorizontalScroller(false);
    m_mainScrollView->setAccessibleName(QStringLiteral("Timeline Body"));
    m_mainScrollView->setDocumentView(m_bodyView);
    m_bodyView->setObjectName(QStringLiteral("body-view"));

    // The headers overlay stays put sideways and scrolls up and down with the rows; the index does
    // the opposite, moving sideways with time and staying put vertically.
    m_mainScrollView->addFloatingSubview(
        m_aboveSectionHeadersView, TimelineScrollView::FloatingAxis::horizontal);
    m_mainScrollView->addFloatingSubview(m_indexView, TimelineScrollView::FloatingAxis::vertical);
    // The pinned header and its highlight are children of the scroll view itself, not of its
    // content view, so scrolling the content does not carry them along.
    m_mainScrollView->addSubview(m_aboveSectionHeadersView->pinnedHeader());
    m_mainScrollView->addSubview(m_pinnedHeaderSelectionHighlight);

    addSubview(m_leftSectionHeadersScrollView);
    // The left panel shows no scrollers; m_scrollSync keeps it vertically in step with the main
    // scroll view, which has one.
    m_leftSectionHeadersScrollView->setHasVerticalScroller(false);
    m_leftSectionHeadersScrollView->setHasHorizontalScroller(false);
    m_leftSectionHeadersScrollView->setDocumentView(m_leftSectionHeadersView);
    m_leftSectionHeadersScrollView->setAccessibleName(QStringLiteral("Section Headers"));

    m_scrollSync->setActive(true);

    addSubview(m_rubberBandOverlay);
    addSubview(m_playhead);

    const QPointer<TimelineView> self(this);
    connect(m_mainScrollView->contentView(), &CocoaView::boundsDidChange, this,
        [this] { bodyBoundsDidChange(); });
    m_notificationObservers.push_back(NotificationCenter::defaultCenter().addObserver(
        Colors::autoBackgroundColorChangedNotification(), [self](const Notification&) {
            // Posted on the main thread; the view may have gone meanwhile.
            if (self) {
                self->updateBackgroundColor();
                self->setNeedsDisplay();
            }
        }));

    // The starting value comes from the theme and is set without animation; later theme changes go
    // through documentDidChange, which animates.
    const bool show = !m_ec->doc().theme().documentStyle.hideAllDates;
    if (show != m_showTimeIndex) {
        m_showTimeIndex = show;
        setNeedsLayout();
    }

    m_changePort.handle<Layout::Change>([self](const Layout::Change& change) {
        if (self)
            self->layoutDidChange(change);
    });
    m_changePort.handle<DocumentChange>([self](const DocumentChange& change) {
        if (self)
            self->documentDidChange(change);
    });
    m_subs.push_back(m_ec->isEditingPublisher().subscribe([self](bool) {
        if (self)
            self->setNeedsLayout();
    }));
    m_subs.push_back(m_ec->selPublisher().subscribe([self](const Selection&) {
        // After the current event has been handled.
        QTimer::singleShot(0, [self] {
            // Checked again here, because the view may be destroyed between the selection change
            // and the timer's turn.
            if (self)
                self->updateHeaderSelectionOutlines();
        });
    }));

    // Every invalidation of the document's layout (an edit, a change of the
    // time axis) brings one layout pass of this view, which runs the
    // document's pass first: edits in one event cycle are laid out once.
    if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout()) {
        // The shared QPointer is both the driver's argument and its identity: the destructor
        // passes its address to removeUpdateDriver. It stays null when there is no layout at
        // construction, and then nothing is removed.
        m_layoutDriver = std::make_shared<QPointer<TimelineView>>(this);
        layout->addUpdateDriver<QPointer<TimelineView>>(m_layoutDriver, [](QPointer<TimelineView>& view) {
            // The view's own pass runs the document's pass after changing the axis.
            if (view && !view->m_inLayoutPass)
                view->setNeedsLayout();
        });
    }
}

TimelineView::~TimelineView()
{
    // The QPointer turns null only in the base class destructors, so the driver is removed here,
    // before the members it would reach are destroyed.
    if (m_layoutDriver) {
        if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout())
            layout->removeUpdateDriver(m_layoutDriver.get());
    }
    // The animations hold the view weakly; they stop with it.
    for (QVariantAnimation* animation : { m_currentAnimatedScroll.data(),
             m_currentMagnificationAnimation.data(), m_currentIndexAnimation.data() }) {
        if (animation)
            animation->stop();
    }
}

DragStatusDisplay& TimelineView::dragStatusDisplay()
{
    if (!m_dragStatusDisplay)
        m_dragStatusDisplay = std::make_unique<DragStatusDisplay>(this, m_bodyView, m_ec);
    return *m_dragStatusDisplay;
}

void TimelineView::setPlayheadX(std::optional<double> x)
{
    m_playheadX = x;
    updatePlayheadPosition();
}

// Only refreshes the cached colour that draw fills with. A caller that wants it on screen must
// also call setNeedsDisplay.
void TimelineView::updateBackgroundColor()
{
    const Colors colors(m_ec->doc().theme(), Colors::BackgroundColorMode::automatic());
    m_backgroundColor = colors.backgroundColor().toQColor();
}

void TimelineView::draw(QPainter& painter, const Rect& dirtyRect)
{
    painter.fillRect(dirtyRect.toQRectF(), m_backgroundColor);
}

void TimelineView::changeEvent(QEvent* event)
{
    // Automatic colours follow the application's palette.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        updateBackgroundColor();
        setNeedsDisplay();
        m_bodyView->setNeedsDisplay();
        m_indexView->setNeedsDisplay();
        m_leftSectionHeadersView->setNeedsDisplay();
    }
    CocoaView::changeEvent(event);
}

void TimelineView::layoutDidChange(const Layout::Change& change)
{
    // A finished pass taken over that left the rows in view, and the
    // content's height the scroll range comes from, as they were: every
    // child shows what it showed.
    if (change.unchangedRows && isFullyOperational()) {
        // The visible rows must lie wholly inside the unchanged range: with 0 to 2000 unchanged, a
        // view of 300 to 900 returns here, while 1800 to 2100 goes on. An empty rectangle proves
        // nothing and goes on too.
        const Rect visible = visibleBodyRect();
        if (!visible.isEmpty() && visible.minY() >= change.unchangedRows->lowerBound
            && visible.maxY() <= change.unchangedRows->upperBound)
            return;
    }
    // Recomputed before the choice below, so the columns are current even when no further pass is
    // requested.
    m_leftSectionHeadersView->leftPanelColumnLayout.recompute(m_ec->doc());
    // A pass of the document's layout run by this view's own pass that only
    // moved the index's range needs drawing, not another placement.
    if (m_inLayoutPass && change.noBodyChanges) {
        m_indexView->setNeedsDisplay();
        return;
    }
    setNeedsLayout();
}

void TimelineView::documentDidChange(const DocumentChange& change)
{
    // Both themes must be present, and a difference outside documentStyle causes no work here.
    if (change.newTheme && change.oldTheme
        && !(change.newTheme->documentStyle == change.oldTheme->documentStyle)) {
        updateBackgroundColor();
        setNeedsDisplay();
        m_indexView->setNeedsDisplay();
        m_bodyView->setNeedsDisplay();
        setShowTimeIndex(!change.newTheme->documentStyle.hideAllDates, true);
        // The time context case below repaints the same three views, so a change that carries both
        // loses nothing by returning.
        return;
    }
    if (change.newTimeContext && change.oldTimeContext
        && !(*change.newTimeContext == *change.oldTimeContext)) {
        setNeedsDisplay();
        m_indexView->setNeedsDisplay();
        m_bodyView->setNeedsDisplay();
    }
}

void TimelineView::updateHeaderSelectionOutlines()
{
    // The lists are rebuilt element by element because a container of header view pointers does
    // not convert to a list of CocoaView pointers, though each pointer does.
    m_leftSectionHeadersView->selectionOverlay()->update(
        QList<CocoaView*>(m_leftSectionHeadersView->sectionHeaderViews().cbegin(),
            m_leftSectionHeadersView->sectionHeaderViews().cend()));
    m_aboveSectionHeadersView->selectionOverlay()->update(
        QList<CocoaView*>(m_aboveSectionHeadersView->sectionHeaderViews().cbegin(),
            m_aboveSectionHeadersView->sectionHeaderViews().cend()));
    m_pinnedHeaderSelectionHighlight->update(QList<CocoaView*> { m_aboveSectionHeadersView->pinnedHeader() });
}

void TimelineView::updatePlayheadPosition()
{
    if (m_playheadX) {
        // The needle is a child of this view, not of the body, so its place must be worked out
        // anew whenever the body moves or is magnified. With a width of 4 and a centre of 100 its
        // range is 98 to 102.
        const double c = m_bodyView->convertTo(Point { *m_playheadX, 0 }, this).x;
        m_playhead->centerX = c;
        m_playhead->xrange = NeedleView::XRange { c - m_playhead->width / 2, c + m_playhead->width / 2 };
    } else {
        m_playhead->xrange.reset();
        m_playhead->centerX.reset();
    }
    m_playhead->setNeedsUpdateLayer();
}

void TimelineView::centerPlayhead()
{
    if (!m_playheadX)
        return;
    // Half the width is divided by the magnification to get layout units: at width 800 and
    // magnification 2 the half is 200, so a playhead at 1000 puts the left edge at 800. The
    // vertical position is kept.
    scrollTo(*m_playheadX - safeAreaWidth() / 2 / m_magnification, m_targetPosition.y, false);
}

// Scales time around the pointer, so that the date under it stays where it is. Take width 800,
// magnification 1, left edge 1000 and pointer at 600: offset is 200 and centre 1400, so the
// pointer is at 1600. If the scale goes from 10 to 20, position is 160, the new centre is 3200 -
// 200 = 3000 and the left edge 2600, which puts 3200 under the pointer again.
void TimelineView::scaleByScrollWheel(double delta)
{
    if (!isVisible())
        return;
    // The playhead is an x in the body at the old scale and would mark another date after the
    // change, so it is hidden.
    setPlayheadX(std::nullopt);
    // The delegate call carries only the delta, so the pointer is read from the global cursor;
    // nullptr makes convertFrom take window coordinates.
    const double m = convertFrom(Point::from(QPointF(window()->mapFromGlobal(QCursor::pos()))), nullptr).x;
    const double offset = (m - bounds().midX()) / m_magnification;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const double oldScale = layout->time().timeScalePoints();
    const double centre = m_targetPosition.x + bounds().width() / (2 * m_magnification);
    // The scale changes by a ratio, not a fixed step: with a base of 1.01 a delta of 10 gives
    // about 0.905 and -10 about 1.105, so opposite turns cancel out.
    const double factor = std::pow(Preferences::shared().commandScrollBase(), -delta);
    layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(factor * oldScale); });
    const double position = (offset + centre) / oldScale;
    // The scale is read back from the layout rather than taken as factor * oldScale, so the date
    // stays under the pointer even if the setter settled on another value.
    const double newCentre = position * layout->time().timeScalePoints() - offset;
    scrollTo(newCentre - safeAreaWidth() / (2 * m_magnification), m_targetPosition.y, false);
}

void TimelineView::boundsSizeDidChange(Size oldSize)
{
    Q_UNUSED(oldSize);
    setNeedsLayout();
}

void TimelineView::showEvent(QShowEvent* event)
{
    if (!m_updater)
        m_updater
            = std::make_unique<AutonomousDocumentUpdater>(m_ec->doc(), NotificationCenter::defaultCenter());
    // Window moves reach the view through its window's events.
    if (QWidget* top = window(); top != m_observedWindow) {
        // A view moved to another window stops watching the old one; the QPointer is already null
        // if that window was deleted.
        if (m_observedWindow)
            m_observedWindow->removeEventFilter(this);
        m_observedWindow = top;
        // A view without a parent is its own window and does not filter itself.
        if (top != this)
            top->installEventFilter(this);
    }
    CocoaView::showEvent(event);
}

bool TimelineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_observedWindow && event->type() == QEvent::Move)
        windowWasDragged();
    return CocoaView::eventFilter(watched, event);
}

void TimelineView::invalidateRestorableState()
{
    // The handler is empty until it is set, and calling an empty std::function throws.
    if (invalidateRestorableStateHandler)
        invalidateRestorableStateHandler();
}

void TimelineView::postZoomed() const
{
    NotificationCenter::defaultCenter().post(EditingNotifications::zoomedNotificationName());
}

bool TimelineView::isAnimationAllowed() const
{
    return !Preferences::shared().reduceMotion();
}

void TimelineView::animationDidEnd(QVariantAnimation* animation)
{
    // The cast goes sideways from the Qt animation to the TimelineAnimation interface; null, or an
    // animation without that interface, is ignored.
    if (auto* timelineAnimation = dynamic_cast<TimelineAnimation*>(animation))
        timelineAnimation->animationFinished();
}

} // namespace vellumark
