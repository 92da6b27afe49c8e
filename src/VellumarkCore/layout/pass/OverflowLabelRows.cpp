/*
 * Lays leftover labels into rows stacked under the content. A cycle lowers the row's bottom limit
 * by one step and offers the row to the pending labels in list order, passing the right edge of
 * one label's placed lines on as the left bound of the next. The callback then takes finished
 * labels out and grows the content, which the following cycle reads again. A cycle limit, computed
 * up front from the labels' metrics, ends the loop.
 */
#include "VellumarkCore/layout/pass/OverflowLabelRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vellumark {

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The lowest y any pending label still needs; rows below it place nothing new.
double lowestNeededY(const PendingLabelFramesetters& pending)
{
    // Starts at minus infinity, so an empty list, or one whose metrics are not finite, adds no
    // rows to pass: the caller clamps to 0.
    double lowest = -unbounded;
    for (const std::shared_ptr<Framesetter>& framesetter : pending) {
        lowest = std::max(lowest, finiteOr(framesetter->previousRect().maxY, -unbounded));
        const auto& offsets = framesetter->lineTopOffsets();
        const auto& lines = framesetter->lines();
        for (std::size_t i = std::size_t(framesetter->linesCompleted());
             i < lines.size() && i < offsets.size(); ++i)
            lowest = std::max(lowest,
                finiteOr(framesetter->frameTop() + offsets[i] + lines[i].bounds.height(), -unbounded));
    }
    return lowest;
}

// The right edge of the lines the label placed below the content, if any.
std::optional<double> rightEdgeBelow(const Framesetter& framesetter, double contentBottom)
{
    std::optional<double> right;
    const auto& offsets = framesetter.lineTopOffsets();
    const auto& origins = framesetter.lineXOrigins();
    const auto& lines = framesetter.lines();
    const std::size_t placed = std::min(
        { std::size_t(framesetter.linesCompleted()), lines.size(), offsets.size(), origins.size() });
    for (std::size_t i = 0; i < placed; ++i) {
        if (!std::isfinite(offsets[i]))
            continue;
        if (framesetter.frameTop() + offsets[i] + lines[i].bounds.height() > contentBottom)
            right = std::max(right.value_or(-unbounded), origins[i] + lines[i].bounds.maxX());
    }
    return right;
}

// One label's turn in a cycle: places what fits in the row, finishes it when it can go no further.
void placeInRow(Framesetter& framesetter, double bottomLimit, double prevRight)
{
    const Framesetter::Rect previous = framesetter.previousRect();
    // A label whose xguide lies left of prevRight has to sit this row out. The negated comparisons
    // let a NaN on either side through, so the label still tries.
    if (!(previous.maxY < 0) && !(framesetter.xguide() < prevRight)) {
        const auto& lines = framesetter.lines();
        const qsizetype count = qsizetype(lines.size());
        bool stopped = false;
        for (qsizetype i = framesetter.linesCompleted(); i < count; ++i) {
            const Framesetter::Rect current = framesetter.previousRect();
            const double lineTop = framesetter.frameTop() + framesetter.lineTopOffsets()[std::size_t(i)];
            // A line ending exactly at the limit still fits; a NaN height counts as not fitting.
            if (!(lineTop + lines[std::size_t(i)].bounds.height() <= bottomLimit)) {
                framesetter.setPreviousRect({ 0.0, bottomLimit, prevRight, unbounded });
                stopped = true;
                break;
            }
            // A line starting at or under the previous rect has the row free right of prevRight;
            // one beside the rect must also stay within its horizontal span.
            const bool below = current.maxY <= lineTop;
            const double minX = below ? prevRight : std::max(prevRight, current.minX);
            const double maxX = below ? unbounded : current.maxX;
            if (!framesetter.placeLines(i, i + 1, minX, maxX)) {
                stopped = true;
                break;
            }
            framesetter.setLinesCompleted(i + 1);
        }
        if (!stopped) {
            framesetter.finish();
            return;
        }
    }
    // A label that stopped or waited stays pending while its previous rect reaches the row's limit
    // or beyond; if the rect ends higher, the label is finished with the lines it has.
    if (framesetter.previousRect().maxY < bottomLimit)
        framesetter.finish();
}

} // namespace

int placeOverflowLabelRows(PendingLabelFramesetters& pending, Rect& contentUnion, double eventSpanHeight,
    double pointsBetweenTracks, const ApplyFinishedLabels& applyFinished)
{
    const double rowHeight = std::max(1.0, finiteOr(eventSpanHeight, 1.0));
    const double gap = std::max(0.0, finiteOr(pointsBetweenTracks, 0.0));
    const double step = rowHeight + gap;
    const auto contentMaxY = [&] { return contentUnion.isNull() ? 0.0 : finiteOr(contentUnion.maxY(), 0.0); };

    double bottomLimit = contentMaxY();
    // Enough cycles to pass every line still to place, one more per line
    // and label for rows in which a label had to wait.
    qsizetype lines = 0;
    for (const std::shared_ptr<Framesetter>& framesetter : pending)
        lines += qsizetype(framesetter->lines().size());
    // With content ending at 100, the lowest need at 160 and a step of 25, 60 / 25 = 2.4 rounds up
    // to 3 rows; five lines and two labels make the limit 3 + 5 + 2 + 2 = 12. The clamp keeps the
    // value in range for the integer conversion.
    const double rowsToPass
        = std::clamp(std::ceil((lowestNeededY(pending) - bottomLimit) / step), 0.0, 1.0e6);
    const qsizetype cycleLimit = qsizetype(rowsToPass) + lines + qsizetype(pending.size()) + 2;

    int cycles = 0;
    while (!pending.empty()) {
        if (cycles >= cycleLimit) {
            for (const std::shared_ptr<Framesetter>& framesetter : pending)
                framesetter->finish();
            applyFinished(pending, contentUnion);
            break;
        }
        ++cycles;
        bottomLimit += step;
        double prevRight = -unbounded;
        const double contentBottom = contentMaxY();
        for (const std::shared_ptr<Framesetter>& framesetter : pending) {
            if (!framesetter->complete())
                placeInRow(*framesetter, bottomLimit, prevRight);
            // A label already complete still moves prevRight if it has lines under the content, so
            // the next label starts clear of them.
            if (const std::optional<double> right = rightEdgeBelow(*framesetter, contentBottom))
                prevRight = *right;
        }
        applyFinished(pending, contentUnion);
    }
    return cycles;
}

} // namespace vellumark
