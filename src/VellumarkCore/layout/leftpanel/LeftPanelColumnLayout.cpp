/*
 * Works out where the section header columns of the left panel lie and how wide they are. The
 * constructors and recompute take the widths from the document's style and section nesting, and
 * the geometry queries read them back through widthSum, adding one gap per column. While the panel
 * is minimized, those queries use a fixed strip width or give no answer, and the stored widths
 * stay untouched for when it is expanded again.
 */
#include "VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h"

#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/text/Framesetter.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/styles/DocumentStyle.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumark {

LeftPanelColumnLayout::LeftPanelColumnLayout(const TimelineDocument& document)
    : columnWidths(defaultColumnWidths(document.theme().documentStyle, document.sections()))
{
}

LeftPanelColumnLayout::LeftPanelColumnLayout(const Layout& layout)
    : LeftPanelColumnLayout(layout.document())
{
}

QList<double> LeftPanelColumnLayout::defaultColumnWidths(
    const DocumentStyle& style, const DocumentElementCollection<Section>& sections)
{
    if (style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove)
        return {};
    int count = 0;
    try {
        count = sections.maximumNestingDepth();
    } catch (const HierarchicalRelationshipError<Section>&) {
        // Already logged where it is worth it; the panel shows no columns.
        return {};
    }
    QList<double> widths;
    widths.reserve(count);
    // The style may store fewer widths than there are nesting levels: three levels with stored
    // widths 80 and 120 give 80, 120 and 100.
    for (int i = 0; i < count; ++i)
        widths.append(i < style.leftHeaderWidths.size() ? style.leftHeaderWidths.at(i) : defaultWidth);
    return widths;
}

void LeftPanelColumnLayout::recompute(const TimelineDocument& document)
{
    columnWidths = defaultColumnWidths(document.theme().documentStyle, document.sections());
}

double LeftPanelColumnLayout::widthSum(int from, int to) const
{
    double sum = 0;
    for (int i = std::max(from, 0); i < std::min(to, columnCount()); ++i)
        sum += columnWidths.at(i);
    return sum;
}

double LeftPanelColumnLayout::totalWidth() const
{
    if (isMinimized)
        return columnCount() * (minimizedWidth + gap);
    // Counts the gap after the last column too, so two columns of 100 give 206, while xExtent ends
    // the same two at 203.
    return widthSum(0, columnCount()) + gap * columnCount();
}

PositionedSectionHeaderColumn LeftPanelColumnLayout::xExtent(HalfOpenRange<int> columns) const
{
    const int a = columns.lowerBound;
    const int b = columns.upperBound;
    if (a != b && (a < 0 || b > columnCount()))
        return { 0.0, 0.0 };
    if (isMinimized)
        return { a * (minimizedWidth + gap), b * minimizedWidth + (b - 1) * gap };
    // With widths 100, 50 and 80, columns 1 ..< 3 start at 3 + 100 = 103 and end at 103 + 3 + 130
    // = 236.
    const double left = a * gap + widthSum(0, a);
    return { left, left + (b - a - 1) * gap + widthSum(a, b) };
}

std::optional<int> LeftPanelColumnLayout::dividerIndex(double x) const
{
    if (isMinimized)
        return std::nullopt;
    double right = 0;
    for (int i = 0; i < columnCount(); ++i) {
        right += columnWidths.at(i);
        // The divider is the column's right edge, before its gap. The comparison is strict and the
        // leftmost match wins: for a first column of 100, x = 104 hits and 105 does not.
        if (std::abs(x - right) < dividerTolerance)
            return i;
        right += gap;
    }
    return std::nullopt;
}

bool LeftPanelColumnLayout::isKnownColumn(int column) const
{
    if (column >= 0 && column < columnCount())
        return true;
    logSNO(QStringLiteral("I should not be here"));
    return false;
}

void LeftPanelColumnLayout::resizeColumn(int column, double x, const Snap& snap)
{
    // The minimized check comes first, so a drag on a minimized panel is ignored without being
    // logged.
    if (isMinimized || !isKnownColumn(column))
        return;
    const double left = widthSum(0, column) + column * gap;
    const double least = left + minimumWidth;
    // The snap's answer is stored without another clamp, so a snap has to respect the least edge
    // it is given. It must also hold a callable, since calling an empty std::function throws.
    const double right = snap(column, std::max(x, least), least);
    columnWidths[column] = right - left;
}

double LeftPanelColumnLayout::titleWidth(const Section& section)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Framesetter framesetter({ section.title }, Framesetter::XAlignment::min, std::nullopt,
        Framesetter::Options::truncateWithMarker | Framesetter::Options::centerVertically
            | Framesetter::Options::styleTags,
        0.0, { 0.0, infinity, 0.0, infinity });
    const Rect used = framesetter.usedBounds();
    // A title with null bounds counts as 0, which leaves fitColumnToHeaders at its minimum, as 0 +
    // 16 is below 20.
    return used.isNull() ? 0.0 : used.width();
}

} // namespace vellumark
