/*
 * Sets text as lines along a vertical guide, through rectangles that follow one another downwards,
 * and leaves one text frame. The constructor splits the sources into lines, stacks them and places
 * those that fit the first rectangle; setLines() places the rest as further rectangles come.
 * finishIfPassed() or finish() ends a text still open, and makeTextFrame() builds the frame from
 * the completed lines. The per-line lists run in step by index, with the first `m_linesCompleted`
 * lines placed; once `m_complete` is set, no more are added.
 */
#include "VellumarkCore/layout/text/Framesetter.h"

#include "VellumarkCore/layout/text/LayoutTagStyling.h"
#include "VellumarkCore/layout/text/TruncationMarkerFactory.h"

#include <ReZerere/richtext/AttributedStringQueries.h>

#include <QVarLengthArray>

#include <cmath>
#include <span>

namespace vellumark {

namespace {

bool bothFinite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

bool tooNarrow(const Framesetter::Rect& rect)
{
    return bothFinite(rect.minX, rect.maxX) && rect.maxX - rect.minX <= Framesetter::minimumLineWidth;
}

// The top that centres a block of the given height in the band. A band
// open at one end has no centre: the block then starts at its closed edge.
double centredTop(const Framesetter::Rect& rect, double height)
{
    // For a band from 0 to 30 and a height of 14 this gives 15 - 7 = 8. An infinite edge makes the
    // result non-finite, which sends the choice on to the closed edge.
    const double top = (rect.minY + rect.maxY) / 2 - height / 2;
    if (std::isfinite(top))
        return top;
    if (std::isfinite(rect.minY))
        return rect.minY;
    if (std::isfinite(rect.maxY))
        return rect.maxY - height;
    return top;
}

// The lines of a source text, split at paragraph separators: a list shared
// with the memo, or the one paragraph held inline.
struct SourceParagraphs {
    TextLineMemo::ParagraphList shared;
    std::optional<RichText> single;

