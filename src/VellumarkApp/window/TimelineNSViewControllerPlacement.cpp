/*
 * Carries a new event or section from the command that starts it to the place where it lands, with
 * m_state holding what is in progress. For an event led by the pointer, beginNewEvent hangs a
 * placeholder on it, placementMoved moves it, placementDragged may turn a press into sizing, and
 * placementReleased commits it, selects it and returns to the resting state. A section starts in
 * beginSectionInsertion and then moves with the pointer or in single steps. Pointers got from
 * m_state are good only until the next setState or reset, so ids and clippings are copied out or
 * used up first.
 */
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QGuiApplication>

#include <QMessageBox>

namespace vellumark {

bool TimelineNSViewController::checkSectionsDisplayed()
{
    // With no parent widget the check passes without looking at the document, so no alert is
    // raised.
    if (!parentWidget())
        return true;
    if (!m_ec->doc().usesSections() || m_ec->layout().positionedSectionCount() >= 1)
        return true;
    auto* alert = new QMessageBox(
        QMessageBox::Critical, QString(), tr("No Displayed Sections"), QMessageBox::Ok, window());
    alert->setObjectName(QStringLiteral("NoDisplayedSectionsAlert"));
    alert->setInformativeText(
        tr("This document contains sections, but they are all hidden. To insert a new or "
           "pasted event, at least one section must be displayed normally to receive it."));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not block: false goes back to the caller while the alert is still up, and the
    // alert deletes itself once it is closed.
    alert->open();
    return false;
}

namespace {

using S = TimelineVCState;
using Item = Selection::SelectedItem;

// Passed with the move or resize that settles an event. The moves in between pass std::nullopt in
// the same place.
const QString newEventIntent = QStringLiteral("New Event");

// A placeholder whose start and end fall on the same day is a point event.
bool isPointEvent(const PositionableEvent& event)
{
    return event.date.year() == event.end.year() && event.date.month() == event.end.month()
        && event.date.day() == event.end.day();
}

// True for an empty clipping as well, so in placementDragged a clipping without events is moved
// and never sized.
bool allPointEvents(const DragClipping& clipping)
{
    const QList<PositionableEvent> events = clipping.draggedEvents();
    return std::all_of(events.begin(), events.end(), isPointEvent);
}

} // namespace

// Drops the new event or section being placed and returns to the resting
// state. Escape does the same, but only once the dateline mode and the input
// bar are out of the way: a new placement must not leave the old one behind.
void TimelineNSViewController::abandonPlacementInProgress()
{
    // The clipping is read through a pointer into m_state, so the drag is cancelled before the
    // reset at the end. Without a layout there is nothing to cancel it on, but the state is still
    // reset.
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    const TimelineVCState& state = m_state;
    if (const auto* placing = state.as<S::PlacingNewEvent>()) {
        if (layout)
            LayoutEditing::eventDragging(*layout).cancelEventDrag(placing->clipping);
    } else if (const auto* sizing = state.as<S::SizingNewEvent>()) {
        if (layout)
            LayoutEditing::eventDragging(*layout).cancelEventDrag(sizing->clipping);
    } else if (state.is<S::InsertingNewSection>()) {
        SectionManagementActions(m_ec, host()).finishSectionMove();
    }
    resetToNormalState();
}

void TimelineNSViewController::beginNewEvent(std::optional<Point> location, bool isPoint)
{
    // Comes before any change of state: when the check fails, a placement already under way stays
    // as it was.
    if (!checkSectionsDisplayed())
        return;
    focusDocumentView();
    const auto validateToolbar = [this] {
        NotificationCenter::defaultCenter().post(
            WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(window())));
    };
    if (m_state.is<S::InsertingNewSection>()) {
        abandonPlacementInProgress();
    } else if (const auto* placing = m_state.as<S::PlacingNewEvent>()) {
        // The kinds are compared before the placement is abandoned, because placing points into
        // the state that the reset replaces. With a point placeholder up, isPoint true finds no
        // other kind and only takes it away; isPoint false takes it away and goes on to hang up a
        // span.
        const QList<PositionableEvent> placed = placing->clipping.draggedEvents();
        const bool otherKind = std::any_of(placed.begin(), placed.end(),
            [isPoint](const PositionableEvent& event) { return isPointEvent(event) != isPoint; });
        abandonPlacementInProgress();
        // The same command again takes the placeholder away.
        if (!otherKind) {
            validateToolbar();
            return;
        }
    } else if (!m_state.is<S::Normal>()) {
        return;
    }

