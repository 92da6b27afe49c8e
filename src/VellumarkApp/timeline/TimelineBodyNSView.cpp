/*
 * Paints the current layout and keeps the overlay, image views, tool tip areas, accessibility
 * elements and title editor in step with it. Layout changes that touch the rows in use, and
 * selection changes, meet in layoutDidChange, which drops what came from the earlier layout and
 * asks for a redraw. Scrolling and resizing go through visibleRectMayHaveChanged, which prepares
 * more than is shown so that small scrolls need no new work. Title editing runs from begin through
 * position to end, and the positioning step does nothing unless the edited event, its editor and
 * its anchor are all set.
 */
#include "VellumarkApp/timeline/TimelineBodyNSView.h"

#include "VellumarkApp/timeline/EventAX.h"
#include "VellumarkApp/timeline/TimelineContextMenuDelegate.h"

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <QvAppKitExtensions/containers/ContainerViews.h>
#include <QvAppKitExtensions/views/VisibleRect.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/background/LayoutBackgroundMap.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// The body as assistive technologies see it: a container whose children
// are the accessibility elements of the visible events.
class TimelineBodyAccessible final : public QAccessibleWidget {
public:
    explicit TimelineBodyAccessible(TimelineBodyNSView* body)
        : QAccessibleWidget(body, QAccessible::Client)
    {
    }

    // Reads the list left by the last updateAccessibilityChildren call; asking for children never
    // builds elements.
    int childCount() const override { return int(body()->accessibilityChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        // An index out of range gives null, since a client may still hold an index from before the
        // list was replaced.
        const QList<EventAX*>& children = body()->accessibilityChildren();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QList<EventAX*>& children = body()->accessibilityChildren();
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (children.at(i) == child)
                return int(i);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point and the stored frames are both in screen coordinates. Where frames overlap,
        // the first element in layout order wins.
        for (EventAX* element : body()->accessibilityChildren()) {
            if (element->accessibilityFrame().contains(x, y))
                return element;
        }
        return nullptr;
    }

private:
    // The cast holds because the factory makes this interface only for a TimelineBodyNSView.
    TimelineBodyNSView* body() const { return static_cast<TimelineBodyNSView*>(widget()); }
};

QAccessibleInterface* timelineBodyAccessibleFactory(const QString& className, QObject* object)
{
    // Qt passes the meta-object's class name, which includes the namespace, so renaming or moving
    // the class must change this string too. Returning null lets Qt go on to other factories.
    if (className == QLatin1String("vellumark::TimelineBodyNSView") && object && object->isWidgetType())
        return new TimelineBodyAccessible(static_cast<TimelineBodyNSView*>(object));
    return nullptr;
}

// Where a title is placed against its graphic, for the editor laid over it.
bool isInsidePositioning(EventTitlePositioning positioning)
{
    return positioning == EventTitlePositioning::insideLeft
        || positioning == EventTitlePositioning::insideCentered
        || positioning == EventTitlePositioning::insideRight;
}

} // namespace

