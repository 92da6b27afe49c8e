/*
 * Shows a small label beside an event or range while it is dragged, with its dates and notes on
 * locking or row policy. The timeline passes its state to show, which builds the text and an
 * anchor point in document view coordinates; place converts the point to the container and keeps
 * the label within the visible part. setStatusView is the one place that swaps, adds or fades out
 * the label. flash shows the same label for a moment without a drag, and its timer is dropped
 * whenever the label is replaced or removed.
 */
#include "VellumarkApp/timeline/DragStatusDisplay.h"

#include <QvAppKitExtensions/views/VisibleRect.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/localization/QvLocaleGetter.h>

#include <QApplication>
#include <QCursor>
#include <QEasingCurve>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// The dragged event as the rows laid out place it: read on every step, it
// must not make the layout finish rows left pending far from the view (an
// event there would show its status out of sight anyway).
std::optional<PositionedEvent> laidOutEvent(EditingContext& ec, const DocumentElementID<Event>& id)
{
    if (const std::shared_ptr<Layout> layout = ec.wholeLayout(); layout && !layout->isFinishingDeferredRows()) {
        // An event whose row is not laid out yet gives nothing, and the callers then show no label
        // for it.
        if (const PositionedEvent* placed = layout->laidOutPositionedEvent(id))
            return *placed;
        return std::nullopt;
    }
    return ec.layout().positionedEvent(id);
}

// The size of the system font in view points (pixels at 1:1).
double systemFontSize()
{
    // QFontInfo gives the pixel size in use even when the font was set in points, where
    // QFont::pixelSize would return -1.
    return QFontInfo(QApplication::font()).pixelSize();
}

QFont labelFont(const AttributedString& text)
{
    QFont font = QApplication::font();
    // The first run's font serves for the whole label. fittingSize and draw both take their font
    // from here, so the measured width fits the text drawn.
    if (!text.runs().isEmpty()) {
        if (const Font* f = text.runs().first().attributes.get<Font>(AttributeKey::font))
            font = f->toQFont();
    }
    // Ten twelfths of the system size: 13 pixels give 10.83, rounded to 11. The lower bound of 1
    // is there because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(systemFontSize() * 10 / 12))));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

TooltipLikeView::TooltipLikeView()
{
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // A shadow below the box (the offset is downward in these coordinates).
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TooltipLikeView::setText(const AttributedString& text)
{
    m_text = text;
    setNeedsDisplay();
}

Size TooltipLikeView::fittingSize() const
{
    const QFontMetricsF metrics(labelFont(m_text));
    // The 10 added to the width is 5 on each side, matching the x at which draw starts. A text
    // 60.2 wide gives 61 + 10 = 71, and a 13 pixel system font gives a height of 17.
    return { std::ceil(metrics.horizontalAdvance(m_text.string())) + 10, systemFontSize() + 4 };
}

void TooltipLikeView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
        QColor color = shadow->color();
        // 0.31 is about 80 of 255, the shadow's opacity from the constructor, so the shadow fades
        // in step with the box and text, which draw paints with m_alpha.
        color.setAlphaF(0.31 * alpha);
        shadow->setColor(color);
    }
    setNeedsDisplay();
}

void TooltipLikeView::draw(QPainter& painter, const Rect&)
{
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPalette palette = QApplication::palette();
    // A quarter unit is half the pen's width, so the outline falls within the bounds instead of
    // being cut at the edge.
    const QRectF box = bounds().toQRectF().adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(palette.color(QPalette::Mid), 0.5));
    painter.setBrush(palette.color(QPalette::Window));
    painter.drawRoundedRect(box, 1.0, 1.0);

    const QFont font = labelFont(m_text);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double x = 5;
    // Centres the text by its ascent and descent: with height 17, ascent 10 and descent 3 the
    // baseline is 8.5 + 3.5 = 12, and the text reaches from 2 to 15.
    const double baseline = bounds().height() / 2 + (metrics.ascent() - metrics.descent()) / 2;
    qsizetype start = 0;
    for (const AttributedString::Run& run : m_text.runs()) {
        // Runs hold lengths rather than positions, so start adds them up to find where each piece
        // begins in the string.
        const QString piece = m_text.string().mid(start, run.length);
        start += run.length;
        const QColor* color = run.attributes.get<QColor>(AttributeKey::foregroundColor);
        painter.setPen(color ? *color : palette.color(QPalette::WindowText));
        painter.drawText(QPointF(x, baseline), piece);
        x += metrics.horizontalAdvance(piece);
    }
}

