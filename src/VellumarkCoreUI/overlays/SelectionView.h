#pragma once

#include <VellumarkCoreUI/overlays/SectionHeaderViewProtocol.h>

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <QvAppKitExtensions/views/CocoaView.h>
#include <QvAppKitExtensions/views/DrawnPath.h>
#include <QvAppKitExtensions/views/ViewLayer.h>

#include <QColor>
#include <QPainterPath>
#include <QSet>

#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace vellumark {

class EditingContext;
class Layout;
class PixelGrid;
class PositionedEventMap;
class TimelineDocument;
struct PositionedEvent;
struct ViewMapping;

// The selection feedback of one canvas area, drawn over its content so that
// the content never redraws when only the selection changes: outlines of
// selected section headers, or of selected events, their titles and
// attached images, with drag handles while the document is editable. Each
// rebuild replaces the list of shapes; the next paint turns them into shape
// layers. Transparent, it never takes clicks. Main thread only.
class SelectionView final : public CocoaView {
    Q_OBJECT

public:
    using EventID = DocumentElementID<Event>;

    explicit SelectionView(std::shared_ptr<EditingContext> editingContext);
    ~SelectionView() override;

    // The two colours of every outline, fixed for the process on first use:
    // the palette's highlight, and white or black, whichever contrasts more
    // with it (white on a tie).
    static QColor selectionColor();
    static QColor haloColor();

    // The shapes of the last rebuild, back to front.
    const std::vector<DrawnPath>& shapes() const { return m_shapes; }

    using QWidget::update;

    // Outlines the shown header views whose sections are selected, or not yet
    // in the document. Takes any sequence of pointers to header views: those
    // adopting SectionHeaderViewProtocol (other views are passed over).
    template <std::ranges::input_range Headers>
    requires(!std::is_convertible_v<Headers, QRect>) void update(const Headers& headerViews)
    {
        std::vector<const SectionHeaderViewProtocol*> headers;
        for (const auto& view : headerViews)
            if (const SectionHeaderViewProtocol* header = asHeader(view))
                headers.push_back(header);
        updateHeaders(headers);
    }

    // Outlines the selected events and images of the layout that meet the
    // rectangle, given like all layout geometry in the source view's
    // coordinates; titles of the listed events are left out. The selection,
    // document, layout and editable flag come from the given context.
    void updateForBody(const Rect& rect, const CocoaView* sourceView,
        const QSet<EventID>& eventsWithSuppressedTitles, const EditingContext& editingContext);

    // The outline of an event's graphic in this view: a point event's icon
    // content, outset and pixel-aligned; a span's bar outline as it is.
    QPainterPath eventOutlinePath(const PositionedEvent& event, const CocoaView* sourceView) const;

    // The part of the line from the anchor dot's centre towards the image's
    // centre that lies outside the image outset by 2; none when the dot lies
    // inside it. In this view's coordinates.
    std::optional<QPainterPath> anchorLinePath(const Rect& imageRect, const Rect& anchorDotRect) const;

    // The shape layers of the shapes, made at the next paint (or now).
    const ViewLayer& layer() const { return m_layer; }
    void updateLayer();

protected:
    void draw(QPainter& painter, const Rect& dirtyRect) override;

private:
    template <class View> static const SectionHeaderViewProtocol* asHeader(const View& view)
    {
        if constexpr (std::is_convertible_v<View, const SectionHeaderViewProtocol*>)
            return view;
        else if constexpr (std::is_convertible_v<View, const QObject*>)
            return dynamic_cast<const SectionHeaderViewProtocol*>(static_cast<const QObject*>(view));
        else
            return &view;
    }

    class OutlineStyles;

    void updateHeaders(const std::vector<const SectionHeaderViewProtocol*>& headers);
    QPainterPath eventOutlinePath(const PositionedEvent& event, const ViewMapping& mapping,
        const PixelGrid& grid, OutlineStyles& styles) const;
    std::optional<QPainterPath> anchorLinePath(
        const Rect& imageRect, const Rect& anchorDotRect, const PixelGrid& grid) const;

    const std::vector<qsizetype>& eventsNotInDocument(const Layout& layout, const TimelineDocument& document);
    void addOutline(const QPainterPath& path);
    void addHandle(const QPainterPath& path);
    void addDashedOutline(const QPainterPath& path);
    void shapesDidChange();

    std::shared_ptr<EditingContext> m_ec;
    std::vector<DrawnPath> m_shapes;
    // The placing indices of laid-out events missing from the document (being
    // placed), for the placements and document state they were found in: a
    // rebuild then looks up only the selected events. After an edit of the
    // document alone, only the events that left it are looked for among the
    // placed ones; the document's events as they were are held to tell.
    struct EventsNotInDocument {
        std::uint64_t placements = 0;
        qsizetype placedCount = 0;
        const TimelineDocument* document = nullptr;
        std::uint64_t documentGeneration = 0;
        DocumentElementCollection<Event> events;
        std::vector<qsizetype> indices;
    };
    std::optional<EventsNotInDocument> m_eventsNotInDocument;
    std::vector<qsizetype> m_eventOrder;
    ViewLayer m_layer;
    bool m_layerIsStale = false;
};

} // namespace vellumark
