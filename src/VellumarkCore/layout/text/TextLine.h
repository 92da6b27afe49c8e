#pragma once

#include "VellumarkCore/layout/text/TypesetLine.h"

#include <Platform/geometry/Rect.h>

#include <QUrl>

#include <utility>
#include <vector>

namespace vellumark {

// One measured line of set text.
struct TextLine {
    // Possibly a truncated form ending in the "…" marker.
    TypesetLine ctline;
    // The glyph box relative to the start of the baseline, y growing
    // downwards (minY is minus the ascent, maxY the descent). Narrower than
    // the line when the line was clipped; drawing stops at its right edge.
    Rect bounds;

    // Measures a set line.
    static TextLine measuring(const TypesetLine& line) { return { line, line.bounds() }; }

    // Asked of the set line rather than kept: every placed label holds its lines.
    double leading() const { return ctline.leading(); }

    // The ink box of every stretch of the line whose link is a URL, relative
    // to the start of the baseline, with that URL; links given as plain text
    // are not links.
    std::vector<std::pair<Rect, QUrl>> linkRects() const;

    bool operator==(const TextLine&) const = default;
};

} // namespace vellumark
