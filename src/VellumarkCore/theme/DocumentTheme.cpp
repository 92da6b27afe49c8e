/*
 * Holds a document's styles and decides which one an element gets: its own entry if there is one,
 * else the theme's default. The modify methods for elements hand a copy of that style to the
 * caller's function and store the result as the element's own entry. The icon set is derived from
 * the point icons that the styles use, but style changes do not refresh it; updateDocumentIconSet
 * has to run after them. The colours of the same styles feed a sorted document palette.
 */
#include "VellumarkCore/theme/DocumentTheme.h"

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/richtext/RichText.h>

#include <algorithm>

namespace vellumark {

DocumentTheme::DocumentTheme() = default;
DocumentTheme::DocumentTheme(const DocumentTheme&) = default;
DocumentTheme::DocumentTheme(DocumentTheme&&) noexcept = default;
DocumentTheme& DocumentTheme::operator=(const DocumentTheme&) = default;
DocumentTheme& DocumentTheme::operator=(DocumentTheme&&) noexcept = default;
DocumentTheme::~DocumentTheme() = default;

bool DocumentTheme::operator==(const DocumentTheme&) const = default;

void DocumentTheme::setEventStyle(const EventID& id, const EventStyle& style)
{
    eventStyles.insert(id, style);
}

void DocumentTheme::setSectionStyle(const SectionID& id, const SectionStyle& style)
{
    sectionStyles.insert(id, style);
}

void DocumentTheme::setImageStyle(const ImageID& id, const EmbeddedImageStyle& style)
{
    imageStyles.insert(id, style);
}

void DocumentTheme::removeEventStyle(const EventID& id)
{
    eventStyles.remove(id);
}

void DocumentTheme::removeSectionStyle(const SectionID& id)
{
    sectionStyles.remove(id);
}

DocumentTheme DocumentTheme::standard()
{
    // Built once, on first use, and returned by copy, so a caller may change its theme without
    // touching the shared one. Both duration types get a saved default here, which
    // defaultEventStyle then finds.
    static const DocumentTheme theme = [] {
        DocumentTheme t;
        t.documentStyle = DocumentStyle::standard();
        t.defaultSectionStyle = SectionStyle::standard();
        t.defaultImageStyle = EmbeddedImageStyle {};
        t.savedEventStyles.insert(
            SavedEventStyleKey::defaultFor(EventDurationType::point), EventStyle::standardPoint());
        t.savedEventStyles.insert(
            SavedEventStyleKey::defaultFor(EventDurationType::span), EventStyle::standardSpan());
        for (const TimeIndexStyle& design : TimeIndexStyle::builtIns())
            t.timeIndexStyles.insertOrReplace(design);
        t.documentIconSet.id = documentIconSetID;
        t.documentIconSet.title = documentIconSetTitle;
        return t;
    }();
    return theme;
}

// Lookups

SectionStyle DocumentTheme::sectionStyle(const SectionID& id) const
{
    // The default is read at lookup time, so a section without an entry follows later changes of
    // the default.
    return sectionStyles.value(id, defaultSectionStyle);
}

std::optional<SectionStyle> DocumentTheme::explicitSectionStyle(const SectionID& id) const
{
    const SectionStyle* style = sectionStyles.find(id);
    return style ? std::optional<SectionStyle>(*style) : std::nullopt;
}

std::optional<SectionStyle> DocumentTheme::distinctSectionStyle(const SectionID& id) const
{
    std::optional<SectionStyle> style = explicitSectionStyle(id);
    // An entry equal to the default counts as no distinct style, though explicitSectionStyle still
    // reports it.
    if (style && *style == defaultSectionStyle)
        return std::nullopt;
    return style;
}

EmbeddedImageStyle DocumentTheme::imageStyle(const ImageID& id) const
{
    return imageStyles.value(id, defaultImageStyle);
}

EventStyle DocumentTheme::eventStyle(const EventID& id, EventDurationType type) const
{
    // The type matters only for the fallback: an event's own style is returned whatever its
    // duration type.
    if (const EventStyle* style = eventStyles.find(id))
        return *style;
    return defaultEventStyle(type);
}

std::optional<EventStyle> DocumentTheme::explicitEventStyle(const EventID& id) const
{
    const EventStyle* style = eventStyles.find(id);
    return style ? std::optional<EventStyle>(*style) : std::nullopt;
}

EventStyle DocumentTheme::defaultEventStyle(EventDurationType type) const
{
    // A theme that was not made by standard() may have no saved default for the type; the built-in
    // style then steps in.
    if (const auto it = savedEventStyles.constFind(SavedEventStyleKey::defaultFor(type));
        it != savedEventStyles.cend())
        return *it;
    return type == EventDurationType::point ? EventStyle::standardPoint() : EventStyle::standardSpan();
}

EventStyle DocumentTheme::defaultEventStyle(bool isPoint) const
{
    return defaultEventStyle(isPoint ? EventDurationType::point : EventDurationType::span);
}

std::optional<TimeIndexStyle> DocumentTheme::timeIndexStyle(const TimeIndexStyle::ID& id) const
{
    return timeIndexStyles.lookup(id);
}

TimeIndexStyle DocumentTheme::fallbackTimeIndexStyle() const
{
    // The month design is the normal fallback. A theme without it logs an error and takes the
    // first built-in design, so the caller still gets a usable style.
    if (std::optional<TimeIndexStyle> month = timeIndexStyles.lookup(TimeIndexStyle::monthID()))
        return *month;
    return logErrorAndReturn(
        [] { return TimeIndexStyle::builtIns().first(); }, QStringLiteral("Fixing up unexpected value!"));
}

bool DocumentTheme::lacksTimeIndexBottomBorder() const
{
    // Hidden dates count as a missing border, whatever borders the header lists.
    return documentStyle.hideAllDates
        || !documentStyle.timelineHeader.horizontalBorders.contains(TimeIndexHorizontalLineStyle::bottom);
}

RichText DocumentTheme::makeEventTitle(const QString& text, bool isPoint) const
{
    return RichText::fromString(text, defaultEventStyle(isPoint).baseFont);
}

// Changes

SectionStyle DocumentTheme::modifySectionStyle(
    const SectionID& id, const std::function<void(SectionStyle&)>& modify)
{
    // Starts from the section's own style or, without one, from the default. The result is stored
    // even if the function changes nothing, and from then on the section no longer follows the
    // default.
    SectionStyle style = sectionStyle(id);
    modify(style);
    sectionStyles.insert(id, style);
    return style;
}

EmbeddedImageStyle DocumentTheme::modifyImageStyle(
    const ImageID& id, const std::function<void(EmbeddedImageStyle&)>& modify)
{
    EmbeddedImageStyle style = imageStyle(id);
    modify(style);
    imageStyles.insert(id, style);
    return style;
}

EventStyle DocumentTheme::modifyEventStyle(
    const EventID& id, EventDurationType type, const std::function<void(EventStyle&)>& modify)
{
    // The type picks the default to start from when the event has no style of its own; the stored
    // entry does not record it.
    EventStyle style = eventStyle(id, type);
    modify(style);
    eventStyles.insert(id, style);
    return style;
}

// Gives the event an entry of its own, based on its present style, with the base font taken from
// its title where the title has a clear one.
EventStyle DocumentTheme::assignEventStyle(const Event& event)
{
    EventStyle style = eventStyle(event.id, event.durationType());
    // With indeterminate styling no single font stands for the title, so the style keeps its base
    // font. The same holds for a title that yields no font outside emoji.
    if (!event.title.indeterminateStyling()) {
        if (std::optional<Font> font = event.title.initialNonEmojiFont())
            style.baseFont = *font;
    }
    eventStyles.insert(event.id, style);
    return style;
}

void DocumentTheme::setSavedEventStyle(EventDurationType type, const QString& name, const EventStyle& style)
{
    savedEventStyles.insert(SavedEventStyleKey { type, name }, style);
}

void DocumentTheme::setDefaultEventStyle(EventDurationType type, const EventStyle& style)
{
    EventStyle stored = style;
    // Events without their own style read the default, so a highlight colour left in it would pass
    // to all of them.
    stored.timeRangeHighlightColor = std::nullopt;
    savedEventStyles.insert(SavedEventStyleKey::defaultFor(type), stored);
}

void DocumentTheme::setDefaultEventStyle(bool isPoint, const EventStyle& style)
{
    setDefaultEventStyle(isPoint ? EventDurationType::point : EventDurationType::span, style);
}

void DocumentTheme::modifyDefaultEventStyle(
    EventDurationType type, const std::function<void(EventStyle&)>& modify)
{
    // Starts from the saved default or, without one, from the built-in style, so the function
    // receives a complete style either way.
    EventStyle style = defaultEventStyle(type);
    modify(style);
    savedEventStyles.insert(SavedEventStyleKey::defaultFor(type), style);
}

void DocumentTheme::modifyDefaultEventStyles(const std::function<void(EventStyle&)>& modify)
{
    // The function runs once for each type, on that type's own default, so differences between
    // point and span styles survive unless it overwrites them.
    for (const EventDurationType type : { EventDurationType::point, EventDurationType::span }) {
        EventStyle style = defaultEventStyle(type);
        modify(style);
        // Cleared after the function has run, so a highlight colour set by it is dropped as well.
        style.timeRangeHighlightColor = std::nullopt;
        savedEventStyles.insert(SavedEventStyleKey::defaultFor(type), style);
    }
}

void DocumentTheme::mapEventStyles(const std::function<EventStyle(const EventStyle&)>& transform)
{
    // Reaches only events with an entry of their own; saved styles, the defaults among them, stay
    // as they are.
    eventStyles.transformValues(transform);
}

void DocumentTheme::modifyTimeIndexStyle(
    const TimeIndexStyle::ID& id, const std::function<void(TimeIndexStyle&)>& modify)
{
    std::optional<TimeIndexStyle> design = timeIndexStyles.lookup(id);
    // An unknown identifier ends here: the function is not called and no design is added.
    if (!design)
        return;
    modify(*design);
    // A changed identifier would leave the old design behind and add a
    // second one; the design stays under the identifier it was found by.
    if (!(design->id == id)) {
        logSNO(QStringLiteral("time-index style modification changed the ID of ") + id.rawValue());
        design->id = id;
    }
    timeIndexStyles.insertOrReplace(*design);
}

// Icon set upkeep

QSet<PointIconID> DocumentTheme::usedPointIconIDs() const
{
    QSet<PointIconID> used;
    const auto take = [&used](const PointIconID& icon) {
        // Only an icon that has a pack with an empty name is skipped; one without a pack counts as
        // used. A skipped icon is therefore removed from the document's set by dropUnusedIcons and
        // not added again by updateDocumentIconSet.
        if (const std::optional<QString> pack = icon.pack(); pack && pack->isEmpty())
            return;
        used.insert(icon);
    };
    // Saved span styles are passed over, so an icon named only by one of them does not count as
    // used.
    for (auto it = savedEventStyles.cbegin(); it != savedEventStyles.cend(); ++it)
        if (it.key().type == EventDurationType::point)
            take(it->pointShapeKey);
    // The table counts its styles by icon: each icon in use is read once,
    // however many events carry it.
    const auto& counts = eventStyles.tagCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        take(it.key());
    return used;
}

void DocumentTheme::dropUnusedIcons(const QSet<PointIconID>& used)
{
    documentIconSet.entries.removeIf([&used](const PointIcon& icon) { return !used.contains(icon.id); });
}

void DocumentTheme::updateDocumentIconSet(const IconCollection& iconCollection)
{
    updateDocumentIconSet(iconCollection.iconSets());
}

void DocumentTheme::updateDocumentIconSet(const QList<IconSet>& iconSets)
{
    // The used icons are worked out once and serve both steps: entries outside them go first, then
    // missing ones are added. With A and B held and B and C used, A is dropped, B stays and C is
    // looked up.
    const QSet<PointIconID> used = usedPointIconIDs();
    dropUnusedIcons(used);
    for (const PointIconID& id : used) {
        // An icon already held is kept as it is, even when one of the given sets has another under
        // the same identifier.
        if (documentIconSet.contains(id))
            continue;
        // The first set that knows the icon supplies it, so the order of the list is the order of
        // preference. An icon found in no set is left out without a message.
        for (const IconSet& set : iconSets) {
            if (std::optional<PointIcon> icon = set.icon(id)) {
                documentIconSet.entries.append(*icon);
                break;
            }
        }
    }
    // The used icons come from a hash set in no defined order; sorting makes the order of the
    // entries independent of it.
    sortIconSetEntries();
}

void DocumentTheme::resetElementStyles()
{
    sectionStyles.clear();
    eventStyles.clear();
    // Must follow the clearing, or the icons of the removed event styles would still count as
    // used. Icons of saved point styles remain.
    dropUnusedIcons(usedPointIconIDs());
}

void DocumentTheme::sortIconSetEntries()
{
    // The stable sort keeps entries that compare equal in their present order.
    std::stable_sort(documentIconSet.entries.begin(), documentIconSet.entries.end(),
        [](const PointIcon& a, const PointIcon& b) { return a < b; });
}

// Palettes

const QList<QColor>& DocumentTheme::themeColorPalette()
{
    // Five rows of eleven hues and a last row of eleven greys make 66 colours. A colour sits at
    // row times 11 plus column: hue 43 in the second row is at 1 * 11 + 3 = 14.
    static const QList<QColor> palette = [] {
        static constexpr double hues[] = { 0, 15, 30, 43, 60, 120, 180, 210, 240, 270, 300 };
        struct Row {
            double saturation;
            double brightness;
        };
        static constexpr Row rows[]
            = { { 1.0, 0.5 }, { 1.0, 0.77 }, { 0.9, 1.0 }, { 0.45, 1.0 }, { 0.2, 1.0 } };
        static constexpr double whites[] = { 0.0, 0.2, 0.35, 0.5, 0.6, 0.68, 0.76, 0.82, 0.88, 0.94, 1.0 };
        QList<QColor> colors;
        colors.reserve(66);
        for (const Row& row : rows)
            for (const double hue : hues)
                colors.append(
                    QColor::fromHsvF(float(hue / 360), float(row.saturation), float(row.brightness), 1)
                        .toRgb());
        for (const double white : whites)
            colors.append(QColor::fromRgbF(float(white), float(white), float(white), 1));
        return colors;
    }();
    return palette;
}

QList<QColor> DocumentTheme::documentColors() const
{
    QList<Color> collected;
    const auto collect = [&collected](const QList<Color>& colors) {
        for (const Color& color : colors) {
            // Tested before each colour, so once the limit is reached the remaining calls of
            // collect add nothing either.
            if (collected.size() >= maximumDocumentColorCount)
                return;
            if (!collected.contains(color))
                collected.append(color);
        }
    };
    // The order of these calls is the priority when colours exceed the limit: document style,
    // saved event styles, the default section style, then the styles of single events and
    // sections.
    collect(documentStyle.containedColors());
    for (const EventStyle& style : savedEventStyles)
        collect(style.containedColors());
    collect(defaultSectionStyle.containedColors());
    for (const EventStyle& style : eventStyles)
        collect(style.containedColors());
    for (const SectionStyle& style : sectionStyles)
        collect(style.containedColors());

    // Each key is computed once and kept beside its colour, so the sort does not derive it again
    // for every comparison.
    QList<std::pair<PaletteSortKey, Color>> keyed;
    keyed.reserve(collected.size());
    for (const Color& color : collected)
        keyed.append({ paletteSortKey(color), color });
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<QColor> colors;
    colors.reserve(keyed.size());
    for (const auto& [key, color] : keyed) {
        // Colours that cannot be expressed for drawing are left out.
        if (color.converted(ColorSpace::extendedSRGB))
            colors.append(color.toQColor());
    }
    return colors;
}

// Saved event style keys

QString Stringify<DocumentTheme::SavedEventStyleKey>::text(const DocumentTheme::SavedEventStyleKey& key)
{
    // The type comes first because its end can then be found by the first colon, whatever the name
    // holds.
    return rawValue(key.type) + QLatin1Char(':') + key.name;
}

std::optional<DocumentTheme::SavedEventStyleKey> Stringify<DocumentTheme::SavedEventStyleKey>::from(
    const QString& text)
{
    // Only the first colon separates, so a name may contain more of them: after the type, ":a:b"
    // gives the name "a:b". A text that ends at the colon gives an empty name, while one without a
    // colon or with an unknown type gives no key.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const std::optional<EventDurationType> type = fromRawValue<EventDurationType>(text.left(colon));
    if (!type)
        return std::nullopt;
    return DocumentTheme::SavedEventStyleKey { *type, text.mid(colon + 1) };
}

} // namespace vellumark
