/*
 * Recolours the foreground of rich text so that tags stand out as fainter. TagLexer supplies the
 * tag ranges from the plain string, and each coloured run is then intersected with them, so a tag
 * crossing several runs keeps the hue of each.
 */
#include <VellumarkCore/syntax/TagStyler.h>

#include <VellumarkCore/syntax/TagLexer.h>

#include <QColor>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellumark {

void TagStyler::styleTags(AttributedString& text) const
{
    const QList<IdentifiedTag> tags = TagLexer::identifyTags(text.string());

    // The runs are read first and restyled afterwards, so the walk never
    // sees its own changes.
    std::vector<std::pair<TextRange, QColor>> coloredRuns;
    text.enumerateAttribute(AttributeKey::foregroundColor, text.wholeRange(),
        [&](const AttributeValue* value, TextRange run, bool&) {
            if (const QColor* color = value ? std::get_if<QColor>(value) : nullptr)
                coloredRuns.emplace_back(run, *color);
        });

    for (const auto& [run, color] : coloredRuns) {
        QColor opaque = color;
        // The alpha is replaced, not multiplied, so styling again does not fade tags further, and
        // text that is no longer a tag becomes opaque again.
        opaque.setAlphaF(1.0f);
        text.addAttribute(AttributeKey::foregroundColor, opaque, run);
        QColor faint = color;
        faint.setAlphaF(float(tagAlpha));
        for (const IdentifiedTag& tag : tags) {
            const qsizetype end = std::min(tag.range.end, run.end);
            qsizetype start = -1;
            // Clips the tag to the run: a tag at 1 to 5 in a run at 3 to 8 gives 3 to 5. Without
            // overlap, start stays -1 or is not below end, and nothing is painted.
            if (run.contains(tag.range.start))
                start = tag.range.start;
            else if (tag.range.start <= run.start && run.start < tag.range.end)
                start = run.start;
            if (start >= 0 && start < end)
                text.addAttribute(AttributeKey::foregroundColor, faint, { start, end });
        }
    }
}

} // namespace vellumark
