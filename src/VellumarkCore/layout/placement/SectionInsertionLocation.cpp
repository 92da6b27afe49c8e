/*
 * Turns a point into the tree path at which a section would be inserted. The positioned sections
 * are first reduced to paths, edges and a first column; the horizontal position then decides which
 * of them may offer a path, and the vertical distance to their top or content bottom picks the
 * nearest offer. Without an offer the answer is the path with the single index 0.
 */
#include "VellumarkCore/layout/placement/SectionInsertionLocation.h"

#include "VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h"
#include "VellumarkCore/layout/records/PositionedSection.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vellumark {

SectionInsertionLocation::PlacedSection SectionInsertionLocation::placedSection(
    const PositionedSection& section)
{
    PlacedSection placed;
    placed.path = section.path;
    placed.top = section.top;
    placed.contentBottom = section.contentBottom;
    if (const PositionedSection::OnLeft* onLeft = section.headerOnLeft())
        placed.firstColumn = onLeft->inColumns.lowerBound;
    placed.isEmptyLeaf = section.nestingStatus == NestingStatus::emptyLeaf;
    return placed;
}

SectionInsertionLocation SectionInsertionLocation::at(
    Point point, const QList<PositionedSection>& sections, const LeftPanelColumnLayout& columns)
{
    QList<PlacedSection> placed;
    placed.reserve(sections.size());
    for (const PositionedSection& section : sections)
        placed.append(placedSection(section));
    return at(point, placed, Columns { columns.columnWidths, columns.isMinimized });
}

// Widths 40 and 50 put column 2 at 40 + 50 + 3 * 2 = 96, or at 13 * 2 = 26 when minimized. A
// column past the last width still adds its 3.
double SectionInsertionLocation::Columns::leftEdge(qsizetype column) const
{
    if (isMinimized)
        return 13.0 * double(column);
    double edge = 0;
    for (qsizetype i = 0; i < column && i < widths.size(); ++i)
        edge += widths[i];
    return edge + 3.0 * double(column);
}

const SectionInsertionLocation& SectionInsertionLocation::atStart()
{
    static const SectionInsertionLocation start { TreeIndexPath { 0 } };
    return start;
}

SectionInsertionLocation SectionInsertionLocation::at(
    Point point, const QList<PlacedSection>& sections, const Columns& columns)
{
    // Candidates stay shared paths: only the answer is made whole.
    std::optional<SharedTreeIndexPath> result;
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](double distance, const SharedTreeIndexPath& candidate) {
        // On equal distance the deeper path wins, and of two equally deep ones the later: where a
        // nested section ends level with its parent, [0, 3] is chosen over [1] in either order.
        if (distance < best || (distance == best && candidate.count() >= (result ? result->count() : 1))) {
            result = candidate;
            best = distance;
        }
    };
    // Each column's left edge once: a deep chain has as many columns as levels.
    std::vector<double> edges(std::size_t(columns.count()));
    double widthsBefore = 0;
    for (qsizetype i = 0; i < columns.count(); ++i) {
        // The running sum gives each edge without adding up the earlier widths again.
        edges[std::size_t(i)] = columns.isMinimized ? 13.0 * double(i) : widthsBefore + 3.0 * double(i);
        widthsBefore += columns.widths[i];
    }
    const auto leftEdge = [&](qsizetype column) {
        return column >= 0 && column < columns.count() ? edges[std::size_t(column)]
                                                       : columns.leftEdge(column);
    };
    const auto nextSibling = [](const SharedTreeIndexPath& path) {
        return path.isEmpty() ? path : path.droppingLast().appending(path.last() + 1);
    };
    for (const PlacedSection& section : sections) {
        SharedTreeIndexPath candidate;
        bool sibling = true;
        if (!section.firstColumn) {
            candidate = section.path;
        } else {
            const qsizetype c = *section.firstColumn;
            // Right of the next column's edge, an empty leaf offers a place inside itself, as
            // first child, and its bottom is left out. With edges 0, 43 and 96 and x = 50, an
            // empty leaf in column 0 at path [2] offers [2, 0].
            if (section.isEmptyLeaf && c + 1 < columns.count() && leftEdge(c + 1) < point.x) {
                candidate = section.path.appending(0);
                sibling = false;
            } else if (c >= 0 && c < columns.count() && leftEdge(c) <= point.x) {
                candidate = section.path;
            } else {
                // The point is left of this section's column, so the section offers nothing.
                continue;
            }
        }
        consider(std::abs(point.y - section.top), candidate);
        if (sibling)
            consider(std::abs(point.y - section.contentBottom), nextSibling(candidate));
    }
    return result ? SectionInsertionLocation { result->path() } : atStart();
}

TreeIndexPath nextSiblingPath(const TreeIndexPath& path)
{
    // An empty path has no last index to raise; [0, 2] becomes [0, 3].
    if (path.isEmpty())
        return path;
    TreeIndexPath next = path;
    next.indexes.last() += 1;
    return next;
}

} // namespace vellumark