TimelineBodyNSView::TimelineBodyNSView(
    std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager)
    : m_ec(std::move(editingContext))
    , m_changePort(QStringLiteral("body view"), m_ec->doc().changeRouter())
    , m_contextMenuManager(contextMenuManager)
    , m_selectionView(new SelectionView(m_ec))
    , m_activeRegionMap(std::make_shared<ActiveRegionMap>())
{
    // The function-local static installs the factory once, when the first body is made, however
    // many bodies follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&timelineBodyAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setOpaque(true);
    setFocusPolicy(Qt::ClickFocus);
    addSubview(m_selectionView);

    // The callbacks hold a guarded pointer, so one that runs after the view is gone does nothing.
    const QPointer<TimelineBodyNSView> self(this);
    // The flag folds a burst of changes into one refresh: of three selection changes before
    // control returns, the first sets the flag and starts the timer, and the other two leave at
    // the test.
    m_subs.push_back(m_ec->selPublisher().subscribe([self](const Selection&) {
        if (!self || std::exchange(self->m_selectionChangePending, true))
            return;
        // After the code that changed the selection has returned; a layout
        // change meanwhile (a paste selects what it adds) has redrawn for it.
        QTimer::singleShot(0, [self] {
            if (self && self->m_selectionChangePending)
                self->layoutDidChange();
        });
    }));
    // A change whose unchanged rows cover everything prepared and visible is skipped here, which
    // spares a full refresh for edits elsewhere in a long document.
    m_changePort.handle<Layout::Change>([self](const Layout::Change& change) {
        if (self && !self->preparedWithin(change.unchangedRows))
            self->layoutDidChange();
    });
    Preferences& preferences = Preferences::shared();
    // The preference decides whether tool tip areas exist at all, so they are rebuilt for the same
    // rectangle; the drawing itself is unaffected.
    m_subs.push_back(preferences.watch(preferences.eventDetailsOnHoverPreference()).subscribe([self](bool) {
        if (self)
            self->rebuildToolTips(self->m_preparedContentRect);
    }));
    // A redraw is enough, because draw asks outwardAlignment for the preference each time.
    m_subs.push_back(preferences.watch(preferences.pixelAlignmentPreference()).subscribe([self](bool) {
        if (self)
            self->setNeedsDisplay();
    }));
}

TimelineBodyNSView::~TimelineBodyNSView()
{
    // The editor is a member and outlives this body of the destructor, so it is detached first and
    // cannot report an end of editing to a half-destroyed view.
    if (m_inlineEditor)
        m_inlineEditor->delegate = nullptr;
    clearAccessibilityElements();
}

std::optional<std::pair<TimelineBodyNSView::EventID, InlineEditingTextViewController*>>
TimelineBodyNSView::inlineEventTitleEditing() const
{
    // The returned pointer stays owned by the view and must not be kept past
    // endInlineTitleEditing, which schedules the editor's deletion.
    if (!m_inlineEditedEvent || !m_inlineEditor)
        return std::nullopt;
    return std::pair { *m_inlineEditedEvent, m_inlineEditor.get() };
}

Rect TimelineBodyNSView::visibleRect() const
{
    return vellumark::visibleRect(*this);
}

QuartzDocumentRenderer::AlignRect TimelineBodyNSView::outwardAlignment() const
{
    if (!Preferences::shared().pixelAlignment())
        return &QuartzDocumentRenderer::identityAlignment;
    // Outward on the device pixel grid: floor the origin, ceil the far edge.
    // Taken once per drawing: the renderer aligns every rectangle it draws.
    const double scale = devicePixelRatioF();
    // Both transforms are captured by value: rounding has to happen in widget pixels, while the
    // renderer works in layout units, so each rectangle goes there and back.
    const QTransform toWidget = boundsToWidget();
    const QTransform fromWidget = toWidget.inverted();
    return [scale, toWidget, fromWidget](const Rect& rect) {
        const QRectF pixels = toWidget.mapRect(rect.toQRectF());
        // At a scale of 2 and no magnification, a left edge of 10.3 becomes floor(20.6) / 2 = 10
        // and a right edge of 20.1 becomes ceil(40.2) / 2 = 20.5, so the result always covers the
        // given rectangle.
        const double left = std::floor(pixels.left() * scale) / scale;
        const double top = std::floor(pixels.top() * scale) / scale;
        const double right = std::ceil(pixels.right() * scale) / scale;
        const double bottom = std::ceil(pixels.bottom() * scale) / scale;
        return Rect::from(fromWidget.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom))));
    };
}

void TimelineBodyNSView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // The renderer is handed the address of this copy, so it has to live until drawBody has
    // returned.
    const Selection selection = m_ec->sel();
    // Everything of the body but attached images, which are views of their own.
    const QuartzDocumentRenderer renderer(std::move(layout), std::nullopt,
        ContentToDisplay { ContentToDisplay::allBodyContent }.without(ContentToDisplay::attachedImages),
        QuartzDocumentRenderer::SectionHeaderPolicy::omit, &selection, m_activeRegionMap, false,
        Colors::BackgroundColorMode::automatic(), m_eventsWithSuppressedTitles, outwardAlignment(),
        Preferences::shared().drawDebugMarkup());
    renderer.drawBody(r, painter);
}

