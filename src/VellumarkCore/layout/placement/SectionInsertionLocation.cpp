#include "VellumarkCore/layout/placement/SectionInsertionLocation.h"

#include "VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h"
#include "VellumarkCore/layout/records/PositionedSection.h"

#include <cmath>
#include <limits>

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
    TreeIndexPath result { 0 };
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](double distance, const TreeIndexPath& candidate) {
        if (distance < best || (distance == best && candidate.count() >= result.count())) {
            result = candidate;
            best = distance;
        }
    };
    for (const PlacedSection& section : sections) {
        TreeIndexPath candidate;
        bool sibling = true;
        if (!section.firstColumn) {
            candidate = section.path;
        } else {
            const qsizetype c = *section.firstColumn;
            if (section.isEmptyLeaf && c + 1 < columns.count() && columns.leftEdge(c + 1) < point.x) {
                candidate = section.path.appending(0);
                sibling = false;
            } else if (c >= 0 && c < columns.count() && columns.leftEdge(c) <= point.x) {
                candidate = section.path;
            } else {
                continue;
            }
        }
        consider(std::abs(point.y - section.top), candidate);
        if (sibling)
            consider(std::abs(point.y - section.contentBottom), nextSiblingPath(candidate));
    }
    return SectionInsertionLocation { result };
}

TreeIndexPath nextSiblingPath(const TreeIndexPath& path)
{
    if (path.isEmpty())
        return path;
    TreeIndexPath next = path;
    next.indexes.last() += 1;
    return next;
}

} // namespace vellumark
