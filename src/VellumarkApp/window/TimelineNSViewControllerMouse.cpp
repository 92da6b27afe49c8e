/*
 * Turns Qt mouse and modifier events over the timeline into transitions of one shared state,
 * m_state, and into changes of selection and layout. The Qt handlers convert positions to window
 * points; mouseDown then picks a state from what was hit, mouseDragged turns that press into a
 * drag once the pointer has travelled far enough, and mouseUp commits the drag or treats the press
 * as a click. Steps during a drag pass no intent, or false for the commit flag, and the release
 * repeats the operation with an intent or true. Each state carries the data the next step needs,
 * so values are read from it before setState replaces it. stateDidChange derives the cursor,
 * status display, playhead, dateline and undo blocking from the new state.
 */
#include "VellumarkApp/timeline/DragStatusDisplay.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/TimelineNSViewController.h"

#include <VellumarkCoreUI/controls/ViewControlStrip.h>
#include <VellumarkCoreUI/overlays/RubberBandView.h>
#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/DateDragSnapping.h>
#include <VellumarkCore/layout/dragging/DragIntents.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/hittest/EventBand.h>
#include <VellumarkCore/player/TimelinePlayer.h>
#include <VellumarkCore/player/TimelinePlayerController.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/undo/DisableableUndoManager.h>
#include <ReZerere/logging/Log.h>

#include <QvAppKitExtensions/scrolling/ClipView.h>

#include <QCursor>
#include <QMouseEvent>

#include <cmath>