void TimelineBodyNSView::layoutView()
{
    m_selectionView->setFrame(bounds());
    // The overlay covers the body's bounds but counts in the body's frame size. With bounds 1000
    // wide shown in a frame 2000 wide, its own coordinates run from 0 to 2000.
    m_selectionView->setBounds({ { 0, 0 }, frame().size });
    updateSelectionOverlay(m_preparedContentRect, m_eventsWithSuppressedTitles);
    updateImageSubviews();
    visibleRectMayHaveChanged();
    // The superview may not exist when the view is constructed, so the watch is tried at each
    // layout pass and connected once.
    watchSuperview();
}

TimelineBodyNSView::ImageViewManager& TimelineBodyNSView::imageViewManager()
{
    if (!m_imageViewManager) {
        const QPointer<TimelineBodyNSView> self(this);
        m_imageViewManager = std::make_unique<ImageViewManager>([self](const PositionedImage& image) {
            auto* view = new AttachedImageView;
            view->setPositionedImage(image);
            // Beneath the selection overlay, so that the outline of a selected image shows.
            if (self)
                insertSubview(self, view, RelativeSubviewPosition::justBelow, [](const QWidget* sibling) {
                    return qobject_cast<const SelectionView*>(sibling) != nullptr;
                });
            return view;
        });
    }
    return *m_imageViewManager;
}

void TimelineBodyNSView::updateImageSubviews()
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    // Without a layout the manager is given an empty list rather than being skipped, so it isn't
    // left with the images of an earlier layout.
    const QList<PositionedImage> images
        = layout ? imagesInRect(layout->positionedImages, bounds()) : QList<PositionedImage>();
    imageViewManager().update(images, [](AttachedImageView* view, const PositionedImage& image) {
        view->setFrame(image.rect);
        view->setPositionedImage(image);
    });
}

void TimelineBodyNSView::watchSuperview()
{
    // Scrolling moves the clip view's bounds: the prepared area follows.
    CocoaView* clip = superview();
    if (!clip || m_superviewWatch)
        return;
    m_superviewWatch
        = connect(clip, &CocoaView::boundsDidChange, this, &TimelineBodyNSView::visibleRectMayHaveChanged);
}

void TimelineBodyNSView::visibleRectMayHaveChanged()
{
    const Rect v = visibleRect();
    // Nothing happens while the visible part is still inside the prepared rectangle; this is what
    // makes the margin pay off.
    if (v.isEmpty() || m_preparedContentRect.contains(v))
        return;
    // Half a visible size of margin on every side, within the bounds.
    const Rect prepared = v.insetBy(-v.width() / 2, -v.height() / 2).intersection(bounds());
    // A visible part of 800 by 600 at (1000, 1000) grows by 400 and 300 on each side to 1600 by
    // 1200 at (600, 700), then is cut to the bounds. If that cut leaves a null rectangle, the
    // visible part itself is used.
    prepareContentInRect(prepared.isNull() ? v : prepared);
}

void TimelineBodyNSView::prepareContentInRect(const Rect& rect)
{
    m_activeRegionMap->removeRegions(rect);
    rebuildToolTips(rect);
    updateSelectionOverlay(rect, m_eventsWithSuppressedTitles);
    m_preparedContentRect = rect;
}

void TimelineBodyNSView::updateSelectionOverlay(const Rect& rect, const QSet<EventID>& suppressed)
{
    if (m_ec)
        m_selectionView->updateForBody(rect, this, suppressed, *m_ec);
    else
        m_selectionView->setNeedsDisplay();
}

