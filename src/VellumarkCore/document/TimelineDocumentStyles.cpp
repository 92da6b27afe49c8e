#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

namespace {

// A title without styling of its own takes the style's font; otherwise the
// title's first non-emoji font becomes the style's. The title it must take,
// when it changes.
std::optional<RichText> agreeTitleAndFont(const RichText& title, Font& baseFont)
{
    if (title.indeterminateStyling()) {
        RichText styled = title;
        styled.setFont(baseFont);
        return styled;
    }
    if (std::optional<Font> font = title.initialNonEmojiFont())
        baseFont = *font;
    return std::nullopt;
}

} // namespace

void TimelineDocument::materializeElementStyles()
{
    // Every style comes from the theme as it was; the new tables go in once
    // all elements of their kind have been seen.
    StyleTable<SectionID, SectionStyle> sectionStyles;
    m_sections.modifyEachInPlace([&](const Section& section) -> std::optional<Section> {
        SectionStyle style = m_theme.sectionStyle(section.id);
        std::optional<RichText> title = agreeTitleAndFont(section.title, style.baseFont);
        sectionStyles.insert(section.id, style);
        if (!title)
            return std::nullopt;
        Section styled = section;
        styled.title = std::move(*title);
        return styled;
    });
    m_theme.sectionStyles = std::move(sectionStyles);

    StyleTable<EventID, EventStyle> eventStyles;
    eventStyles.reserve(m_events.count());
    m_events.modifyEachInPlace([&](const Event& event) -> std::optional<Event> {
        std::optional<RichText> title;
        if (const SharedValue<EventStyle>* stored = m_theme.eventStyles.findHandle(event.id)) {
            // A stored style goes over as it is, without a copy, unless the
            // title's font changes it.
            Font baseFont = (*stored)->baseFont;
            title = agreeTitleAndFont(event.title, baseFont);
            if (baseFont == (*stored)->baseFont) {
                eventStyles.insertHandle(event.id, *stored);
            } else {
                EventStyle style = **stored;
                style.baseFont = std::move(baseFont);
                eventStyles.insert(event.id, style);
            }
        } else {
            EventStyle style = m_theme.defaultEventStyle(
                isFormulaPairKnownToBeZeroDuration(event.dateFormula, event.endFormula)
                    ? EventDurationType::point
                    : EventDurationType::span);
            title = agreeTitleAndFont(event.title, style.baseFont);
            eventStyles.insert(event.id, style);
        }
        // Events whose titles carry their own fonts are left unwritten.
        return title ? std::optional(event.setting(&Event::title, std::move(*title))) : std::nullopt;
    });
    m_theme.eventStyles = std::move(eventStyles);

    for (const EmbeddedObject& object : m_embeddedObjects) {
        if (!m_theme.imageStyles.contains(object.id))
            m_theme.imageStyles.insert(object.id, m_theme.defaultImageStyle);
    }
    touchEverything();
    contentsChanged();
}

} // namespace vellumark