namespace vellumark {

namespace {

using S = TimelineVCState;
using Item = Selection::SelectedItem;

// Presses become drags only past this distance, in points.
constexpr double dragThreshold = 3.0;

double distanceBetween(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Pulls the point to the nearest spot in the rectangle: with x running from 0 to 500, a point at
// 620 becomes 500. The inner std::max keeps the upper bound from falling below the lower one,
// because std::clamp is undefined when the bounds are reversed.
Point clampedInto(const Rect& rect, Point point)
{
    const Rect r = rect.standardized();
    return { std::clamp(point.x, r.minX(), std::max(r.minX(), r.maxX())),
        std::clamp(point.y, r.minY(), std::max(r.minY(), r.maxY())) };
}

TimelineView::CursorState resizeCursor(ImageResizeHandle handle)
{
    // Opposite corners share a diagonal, so nw and se get one cursor and the remaining handles get
    // the other.
    return handle == ImageResizeHandle::nw || handle == ImageResizeHandle::se
        ? TimelineView::CursorState::resizeNWSE
        : TimelineView::CursorState::resizeNESW;
}

// Maps a state to its cursor. Hover details count only in the Normal state, whose branch always
// returns; once a button is down the state alone decides, so the cursor does not flicker when the
// pointer slips off a handle or an edge in mid-drag.
TimelineView::CursorState cursorFor(const TimelineVCState& state)
{
    using C = TimelineView::CursorState;
    if (const auto* normal = state.as<S::Normal>()) {
        const HoverState& hover = normal->hover;
        if (hover.is<HoverState::OverActiveRegionOfEvent>()
            || hover.is<HoverState::OverActiveRegionOfSectionHeader>())
            return C::overExternalHyperlink;
        if (const auto* handle = hover.as<HoverState::OverResizeHandleOfEmbeddedObject>())
            return resizeCursor(handle->handle);
        if (hover.is<HoverState::OverResizeZone>())
            return C::resizeLeftRight;
        return C::normal;
    }
    if (const auto* down = state.as<S::MouseDownOnResizeHandleOfEmbeddedObject>())
        return resizeCursor(down->handle);
    if (const auto* resizing = state.as<S::ResizingEmbeddedObject>())
        return resizeCursor(resizing->handle);
    if (state.is<S::MouseDownOnEventResizeZone>() || state.is<S::MouseDownOnHeaderColumnResizeZone>()
        || state.is<S::SizingNewEvent>() || state.is<S::ResizingEvent>()
        || state.is<S::ResizingHeaderColumn>())
        return C::resizeLeftRight;
    if (state.is<S::PlacingNewEvent>() || state.is<S::InsertingNewSection>())
        return C::addObject;
    if (state.is<S::SelectingAdHocHighlightRange>())
        return C::rangeHighlight;
    if (state.is<S::ClosedPanningHand>())
        return C::closedPanningHand;
    if (state.is<S::OpenPanningHand>())
        return C::openPanningHand;
    // States without a cursor of their own end here, among them DraggingEvent, RubberBandSelecting
    // and DragLock.
    return C::normal;
}

} // namespace

// ---------------------------------------------------------------------------
// The state reaction.

void TimelineNSViewController::stateDidChange()
{
    // Everything below reads m_state as the new state, so this has to run after the state has been
    // replaced. It also runs for each drag step, since every step sets a state again.
    updateCursor();
    // The states that hold the clipping of events being dragged, resized or
    // placed, from the press that begins the drag to its commit or cancel.
    m_timelineView->setEventDragUnderway(m_state.is<S::DraggingEvent>() || m_state.is<S::ResizingEvent>()
        || m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>());
    m_timelineView->dragStatusDisplay().show(m_state);
    if (!m_state.is<S::Normal>()) {
        // Any interaction hides the playhead and the dateline.
        m_timelineView->setPlayheadX(std::nullopt);
        m_timelineView->updatePlayheadPosition();
        // The old dateline state is kept before it is overwritten, because updateDatelineTip is
        // given the state that was left and finds the new one in the member.
        const DatelineState previous = datelineState;
        datelineState = DatelineState::off();
        updateDatelineTip(previous);
    }
    if (undoManager) {
        // Undo is held off while a placeholder event or section is still being created. The reason
        // is removed on any change to another state, so a commit, a cancel and an abandoned
        // placement all release it without code of their own.
        const bool creating = m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()
            || m_state.is<S::InsertingNewSection>();
        if (creating)
            undoManager->insertReason(DisableableUndoManager::ReasonDisabled::creatingElement);
        else
            undoManager->removeReason(DisableableUndoManager::ReasonDisabled::creatingElement);
    }
}

void TimelineNSViewController::updateCursor()
{
    m_timelineView->cursorState = cursorFor(m_state);
    m_timelineView->resetCursorRects();
}

// ---------------------------------------------------------------------------
// Modifier rules. Ctrl stands for the command key, Alt for option.

bool TimelineNSViewController::isExtending(Qt::KeyboardModifiers modifiers)
{
    // Alt rules out extending even with Shift or Ctrl held, because Alt combinations choose
    // cloning and track behaviour for drags. Shift gives true, Shift with Alt gives false.
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) && !(modifiers & Qt::AltModifier);
}

EventInjectionTrackPolicy TimelineNSViewController::trackPolicy(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // The combination has to be tested before Shift alone, which would otherwise match it first.
    // Alt alone falls through to the default policy.
    if (shift && alt)
        return EventInjectionTrackPolicy::createNewTrackAlways;
    if (shift)
        return EventInjectionTrackPolicy::useExistingTrack;
    return EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap;
}

DragPolicy TimelineNSViewController::dragPolicy(Qt::KeyboardModifiers modifiers)
{
    DragPolicy policy;
    policy.trackPolicy = trackPolicy(modifiers);
    // Holding Ctrl sets the radius to zero, which leaves no distance over which a drag could be
    // pulled to a snap target; otherwise the radius is the user's preference.
    policy.snapRadius
        = (modifiers & Qt::ControlModifier) ? 0.0 : Preferences::shared().horizontalSnapRadius();
    return policy;
}

namespace {

// The policy from the modifiers; the direction constraint stays the layout's.
void applyDragPolicy(DragClipping& clipping, Qt::KeyboardModifiers modifiers)
{
    const DragPolicy policy = TimelineNSViewController::dragPolicy(modifiers);
    clipping.policy.trackPolicy = policy.trackPolicy;
    clipping.policy.snapRadius = policy.snapRadius;
}

} // namespace

// Builds the intent text that mouseUp hands over with the final move. Three cloned events give
// "Duplicate and Move 3 Events", and one ordinary event gives "Move Event" without a number.
QString TimelineNSViewController::moveEventsIntent(const DragClipping& clipping)
{
    const qsizetype count = clipping.draggedEventCount();
    const QString verb
        = clipping.containsClonedEvents ? QStringLiteral("Duplicate and Move ") : QStringLiteral("Move ");
    if (count == 1)
        return verb + QStringLiteral("Event");
    return verb + QString::number(count) + QStringLiteral(" Events");
}

QString TimelineNSViewController::changeDatesIntent(qsizetype count, LayoutEdge edge)
{
    // Any edge other than start is worded as the end date: two events resized at their end give
    // "Change End Date of 2 Events".
    const QString what = edge == LayoutEdge::start ? QStringLiteral("Change Date of ")
                                                   : QStringLiteral("Change End Date of ");
    if (count == 1)
        return what + QStringLiteral("Event");
    return what + QString::number(count) + QStringLiteral(" Events");
}

// ---------------------------------------------------------------------------
// Plumbing: Qt's mouse events, in the controller's coordinates, as window points.

void TimelineNSViewController::watchCanvasViews()
{
    // Presses, drags and releases over the canvas reach the controller by
    // propagation; moves without a button stop at the first widget that does
    // not track the mouse, so the canvas views hand those over here.
    setMouseTracking(true);
    const QList<QWidget*> watched { m_timelineView, m_timelineView->bodyView(),
        m_timelineView->leftSectionHeadersView(), m_timelineView->indexView() };
    for (QWidget* widget : watched) {
        // A canvas view may be absent, so null entries are skipped.
        if (!widget)
            continue;
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

// Takes over moves made with no button held and consumes them. All other events return false and
// go on to the widget, so presses and drags still reach the controller by propagation and are not
// handled twice.
bool TimelineNSViewController::filterCanvasEvent(QObject*, QEvent* event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto* move = static_cast<QMouseEvent*>(event);
    if (move->buttons() != Qt::NoButton)
        return false;
    // The event's own position is relative to whichever watched widget received it. Going through
    // the global position gives a window point without having to know which widget that was.
    mouseMoved(Point::from(window()->mapFromGlobal(move->globalPosition())));
    return true;
}

namespace {

Point windowPointOf(const QWidget& widget, const QMouseEvent& event)
{
    return Point::from(widget.mapTo(widget.window(), event.position()));
}

} // namespace

void TimelineNSViewController::mousePressEvent(QMouseEvent* event)
{
    // The right button opens the context menus, through Qt's own event.
    if (event->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget instead of ending here.
        event->ignore();
        return;
    }
    // The count is stored at the press and read at the release, because Qt's release event does
    // not say whether it ends a double click.
    m_pendingClickCount = 1;
    mouseDown(windowPointOf(*this, *event), event->modifiers());
    event->accept();
}

// Qt sends this in place of a second mousePressEvent, so mouseDown has to be called here too. A
// double click therefore runs as press with count 1, release, this event with count 2, release;
// the first release is handled as a full single click before the second arrives.
void TimelineNSViewController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The second press of a double click; its release is the double click.
    m_pendingClickCount = 2;
    mouseDown(windowPointOf(*this, *event), event->modifiers());
    event->accept();
}

void TimelineNSViewController::mouseMoveEvent(QMouseEvent* event)
{
    // The left button makes a move a drag even if other buttons are held as well. With only other
    // buttons held the move is accepted but does nothing.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(windowPointOf(*this, *event), event->modifiers());
    else if (event->buttons() == Qt::NoButton)
        mouseMoved(windowPointOf(*this, *event));
    event->accept();
}

void TimelineNSViewController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Reading the count also resets it to 1, so a double click cannot leak into a later release.
    const int clickCount = std::exchange(m_pendingClickCount, 1);
    mouseUp(windowPointOf(*this, *event), event->modifiers(), clickCount);
    event->accept();
}

// ---------------------------------------------------------------------------
// Hit testing.

MouseHit TimelineNSViewController::hitTest(Point windowPoint) const
{
    // The control strip lies over the canvas, so it is checked first. A None hit matches no branch
    // in mouseDownFromNormal, and so a press on the strip changes neither selection nor state.
    if (m_viewControlStrip && m_viewControlStrip->isVisible()) {
        const QPointF inStrip = m_viewControlStrip->mapFrom(window(), QPointF(windowPoint.x, windowPoint.y));
        if (QRectF(m_viewControlStrip->rect()).contains(inStrip))
            return MouseHit::None {};
    }
    return m_timelineView->mouseHit(windowPoint);
}

// ---------------------------------------------------------------------------
// Mouse-down.

void TimelineNSViewController::mouseDown(Point windowPoint, Qt::KeyboardModifiers modifiers)
{
    cancelHoverTimer();
    // A press inside the command bar is left alone before focus moves to the document. The window
    // comparison comes before mapFrom, which needs window() to be an ancestor of the bar.
    if (m_commandBar && m_commandBar->isVisible() && m_commandBar->window() == window()) {
        const QPointF inBar = m_commandBar->mapFrom(window(), QPointF(windowPoint.x, windowPoint.y));
        if (QRectF(m_commandBar->rect()).contains(inBar))
            return;
    }
    focusDocumentView();
    TimelineBodyNSView* body = m_timelineView->bodyView();
    // With nullptr as the source view the point is taken as window coordinates. Both points are
    // kept: events and objects are tracked in body coordinates, while headers, columns and panning
    // use window coordinates, which do not shift when the content scrolls.
    const Point bodyPoint = body->convertFrom(windowPoint, nullptr);

    // Checked ahead of the state branches so that an armed range highlight wins over whatever was
    // in progress. The mode is cleared at once and so serves a single press.
    if (datelineMode == DatelineMode::readyToHighlightRange) {
        datelineMode = std::nullopt;
        datelineModeChanged();
        // The press marks the range instead of placing: the placeholder goes.
        if (m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()
            || m_state.is<S::InsertingNewSection>())
            abandonPlacementInProgress();
        // The range starts with both ends on the pressed day. This press does not set the layout's
        // highlight itself; the drag steps do that.
        const DateValue day
            = m_ec->layout().time().dateForX(bodyPoint.x, TimeUnit::day, DateValueRole::pointInTime);
        setState({ S::SelectingAdHocHighlightRange { day, day } });
        return;
    }

    // A DragLock left over from an earlier drag is treated like Normal, so a new press can start
    // afresh.
    if (m_state.is<S::Normal>() || m_state.is<S::DragLock>()) {
        mouseDownFromNormal(bodyPoint, windowPoint, modifiers);
    } else if (const auto* playing = m_state.as<S::Playing>()) {
        if (playing->with)
            playing->with->movePlayhead(bodyPoint.x);
    } else if (m_state.is<S::OpenPanningHand>()) {
        // Records the document point at the top centre of the view, which the drag measures from.
        // With a view 1000 wide, magnification 2 and a target x of 100, half the visible width is
        // 1000 / 4 = 250, so the stored x is 350.
        TimelineView& view = *m_timelineView;
        const double magnification = view.magnification();
        const Point target = view.targetPosition();
        const double visibleTop
            = view.mainScrollView()->contentView()->documentVisibleRect().minY() - body->bounds().minY();
        setState({ S::ClosedPanningHand {
            windowPoint, Point(target.x + view.bounds().width() / (2 * magnification), visibleTop) } });
    } else if (const auto* placing = m_state.as<S::PlacingNewEvent>()) {
        // The placeholder jumps to the press point first, and the press point is stored with it so
        // that the following drag or release can be judged against it. The last value marks the
        // placement as eligible for autoscroll.
        const DragClipping moved = moveDraggedEvents(bodyPoint, placing->clipping, std::nullopt);
        setState({ S::PlacingNewEvent { moved, bodyPoint, true } });
    } else if (const auto* inserting = m_state.as<S::InsertingNewSection>()) {
        // The ID is copied out because resetToNormalState replaces the state that holds it. The
        // insertion state ends before title editing begins, so the editor is not opened while a
        // section is still being inserted.
        const DocumentElementID<Section> id = inserting->id;
        SectionManagementActions(m_ec, host()).addSectionAtPoint(id);
        resetToNormalState();
        beginEditingNewSectionTitle();
    } else if (m_state.is<S::EditingTitleOfEvent>()) {
        logError(QStringLiteral("interesting"));
    }
}

void TimelineNSViewController::mouseDownFromNormal(
    Point bodyPoint, Point windowPoint, Qt::KeyboardModifiers modifiers)
{
    // Chooses the selection change and the next state from the hit. The press settles only what
    // must be visible at once; narrowing a multiple selection or opening a link waits for mouseUp,
    // since the same press may still become a drag.
    const MouseHit hit = hitTest(windowPoint);
    const bool extending = isExtending(modifiers);
    const bool editing = m_ec->isEditing();
    // This is a working copy: changes to it take effect only when store writes it back to the
    // editing context.
    Selection sel = m_ec->sel();
    const auto store = [&] { m_ec->setSel(sel); };

    if (const auto* event = hit.as<MouseHit::Event>()) {
        // An extending press toggles the event and then continues as a background press. A
        // following drag therefore draws a rubber band instead of moving events, and the release
        // does not narrow the selection that was just extended.
        if (extending) {
            sel.toggle(Item::event(event->eventID));
            store();
            setState({ S::MouseDownOnBackground { bodyPoint } });
        } else {
            // An event that is already selected keeps the whole selection, so that several events
            // can be dragged by any one of them. If no drag follows, mouseUp reduces the selection
            // to this event.
            sel.selectUnlessSelected(Item::event(event->eventID));
            store();
            setState({ S::MouseDownOnEvent { event->eventID, bodyPoint } });
        }
    } else if (const auto* zone = hit.as<MouseHit::EventResizeZone>()) {
        if (extending) {
            sel.toggle(Item::event(zone->eventID));
            store();
            setState({ S::MouseDownOnBackground { bodyPoint } });
        } else {
            sel.selectUnlessSelected(Item::event(zone->eventID));
            store();
            // In viewing mode the press only selects; the state stays as it was and later moves
            // cannot start a resize.
            if (editing)
                setState({ S::MouseDownOnEventResizeZone { zone->eventID, bodyPoint, zone->edge } });
        }
    } else if (const auto* link = hit.as<MouseHit::EventActiveRegion>()) {
        if (extending) {
            sel.toggle(Item::event(link->eventID));
            store();
            setState({ S::MouseDownOnBackground { bodyPoint } });
        } else {
            // The selection is left alone here, because a plain click on a link should only open
            // it. If the press becomes a drag or a double click, the event is selected then.
            setState({ S::MouseDownOnActiveRegionOfEvent { link->action, link->eventID, bodyPoint } });
        }
    } else if (const auto* header = hit.as<MouseHit::SectionHeader>()) {
        if (extending)
            sel.toggle(Item::section(header->sectionID));
        else
            sel.selectUnlessSelected(Item::section(header->sectionID));
        store();
        // The extending flag is kept in the state so that mouseUp knows not to narrow a selection
        // that this press has just toggled.
        setState({ S::MouseDownOnSectionHeader { header->sectionID, windowPoint, extending } });
    } else if (const auto* headerLink = hit.as<MouseHit::SectionActiveRegion>()) {
        if (extending) {
            sel.toggle(Item::section(headerLink->sectionID));
            store();
            setState({ S::MouseDownOnSectionHeader { headerLink->sectionID, windowPoint, true } });
        } else {
            setState({ S::MouseDownOnActiveRegionOfSectionHeader {
                headerLink->action, headerLink->sectionID, windowPoint } });
        }
    } else if (const auto* column = hit.as<MouseHit::HeaderColumnResizeZone>()) {
        if (editing)
            setState({ S::MouseDownOnHeaderColumnResizeZone { column->column, windowPoint.x } });
    } else if (const auto* object = hit.as<MouseHit::EmbeddedObject>()) {
        // The offset from the object's centre is stored so that the object does not jump to centre
        // itself under the pointer. With the centre at (200, 100) and a press at (210, 95) the
        // offset is (10, -5); dragging to (260, 95) then puts the centre at (250, 100).
        setState({ S::MouseDownOnEmbeddedObject { object->id, bodyPoint, bodyPoint - object->centeredAt } });
        if (extending)
            sel.toggle(Item::embeddedObject(object->id));
        else
            sel.select(Item::embeddedObject(object->id));
        store();
    } else if (const auto* handle = hit.as<MouseHit::EmbeddedObjectResizeHandle>()) {
        // Resizing concerns one object, so a handle selects just its own object, whatever
        // modifiers are held.
        sel.select(Item::embeddedObject(handle->id));
        store();
        if (editing)
            setState(
                { S::MouseDownOnResizeHandleOfEmbeddedObject { handle->id, handle->handle, bodyPoint } });
    } else if (hit.is<MouseHit::DocumentBodyBackground>()) {
        // When extending, the existing selection stays, because a rubber band started from here
        // takes it as its baseline.
        if (!extending) {
            sel.removeAll();
            store();
        }
        setState({ S::MouseDownOnBackground { bodyPoint } });
    } else if (hit.is<MouseHit::LeftPanelBackground>()) {
        sel.removeAll();
        store();
        setState({ S::MouseDownOnLeftPanel { windowPoint } });
    } else if (hit.is<MouseHit::TimeIndexBackground>()) {
        setState({ S::MouseDownOnIndex { bodyPoint } });
    }
}

// ---------------------------------------------------------------------------
// Drags.

DragClipping TimelineNSViewController::moveDraggedEvents(
    Point bodyPoint, const DragClipping& clipping, const std::optional<QString>& intent)
{
    // Without a layout the clipping comes back unchanged, so callers can store the result in a
    // state without checking.
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return clipping;
    // Haptic feedback on a snap has no counterpart here.
    return LayoutEditing::eventDragging(*layout).dragEvents(clipping, false, intent, bodyPoint);
}

// Works out the selection for one step of a rubber band. It reads only the current selection and
// the banded items and returns a new value, leaving the caller to store it.
Selection TimelineNSViewController::bandSelection(
    const Selection& current, const QList<Selection::SelectedItem>& banded, bool extending)
{
    Selection sel = current;
    if (!extending) {
        sel.selectContentsOf(banded);
        return sel;
    }
    // The baseline with each banded event toggled, as toggleFromBaseline gives
    // it, in one pass: a band over thousands of events must keep up with the
    // pointer. The first event drops the items of other kinds, as a toggle does.
    sel.selectedItems = sel.baseline;
    if (banded.isEmpty())
        return sel;
    // The items of other kinds are collected first and removed afterwards, because removing from
    // the set while iterating over it would invalidate the iteration.
    QList<Selection::SelectedItem> otherKinds;
    for (const Selection::SelectedItem& item : sel.selectedItems) {
        if (item.kind() != Selection::SelectedItem::Kind::event)
            otherKinds.append(item);
    }
    for (const Selection::SelectedItem& item : otherKinds)
        sel.selectedItems.remove(item);
    // Each step starts again from the baseline, so events the band has left regain their earlier
    // status. With baseline A and B, a band over B and C removes B and adds C, giving A and C; if
    // the band shrinks to B alone, the next step gives just A.
    for (const Selection::SelectedItem& item : banded) {
        if (!sel.selectedItems.remove(item))
            sel.selectedItems.insert(item);
    }
    return sel;
}

void TimelineNSViewController::selectInRubberBand(const Rect& rect, bool extending)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // The band may have a negative width or height when drawn up or to the left, so it is
    // normalised before events are looked up.
    const QList<Selection::EventID> ids = eventsInBand(layout->positionedEvents, rect.standardized());
    QList<Item> banded;
    banded.reserve(ids.size());
    for (const Selection::EventID& id : ids)
        banded.append(Item::event(id));
    // Extending relies on the baseline that mouseDragged records before the first band; without
    // it, toggling would start from the wrong set.
    m_ec->setSel(bandSelection(m_ec->sel(), banded, extending));
}

