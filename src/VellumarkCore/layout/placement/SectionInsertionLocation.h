#pragma once

#include "VellumarkCore/trackmap/SharedTreeIndexPath.h"
#include "VellumarkCore/trackmap/TreeIndexPath.h"

#include <Platform/geometry/Point.h>

#include <QList>

#include <optional>

namespace vellumark {

struct LeftPanelColumnLayout;
struct PositionedSection;

// Where a section is inserted or moved to: the path its group will have in
// the track map. It goes before the group now at that path, or after the
// last child when the last index equals the number of children.
struct SectionInsertionLocation {
    TreeIndexPath path;

    // What the drop search reads of one positioned section. Its path shares
    // the layout's, so a search over a deep chain copies no whole path.
    struct PlacedSection {
        SharedTreeIndexPath path;
        double top = 0;
        double contentBottom = 0;
        // The first left-panel column of its header; none for a header
        // across the top.
        std::optional<qsizetype> firstColumn = std::nullopt;
        bool isEmptyLeaf = false;
    };

    // The left-panel columns as the drop search reads them.
    struct Columns {
        QList<double> widths;
        bool isMinimized = false;

        qsizetype count() const { return widths.size(); }
        // 13 points a column when minimized; else the widths before the
        // column with 3 points between columns.
        double leftEdge(qsizetype column) const;
    };

    // Before the first top-level section: [0]. The fallback of the section
    // commands.
    static const SectionInsertionLocation& atStart();

    // The drop place for a point of the timeline: the nearest top or content
    // bottom of a section whose header column lies at or left of the point
    // (ties to the later or deeper one); right of an empty leaf's next
    // column, nearest its top, the first child of that leaf. Sections in the
    // layout's order.
    static SectionInsertionLocation at(
        Point point, const QList<PlacedSection>& sections, const Columns& columns);

    // The same from the layout's positioned sections and left-panel columns.
    static SectionInsertionLocation at(
        Point point, const QList<PositionedSection>& sections, const LeftPanelColumnLayout& columns);
    static PlacedSection placedSection(const PositionedSection& section);

    bool operator==(const SectionInsertionLocation&) const = default;
};

// The place just after a group among its siblings; the empty path stays.
TreeIndexPath nextSiblingPath(const TreeIndexPath& path);

} // namespace vellumark