void TimelineBodyNSView::layoutDidChange()
{
    // Clearing the flag makes a selection refresh that is still waiting on its timer do nothing,
    // as this call already covers it.
    m_selectionChangePending = false;
    // The recorded regions belong to the earlier layout's geometry, and drawing fills the map
    // again.
    m_activeRegionMap->removeAllRegions();
    // Only the lookup is emptied. The elements stay alive in m_accessibilityChildren until the
    // next updateAccessibilityChildren makes new ones and deletes these.
    m_eventAXCache.clear();
    // The edited event was deleted, so there is no title to commit to. This comes before the
    // positioning, which needs an event to follow.
    if (m_inlineEditedEvent && !m_ec->doc().events().contains(*m_inlineEditedEvent))
        endInlineTitleEditing(false);
    positionInlineTitleEditor();
    m_preparedContentRect = visibleRect();
    setNeedsDisplay();
    updateSelectionOverlay(m_preparedContentRect, m_eventsWithSuppressedTitles);
    // The margin around the visible area is prepared once control returns.
    const QPointer<TimelineBodyNSView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->visibleRectMayHaveChanged();
    });
}

bool TimelineBodyNSView::preparedWithin(const std::optional<HalfOpenRange<double>>& rows) const
{
    // The editor of a title follows its event, wherever that was placed.
    if (!rows || m_inlineEditedEvent)
        return false;
    // The visible rectangle is joined in because scrolling may have gone past the prepared one.
    // Only the vertical extent counts: a union from 100 to 500 lies within unchanged rows 0 to
    // 600, but not within 200 to 600.
    const Rect prepared = m_preparedContentRect.unionWith(visibleRect());
    return !prepared.isEmpty() && prepared.minY() >= rows->lowerBound && prepared.maxY() <= rows->upperBound;
}

void TimelineBodyNSView::rebuildToolTips(const Rect& rect)
{
    // Cleared before the early returns, so that turning on the details popover, or losing the
    // layout, leaves no old areas behind.
    m_toolTipRects.clear();
    // The details popover takes the place of tool tips.
    if (Preferences::shared().eventDetailsOnHover())
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout || rect.isEmpty())
        return;
    for (const PositionedEvent& event : layout->positionedEventsIntersecting(rect))
        m_toolTipRects.append(event.intersectionBounds());
}

QString TimelineBodyNSView::toolTipText(Point point) const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return {};
    // A rectangle of one unit stands in for the point, as the layout is searched by intersection.
    // Of several events found there, the first one gives the text.
    const QList<PositionedEvent> events = layout->positionedEventsIntersecting(Rect(point.x, point.y, 1, 1));
    if (events.isEmpty())
        return {};
    const PositionedEvent& e = events.first();
    // A title cut short by the layout qualifies, and so does an event partly scrolled out of view:
    // one spanning 90 to 130 gets a tool tip when the visible part starts at 100.
    if (!e.textWasTruncated && visibleRect().contains(e.intersectionBounds()))
        return {};
    const std::optional<Event> event = m_ec->doc().events().lookup(e.positionableEvent.id);
    return event ? event->title.string() : QString();
}

bool TimelineBodyNSView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event carries widget coordinates while the tool tip areas are in layout units, so
        // the inverse transform comes before the hit test.
        const Point p = Point::from(boundsToWidget().inverted().map(QPointF(help->pos())));
        const bool inArea = std::any_of(m_toolTipRects.cbegin(), m_toolTipRects.cend(),
            [&](const Rect& rect) { return rect.contains(p); });
        const QString text = inArea ? toolTipText(p) : QString();
        if (text.isEmpty()) {
            // Hiding the text removes a tip left from another event. The ignored event can then be
            // offered to the parent widget by Qt.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return CocoaView::event(event);
}

void TimelineBodyNSView::contextMenuEvent(QContextMenuEvent* event)
{
    // With at most one item selected the click first selects what lies under it.
    if (m_ec->sel().selectedItems.size() < 2)
        TimelineContextMenuDelegate::forwardAsClick(this, *event);
    const Point p = Point::from(boundsToWidget().inverted().map(QPointF(event->pos())));
    QMenu* menu = m_contextMenuManager.menuForSelection(*m_ec, p);
    if (!menu)
        return;
    m_contextMenuManager.popUpMenu(menu, this, event->globalPos());
}