    // Without a location the event hangs on the pointer until it is released. With one it is
    // placed and selected within this call, and m_state never becomes PlacingNewEvent.
    const bool byMouse = !location;
    if (byMouse) {
        if (!window())
            return;
        location = m_timelineView->bodyView()->convertFrom(currentPointerInWindow(), nullptr);
    }
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const DragPolicy policy = dragPolicy(QGuiApplication::keyboardModifiers());
    const DragClipping clipping = LayoutEditing::eventDragging(*layout).newEventDragClipping(
        std::nullopt, isPoint, policy.trackPolicy, std::nullopt, policy.snapRadius, location->x);
    Selection sel = m_ec->sel();
    if (byMouse) {
        sel.removeAll();
        m_ec->setSel(sel);
        // No press has been seen yet and the pointer has not been inside the body, hence the empty
        // anchor and the false autoscroll flag.
        setState({ S::PlacingNewEvent {
            moveDraggedEvents(*location, clipping, std::nullopt), std::nullopt, false } });
    } else {
        // The intent makes this the settling move, so the ids are taken from the clipping it
        // returns and not from the one passed in.
        const DragClipping placed = moveDraggedEvents(*location, clipping, newEventIntent);
        QList<Item> items;
        for (const DocumentElementID<Event>& id : placed.draggedEventIDs())
            items.append(Item::event(id));
        sel.selectContentsOf(items);
        m_ec->setSel(sel);
    }
    validateToolbar();
}

void TimelineNSViewController::placementMoved(Point windowPoint)
{
    const auto* placing = m_state.as<S::PlacingNewEvent>();
    if (!placing)
        return;
    const Point b = m_timelineView->bodyView()->convertFrom(windowPoint, nullptr);
    // A placement started from a menu outside the body scrolls only once the
    // pointer has been inside it.
    const bool eligible = placing->eligibleForAutoscroll || m_timelineView->visibleBodyRect().contains(b);
    // Once true, the flag is stored again with every move, so leaving the body afterwards goes on
    // scrolling.
    if (eligible)
        m_timelineView->autoscroll(windowPoint, TimelineView::AutoscrollAxis::unrestricted);
    const auto* still = m_state.as<S::PlacingNewEvent>();
    const DragClipping moved = moveDraggedEvents(b, still->clipping, std::nullopt);
    setState({ S::PlacingNewEvent { moved, still->mouseDownAt, eligible } });
}