void TimelineNSViewController::mouseDragged(Point windowPoint, Qt::KeyboardModifiers modifiers)
{
    using Axis = TimelineView::AutoscrollAxis;
    cancelHoverTimer();
    // Scrolling comes before the pointer is converted below, so that a scroll made here is already
    // counted in the body point. The axis follows what the drag can change: resizing an event
    // moves dates and scrolls sideways only, while moving a section scrolls vertically only.
    if (m_state.is<S::RubberBandSelecting>() || m_state.is<S::DraggingEvent>()
        || m_state.is<S::DraggingEmbeddedObject>())
        m_timelineView->autoscroll(windowPoint, Axis::unrestricted);
    else if (m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()
        || m_state.is<S::ResizingEvent>() || m_state.is<S::SelectingAdHocHighlightRange>())
        m_timelineView->autoscroll(windowPoint, Axis::horizontalOnly);
    else if (m_state.is<S::DraggingSectionHeader>() || m_state.is<S::ResizingEmbeddedObject>())
        m_timelineView->autoscroll(windowPoint, Axis::verticalOnly);

    TimelineBodyNSView* body = m_timelineView->bodyView();
    // The point is held inside the visible part of the body, so a pointer far outside the window
    // cannot throw the dragged content far off; autoscroll brings in more room step by step.
    const Point p = clampedInto(body->visibleRect(), body->convertFrom(windowPoint, nullptr));
    const bool editing = m_ec->isEditing();
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;

    // The state keeps the rectangle unnormalised, with the press point as its origin and a signed
    // size. From (100, 100) to (60, 140) that is a width of -40 and a height of 40; the overlay
    // receives the normalised form, from 60 to 100.
    const auto rubberBand = [&](Point origin) {
        const Rect band(origin.x, origin.y, p.x - origin.x, p.y - origin.y);
        setState({ S::RubberBandSelecting { band } });
        if (RubberBandView* overlay = m_timelineView->rubberBandOverlay())
            overlay->setRubberBand(body->convertTo(band.standardized(), overlay));
        selectInRubberBand(band, isExtending(modifiers));
    };

    if (const auto* background = m_state.as<S::MouseDownOnBackground>()) {
        if (distanceBetween(background->point, p) > dragThreshold) {
            const Point origin = background->point;
            Selection sel = m_ec->sel();
            // The selection at the start of the band becomes the baseline that extending bands
            // toggle against. It must be stored before rubberBand runs, which reads it back from
            // the editing context.
            sel.setBaselineToSelection();
            m_ec->setSel(sel);
            rubberBand(origin);
        }
    } else if (const auto* band = m_state.as<S::RubberBandSelecting>()) {
        // The origin is still the point of the press, because the stored rectangle was never
        // normalised.
        rubberBand(band->rect.origin);
    } else if (m_state.is<S::MouseDownOnEvent>() || m_state.is<S::MouseDownOnActiveRegionOfEvent>()) {
        const auto* down = m_state.as<S::MouseDownOnEvent>();
        const auto* link = m_state.as<S::MouseDownOnActiveRegionOfEvent>();
        const DocumentElementID<Event> id = down ? down->id : link->id;
        const Point q = down ? down->point : link->point;
        // In viewing mode or within the threshold the press state stays, so a release here still
        // counts as a click. The distance has to exceed 3 points: exactly 3 does not start a drag.
        if (!editing || distanceBetween(q, p) <= dragThreshold)
            return;
        Selection sel = m_ec->sel();
        // A press on a link did not select its event, so the event becomes the selection before
        // the drag collects the selected IDs.
        if (!sel.containsEvent(id)) {
            sel.select(Item::event(id));
            m_ec->setSel(sel);
        }
        const DragPolicy policy = dragPolicy(modifiers);
        // The drag begins at the press point and is then moved to the current one, so the distance
        // used up by the threshold is not lost from the movement.
        DragClipping clipping = LayoutEditing::eventDragging(*layout).beginDraggingEvents(
            sel.selectedEventIDs(), policy.trackPolicy, std::nullopt, q.x, q.y, policy.snapRadius);
        // DragLock has no branch among these drag steps, so further movement changes nothing until
        // the release returns to the normal state.
        if (clipping.containsLockedEvents()) {
            setState({ S::DragLock { clipping } });
            return;
        }
        // Alt clones only when the drag starts; flagsChanged later updates the policy but never
        // clones. Shift with Alt is left out because that pair asks for a new track. The originals
        // are deselected here, and mouseUp selects the dragged events after the commit.
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ShiftModifier)) {
            clipping.cloneEvents(m_ec->doc());
            sel.removeAll();
            m_ec->setSel(sel);
        }
        applyDragPolicy(clipping, modifiers);
        setState({ S::DraggingEvent { moveDraggedEvents(p, clipping, std::nullopt) } });
    } else if (const auto* dragging = m_state.as<S::DraggingEvent>()) {
        setState({ S::DraggingEvent { moveDraggedEvents(p, dragging->clipping, std::nullopt) } });
    } else if (const auto* zone = m_state.as<S::MouseDownOnEventResizeZone>()) {
        if (!editing || distanceBetween(zone->point, p) <= dragThreshold)
            return;
        const LayoutEdge edge = zone->edge;
        Selection sel = m_ec->sel();
        if (!sel.containsAnyEvent()) {
            sel.select(Item::event(zone->id));
            m_ec->setSel(sel);
        }
        const DragPolicy policy = dragPolicy(modifiers);
        DragClipping clipping
            = LayoutEditing::eventDragging(*layout).beginDraggingEvents(sel.selectedEventIDs(),
                policy.trackPolicy, std::nullopt, zone->point.x, zone->point.y, policy.snapRadius);
        if (clipping.containsLockedEvents()) {
            setState({ S::DragLock { clipping } });
            return;
        }
        applyDragPolicy(clipping, modifiers);
        // The resize is only set up here; the edge first moves with the next drag step, or with
        // the release if that comes first.
        setState({ S::ResizingEvent { edge, clipping } });
    } else if (const auto* resizing = m_state.as<S::ResizingEvent>()) {
        const LayoutEdge edge = resizing->edge;
        const DragClipping resized = LayoutEditing::eventDragging(*layout).resizeDraggedEvents(
            edge, resizing->clipping, std::nullopt, p.x);
        setState({ S::ResizingEvent { edge, resized } });
    } else if (const auto* object = m_state.as<S::MouseDownOnEmbeddedObject>()) {
        if (!editing || distanceBetween(object->startPoint, p) <= dragThreshold)
            return;
        const auto id = object->id;
        const Point offset = object->offsetFromCenter;
        // False marks an uncommitted step; mouseUp repeats the call with true to commit.
        LayoutEditing::imageDragging(*layout).moveImage(id, false, p - offset);
        setState({ S::DraggingEmbeddedObject { id, offset } });
    } else if (const auto* moving = m_state.as<S::DraggingEmbeddedObject>()) {
        LayoutEditing::imageDragging(*layout).moveImage(moving->id, false, p - moving->offsetFromCenter);
    } else if (const auto* handle = m_state.as<S::MouseDownOnResizeHandleOfEmbeddedObject>()) {
        // No check for editing is needed, since mouseDownFromNormal enters this state only while
        // editing.
        if (distanceBetween(handle->point, p) <= dragThreshold)
            return;
        const S::ResizingEmbeddedObject next { handle->id, handle->handle, handle->point };
        LayoutEditing::imageDragging(*layout).resizeImage(next.id, next.handle, false, p);
        setState({ next });
    } else if (const auto* sizing = m_state.as<S::ResizingEmbeddedObject>()) {
        LayoutEditing::imageDragging(*layout).resizeImage(sizing->id, sizing->handle, false, p);
    } else if (m_state.is<S::MouseDownOnSectionHeader>()
        || m_state.is<S::MouseDownOnActiveRegionOfSectionHeader>()) {
        const auto* down = m_state.as<S::MouseDownOnSectionHeader>();
        const auto* link = m_state.as<S::MouseDownOnActiveRegionOfSectionHeader>();
        const S::DraggingSectionHeader next { down ? down->id : link->id,
            down ? down->windowPoint : link->windowPoint };
        // The threshold is measured in window points, matching the point stored at the press. The
        // clamped body point would not do, as it never leaves the visible body while headers lie
        // beside it.
        if (!editing || distanceBetween(next.startingWindowPoint, windowPoint) <= dragThreshold)
            return;
        Selection sel = m_ec->sel();
        if (sel.sectionCount() != 1) {
            sel.select(Item::section(next.id));
            m_ec->setSel(sel);
        }
        setState({ next });
    } else if (const auto* header = m_state.as<S::DraggingSectionHeader>()) {
        SectionManagementActions(m_ec, host()).moveSection(header->id, p, false);
    } else if (const auto* column = m_state.as<S::MouseDownOnHeaderColumnResizeZone>()) {
        if (std::abs(windowPoint.x - column->windowX) <= dragThreshold)
            return;
        const S::ResizingHeaderColumn next { column->column, column->windowX };
        resizeHeaderColumn(next.column, windowPoint.x);
        setState({ next });
    } else if (const auto* resizingColumn = m_state.as<S::ResizingHeaderColumn>()) {
        resizeHeaderColumn(resizingColumn->column, windowPoint.x);
    } else if (const auto* range = m_state.as<S::SelectingAdHocHighlightRange>()) {
        const DateValue fixed = range->fixed;
        const DateDragSnapping snapping(layout->time(), std::nullopt);
        // The snapping flag is false while Ctrl is held, in line with the zero snap radius that
        // Ctrl gives to event drags.
        const DateValue moving = snapping.snap(std::nullopt, !(modifiers & Qt::ControlModifier), p.x).date;
        // The ends are sorted for the layout, while the state keeps the fixed and moving days
        // apart. With 10 March fixed and the pointer at 4 March the range runs from 4 to 10 March,
        // and dragging back past the 10th still pivots on that day.
        layout->setHighlightRange(DateRange(std::min(fixed, moving), std::max(fixed, moving)));
        invalidateRestorableState();
        setState({ S::SelectingAdHocHighlightRange { fixed, moving } });
    } else if (const auto* hand = m_state.as<S::ClosedPanningHand>()) {
        TimelineView& view = *m_timelineView;
        // Pointer travel is divided by the magnification to give document distance, always
        // measured from the start of the pan so that rounding does not build up. With a stored x
        // of 350, width 1000 and magnification 2, moving the hand 40 points left gives 350 + 20 -
        // 250 = 120.
        const double z = view.magnification();
        // Window y grows downwards: the content follows the hand both ways.
        const double x = hand->startingTopCenter.x + (hand->startingWindowPoint.x - windowPoint.x) / z
            - view.bounds().width() / (2 * z);
        const double y = hand->startingTopCenter.y + (hand->startingWindowPoint.y - windowPoint.y) / z
            - view.effectiveTimeIndexHeight();
        view.scrollTo(x, y, false);
    } else if (m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()) {
        placementDragged(p);
    } else if (m_state.is<S::InsertingNewSection>()) {
        logError(QStringLiteral("mouseDragged in insertion state insertingNewSection"));
    }
}

