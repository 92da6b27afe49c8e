#include "VellumarkCore/layout/text/TextLine.h"

namespace vellumark {

std::vector<std::pair<Rect, QUrl>> TextLine::linkRects() const
{
    std::vector<std::pair<Rect, QUrl>> result;
    for (const TypesetLine::GlyphRun& run : ctline.glyphRuns()) {
        const QUrl* url = run.attributes.get<QUrl>(AttributeKey::link);
        // A stretch without ink has nothing to click.
        if (!url || run.imageBounds.isNull())
            continue;
        result.emplace_back(run.imageBounds, *url);
    }
    return result;
}

} // namespace vellumark
