#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/leftpanel/PositionedSectionHeaderColumn.h>
#include <VellumarkCore/layout/records/PositionedSection.h>

#include <ReZerere/numbers/Ranges.h>

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>

namespace vellumark {

class Layout;
class TimelineDocument;
struct DocumentStyle;

// The columns of the left panel that hold section headers: column 0 the
// outermost nesting level, column 1 the next, and so on. Every column is
// followed by a gap. A minimized panel shows each column as a narrow strip
// and ignores the widths.
struct LeftPanelColumnLayout {
    // Given the column, the proposed right edge and the least allowed right
    // edge, the right edge to use.
    using Snap = std::function<double(int column, double proposedRight, double leastRight)>;

    static constexpr double gap = 3.0;
    static constexpr double minimizedWidth = 10.0;
    static constexpr double defaultWidth = 100.0;
    static constexpr double minimumWidth = 20.0;
    // A fitted column is this much wider than its widest title.
    static constexpr double fittingMargin = 16.0;
    // The pointer is on a divider when nearer than this.
    static constexpr double dividerTolerance = 5.0;

    QList<double> columnWidths;
    bool isMinimized = false;

    LeftPanelColumnLayout() = default;
    // The document's default columns, not minimized.
    explicit LeftPanelColumnLayout(const TimelineDocument& document);
    // The default columns of the layout's document.
    explicit LeftPanelColumnLayout(const Layout& layout);

    // No columns with headers above; otherwise one per nesting level, each as
    // wide as the style's stored width for it, else 100. A broken section
    // tree gives no columns.
    static QList<double> defaultColumnWidths(
        const DocumentStyle& style, const DocumentElementCollection<Section>& sections);

    // Back to the document's default widths; the minimized state stays.
    void recompute(const TimelineDocument& document);

    int columnCount() const { return static_cast<int>(columnWidths.size()); }
    double totalWidth() const;
    // The columns with the gaps between them, without the gap after the last.
    // (0, 0) for a range that is not within the columns.
    PositionedSectionHeaderColumn xExtent(HalfOpenRange<int> columns) const;
    // The column whose right divider is under x; none when minimized.
    std::optional<int> dividerIndex(double x) const;

    // Drags the column's right divider to x, keeping the column at least
    // 20 wide before snapping. Logged and ignored for an unknown column.
    void resizeColumn(int column, double x, const Snap& snap);
    // Makes the column fit the titles of the headers that sit in it alone,
    // each measured unwrapped. Logged and ignored for an unknown column.
    template <class Sections> void fitColumnToHeaders(int column, const Sections& sections)
    {
        if (!isKnownColumn(column))
            return;
        double width = minimumWidth;
        for (const PositionedSection& section : sections) {
            const PositionedSection::OnLeft* onLeft = section.headerOnLeft();
            if (onLeft && onLeft->inColumns == HalfOpenRange<int>::only(column))
                width = std::max(width, titleWidth(section.section) + fittingMargin);
        }
        columnWidths[column] = width;
    }

    bool operator==(const LeftPanelColumnLayout&) const = default;

private:
    // Logs an index outside the columns.
    bool isKnownColumn(int column) const;
    // The widest line of the title, set on one line each.
    static double titleWidth(const Section& section);
    // The sum of the widths of columns from ..< to (clamped to the columns).
    double widthSum(int from, int to) const;
};

} // namespace vellumark
