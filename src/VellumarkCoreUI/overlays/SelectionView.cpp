#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <VellumarkCoreUI/overlays/OverlayGeometry.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/styles/IntervalPainter.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vellumark {

namespace {

struct SelectionColors {
    QColor selection;
    QColor halo;
};

const SelectionColors& selectionColors()
{
    // Once per process: a later change of the palette does not reach them.
    static const SelectionColors colors = [] {
        const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        const QColor selection = highlight.toRgb();
        const Color reference = Color::sRGB(selection.redF(), selection.greenF(), selection.blueF(), 1);
        // White first, so that it wins a tie.
        const Color halo = mostContrasting(reference, { SharedColors::white, SharedColors::black });
        return SelectionColors { selection,
            halo == SharedColors::white ? QColor(Qt::white) : QColor(Qt::black) };
    }();
    return colors;
}

Rect outsetBy2(const Rect& rect)
{
    return rect.insetBy(-2, -2);
}

// The rectangle with corners rounded by 2, built directly: QPainterPath's own
// rounded rectangles compute their arcs anew each time.
QPainterPath rounded(const Rect& rect)
{
    QPainterPath path;
    if (rect.isNull())
        return path;
    const double r = std::min({ 2.0, rect.width() / 2, rect.height() / 2 });
    // Control points of a quarter circle as a cubic curve.
    const double k = r * (1 - 0.5522847498);
    const double x0 = rect.minX();
    const double y0 = rect.minY();
    const double x1 = rect.maxX();
    const double y1 = rect.maxY();
    path.moveTo(x0 + r, y0);
    path.lineTo(x1 - r, y0);
    path.cubicTo(x1 - k, y0, x1, y0 + k, x1, y0 + r);
    path.lineTo(x1, y1 - r);
    path.cubicTo(x1, y1 - k, x1 - k, y1, x1 - r, y1);
    path.lineTo(x0 + r, y1);
    path.cubicTo(x0 + k, y1, x0, y1 - k, x0, y1 - r);
    path.lineTo(x0, y0 + r);
    path.cubicTo(x0, y0 + k, x0 + k, y0, x0 + r, y0);
    path.closeSubpath();
    return path;
}

// 8 × 8 squares centred on the points.
QPainterPath handleSquares(std::initializer_list<Point> centres)
{
    QPainterPath path;
    for (const Point& c : centres)
        path.addRect(c.x - 4, c.y - 4, 8, 8);
    return path;
}

QPainterPath inscribedEllipse(const Rect& rect)
{
    QPainterPath path;
    if (!rect.isNull())
        path.addEllipse(rect.toQRectF());
    return path;
}

} // namespace

// What an event's outline takes from the style the renderer draws it with:
// a span's bar painter, or a point's icon margins (none: no such icon).
// Kept per stored style and section during one rebuild, since many events
// share them and working a style out walks the section tree.
class SelectionView::OutlineStyles {
public:
    struct Outline {
        IntervalPainter span;
        PointIconID icon;
        std::optional<FractionalInsets> iconInsets;
    };

    explicit OutlineStyles(const TimelineDocument& document)
        : m_document(document)
    {
    }

    const Outline& outline(const PositionedEvent& event)
    {
        const PositionableEvent& positionable = event.positionableEvent;
        const EventDurationType type = positionable.durationType();
        const EventStyle* stored = m_document.theme().eventStyles.find(positionable.eventStyleID());
        const Key key { stored, type == EventDurationType::point,
            event.section.get() ? *event.section : SectionID() };
        if (auto found = m_outlines.find(key); found != m_outlines.end())
            return found->second;
        const EventStyle style = m_document.effectiveEventStyle(
            stored ? *stored : m_document.theme().defaultEventStyle(type), type, event.sectionID());
        Outline outline { IntervalPainter::fromStyle(style), style.pointShapeKey, std::nullopt };
        if (type == EventDurationType::point) {
            const std::optional<PointIcon> icon = m_document.lookupPointIcon(style.pointShapeKey);
            if (icon && icon->shape)
                outline.iconInsets = icon->shape->fractionalInsets();
        }
        return m_outlines.emplace(key, std::move(outline)).first->second;
    }

private:
    using SectionID = DocumentElementID<Section>;
    struct Key {
        const EventStyle* stored;
        bool point;
        SectionID section;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return qHashMulti(0, quintptr(key.stored), key.point, qHash(key.section));
        }
    };

    const TimelineDocument& m_document;
    std::unordered_map<Key, Outline, KeyHash> m_outlines;
};