void TimelineNSViewController::resizeHeaderColumn(int column, double windowX)
{
    LeftPanelView* panel = m_timelineView->leftSectionHeadersView();
    if (!panel)
        return;
    // Only x matters for a column, so y is passed as 0. The panel is given a position in its own
    // coordinates, not a width.
    panel->resizeColumn(column, panel->convertFrom(Point(windowX, 0), nullptr).x);
    m_timelineView->setNeedsLayout();
}

// ---------------------------------------------------------------------------
// Mouse-up.

void TimelineNSViewController::mouseUp(Point windowPoint, Qt::KeyboardModifiers, int clickCount)
{
    cancelHoverTimer();
    const bool doubleClick = clickCount == 2;
    TimelineBodyNSView* body = m_timelineView->bodyView();
    // Unlike the point in mouseDragged, this one is not clamped to the visible part of the body.
    const Point b = body->convertFrom(windowPoint, nullptr);
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    Selection sel = m_ec->sel();
    const auto selectOnly = [&](const Item& item) {
        sel.select(item);
        m_ec->setSel(sel);
    };
    // Selects the events by the IDs in the clipping rather than by the current selection, because
    // a cloning drag has emptied the selection and the clones are what should end up selected.
    const auto selectDragged = [&](const DragClipping& clipping) {
        QList<Item> items;
        for (const DocumentElementID<Event>& id : clipping.draggedEventIDs())
            items.append(Item::event(id));
        sel.selectContentsOf(items);
        m_ec->setSel(sel);
    };

    // Some presses never leave the normal state, such as one on a resize zone in viewing mode, so
    // their release has nothing to finish. During playback the release must not reset the state,
    // or a click that moves the playhead would stop it.
    if (m_state.is<S::Normal>() || m_state.is<S::Playing>())
        return;
    if (const auto* down = m_state.as<S::MouseDownOnEvent>()) {
        // The ID is copied because beginEditingTitle may replace the state that holds it.
        const DocumentElementID<Event> id = down->id;
        if (doubleClick) {
            beginEditingTitle(id);
            // In viewing mode no editor opens: the press is over all the same.
            if (!m_state.is<S::EditingTitleOfEvent>())
                resetToNormalState();
            return;
        }
        // Finishes what the press postponed: with three events selected, clicking one without
        // dragging leaves just that one selected.
        if (sel.containsEvent(id) && sel.selectedItems.size() > 1)
            selectOnly(Item::event(id));
    } else if (const auto* zone = m_state.as<S::MouseDownOnEventResizeZone>()) {
        if (sel.containsEvent(zone->id) && sel.selectedItems.size() > 1)
            selectOnly(Item::event(zone->id));
    } else if (const auto* link = m_state.as<S::MouseDownOnActiveRegionOfEvent>()) {
        const DocumentElementID<Event> id = link->id;
        if (doubleClick) {
            if (!sel.containsEvent(id))
                selectOnly(Item::event(id));
            beginEditingTitle(id);
            if (!m_state.is<S::EditingTitleOfEvent>())
                resetToNormalState();
            return;
        }
        presentLinkPopover(link->region);
    } else if (const auto* header = m_state.as<S::MouseDownOnSectionHeader>()) {
        if (doubleClick) {
            dismissPoppedOverVCs();
            if (SectionHeaderView* view = m_timelineView->sectionHeaderView(header->id))
                view->beginTitleEditing();
        } else if (!header->incremental && sel.containsSection(header->id)) {
            selectOnly(Item::section(header->id));
        }
    } else if (const auto* headerLink = m_state.as<S::MouseDownOnActiveRegionOfSectionHeader>()) {
        SectionHeaderView* view = m_timelineView->sectionHeaderView(headerLink->id);
        if (doubleClick) {
            dismissPoppedOverVCs();
            if (view)
                view->beginTitleEditing();
        } else if (view) {
            presentLinkPopover(headerLink->region, view);
        }
    } else if (const auto* column = m_state.as<S::MouseDownOnHeaderColumnResizeZone>()) {
        LeftPanelView* panel = m_timelineView->leftSectionHeadersView();
        if (doubleClick && panel && layout) {
            // A double click on the column edge fits the column to its section headers and commits
            // the width at once, as no drag follows to do so.
            panel->leftPanelColumnLayout.fitColumnToHeaders(column->column, layout->positionedSections);
            panel->commitColumnWidths();
        }
    } else if (m_state.is<S::ResizingHeaderColumn>()) {
        if (LeftPanelView* panel = m_timelineView->leftSectionHeadersView())
            panel->commitColumnWidths();
    } else if (m_state.is<S::RubberBandSelecting>()) {
        // The baseline matters only while the band is drawn, so it is dropped at the end; the
        // selected items stay as the last step left them.
        sel.clearBaseline();
        m_ec->setSel(sel);
        if (RubberBandView* overlay = m_timelineView->rubberBandOverlay())
            overlay->setRubberBand(std::nullopt);
    } else if (const auto* dragging = m_state.as<S::DraggingEvent>()) {
        // Passing an intent is what sets this move apart from the drag steps, which pass none. The
        // returned clipping, not the one in the state, supplies the IDs to select.
        const DragClipping committed
            = moveDraggedEvents(b, dragging->clipping, moveEventsIntent(dragging->clipping));
        selectDragged(committed);
    } else if (const auto* resizing = m_state.as<S::ResizingEvent>()) {
        // The final resize starts from the clipping in the state and uses the release position, so
        // it works even if no drag step followed the one that began the resize.
        if (layout)
            LayoutEditing::eventDragging(*layout).resizeDraggedEvents(resizing->edge, resizing->clipping,
                changeDatesIntent(resizing->clipping.draggedEventCount(), resizing->edge), b.x);
    } else if (const auto* moving = m_state.as<S::DraggingEmbeddedObject>()) {
        if (layout)
            LayoutEditing::imageDragging(*layout).moveImage(moving->id, true, b - moving->offsetFromCenter);
    } else if (const auto* sizing = m_state.as<S::ResizingEmbeddedObject>()) {
        if (layout)
            LayoutEditing::imageDragging(*layout).resizeImage(sizing->id, sizing->handle, true, b);
    } else if (const auto* header = m_state.as<S::DraggingSectionHeader>()) {
        const DocumentElementID<Section> id = header->id;
        SectionManagementActions(m_ec, host()).moveSection(id, b, true);
    } else if (m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()) {
        placementReleased(b);
        // Placement decides its own next state, so the common reset below must not run after it.
        return;
    } else if (m_state.is<S::ClosedPanningHand>()) {
        // The hand opens again instead of going back to normal, so the user can pan repeatedly.
        setState({ S::OpenPanningHand {} });
        return;
    }
    // Shared end for the branches that did not return, and for states without a branch here, such
    // as DragLock, a background press or a finished highlight range.
    resetToNormalState();
}