DragStatusDisplay::DragStatusDisplay(
    CocoaView* containerView, CocoaView* documentView, std::shared_ptr<EditingContext> editingContext)
    : m_containerView(containerView)
    , m_documentView(documentView)
    , m_ec(std::move(editingContext))
    , m_dvf(DateValueFormatSpec(
                Locale(), DateValueFormatSpec::Components::yearMonthDay(), false, true, true, false),
          m_ec->doc().timeContext())
{
    // Replaces the formatter from the initializer list, which had the default locale, with one in
    // the document's locale.
    makeFormatter();
    // Separators and dates look alike for now; kept apart so either can change.
    const Font font = Font::systemFont(systemFontSize() * 10 / 12);
    const QColor color = QApplication::palette().color(QPalette::WindowText);
    m_normal = { { AttributeKey::font, font }, { AttributeKey::foregroundColor, color } };
    m_strong = m_normal;
}

DragStatusDisplay::~DragStatusDisplay()
{
    // The label pointer is null if the label has already gone, and deleting it then does nothing.
    // A label that is fading out is no longer held here; its own animation deletes it.
    invalidateFlashTimer();
    delete m_statusView.data();
}

Locale DragStatusDisplay::documentLocale() const
{
    return m_ec->doc().theme().documentStyle.locale.locale();
}

void DragStatusDisplay::makeFormatter()
{
    m_dvf = DateValueFormatter(DateValueFormatSpec(documentLocale(),
                                   DateValueFormatSpec::Components::yearMonthDay(), false, true, true, false),
        m_ec->doc().timeContext());
}

void DragStatusDisplay::appendLockedNote(AttributedString& text) const
{
    // Stands alone as "Event locked" when the dates are hidden, and otherwise follows them as ",
    // locked".
    text.append(text.isEmpty() ? QStringLiteral("Event locked") : QStringLiteral(", locked"), m_strong);
}

void DragStatusDisplay::appendTrackPolicyNote(EventInjectionTrackPolicy policy, AttributedString& text) const
{
    QString note;
    switch (policy) {
    case EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap:
    case EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap:
        // These policies get no note. Returning before the separator is added keeps the text free
        // of a trailing comma.
        return;
    case EventInjectionTrackPolicy::createNewTrackAlways:
        note = QStringLiteral("creating new row");
        break;
    case EventInjectionTrackPolicy::useExistingTrack:
        note = QStringLiteral("allowing overlap");
        break;
    }
    if (!text.isEmpty())
        text.append(QStringLiteral(", "), m_normal);
    text.append(note, m_strong);
}

std::optional<std::pair<AttributedString, Point>> DragStatusDisplay::statusText(
    const DocumentElementID<Event>& eventID, EventInjectionTrackPolicy trackPolicy, bool hideDates,
    LayoutEdge edge) const
{
    const std::optional<PositionedEvent> e = laidOutEvent(*m_ec, eventID);
    if (!e)
        return std::nullopt;
    AttributedString text;
    if (!hideDates)
        text.append(
            m_dvf.rangeString(DateRange(e->positionableEvent.date, e->positionableEvent.end)), m_strong);
    // A locked event gets the lock note in place of the track policy note.
    if (e->positionableEvent.isLocked)
        appendLockedNote(text);
    else
        appendTrackPolicyNote(trackPolicy, text);
    double x = 0;
    // An event whose start and end are equal is a point in time, so the label is centred on it
    // whichever edge was asked for.
    if (e->positionableEvent.date == e->positionableEvent.end)
        x = e->timeBounds.midX();
    else
        x = edge == LayoutEdge::end ? e->timeBounds.maxX() : e->timeBounds.minX();
    // The bottom of the event's span in its track; place adds a further gap of 5.
    const double y = e->trackTopY + m_ec->doc().theme().documentStyle.eventSpanHeight;
    return std::pair { text, Point { x, y } };
}