void TimelineBodyNSView::focusOutEvent(QFocusEvent* event)
{
    NotificationCenter::defaultCenter().post(resignNotificationName, static_cast<QObject*>(this));
    CocoaView::focusOutEvent(event);
}

void TimelineBodyNSView::clearAccessibilityElements()
{
    // Qt's accessibility cache holds these elements by id. Deleting them through it removes the
    // entry as well, where a plain delete would leave it pointing at freed memory.
    for (EventAX* element : std::as_const(m_accessibilityChildren))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
    m_accessibilityChildren.clear();
    m_eventAXCache.clear();
}

void TimelineBodyNSView::updateAccessibilityChildren(const Rect& visible)
{
    // Screen frames need a host window and a laid out width; until both exist the previous
    // elements stay as they are.
    if (bounds().width() <= 0 || window() == this)
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    QHash<EventID, EventAX*> n;
    QList<EventAX*> l;
    QWidget* top = window();
    for (const PositionedEvent& e : layout->positionedEventsIntersecting(visible)) {
        // The event is read from the document, so one the layout still places but the document no
        // longer has is passed over. An event listed twice gets one element.
        const std::optional<Event> event = m_ec->doc().events().lookup(e.positionableEvent.id);
        if (!event || n.contains(event->id))
            continue;
        // Reusing the element keeps its identity for assistive technologies while the user
        // scrolls; after a layout change the cache is empty and new elements are made.
        EventAX* element = m_eventAXCache.value(event->id);
        if (element)
            element->refresh(*event, false);
        else
            element = new EventAX(*event, m_ec, this);
        const Rect inWindow = convertTo(e.intersectionBounds(), nullptr);
        const QRectF screen(top->mapToGlobal(inWindow.toQRectF().topLeft()), inWindow.toQRectF().size());
        // Rounds outward to whole pixels: a left edge of 10.4 with a width of 5.2 ends at 15.6 and
        // becomes 10 to 16.
        element->setAccessibilityFrame(screen.toAlignedRect());
        l.append(element);
        n.insert(event->id, element);
    }
    // Elements of events no longer listed go, and with them their ids.
    for (EventAX* old : std::as_const(m_accessibilityChildren)) {
        if (!l.contains(old))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    m_eventAXCache = std::move(n);
    m_accessibilityChildren = std::move(l);
}

// --- inline title editing

void TimelineBodyNSView::beginInlineTitleEditing(const EventID& id)
{
    // An unknown event leaves any editing in progress untouched.
    const std::optional<Event> event = m_ec->doc().events().lookup(id);
    if (!event)
        return;
    // One title is edited at a time, and the earlier one is committed. The layout is fetched after
    // this, since the commit can change it.
    endInlineTitleEditing(true);
    auto editor = std::make_unique<InlineEditingTextViewController>(m_ec, false, false);

    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    std::optional<Rect> f;
    if (layout) {
        if (const std::optional<PositionedEvent> p = layout->positionedEvent(id); p && p->textFrame)
            f = p->textFrame->frame;
    }
    m_inlineEditedEvent = id;
    m_inlineEditor = std::move(editor);
    InlineEditingTextViewController& x = *m_inlineEditor;
    // From here on draw leaves this title out, so it doesn't show through beneath the editor;
    // endInlineTitleEditing takes the entry away again.
    m_eventsWithSuppressedTitles.insert(id);
    if (f)
        setNeedsDisplayInRect(*f);
    // The editor grows with its text: the old title's outline goes with the title.
    updateSelectionOverlay(m_preparedContentRect, m_eventsWithSuppressedTitles);

    x.setDisplayedText(event->title);
    // Setting a parent hides a Qt widget, hence the explicit show once the editor has its place.
    x.view()->setParent(this);

    const EventStyle s = m_ec->doc().effectiveEventStyle(*event);
    const Color background
        = Colors(m_ec->doc().theme(), Colors::BackgroundColorMode::automatic()).backgroundColor();
    // A weak pointer keeps the editor from holding a replaced layout alive; when the layout is
    // gone the editor falls back to the plain background colour.
    const std::weak_ptr<Layout> weakLayout = layout;
    x.layoutManager.bgmapper = [weakLayout, background](const Rect& rect) {
        const std::shared_ptr<Layout> layout = weakLayout.lock();
        if (!layout)
            return BackgroundMap(background, rect);
        const LayoutBackgroundSource source { layout->document(), layout->time(), layout->highlights(),
            layout->positionedSections, layout->positionedEvents };
        return layoutBackgroundMap(
            source, rect, std::nullopt, background, LayoutBackgroundParts { false, true, true, true, true });
    };
    x.layoutManager.bgview = this;
    x.layoutManager.colorChoice = s.baseTextColor;
    x.baseFont = s.baseFont;
    x.delegate = this;
    x.setMagnification(magnification());

    // The anchor must agree with the edge that positionInlineTitleEditor computes. An x meant as a
    // left edge but treated as a trailing one would shift the editor by its whole width.
    const EventTitlePositioning positioning = s.titlePositioning;
    if (event->isPoint() && isInsidePositioning(positioning)) {
        m_inlineEventTitleXAnchor = EditorAnchor::leading;
    } else {
        switch (positioning) {
        case EventTitlePositioning::hidden:
        case EventTitlePositioning::afterGraphic:
        case EventTitlePositioning::insideLeft:
            m_inlineEventTitleXAnchor = EditorAnchor::leading;
            break;
        case EventTitlePositioning::beforeGraphic:
        case EventTitlePositioning::insideRight:
            m_inlineEventTitleXAnchor = EditorAnchor::trailing;
            break;
        case EventTitlePositioning::insideCentered:
            m_inlineEventTitleXAnchor = EditorAnchor::centerX;
            break;
        }
    }
    // Needs the event, editor and anchor set above. Placing comes before showing, so the editor
    // never appears at a stale position, and raising puts it over the overlay and image views.
    positionInlineTitleEditor();
    x.view()->show();
    x.view()->raise();
    x.beginEditing();
}

void TimelineBodyNSView::endInlineTitleEditing(bool commit)
{
    // Makes a repeated or nested call harmless, as the first one empties both members before doing
    // anything else.
    if (!m_inlineEditedEvent || !m_inlineEditor)
        return;
    const EventID i = *m_inlineEditedEvent;
    // Ownership moves to a local before the document is changed, so a layout change set off by the
    // commit finds no editor to move or end.
    std::unique_ptr<InlineEditingTextViewController> x = std::move(m_inlineEditor);
    m_inlineEditedEvent.reset();
    m_inlineEventTitleXAnchor.reset();
    // Hearing of the end again (the view losing the focus) must not come back here.
    x->delegate = nullptr;

    if (commit) {
        RichText t = RichText::fromAttributedString(x->textStorage(), false);
        t.trim();
        // The event may have been deleted meanwhile: the text is then dropped.
        if (m_ec->doc().events().contains(i)) {
            m_ec->doc().update(
                QStringLiteral("Rename Event"), [&](const TimelineDocument::Mutation& mutation) {
                    mutation.updateEvent(i, [&](Event& event) { event.title = t; });
                });
        }
    }

    QWidget* view = x->view();
    view->hide();
    m_eventsWithSuppressedTitles.remove(i);
    // The layout is read again after the commit, so the area redrawn is where the title lies now.
    if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout()) {
        if (const std::optional<PositionedEvent> p = layout->positionedEvent(i); p && p->textFrame)
            setNeedsDisplayInRect(p->textFrame->frame);
    }
    setNeedsDisplay();
    // The editor may be ending from inside its own key handling.
    x.release()->deleteLater();

    m_ec->updateFontSelection(*m_ec);

    if (inlineEditingDelegate && inlineEditingDelegate->isEditingTitleOfEvent()) {
        inlineEditingDelegate->resetToNormalState();
        const QPointer<TimelineBodyNSView> self(this);
        // The delegate is tested again when the timer fires, because the controller may have
        // cleared it in between.
        QTimer::singleShot(0, this, [self] {
            if (self && self->inlineEditingDelegate)
                self->inlineEditingDelegate->focusTimelineBody();
        });
    }
}

