#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/layout/text/TextFrame.h"
#include "VellumarkCore/layout/text/TextLine.h"
#include "VellumarkCore/layout/text/TextLineMemo.h"

#include <ReZerere/richtext/RichText.h>

#include <Platform/geometry/Rect.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <memory_resource>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// Sets a short rich text as a stack of single lines, one per line of the
// source texts (never wrapped), into rectangles the layout offers one after
// another. Every line is anchored at xguide and shortened to the room at its
// height, by truncation with "…" or by clipping. The first rectangle is a band
// in which the first line (or the whole block that fits) is centred
// vertically; further lines hang below it and wait for further rectangles.
// Once nothing more can be set, the result is a TextFrame.
//
// Coordinates are the layout's: y grows downwards. A framesetter belongs to
// one layout pass, on the main thread.
class Framesetter {
public:
    struct Options {
        int rawValue = 0;

        // A line wider than its room ends in "…"; without it the line is clipped.
        static const Options truncateWithMarker;
        // The block of fitting lines is centred in the first band, not only the first line.
        static const Options centerVertically;
        // Inline tags are drawn fainter.
        static const Options styleTags;

        constexpr bool contains(Options other) const { return (rawValue & other.rawValue) == other.rawValue; }
        constexpr Options operator|(Options other) const { return { rawValue | other.rawValue }; }

        bool operator==(const Options&) const = default;
    };

    // How lines are anchored at xguide: starting there, centred on it, or ending there.
    enum class XAlignment { min, center, max };

    // A rectangle the layout offers; infinite sides are open.
    struct Rect {
        double minY = 0;
        double maxY = 0;
        double minX = 0;
        double maxX = 0;

        bool operator==(const Rect&) const = default;
    };

    // The least room in which a line is still set.
    static constexpr double minimumLineWidth = 5.0;
    // The opacity of tags with the styleTags option.
    static constexpr double tagAlpha = 0.7;

    // Prepares every line of the source texts and places those that fit rect;
    // the framesetter may be complete on return. With a memo, lines set
    // before for the same text and room are taken from it, and new ones added.
    Framesetter(const std::vector<RichText>& sourceLines, XAlignment xalign,
        std::optional<DocumentElementID<Event>> eventID, Options options, double xguide, const Rect& rect,
        std::shared_ptr<TextLineMemo> memo = nullptr);
    // The per-line lists live in the framesetter's own storage.
    Framesetter(const Framesetter&) = delete;
    Framesetter& operator=(const Framesetter&) = delete;

    // Offers a further rectangle; ignored unless it touches or overlaps the
    // previous one vertically, is wider than the minimum and holds xguide.
    void setLines(const Rect& in);
    // Finishes when the layout's running y has gone past the last rectangle.
    void finishIfPassed(double y);
    void finish();

    // Places lines from ..< to anchored at xguide within minX ... maxX,
    // shortening each to its room; false when xguide is outside the range, a
    // line index is invalid, or a shortened line would get less room than the
    // minimum.
    bool placeLines(qsizetype from, qsizetype to, double minX, double maxX);
    // Builds the result from the lines placed so far and completes.
    void makeTextFrame();

    // The box around the placed lines; null when none is placed.
    vellumark::Rect usedBounds() const;
    // The least left and greatest right edge of the placed lines whose boxes
    // meet the open band minY ... maxY; nothing when none does.
    std::optional<std::pair<double, double>> horizontalExtent(double minY, double maxY) const;

    const std::optional<TextFrame>& textFrame() const { return m_textFrame; }
    std::optional<TextFrame> takeTextFrame() { return std::exchange(m_textFrame, std::nullopt); }
    bool complete() const { return m_complete; }
    bool contentWasTruncated() const { return m_contentWasTruncated; }
    const std::optional<DocumentElementID<Event>>& eventID() const { return m_eventID; }
    Options options() const { return m_options; }
    double xguide() const { return m_xguide; }
    XAlignment xalign() const { return m_xalign; }
    const std::pmr::vector<RichText>& sourceLines() const { return m_sourceLines; }
    const std::pmr::vector<TextLine>& lines() const { return m_lines; }
    const std::pmr::vector<double>& lineTopOffsets() const { return m_lineTopOffsets; }
    const std::pmr::vector<double>& lineXOrigins() const { return m_lineXOrigins; }
    double frameTop() const { return m_frameTop; }
    qsizetype firstSupplementalLine() const { return m_firstSupplementalLine; }
    qsizetype linesCompleted() const { return m_linesCompleted; }
    const Rect& initialRect() const { return m_initialRect; }
    const Rect& previousRect() const { return m_previousRect; }
    // For the layout's overflow rows, which place lines one by one.
    void setPreviousRect(const Rect& rect) { m_previousRect = rect; }
    void setLinesCompleted(qsizetype count) { m_linesCompleted = count; }

    // Orders pending framesetters by the left edge of their used bounds,
    // keeping the order of equal ones; those without placed lines go last.
    template <class Pointer> static void sortPending(std::vector<Pointer>& pending)
    {
        std::stable_sort(pending.begin(), pending.end(),
            [](const Pointer& a, const Pointer& b) { return sortKey(*a) < sortKey(*b); });
    }

private:
    static double sortKey(const Framesetter& framesetter);

    bool shortenLine(qsizetype index, double room);
    // Tag colours and link underlines, then the set line and its measures.
    TextLine prepareLine(const AttributedString& text) const;

    // A label has a few lines: its per-line lists are carved from this
    // storage, which is allocated with the framesetter, rather than each
    // from the heap. Longer texts spill over to the heap.
    alignas(std::max_align_t) std::array<std::byte, 448> m_lineStorage;
    std::pmr::monotonic_buffer_resource m_lineArena { m_lineStorage.data(), m_lineStorage.size() };

    std::optional<TextFrame> m_textFrame;
    bool m_complete = false;
    std::optional<DocumentElementID<Event>> m_eventID;
    Options m_options;
    double m_xguide = 0;
    std::pmr::vector<RichText> m_sourceLines { &m_lineArena };
    std::pmr::vector<TextLine> m_lines { &m_lineArena };
    std::pmr::vector<double> m_lineTopOffsets { &m_lineArena };
    std::pmr::vector<double> m_lineXOrigins { &m_lineArena };
    double m_frameTop = 0;
    qsizetype m_firstSupplementalLine = 0;
    qsizetype m_linesCompleted = 0;
    XAlignment m_xalign = XAlignment::min;
    Rect m_initialRect;
    Rect m_previousRect;
    bool m_contentWasTruncated = false;
    std::shared_ptr<TextLineMemo> m_memo;
};

inline constexpr Framesetter::Options Framesetter::Options::truncateWithMarker { 1 };
inline constexpr Framesetter::Options Framesetter::Options::centerVertically { 2 };
inline constexpr Framesetter::Options Framesetter::Options::styleTags { 4 };

} // namespace vellumark
