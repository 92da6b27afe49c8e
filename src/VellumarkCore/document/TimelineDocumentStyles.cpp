#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

namespace {

// A title without styling of its own takes the style's font; otherwise the
// title's first non-emoji font becomes the style's. True when the title changed.
bool agreeTitleAndFont(RichText& title, Font& baseFont)
{
    if (title.indeterminateStyling()) {
        title.setFont(baseFont);
        return true;
    }
    if (std::optional<Font> font = title.initialNonEmojiFont())
        baseFont = *font;
    return false;
}

} // namespace

void TimelineDocument::materializeElementStyles()
{
    // Every style comes from the theme as it was; the new tables go in once
    // all elements of their kind have been seen.
    StyleTable<SectionID, SectionStyle> sectionStyles;
    m_sections.modifyEachInPlace([&](Section section) {
        SectionStyle style = m_theme.sectionStyle(section.id);
        agreeTitleAndFont(section.title, style.baseFont);
        sectionStyles.insert(section.id, style);
        return section;
    });
    m_theme.sectionStyles = std::move(sectionStyles);

    StyleTable<EventID, EventStyle> eventStyles;
    m_events.modifyEachInPlace([&](Event event) -> std::optional<Event> {
        EventStyle style = m_theme.explicitEventStyle(event.id).value_or(
            m_theme.defaultEventStyle(isFormulaPairKnownToBeZeroDuration(event.dateFormula, event.endFormula)
                    ? EventDurationType::point
                    : EventDurationType::span));
        const bool titleChanged = agreeTitleAndFont(event.title, style.baseFont);
        eventStyles.insert(event.id, style);
        // Events whose titles carry their own fonts are left unwritten.
        return titleChanged ? std::optional<Event>(std::move(event)) : std::nullopt;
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