// ---------------------------------------------------------------------------
// Modifier changes during a drag.

void TimelineNSViewController::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    // The pointer lookup below goes through window(), so there must be one.
    if (!window())
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // A modifier change brings no mouse position, so the current pointer is looked up. The drag is
    // then recomputed where the pointer rests, and pressing Ctrl or Shift shows its effect without
    // any movement.
    const Point location = m_timelineView->bodyView()->convertFrom(currentPointerInWindow(), nullptr);
    if (const auto* placing = m_state.as<S::PlacingNewEvent>()) {
        // Each branch changes a copy of the clipping, applies the new policy and sets the same
        // kind of state again with its other values kept. Nothing is committed, as no intent is
        // passed.
        DragClipping clipping = placing->clipping;
        applyDragPolicy(clipping, modifiers);
        setState({ S::PlacingNewEvent { moveDraggedEvents(location, clipping, std::nullopt),
            placing->mouseDownAt, placing->eligibleForAutoscroll } });
    } else if (const auto* dragging = m_state.as<S::DraggingEvent>()) {
        DragClipping clipping = dragging->clipping;
        applyDragPolicy(clipping, modifiers);
        setState({ S::DraggingEvent { moveDraggedEvents(location, clipping, std::nullopt) } });
    } else if (const auto* sizing = m_state.as<S::SizingNewEvent>()) {
        DragClipping clipping = sizing->clipping;
        applyDragPolicy(clipping, modifiers);
        const LayoutEdge edge = sizing->edge;
        const Point start = sizing->start;
        setState({ S::SizingNewEvent { edge,
            LayoutEditing::eventDragging(*layout).resizeDraggedEvents(
                edge, clipping, std::nullopt, location.x),
            start } });
    } else if (const auto* resizing = m_state.as<S::ResizingEvent>()) {
        DragClipping clipping = resizing->clipping;
        applyDragPolicy(clipping, modifiers);
        const LayoutEdge edge = resizing->edge;
        setState({ S::ResizingEvent { edge,
            LayoutEditing::eventDragging(*layout).resizeDraggedEvents(
                edge, clipping, std::nullopt, location.x) } });
    }
}

Point TimelineNSViewController::currentPointerInWindow() const
{
    // A supplied pointerLocationInWindow function takes precedence over the real cursor; its
    // result is used as window coordinates without conversion.
    if (pointerLocationInWindow)
        return pointerLocationInWindow();
    return Point::from(window()->mapFromGlobal(QCursor::pos()));
}

} // namespace vellumark