void TimelineNSViewController::placementDragged(Point p)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const TimeLayout& time = layout->time();
    if (const auto* placing = m_state.as<S::PlacingNewEvent>()) {
        // A drag needs a recorded press and more than 3 points of travel. From a press at (100,
        // 50), a pointer at (102, 52) is about 2.8 away and is ignored, while (103, 51) is about
        // 3.2 away and counts.
        if (!placing->mouseDownAt
            || std::hypot(placing->mouseDownAt->x - p.x, placing->mouseDownAt->y - p.y) <= 3.0)
            return;
        if (allPointEvents(placing->clipping)) {
            // The press point is kept through the move, so the distance is still measured from
            // there: back within 3 points of it, the event stays where it was last put.
            const std::optional<Point> anchor = placing->mouseDownAt;
            setState({ S::PlacingNewEvent {
                moveDraggedEvents(p, placing->clipping, std::nullopt), anchor, true } });
            return;
        }
        // Only a single event can be sized, since the edges are worked out from the first event of
        // the clipping.
        if (placing->clipping.draggedEventCount() != 1)
            return;
        DragClipping clipping = placing->clipping;
        const PositionableEvent event = clipping.draggedEvents().constFirst();
        // Left of the start the start follows the pointer, else the end.
        const bool movesStart = p.x < time.xForDate(event.date);
        const DateValue day = time.dateForX(
            p.x, TimeUnit::day, movesStart ? DateValueRole::startOfSpan : DateValueRole::endOfSpan);
        clipping.mapPositionableEvents([&](const PositionableEvent& dragged) {
            PositionableEvent changed = dragged;
            if (movesStart)
                changed.date = day;
            else
                changed.end = day;
            return changed;
        });
        // From here on drags take the sizing branch below. The current point goes along as the
        // start of the sizing and is handed on unchanged by each later step.
        setState({ S::SizingNewEvent { movesStart ? LayoutEdge::start : LayoutEdge::end, clipping, p } });
    } else if (const auto* sizing = m_state.as<S::SizingNewEvent>()) {
        if (sizing->clipping.draggedEventCount() != 1)
            return;
        const PositionableEvent event = sizing->clipping.draggedEvents().constFirst();
        // The edge flips when the pointer crosses the other end.
        LayoutEdge edge = sizing->edge;
        // For an event drawn from 200 to 300, sizing the end turns into sizing the start at 190,
        // and sizing the start turns into sizing the end at 310. Exactly on the other end, the
        // current edge is kept.
        if (edge == LayoutEdge::end)
            edge = p.x >= time.xForDate(event.date) ? LayoutEdge::end : LayoutEdge::start;
        else
            edge = time.xForDate(event.end) >= p.x ? LayoutEdge::start : LayoutEdge::end;
        const Point start = sizing->start;
        const DragClipping resized = LayoutEditing::eventDragging(*layout).resizeDraggedEvents(
            edge, sizing->clipping, std::nullopt, p.x);
        setState({ S::SizingNewEvent { edge, resized, start } });
    }
}

void TimelineNSViewController::placementReleased(Point b)
{
    // The layout is needed only to settle a sizing. If it is missing then, nothing is placed or
    // selected and the state is merely reset.
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    std::optional<DragClipping> placed;
    if (const auto* placing = m_state.as<S::PlacingNewEvent>())
        placed = moveDraggedEvents(b, placing->clipping, newEventIntent);
    else if (const auto* sizing = m_state.as<S::SizingNewEvent>(); sizing && layout)
        placed = LayoutEditing::eventDragging(*layout).resizeDraggedEvents(
            sizing->edge, sizing->clipping, newEventIntent, b.x);
    if (placed) {
        QList<Item> items;
        for (const DocumentElementID<Event>& id : placed->draggedEventIDs())
            items.append(Item::event(id));
        Selection sel = m_ec->sel();
        sel.selectContentsOf(items);
        m_ec->setSel(sel);
    }
    // Runs in every case, after the clippings in m_state have been used and before the title
    // editor opens, so that editing does not begin inside a placement.
    resetToNormalState();
    // The placed event's title is edited at once, so that typing names it.
    if (placed && placed->draggedEventCount() == 1 && Preferences::shared().startEditingNewEventsRightAway())
        beginEditingTitle(placed->draggedEventIDs().constFirst());
}

// ---------------------------------------------------------------------------
// Inserting a new section.

void TimelineNSViewController::beginSectionInsertion()
{
    focusDocumentView();
    const auto validateToolbar = [this] {
        NotificationCenter::defaultCenter().post(
            WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(window())));
    };
    // This comes before the editing check below, so a placement can be taken away even when the
    // document is not being edited.
    if (m_state.is<S::PlacingNewEvent>() || m_state.is<S::SizingNewEvent>()) {
        abandonPlacementInProgress();
    } else if (m_state.is<S::InsertingNewSection>()) {
        // The same command again takes the placeholder away.
        abandonPlacementInProgress();
        validateToolbar();
        return;
    } else if (!m_state.is<S::Normal>()) {
        return;
    }
    // The command is disabled while viewing; a shortcut must not get past that.
    if (!m_ec->isEditing())
        return;

    SectionManagementActions sections(m_ec, host());
    if (m_ec->doc().usesSections()) {
        // window() returns the widget itself when it is a top-level one. In that case no
        // placeholder is prepared, as the pointer is read relative to an enclosing window.
        if (window() != this) {
            Selection sel = m_ec->sel();
            sel.removeAll();
            m_ec->setSel(sel);
            if (const std::optional<DocumentElementID<Section>> id = sections.prepareSectionForPlacement()) {
                // The state has to be set first: moveInsertedSection takes the id from it and
                // returns at once in any other state.
                setState({ S::InsertingNewSection { *id } });
                moveInsertedSection(
                    m_timelineView->bodyView()->convertFrom(currentPointerInWindow(), nullptr));
            }
        }
    } else {
        // A document that does not use sections yet has no places to choose from, so the section
        // is made at once and its title opened for editing.
        sections.createSection();
        beginEditingNewSectionTitle();
    }
    validateToolbar();
}