void TimelineBodyNSView::positionInlineTitleEditor()
{
    if (!m_inlineEditedEvent || !m_inlineEditor || !m_inlineEventTitleXAnchor)
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // If the layout doesn't place the event or the document lacks it, the editor stays where it
    // was.
    const std::optional<PositionedEvent> p = layout->positionedEvent(*m_inlineEditedEvent);
    const std::optional<Event> event = m_ec->doc().events().lookup(*m_inlineEditedEvent);
    if (!p || !event)
        return;
    const EventStyle s = m_ec->doc().effectiveEventStyle(*event);
    const EventTitlePositioning pos = s.titlePositioning;
    const bool point = p->positionableEvent.date == p->positionableEvent.end;
    InlineEditingTextViewController& editor = *m_inlineEditor;
    editor.setMagnification(magnification());
    const double pad = editor.lineFragmentPadding();
    const bool leadingRule = (point && isInsidePositioning(pos)) || pos == EventTitlePositioning::hidden
        || pos == EventTitlePositioning::afterGraphic || pos == EventTitlePositioning::insideLeft;

    // The editor insets its text by the padding, so its frame is moved out by as much: with a
    // title from 100 to 200 and a padding of 5, a leading editor starts at 95 and a trailing one
    // ends at 205.
    if (p->textFrame) {
        const Rect f = p->textFrame->frame;
        if (leadingRule)
            m_inlineEventTitleX = f.minX() - pad;
        else if (pos == EventTitlePositioning::beforeGraphic || pos == EventTitlePositioning::insideRight)
            m_inlineEventTitleX = f.maxX() + pad;
        else
            m_inlineEventTitleX = f.midX();
        m_inlineEventTitleY = f.minY();
    } else {
        const Rect t = p->timeBounds;
        // No title was laid out, so the place comes from the event's time bounds. Hidden and
        // centred titles keep this middle value, unless a point event has an inside positioning.
        double x0 = t.midX();
        if ((point && isInsidePositioning(pos)) || pos == EventTitlePositioning::afterGraphic)
            x0 = t.maxX() + 6;
        else if (pos == EventTitlePositioning::beforeGraphic)
            x0 = t.minX() - 6;
        else if (pos == EventTitlePositioning::insideLeft)
            x0 = t.minX() + 6;
        else if (pos == EventTitlePositioning::insideRight)
            x0 = t.maxX() - 6;
        m_inlineEventTitleX = x0 - pad;
        m_inlineEventTitleY
            = p->labelBaselineY - editor.layoutManager.defaultBaselineOffsetForFont(s.baseFont);
    }

    // The anchor makes the x the left edge, the right edge or the centre of the view.
    QWidget* view = editor.view();
    // The x is mapped to widget coordinates before the anchor is applied, because the view's width
    // is already in those units. A trailing x of 205 and a width of 60 give a left edge of 145.
    const QPointF at = boundsToWidget().map(QPointF(m_inlineEventTitleX, m_inlineEventTitleY));
    double left = at.x();
    if (*m_inlineEventTitleXAnchor == EditorAnchor::trailing)
        left -= view->width();
    else if (*m_inlineEventTitleXAnchor == EditorAnchor::centerX)
        left -= view->width() / 2.0;
    view->move(int(std::lround(left)), int(std::lround(at.y())));
}

void TimelineBodyNSView::inlineEditingDidEnd(InlineEditingTextViewController& editor)
{
    Q_UNUSED(editor);
    // Focus returns to the body only when it is hosted in another window. Should moving it end the
    // editing on the way, the call below returns at its guard.
    if (window() != this)
        setFocus(Qt::OtherFocusReason);
    endInlineTitleEditing(true);
}

} // namespace vellumark
