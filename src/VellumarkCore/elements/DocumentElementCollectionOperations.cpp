/*
 * Carries out bulk edits on whole collections of events, sections, embedded objects and time index
 * styles. The event and section edits all go through one helper, which pairs the collection's
 * rebuild with a callback that writes styles into the theme; they differ in which elements they
 * select, how they transform them and what that callback stores. The edits of end formulas, images
 * and gridlines work on the collection alone and take no theme.
 */
#include "VellumarkCore/elements/DocumentElementCollectionOperations.h"

#include "VellumarkCore/styles/GridlineStyle.h"
#include "VellumarkCore/styles/TimeIndexStyle.h"
#include "VellumarkCore/theme/DocumentTheme.h"
#include "VellumarkCore/time/TimeContext.h"

#include <ReZerereImages/LoadedImage.h>

#include <algorithm>

namespace vellumark {

namespace {

bool all(const auto&)
{
    return true;
}

// Restyling already stored in the theme is taken back when the transform
// changes an identifier, so that the refusal leaves everything as it was.
template <class Element, class Select, class Restyle>
void rebuildKeepingTheme(DocumentElementCollection<Element>& collection, DocumentTheme& theme,
    Select&& selected, const std::function<Element(Element)>& transform, Restyle&& restyle)
{
    // The copy has to be taken before the rebuild, because restyle writes into the theme while the
    // rebuild is still running. Only the theme is restored below; the collection relies on rebuild
    // itself to stay unchanged on a throw.
    const DocumentTheme before = theme;
    try {
        collection.rebuild(selected, transform, restyle);
    } catch (const ChangedIdentifierError&) {
        theme = before;
        throw;
    }
}

// Only the base font is taken from the title. It stays as stored when the title's styling is
// indeterminate or no non-emoji font is found.
void restyleSection(DocumentTheme& theme, const Section& section)
{
    theme.modifySectionStyle(section.id, [&](SectionStyle& style) {
        if (section.title.indeterminateStyling())
            return;
        if (const std::optional<Font> font = section.title.initialNonEmojiFont())
            style.baseFont = *font;
    });
}

void modifySections(
    DocumentElementCollection<Section>& sections, DocumentTheme& theme, const SectionTransform& transform)
{
    rebuildKeepingTheme<Section>(sections, theme, all<Section>, transform,
        [&](const Section& section) { restyleSection(theme, section); });
}

SectionTransform replacingState(Section::State old, Section::State replacement)
{
    // Both states are captured by value, since the returned function outlives this call's
    // parameters.
    return [=](Section section) { return section.replacingState(old, replacement); };
}

} // namespace

void modifyAllEvents(
    DocumentElementCollection<Event>& events, DocumentTheme& theme, const EventTransform& transform)
{
    rebuildKeepingTheme<Event>(
        events, theme, all<Event>, transform, [&](const Event& event) { theme.assignEventStyle(event); });
}

void modifyEventsWhere(DocumentElementCollection<Event>& events, DocumentTheme& theme,
    const std::function<bool(const Event&)>& predicate, const EventTransform& transform)
{
    rebuildKeepingTheme<Event>(
        events, theme, predicate, transform, [&](const Event& event) { theme.assignEventStyle(event); });
}

void modifyEventsInSectionTree(DocumentElementCollection<Event>& events, DocumentTheme& theme,
    const DocumentElementID<Section>& sectionTreeRoot, const DocumentElementCollection<Section>& sections,
    const EventTransform& transform)
{
    // The section ID is tested before it is dereferenced, so events without a section are never
    // selected. With B inside A and A as root, events of A and of B match, but those of A's parent
    // do not.
    const auto inTree = [&](const Event& event) {
        return event.sectionID
            && DocumentElementCollection<Section>::isSelfOrAncestor(
                sectionTreeRoot, *event.sectionID, sections.byKey());
    };
    rebuildKeepingTheme<Event>(
        events, theme, inTree, transform, [&](const Event& event) { theme.assignEventStyle(event); });
}

void modifyAllSections(
    DocumentElementCollection<Section>& sections, DocumentTheme& theme, const SectionTransform& transform)
{
    modifySections(sections, theme, transform);
}

void expandAllSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme)
{
    modifySections(sections, theme, replacingState(Section::State::collapsed, Section::State::normal));
}

void collapseAllSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme)
{
    // Which sections were collapsed beforehand is not recorded, so a later expandAllSections opens
    // those as well.
    modifySections(sections, theme, replacingState(Section::State::normal, Section::State::collapsed));
}

void showAllHiddenSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme)
{
    modifySections(sections, theme, replacingState(Section::State::hidden, Section::State::normal));
}

void flattenNextDayEndFormulas(DocumentElementCollection<Event>& events, const TimeContext& context)
{
    static const DateFormula::Addition oneDay[] { { 1, TimeUnit::day } };
    events.modifyEachInPlace([&](const Event& event) -> std::optional<Event> {
        // The formula as stored: one addition of one day to a fixed day.
        if (!std::ranges::equal(event.endFormula.additions(), oneDay))
            return std::nullopt;
        const std::optional<DateValue> fixed = event.endFormula.base().dateValue();
        // Without a fixed day in the base there is nothing to count from, so the formula stays
        // relative.
        if (!fixed)
            return std::nullopt;
        // A base of 31 January plus one day is stored as 1 February.
        return event.setting(
            &Event::endFormula, DateFormula::fromDateValue(context.add(1, TimeUnit::day, *fixed)));
    });
}

void adoptLoadedImages(DocumentElementCollection<EmbeddedObject>& objects,
    const QHash<ImageID, std::shared_ptr<const LoadedImage>>& loadedImages)
{
    if (loadedImages.isEmpty())
        return;
    objects.modifyEachInPlace([&](EmbeddedObject object) {
        if (!object.image)
            return object;
        // An image whose ID is not in the map is kept as it is.
        if (const auto it = loadedImages.constFind(object.image->id()); it != loadedImages.cend())
            object.image = *it;
        return object;
    });
}

void repairGrid(DocumentElementCollection<TimeIndexStyle>& styles, const GridlineStyle& gridStyle)
{
    styles.modifyAll([&](TimeIndexStyle style) {
        // The finest unit is asked for only when there is at least one row.
        if (style.rows.isEmpty())
            return style;
        const TimeUnit finest = style.finestUnit();
        // Each row's previous gridlines are overwritten. With rows for year, month and day, where
        // day is finest, day gets gridStyle and the other two get none; a second day row would get
        // gridStyle too.
        for (TimeIndexStyle::Row& row : style.rows)
            row.gridStyle = row.unit == finest ? gridStyle : GridlineStyle::none();
        return style;
    });
}

} // namespace vellumark