void TimelineNSViewController::moveInsertedSection(Point b)
{
    const auto* inserting = m_state.as<S::InsertingNewSection>();
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!inserting || !layout)
        return;
    const DocumentElementID<Section> id = inserting->id;
    // The drop search reads the places of the tree as it stands, the
    // placeholder's last move included.
    layout->performLayout();
    const LeftPanelView* panel = m_timelineView->leftSectionHeadersView();
    const LeftPanelColumnLayout columns
        = panel ? panel->leftPanelColumnLayout : LeftPanelColumnLayout(*layout);
    // The columns are counted from the left edge of the panel.
    const Point point(b.x - m_timelineView->targetPosition().x, b.y);
    // With targetPosition().x at 500, a body x of 540 becomes 40 from the panel's edge. The y
    // stays in body coordinates.
    SectionManagementActions(m_ec, host())
        .placeSectionInLayout(id, SectionInsertionLocation::at(point, layout->positionedSections, columns));
    setState({ S::InsertingNewSection { id } });
}

void TimelineNSViewController::stepInsertedSection(StepDirection direction)
{
    const auto* inserting = m_state.as<S::InsertingNewSection>();
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!inserting || !layout)
        return;
    const DocumentElementID<Section> id = inserting->id;
    // The paths must include the placeholder's last step, or the next one would start from an
    // outdated place.
    layout->performLayout();
    const std::optional<PositionedSection> placeholder = layout->positionedSection(id);
    if (!placeholder)
        return;
    const TreeIndexPath& path = placeholder->path;
    const qsizetype depth = path.count();
    // The places are those of the tree with the placeholder still in it.
    QList<TreeIndexPath> level;
    // Whether a section can take a subsection: a leaf holding events cannot.
    QList<bool> nestable;
    qsizetype i = -1;
    // Gathers the sections at the placeholder's depth under whichever parent, in layout order, so
    // a step up or down can cross into a neighbouring group. i is the placeholder's own index
    // among them.
    for (const PositionedSection& section : layout->positionedSections) {
        if (section.path.count() != depth)
            continue;
        if (section.section.id == id)
            i = level.size();
        level.append(section.path);
        nestable.append(section.nestingStatus != NestingStatus::populatedLeaf);
    }
    if (i < 0)
        return;
    std::optional<TreeIndexPath> destination;
    switch (direction) {
    case StepDirection::up:
        if (i > 0)
            destination = level.at(i - 1);
        break;
    case StepDirection::down:
        // The placeholder still counts, so the path at i + 1 would leave it where it is. In A, X,
        // B, C with X at i = 1, down takes C's path and X lands between B and C. Without C, the
        // place just after B is used, and when X is last nothing happens.
        if (i + 2 < level.size())
            destination = level.at(i + 2);
        else if (i + 2 == level.size())
            destination = nextSiblingPath(level.at(i + 1));
        break;
    case StepDirection::left:
        // Takes the parent's own path, one level up. At the top level there is no parent and the
        // step is ignored.
        if (depth >= 2)
            destination = path.droppingLast();
        break;
    case StepDirection::right:
        // Makes the placeholder the first child of the section after it, provided that section can
        // take one and the depth limit is not yet reached.
        if (i + 1 < level.size() && nestable.at(i + 1) && depth < layout->maximumGroupDepth())
            destination = level.at(i + 1).appending(0);
        break;
    }
    if (!destination)
        return;
    SectionManagementActions(m_ec, host())
        .placeSectionInLayout(id, SectionInsertionLocation { *destination });
    setState({ S::InsertingNewSection { id } });
}

} // namespace vellumark