void DragStatusDisplay::place(const AttributedString& text, Point point)
{
    // Text can be empty without an error: dates hidden, event unlocked and a policy without a
    // note. The label is then taken away rather than shown blank.
    if (text.isEmpty()) {
        setStatusView(nullptr);
        return;
    }
    if (!m_containerView || !m_documentView)
        return;
    // One label is reused through a drag and just gets new text and a new frame.
    if (!m_statusView)
        setStatusView(new TooltipLikeView);
    m_statusView->setText(text);
    const Size size = m_statusView->fittingSize();
    const double w = size.width;
    const double h = size.height;
    // The label is centred below the anchor: with the anchor at x 200 and a width of 80 it reaches
    // from 160 to 240.
    const Point q = m_documentView->convertTo(point, m_containerView);
    Rect frame(q.x - w * 0.5, q.y + 5, w, h);
    const Rect v = m_documentView->convertTo(visibleRect(*m_documentView), m_containerView);
    // Keeps the label within the visible height. With 0 to 600 visible and a height of 17, a label
    // at 590 moves up to 583. If just 10 units are visible, 10 - 17 would be -7, and the max keeps
    // the top edge at 0.
    double y = frame.minY();
    if (frame.minY() < v.minY())
        y = v.minY();
    else if (frame.maxY() > v.maxY())
        y = std::max(v.minY(), v.maxY() - h);
    // The same rule across the width; a label wider than the visible part keeps its left edge in
    // view.
    double x = frame.minX();
    if (frame.minX() < v.minX())
        x = v.minX();
    else if (frame.maxX() > v.maxX())
        x = std::max(v.minX(), v.maxX() - w);
    m_statusView->setFrame({ x, y, w, h });
}

void DragStatusDisplay::setStatusView(TooltipLikeView* view)
{
    TooltipLikeView* old = m_statusView;
    if (view == old)
        return;
    // Changed before the old label fades, so that a later place makes a new label instead of
    // reusing the one on its way out.
    m_statusView = view;
    if (view) {
        // A label that is being replaced goes at once, since fading it would show two labels
        // together.
        delete old;
        if (m_containerView)
            m_containerView->addSubview(view);
        view->show();
        view->raise();
    } else if (old) {
        if (Preferences::shared().reduceMotion()) {
            delete old;
        } else {
            // The animation is a child of the label and its connections are tied to the label, so
            // the fade needs nothing from this object and ends if the label is deleted early.
            auto* fade = new QVariantAnimation(old);
            fade->setStartValue(old->alphaValue());
            fade->setEndValue(0.0);
            fade->setDuration(250);
            fade->setEasingCurve(QEasingCurve::OutCubic);
            QPointer<TooltipLikeView> label(old);
            connect(fade, &QVariantAnimation::valueChanged, old, [label](const QVariant& value) {
                if (label)
                    label->setAlphaValue(value.toDouble());
            });
            connect(fade, &QVariantAnimation::finished, old, [label] {
                // Deleted later, not at once, because the animation now sending this signal is a
                // child of the label.
                if (label)
                    label->deleteLater();
            });
            fade->start();
        }
    }
    invalidateFlashTimer();
}

void DragStatusDisplay::invalidateFlashTimer()
{
    // This can run inside the timer's own timeout, by way of setStatusView, so the timer is
    // stopped and left for the event loop to delete.
    if (m_flashTimer) {
        m_flashTimer->stop();
        m_flashTimer->deleteLater();
    }
    m_flashTimer = nullptr;
}

bool DragStatusDisplay::documentViewIsInWindow() const
{
    // A widget without a parent is its own window, so this is false until the document view has
    // been placed in another one.
    return m_documentView && m_documentView->window() != m_documentView.data();
}

Point DragStatusDisplay::pointerInDocumentView() const
{
    // Uses the pointer location function when one is set, otherwise the real cursor. The document
    // view is used without a check, so callers must first ask documentViewIsInWindow.
    const Point inWindow = pointerLocationInWindow
        ? pointerLocationInWindow()
        : Point::from(QPointF(m_documentView->window()->mapFromGlobal(QCursor::pos())));
    return m_documentView->convertFrom(inWindow, nullptr);
}