namespace {

bool meets(const Rect& bounds, const Rect& rect)
{
    return bounds.minX() <= rect.maxX() && bounds.maxX() >= rect.minX() && bounds.intersects(rect);
}

} // namespace

SelectionView::SelectionView(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
{
    setOpaque(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SelectionView::~SelectionView() = default;

QColor SelectionView::selectionColor()
{
    return selectionColors().selection;
}

QColor SelectionView::haloColor()
{
    return selectionColors().halo;
}

void SelectionView::addOutline(const QPainterPath& path)
{
    m_shapes.push_back({ 4, haloColor(), std::nullopt, std::nullopt, path });
    m_shapes.push_back({ 2, selectionColor(), std::nullopt, std::nullopt, path });
}

void SelectionView::addHandle(const QPainterPath& path)
{
    m_shapes.push_back({ 1, selectionColor(), haloColor(), std::nullopt, path });
}

void SelectionView::addDashedOutline(const QPainterPath& path)
{
    m_shapes.push_back({ 1, selectionColor(), std::nullopt, std::vector<double> { 4, 2 }, path });
}

void SelectionView::shapesDidChange()
{
    m_layerIsStale = true;
    setNeedsDisplay();
}

void SelectionView::updateHeaders(const std::vector<const SectionHeaderViewProtocol*>& headers)
{
    m_shapes.clear();
    if (m_ec) {
        const Selection selection = m_ec->sel();
        const TimelineDocument& document = m_ec->doc();
        const PixelGrid grid(*this);
        for (const SectionHeaderViewProtocol* header : headers) {
            const CocoaView* view = header->headerView();
            if (!view || !view->superview() || view->isHidden())
                continue;
            const DocumentElementID<Section> id = header->sectionID();
            // A header whose section is not in the document yet is being inserted.
            if (!selection.containsSection(id) && document.sections().contains(id))
                continue;
            // Frames narrower or lower than 4 points become null and show nothing.
            const Rect r = convertFrom(view->frame(), view->superview()).insetBy(2, 2).insetBy(-2, -2);
            addOutline(rounded(grid.alignedOutward(r)));
        }
    }
    shapesDidChange();
}

void SelectionView::updateForBody(const Rect& rect, const CocoaView* sourceView,
    const QSet<EventID>& eventsWithSuppressedTitles, const EditingContext& editingContext)
{
    m_shapes.clear();
    const std::shared_ptr<Layout> layout = editingContext.wholeLayout();
    if (!layout) {
        shapesDidChange();
        return;
    }
    const Selection selection = editingContext.sel();
    const TimelineDocument& document = editingContext.doc();
    const bool editing = editingContext.isEditing();
    const ViewMapping mapping = ViewMapping::between(sourceView, *this);
    const PixelGrid grid(*this);
    // Event outlines read the overlay's own context.
    OutlineStyles styles(m_ec ? m_ec->doc() : document);

    // The selected events and those being placed, in placing order: looking
    // up each selected identifier costs far less than checking every
    // laid-out event, most of which are not selected.
    const PositionedEventMap& placed = layout->positionedEvents;
    std::vector<qsizetype>& order = m_eventOrder;
    order = eventsNotInDocument(*layout, document);
    for (const Selection::SelectedItem& item : selection.selectedItems)
        if (const EventID* id = std::get_if<EventID>(&item.id))
            if (const std::optional<qsizetype> index = placed.placedIndex(*id))
                order.push_back(*index);
    std::ranges::sort(order);
    order.erase(std::unique(order.begin(), order.end()), order.end());
    const QList<PositionedEvent>& events = placed.values();
    for (const qsizetype index : order) {
        const PositionedEvent& event = events[index];
        if (!meets(event.intersectionBounds(), rect))
            continue;
        const EventID& id = event.positionableEvent.id;
        const std::optional<SpanEventVerticalLayout> vertical = event.spanVerticalLayout;
        if (!vertical || *vertical == SpanEventVerticalLayout::fullHeight)
            addOutline(eventOutlinePath(event, mapping, grid, styles));
        if (editing && vertical) {
            Rect b = mapping.map(event.timeBounds);
            if (*vertical == SpanEventVerticalLayout::thinAtTop) {
                b.size.height = 6;
            } else if (*vertical == SpanEventVerticalLayout::thinAtBottom) {
                b.origin.y += b.size.height - 6;
                b.size.height = 6;
            }
            addHandle(handleSquares({ { b.minX(), b.midY() }, { b.maxX(), b.midY() } }));
        }
        if (eventsWithSuppressedTitles.contains(id) || !event.textFrame
            || event.timeBounds.contains(event.textFrame->frame))
            continue;
        addDashedOutline(rounded(grid.alignedOutward(outsetBy2(mapping.map(event.textFrame->frame)))));
    }

    for (const PositionedImage& image : imagesInRect(layout->positionedImages, rect)) {
        const EventID& anchorEvent = image.embed.anchor.event;
        const Point p = mapping.map(image.anchorPoint);
        const auto anchorDot = [&] { return grid.alignedOutward(Rect(p.x - 3, p.y - 3, 6, 6)); };
        if (selection.containsEmbeddedObject(image.id())) {
            const Rect r = mapping.map(image.rect);
            if (const std::optional<PositionedEvent> anchor = layout->positionedEvent(anchorEvent)) {
                addDashedOutline(eventOutlinePath(*anchor, mapping, grid, styles));
                const Rect a = anchorDot();
                if (std::optional<QPainterPath> line = anchorLinePath(r, a, grid))
                    addDashedOutline(*line);
                addHandle(inscribedEllipse(a));
            }
            const Rect g = grid.alignedOutward(outsetBy2(r));
            addOutline(rounded(g));
            if (editing)
                addHandle(handleSquares({ { g.minX(), g.minY() }, { g.minX(), g.maxY() },
                    { g.maxX(), g.minY() }, { g.maxX(), g.maxY() } }));
        } else if (selection.containsEvent(anchorEvent)) {
            const Rect r = grid.alignedOutward(mapping.map(image.rect));
            addDashedOutline(rounded(grid.alignedOutward(outsetBy2(r))));
            const Rect a = anchorDot();
            if (std::optional<QPainterPath> line = anchorLinePath(r, a, grid))
                addDashedOutline(*line);
            addHandle(inscribedEllipse(a));
        }
    }
    shapesDidChange();
}

namespace {

// The events `before` held that `after` no longer holds. Chunks of the order
// the two share hold the same events and are passed over unread, so an edit
// of a few events reads the chunk or two it wrote.
std::vector<DocumentElementID<Event>> eventsThatLeft(
    const DocumentElementCollection<Event>& before, const DocumentElementCollection<Event>& after)
{
    std::vector<const void*> kept;
    kept.reserve(std::size_t(after.inOrder().chunks().size()));
    for (const auto& chunk : after.inOrder().chunks())
        kept.push_back(chunk.constData());
    std::ranges::sort(kept);
    std::vector<DocumentElementID<Event>> left;
    for (const auto& chunk : before.inOrder().chunks()) {
        if (std::ranges::binary_search(kept, static_cast<const void*>(chunk.constData())))
            continue;
        for (const auto& handle : chunk) {
            if (!after.contains(handle.get()->id))
                left.push_back(handle.get()->id);
        }
    }
    return left;
}

} // namespace

const std::vector<qsizetype>& SelectionView::eventsNotInDocument(
    const Layout& layout, const TimelineDocument& document)
{
    const PositionedEventMap& placed = layout.positionedEvents;
    std::optional<EventsNotInDocument>& known = m_eventsNotInDocument;
    // New placements that the pass finishing the deferred rows checked
    // already (its take-over replaces every placement): what it found
    // stands in for checking them all here.
    const std::optional<Layout::PlacedEventsNotInDocument>& checked = layout.placedEventsNotInDocument();
    if (checked && &layout.document() == &document && checked->placements == placed.stamp()
        && checked->placedCount == placed.size()
        && !(known && known->placements == placed.stamp() && known->document == &document))
        known.emplace(EventsNotInDocument { checked->placements, checked->placedCount, &document,
            checked->documentGeneration, checked->events, checked->indices });
    const bool samePlacements = known && known->placements == placed.stamp()
        && known->placedCount == placed.size() && known->document == &document;
    if (samePlacements && known->documentGeneration == document.editGeneration())
        return known->indices;
    const DocumentElementCollection<Event>& documentEvents = document.events();
    const QList<PositionedEvent>& events = placed.values();
    std::vector<qsizetype> indices;
    if (samePlacements) {
        // The same events are placed where they were: those missing before
        // are looked up again, and of the others only those that left the
        // document since can be missing now.
        for (const qsizetype i : known->indices) {
            if (!documentEvents.contains(events[i].positionableEvent.id))
                indices.push_back(i);
        }
        for (const EventID& id : eventsThatLeft(known->events, documentEvents)) {
            if (const std::optional<qsizetype> index = placed.placedIndex(id))
                indices.push_back(*index);
        }
        std::ranges::sort(indices);
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    } else {
        // Looked up in bulk, which overlaps the look-ups' cache misses.
        documentEvents.byKey().findEach(
            placed.size(), [&](qsizetype i) -> const EventID& { return events[i].positionableEvent.id; },
            [&](qsizetype i, const Event* stored) {
                if (!stored)
                    indices.push_back(i);
            });
        std::ranges::sort(indices);
    }
    return known
        .emplace(EventsNotInDocument { placed.stamp(), placed.size(), &document, document.editGeneration(),
            documentEvents, std::move(indices) })
        .indices;
}

QPainterPath SelectionView::eventOutlinePath(const PositionedEvent& event, const CocoaView* sourceView) const
{
    if (!m_ec)
        return {};
    OutlineStyles styles(m_ec->doc());
    return eventOutlinePath(event, ViewMapping::between(sourceView, *this), PixelGrid(*this), styles);
}

QPainterPath SelectionView::eventOutlinePath(const PositionedEvent& event, const ViewMapping& mapping,
    const PixelGrid& grid, OutlineStyles& styles) const
{
    const Rect r = mapping.map(event.timeBounds);
    const OutlineStyles::Outline& outline = styles.outline(event);
    if (event.positionableEvent.isPoint()) {
        ImageInsets insets;
        if (outline.iconInsets)
            // The icon's content box: a centred square shrunk by the icon's own margins.
            insets = outline.iconInsets->inPoints(r);
        else
            logError(QStringLiteral("no such icon ") + outline.icon.debugDescription());
        return rounded(grid.alignedOutward(outsetBy2(r.insetBy(insets.horizontal, insets.vertical))));
    }
    return outline.span.shapePath(r, true);
}

std::optional<QPainterPath> SelectionView::anchorLinePath(
    const Rect& imageRect, const Rect& anchorDotRect) const
{
    return anchorLinePath(imageRect, anchorDotRect, PixelGrid(*this));
}

std::optional<QPainterPath> SelectionView::anchorLinePath(
    const Rect& imageRect, const Rect& anchorDotRect, const PixelGrid& grid) const
{
    const Point s { anchorDotRect.midX(), anchorDotRect.midY() };
    const Rect g = grid.alignedOutward(outsetBy2(imageRect));
    if (g.isNull() || g.width() <= 0 || g.height() <= 0 || g.contains(s))
        return std::nullopt;
    const Point c { g.midX(), g.midY() };
    const double dx = s.x - c.x;
    const double dy = s.y - c.y;
    const double k = g.height() / g.width();
    Point end;
    if (std::abs(dy) < k * std::abs(dx)) {
        // Through the left or right side.
        if (s.x < g.minX())
            end = { g.minX(), c.y - 0.5 * g.width() * dy / dx };
        else if (g.maxX() < s.x)
            end = { g.maxX(), c.y + 0.5 * g.width() * dy / dx };
        else
            return std::nullopt;
    } else {
        if (s.y < g.minY())
            end = { c.x - 0.5 * g.height() * dx / dy, g.minY() };
        else if (g.maxY() < s.y)
            end = { c.x + 0.5 * g.height() * dx / dy, g.maxY() };
        else
            return std::nullopt;
    }
    QPainterPath path;
    path.moveTo(s.x, s.y);
    path.lineTo(end.x, end.y);
    return path;
}

void SelectionView::updateLayer()
{
    m_layer.sublayers.clear();
    m_layer.sublayers.reserve(m_shapes.size());
    for (const DrawnPath& shape : m_shapes)
        if (std::unique_ptr<PathShapeLayer> layer = shape.makeShapeLayer())
            m_layer.addSublayer(std::move(layer));
    m_layerIsStale = false;
}

void SelectionView::draw(QPainter& painter, const Rect& dirtyRect)
{
    if (m_layerIsStale)
        updateLayer();
    painter.setRenderHint(QPainter::Antialiasing);
    // Halos reach 2 points beyond their paths.
    const Rect area = dirtyRect.insetBy(-3, -3);
    for (const std::unique_ptr<ViewLayer>& sublayer : m_layer.sublayers) {
        const auto& shape = static_cast<const PathShapeLayer&>(*sublayer);
        if (Rect::from(shape.path.controlPointRect())
                .insetBy(-shape.lineWidth, -shape.lineWidth)
                .intersects(area))
            shape.render(painter);
    }
}

} // namespace vellumark
