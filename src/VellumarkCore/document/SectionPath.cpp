/*
 * Climbs from a section to its top-level ancestor through the parent identifiers, copying what a
 * breadcrumb shows at each step, then turns the list round so that it reads from the top down. The
 * preview sample is built from titles alone and needs no document.
 */
#include <VellumarkCore/document/SectionPath.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QSet>

#include <algorithm>

namespace vellumark {

std::optional<SectionPath> SectionPath::pathTo(
    const DocumentElementID<Section>& sectionID, const TimelineDocument& document)
{
    const DocumentElementCollection<Section>& sections = document.sections();
    QList<Entry> entries;
    QSet<DocumentElementID<Section>> visited;
    std::optional<DocumentElementID<Section>> current = sectionID;
    // The visited set bounds the walk: with A under B and B under A, starting at A collects A,
    // then B, and stops when A comes up again, giving the path B, A.
    while (current && !visited.contains(*current)) {
        const Section* section = sections.byKey().find(*current);
        if (!section)
            break;
        visited.insert(section->id);
        entries.append({ section->id, section->title.asSingleLine().string(),
            document.theme().sectionStyle(section->id).sectionHeaderBackgroundColor });
        current = section->parentID;
    }
    // Empty only when the first look-up failed; a parent missing further up still leaves the
    // section itself.
    if (entries.isEmpty())
        return std::nullopt;
    std::reverse(entries.begin(), entries.end());
    return SectionPath { std::move(entries) };
}

SectionPath SectionPath::fake(const QStringList& titles)
{
    SectionPath sample;
    for (qsizetype n = 0; n < titles.size(); ++n) {
        sample.path.append({ DocumentElementID<Section>(QLatin1Char('*') + QString::number(n + 1)), titles[n],
            ColorChoice::color(SharedColors::gray40) });
    }
    return sample;
}

} // namespace vellumark