void DragStatusDisplay::show(const TimelineVCState& state)
{
    if (!Preferences::shared().showDragStatus()) {
        setStatusView(nullptr);
        return;
    }
    // The document's locale can change between calls, so the formatter is rebuilt when it no
    // longer matches.
    if (!(m_dvf.spec().locale == documentLocale()))
        makeFormatter();
    const DocumentStyle& style = m_ec->doc().theme().documentStyle;
    const bool hideAllDates = style.hideAllDates;

    std::optional<std::pair<AttributedString, Point>> status;
    // Separates two cases that both leave status empty: a state that shows no drag status, where a
    // running flash may stay, and a drag without anything to show, which removes the label.
    bool handled = true;
    const auto leadingEvent = [&](const DragClipping& clipping) -> std::optional<PositionedEvent> {
        const std::optional<DocumentElementID<Event>> leading = clipping.leadingEventID();
        return leading ? laidOutEvent(*m_ec, *leading) : std::nullopt;
    };

    // When several events are dragged, the leading one supplies the dates and the anchor.
    if (const auto* dragging = state.as<TimelineVCState::DraggingEvent>()) {
        if (const auto l = dragging->clipping.leadingEventID())
            status = statusText(*l, dragging->clipping.policy.trackPolicy, hideAllDates, LayoutEdge::start);
    } else if (const auto* placing = state.as<TimelineVCState::PlacingNewEvent>()) {
        if (const auto l = placing->clipping.leadingEventID())
            status = statusText(*l, placing->clipping.policy.trackPolicy, hideAllDates, LayoutEdge::start);
    } else if (const auto* sizing = state.as<TimelineVCState::SizingNewEvent>()) {
        // The label follows the edge being pulled, where the two cases above stay at the start.
        if (const auto l = sizing->clipping.leadingEventID())
            status = statusText(*l, sizing->clipping.policy.trackPolicy, hideAllDates, sizing->edge);
    } else if (const auto* resizing = state.as<TimelineVCState::ResizingEvent>()) {
        if (const std::optional<PositionedEvent> e = leadingEvent(resizing->clipping)) {
            AttributedString text;
            // A resize moves one edge, so the text gives that edge's date alone and not the whole
            // range.
            if (!hideAllDates) {
                text.append(resizing->edge == LayoutEdge::end
                        ? m_dvf.string(e->positionableEvent.end, DateValueRole::endOfSpan)
                        : m_dvf.string(e->positionableEvent.date, DateValueRole::startOfSpan),
                    m_strong);
            }
            appendTrackPolicyNote(resizing->clipping.policy.trackPolicy, text);
            const double x = resizing->edge == LayoutEdge::end ? e->timeBounds.maxX() : e->timeBounds.minX();
            status = std::pair { text, Point { x, e->trackTopY + style.eventSpanHeight } };
        }
    } else if (const auto* lock = state.as<TimelineVCState::DragLock>()) {
        if (const std::optional<PositionedEvent> e = leadingEvent(lock->clipping);
            e && documentViewIsInWindow()) {
            AttributedString text;
            appendLockedNote(text);
            // A locked event stays where it is, so the label follows the pointer sideways while
            // its height remains just under the event's row.
            status = std::pair { text,
                Point { pointerInDocumentView().x, e->trackTopY + style.eventSpanHeight } };
        }
    } else if (const auto* range = state.as<TimelineVCState::SelectingAdHocHighlightRange>()) {
        // With the dates hidden a range has nothing to say; status stays empty and the label is
        // removed below.
        if (!hideAllDates && documentViewIsInWindow()) {
            AttributedString text;
            if (range->fixed == range->moving) {
                text.append(m_dvf.string(range->fixed, DateValueRole::pointInTime), m_strong);
            } else {
                // The moving end may lie before the fixed one: fixed on 12 May and moving on 3 May
                // still reads from 3 May to 12 May.
                const auto [a, b] = std::minmax(range->fixed, range->moving);
                text.append(m_dvf.rangeString(DateRange(a, b)), m_strong);
            }
            // The reverse of the locked case: x comes from the moving date and y from the pointer.
            status = std::pair { text,
                Point { m_ec->layout().time().xForDate(range->moving), pointerInDocumentView().y } };
        }
    } else {
        handled = false;
    }

    if (!handled) {
        // A running flash keeps its label until its timer fires.
        if (!m_flashTimer)
            setStatusView(nullptr);
        return;
    }
    if (!status) {
        setStatusView(nullptr);
        return;
    }
    place(status->first, status->second);
}

void DragStatusDisplay::flash(const DocumentElementID<Event>& eventID, EventInjectionTrackPolicy trackPolicy)
{
    // Built before anything is changed, so an event that cannot be placed leaves the present label
    // and its timer alone.
    const auto status
        = statusText(eventID, trackPolicy, m_ec->doc().theme().documentStyle.hideAllDates, LayoutEdge::start);
    if (!status)
        return;
    invalidateFlashTimer();
    place(status->first, status->second);
    // Created after place, because place may go through setStatusView, which drops the timer it
    // finds.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // The delay is multiplied by 1000 for the timer's milliseconds: 1.5 becomes 1500.
    timer->setInterval(int(std::lround(Preferences::shared().nudgeDateTipHideDelay() * 1000)));
    const QPointer<DragStatusDisplay> self(this);
    connect(timer, &QTimer::timeout, this, [self] {
        if (self)
            self->setStatusView(nullptr);
    });
    m_flashTimer = timer;
    timer->start();
}

} // namespace vellumark