    // The span points into this object or its shared list, so the object has to stay in place,
    // unchanged, while the lines are read.
    std::span<const RichText> lines() const
    {
        if (shared)
            return { shared->data(), shared->size() };
        if (single)
            return { &*single, 1 };
        return {};
    }
};

void paragraphsOf(const RichText& source, TextLineMemo* memo, SourceParagraphs& out)
{
    if (memo) {
        if (TextLineMemo::ParagraphList known = memo->paragraphs(source)) {
            out.shared = std::move(known);
            return;
        }
    }
    // The first paragraph is kept inline: most sources have just one, and a
    // label set on every drag step should not allocate a list for it.
    std::shared_ptr<std::vector<RichText>> several;
    source.enumerateParagraphs([&](const RichText& paragraph, bool&) {
        if (!out.single) {
            out.single = paragraph;
            return;
        }
        if (!several) {
            several = std::make_shared<std::vector<RichText>>();
            // Moving the value out leaves `single` engaged, so later paragraphs still skip the
            // branch for the first one and go to the list; it is reset only after the enumeration.
            several->push_back(*std::move(out.single));
        }
        several->push_back(paragraph);
    });
    if (several) {
        out.single.reset();
        if (memo)
            memo->insertParagraphs(source, several);
        out.shared = std::move(several);
        return;
    }
    if (!out.single)
        return;
    // A single paragraph that shares the source's text is split again at
    // next to no cost: it is not worth the memo's room.
    const bool isTheSource = out.single->string().constData() == source.string().constData()
        && out.single->attributedStringUsingCGFillColor().runs().constData()
            == source.attributedStringUsingCGFillColor().runs().constData();
    if (memo && !isTheSource)
        memo->insertParagraphs(source, std::make_shared<const std::vector<RichText>>(1, *out.single));
}

} // namespace

TextLine Framesetter::prepareLine(const AttributedString& source) const
{
    const bool styleTags = m_options.contains(Options::styleTags);
    // The memo is keyed by the source as it came, with the tag option beside it, since the styling
    // and underlining below change the text that is typeset.
    if (m_memo) {
        if (std::optional<TextLine> known = m_memo->prepared(source, styleTags))
            return *std::move(known);
    }
    AttributedString text = source;
    if (styleTags)
        styleLayoutTags(text, Framesetter::tagAlpha);
    if (containsAnyLinks(text)) {
        text.enumerateAttribute(
            AttributeKey::link, text.wholeRange(), [&](const AttributeValue* value, TextRange range, bool&) {
                if (value)
                    text.addAttribute(AttributeKey::underlineStyle, qint64(1), range);
            });
    }
    const TypesetLine line(text);
    if (m_memo)
        m_memo->insertPrepared(source, styleTags, line);
    return TextLine::measuring(line);
}

// Ends complete when every line went into `rect`, or, without a frame, when `rect` is too narrow,
// no line is visible or the guide leaves too little room. Otherwise the text stays open for
// setLines(), the lines that fit being placed already.
Framesetter::Framesetter(const std::vector<RichText>& sourceLines, XAlignment xalign,
    std::optional<DocumentElementID<Event>> eventID, Options options, double xguide, const Rect& rect,
    std::shared_ptr<TextLineMemo> memo)
    : m_eventID(std::move(eventID))
    , m_options(options)
    , m_xguide(xguide)
    , m_frameTop(rect.minY)
    , m_xalign(xalign)
    , m_initialRect(rect)
    , m_previousRect(rect)
    , m_memo(std::move(memo))
{
    if (tooNarrow(rect)) {
        m_complete = true;
        m_contentWasTruncated = true;
        return;
    }

    enum class FitState { none, fitting, overflowed };
    double cursor = 0;
    double bottom = 0;
    double advance = 0;
    FitState fitState = FitState::none;
    qsizetype fitCount = 0;
    const double band = rect.maxY - rect.minY;

    // The lines are counted first, so that each per-line list is allocated once.
    QVarLengthArray<SourceParagraphs, 4> paragraphLists(qsizetype(sourceLines.size()));
    std::size_t lineCount = 0;
    for (std::size_t s = 0; s < sourceLines.size(); ++s) {
        paragraphsOf(sourceLines[s], m_memo.get(), paragraphLists[qsizetype(s)]);
        lineCount += paragraphLists[qsizetype(s)].lines().size();
    }
    m_sourceLines.reserve(lineCount);
    m_lines.reserve(lineCount);
    m_lineTopOffsets.reserve(lineCount);

    for (std::size_t s = 0; s < sourceLines.size(); ++s) {
        for (const RichText& line : paragraphLists[qsizetype(s)].lines()) {
            TextLine prepared = prepareLine(line.attributedStringUsingCGFillColor());
            const vellumark::Rect& box = prepared.bounds;
            // Empty lines before the first visible one vanish.
            if (box.size.width == 0 && fitState == FitState::none)
                continue;
            const double top = cursor;
            if (box.size.width == 0) {
                // An empty line takes the room of the line before it.
                bottom = cursor;
                cursor += advance;
            } else {
                bottom = cursor + box.size.height;
                cursor = bottom + prepared.leading();
            }
            // Read from `box` before `prepared`, which it refers into, is moved away below.
            advance = prepared.leading() + box.size.height;
            const double ascent = -box.origin.y;
            m_sourceLines.push_back(line);
            m_lines.push_back(std::move(prepared));
            m_lineTopOffsets.push_back(top);
            // Ends as the number of lines the first source gave, which is the index of the second
            // source's first line; makeTextFrame() tells by it whether text of the first source
            // was left out.
            if (s == 0)
                m_firstSupplementalLine = qsizetype(m_lines.size());

            switch (fitState) {
            case FitState::none:
                // The first line always counts, even when taller than the band.
                m_frameTop = centredTop(rect, bottom);
                fitState = bottom < band ? FitState::fitting : FitState::overflowed;
                fitCount = 1;
                break;
            case FitState::fitting:
                if (m_options.contains(Options::centerVertically)) {
                    if (bottom - ascent <= band) {
                        m_frameTop = centredTop(rect, bottom);
                        ++fitCount;
                    } else {
                        fitState = FitState::overflowed;
                    }
                } else if (m_frameTop + bottom - ascent <= rect.maxY) {
                    ++fitCount;
                } else {
                    fitState = FitState::overflowed;
                }
                break;
            case FitState::overflowed:
                break;
            }
        }
    }
    m_lineXOrigins.assign(m_lines.size(), 0.0);

    if (m_lines.empty()) {
        m_complete = true;
        return;
    }
    // Lines past `fitCount` are kept for setLines(). Should one of the fitting lines find too
    // little room beside the guide, the whole text is given up and no frame is made.
    if (!placeLines(0, fitCount, rect.minX, rect.maxX)) {
        m_complete = true;
        m_contentWasTruncated = true;
        return;
    }
    m_linesCompleted = fitCount;
    if (m_linesCompleted == qsizetype(m_lines.size())) {
        makeTextFrame();
        m_complete = true;
    }
}

// Cuts the line to `room` when it is wider, and tells whether it did. Without the marker option
// just the measured width shrinks and the typeset text stays whole; with it the line is replaced
// by a truncated one.
bool Framesetter::shortenLine(qsizetype index, double room)
{
    TextLine& line = m_lines[std::size_t(index)];
    if (!(room < line.bounds.size.width))
        return false;
    if (!m_options.contains(Options::truncateWithMarker)) {
        line.bounds.size.width = room;
        return true;
    }
    const AttributedString markerText
        = TruncationMarkerFactory::shared().marker(m_sourceLines[std::size_t(index)]);
    std::optional<TextLine> known
        = m_memo ? m_memo->truncated(line.ctline.attributedString(), markerText, room) : std::nullopt;
    if (!known) {
        const TypesetLine marker(markerText);
        const TypesetLine truncated = line.ctline.truncatedAtEnd(room, marker).value_or(marker);
        known = TextLine::measuring(truncated);
        if (m_memo)
            m_memo->insertTruncated(line.ctline.attributedString(), markerText, room, truncated);
    }
    line = *std::move(known);
    // The marker itself may be wider than the room, so the width is capped once more.
    if (room < line.bounds.size.width)
        line.bounds.size.width = room;
    return true;
}

// Places lines [from, to) at the guide between two edges, of which an infinite one sets no limit.
// False when the guide lies outside them or a line would be cut to less than `minimumLineWidth`; a
// line that fits is accepted in less room than that.
bool Framesetter::placeLines(qsizetype from, qsizetype to, double minX, double maxX)
{
    if (!(minX <= m_xguide && m_xguide <= maxX))
        return false;
    // A failed placement leaves every line as it was, so that a later
    // rectangle with more room still gets the whole line.
    // Mostly one or two lines: kept inline, not on the heap.
    QVarLengthArray<std::pair<qsizetype, TextLine>, 2> shortened;
    const bool wasTruncated = m_contentWasTruncated;
    auto fail = [&] {
        for (auto& [index, line] : shortened)
            m_lines[std::size_t(index)] = std::move(line);
        m_contentWasTruncated = wasTruncated;
        return false;
    };
    for (qsizetype i = from; i < to; ++i) {
        if (i < 0 || i >= qsizetype(m_lines.size()))
            return fail();
        TextLine& line = m_lines[std::size_t(i)];
        const double width = line.bounds.size.width;
        // False when the line had to be shortened below the minimum room.
        auto shortenTo = [&](double room) {
            // A line that fits is kept, and needs no copy to go back to.
            if (!(room < line.bounds.size.width))
                return true;
            shortened.emplace_back(i, line);
            shortenLine(i, room);
            m_contentWasTruncated = true;
            return room >= minimumLineWidth;
        };
        double x = m_xguide;
        switch (m_xalign) {
        case XAlignment::min:
            if (std::isfinite(maxX) && !shortenTo(maxX - m_xguide))
                return fail();
            x = m_xguide;
            break;
        case XAlignment::center: {
            // A centred line reaches as far on each side as the nearer edge allows. With the guide
            // at 50, edges at 20 and 100 and a width of 80, half falls from 40 to 30 and the room
            // is 60.1.
            double half = width / 2;
            if (std::isfinite(minX) && m_xguide - minX < half)
                half = m_xguide - minX;
            if (std::isfinite(maxX) && maxX - m_xguide < half)
                half = maxX - m_xguide;
            // The extra tenth keeps a line that fits from being cut by rounding.
            if (!shortenTo(2 * half + 0.1))
                return fail();
            x = m_xguide - line.bounds.size.width / 2;
            break;
        }
        case XAlignment::max:
            if (std::isfinite(minX) && !shortenTo(m_xguide - minX))
                return fail();
            x = m_xguide - line.bounds.size.width;
            break;
        }
        // The bounds may start off the line's own origin; taking `origin.x` away makes their left
        // edge land on `x`.
        m_lineXOrigins[std::size_t(i)] = x - line.bounds.origin.x;
    }
    return true;
}

// Rectangles have to come from top to bottom without gaps: one that starts below the end of the
// last, is too narrow or misses the guide is ignored.
void Framesetter::setLines(const Rect& in)
{
    if (m_complete || tooNarrow(in) || in.minY > m_previousRect.maxY
        || !(in.minX <= m_xguide && m_xguide <= in.maxX))
        return;
    const qsizetype count = qsizetype(m_lines.size());
    for (qsizetype i = m_linesCompleted; i < count; ++i) {
        const double top = m_frameTop + m_lineTopOffsets[std::size_t(i)];
        const double bottom = top + m_lines[std::size_t(i)].bounds.size.height;
        // Later lines start lower still, so the first to pass the bottom edge ends the loop and
        // waits for the next rectangle.
        if (bottom > in.maxY)
            break;
        double minX = in.minX;
        double maxX = in.maxX;
        // A line that still reaches into the previous rectangle must fit both.
        if (top < m_previousRect.maxY) {
            // With edges 10 to 110 before and 30 to 200 now, such a line gets 30 to 110.
            minX = std::max(in.minX, m_previousRect.minX);
            maxX = std::min(in.maxX, m_previousRect.maxX);
        }
        if (!placeLines(i, i + 1, minX, maxX))
            return;
        ++m_linesCompleted;
    }
    if (m_linesCompleted < count)
        m_previousRect = in;
    else if (!m_complete) {
        makeTextFrame();
        m_complete = true;
    }
}

// Since setLines() turns away a rectangle that starts below the last one's end, no more lines can
// come once `y` has passed it, and the frame is made from those placed.
void Framesetter::finishIfPassed(double y)
{
    if (!m_complete && m_previousRect.maxY < y) {
        makeTextFrame();
        m_complete = true;
    }
}

void Framesetter::finish()
{
    if (!m_complete) {
        makeTextFrame();
        m_complete = true;
    }
}

// Needs a completed line with finite bounds; otherwise the text ends complete with no frame.
void Framesetter::makeTextFrame()
{
    if (m_linesCompleted == 0 || usedBounds().isNull()) {
        m_complete = true;
        return;
    }
    const qsizetype n = m_linesCompleted;
    if (n < qsizetype(m_lines.size()) && n < m_firstSupplementalLine) {
        // Text of the first source is left out; supplemental lines may go unmarked.
        m_contentWasTruncated = true;
        const std::size_t last = std::size_t(n - 1);
        const TextLine placed = m_lines[last];
        const double placedXOrigin = m_lineXOrigins[last];
        if (m_options.contains(Options::truncateWithMarker)) {
            RichText text = m_sourceLines[last];
            text.append(
                RichText::fromAttributedString(TruncationMarkerFactory::shared().marker(text), false));
            // The marker is added after the whole last line; if that makes it too wide,
            // placeLines() shortens it like any other line.
            m_lines[last] = prepareLine(text.attributedStringUsingCGFillColor());
        }
        // Where the line cannot be set again, it stays as it was placed.
        if (!placeLines(n - 1, n, m_previousRect.minX, m_previousRect.maxX)) {
            m_lines[last] = placed;
            m_lineXOrigins[last] = placedXOrigin;
        }
    }

    TextFrame frame;
    frame.frame = usedBounds();
    // Lines are measured from the frame's corner, whose top is m_frameTop.
    const double frameLeft = frame.frame.origin.x;
    frame.contentWasTruncated = m_contentWasTruncated;
    frame.containsAnyHyperlinks = std::any_of(m_sourceLines.begin(), m_sourceLines.end(),
        [](const RichText& line) { return line.containsAnyHyperlinks(); });
    frame.lines.reserve(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const TextLine& line = m_lines[std::size_t(i)];
        // The vertical part is the line's top plus its ascent: a top offset of 14 and an
        // `origin.y` of -11 give 25.
        const Point offset { m_lineXOrigins[std::size_t(i)] - frameLeft,
            m_lineTopOffsets[std::size_t(i)] - line.bounds.origin.y };
        // Copied, not moved: usedBounds() and horizontalExtent() go on reading `m_lines`.
        frame.lines.push_back({ offset, line });
    }
    m_textFrame = std::move(frame);
    m_complete = true;
}

// Spans the completed lines from the leftmost to the rightmost edge, and from `m_frameTop` to the
// end of the last one. Null when none is completed or an edge is not finite.
vellumark::Rect Framesetter::usedBounds() const
{
    if (m_linesCompleted < 1)
        return vellumark::Rect::null();
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < m_linesCompleted; ++i) {
        const vellumark::Rect& box = m_lines[std::size_t(i)].bounds;
        const double lineLeft = m_lineXOrigins[std::size_t(i)] + box.origin.x;
        left = std::min(left, lineLeft);
        right = std::max(right, lineLeft + box.size.width);
    }
    if (!bothFinite(left, right))
        return vellumark::Rect::null();
    const std::size_t last = std::size_t(m_linesCompleted - 1);
    return { left, m_frameTop, right - left, m_lineTopOffsets[last] + m_lines[last].bounds.size.height };
}

// The left and right reach of the completed lines that overlap the band; lines that only touch its
// edges do not count, and none is returned when no line overlaps.
std::optional<std::pair<double, double>> Framesetter::horizontalExtent(double minY, double maxY) const
{
    std::optional<std::pair<double, double>> extent;
    for (qsizetype i = 0; i < m_linesCompleted; ++i) {
        const vellumark::Rect& box = m_lines[std::size_t(i)].bounds;
        const double top = m_lineTopOffsets[std::size_t(i)];
        if (!(top < maxY - m_frameTop && minY - m_frameTop < top + box.size.height))
            continue;
        const double left = m_lineXOrigins[std::size_t(i)] + box.origin.x;
        const double right = left + box.size.width;
        if (!extent)
            extent = std::pair { left, right };
        else
            extent = std::pair { std::min(extent->first, left), std::max(extent->second, right) };
    }
    return extent;
}

// The key follows the completed lines, so it may change as setLines() places more.
double Framesetter::sortKey(const Framesetter& framesetter)
{
    return framesetter.usedBounds().minX();
}

} // namespace vellumark
