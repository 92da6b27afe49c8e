#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/labels/KnownLabelInputs.h>
#include <VellumarkCore/layout/labels/LabelBands.h>
#include <VellumarkCore/layout/labels/TextExclusion.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/layout/text/Framesetter.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// The labels of one track row: the framesetter of each event, in the row's
// order (null for an event without a label), and the bands the row's
// graphics and labels take.
struct TrackLabels {
    QList<std::shared_ptr<Framesetter>> framesetters;
    QList<TextExclusion> exclusions;
};

// Places the labels of a row's events, given in the row's order (left edge,
// right edge, identifier), so that they keep out of each other and out of
// the other events' graphics. With `known`, what each event of the row
// gives its label, in the row's order.
TrackLabels placeTrackLabels(EventLayoutContext& context, const QList<PositionedEvent>& row,
    const std::vector<KnownLabelInputs>* known = nullptr);

// Places the labels of one row after another, as placeTrackLabels does,
// into lists that keep their storage from row to row; the bands name their
// owners by their places in the row rather than by copies of identifiers.
class RowLabelPlacer {
public:
    // A band of the row; owner: the index of its event in the row.
    struct Band {
        double minX = 0;
        double maxX = 0;
        int owner = 0;

        bool operator==(const Band&) const = default;
    };

    // The row's labels, answered by framesetters() and bands() until the
    // next call of place() or clear().
    void place(EventLayoutContext& context, const QList<PositionedEvent>& row,
        const std::vector<KnownLabelInputs>* known = nullptr);
    // The framesetter of each event, in the row's order (null: no label);
    // the caller may take them.
    std::vector<std::shared_ptr<Framesetter>>& framesetters() { return m_framesetters; }
    // The bands of TrackLabels::exclusions, in the same order.
    const std::vector<Band>& bands() const { return m_bands; }
    // As continuePendingLabels with the bands of the row last placed.
    void continuePending(QList<std::shared_ptr<Framesetter>>& pending, double rowBottom) const;
    // Lets go of the row's framesetters and label sources.
    void clear();

    // What a label is set from, the same however often its event's label
    // is placed within a row: the source texts and the event's memo of set
    // lines. Each keeps its storage for the next row's event.
    struct LabelSource {
        bool gathered = false;
        std::vector<RichText> lines;
        std::shared_ptr<TextLineMemo> memo;
    };
    // The room a label was offered: its anchor, how it aligns there, and
    // the edges left and right of it.
    struct LabelRoom {
        double xguide = 0;
        Framesetter::XAlignment xalign = Framesetter::XAlignment::min;
        double left = 0;
        double right = 0;

        bool operator==(const LabelRoom&) const = default;
    };

private:
    std::vector<std::shared_ptr<Framesetter>> m_framesetters;
    std::vector<Band> m_bands;
    std::vector<Band> m_spans;
    // The points' graphics and the labels placed so far, as m_bands holds
    // them; the spans' graphics apart.
    LabelBands m_placed;
    LabelBands m_spanBands;
    // Never shrunk; the first m_rowSize serve the row.
    std::vector<LabelSource> m_sources;
    std::vector<std::optional<LabelRoom>> m_rooms;
    std::size_t m_rowSize = 0;
};

// A label for the event set within minX ... maxX (either may be infinite),
// clear of the other events' bands; none for a hidden title.
std::shared_ptr<Framesetter> makeLabelFramesetter(EventLayoutContext& context, double minX, double maxX,
    const PositionedEvent& event, const QList<TextExclusion>& exclusions);

// Gives each open label of earlier rows the free room of this row around
// its anchor, and finishes those that this row leaves no room for or that
// it cannot reach.
void continuePendingLabels(
    QList<std::shared_ptr<Framesetter>>& pending, const QList<TextExclusion>& exclusions, double rowBottom);

// Moves the frames of the finished labels into their events, widening the
// content by them, and drops the finished framesetters.
void applyFinishedLabelFrames(
    PositionedEventMap& positionedEvents, QList<std::shared_ptr<Framesetter>>& pending, Rect& contentUnion);
// The same for one finished label and its event at hand.
void applyFinishedLabelFrame(PositionedEvent& event, const Framesetter& framesetter, Rect& contentUnion);
// The same, moving the frame out of a framesetter that is not read again.
void takeFinishedLabelFrame(PositionedEvent& event, Framesetter& framesetter, Rect& contentUnion);

} // namespace vellumark
