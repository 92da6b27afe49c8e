#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

namespace {

// A title without styling of its own takes the style's font; otherwise the
// title's first non-emoji font becomes the style's.
void agreeTitleAndFont(RichText& title, Font& baseFont)
{
    if (title.indeterminateStyling()) {
        title.setFont(baseFont);
        return;
    }
    if (std::optional<Font> font = title.initialNonEmojiFont())
        baseFont = *font;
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
    m_events.modifyEachInPlace([&](Event event) {
        EventStyle style = m_theme.explicitEventStyle(event.id).value_or(
            m_theme.defaultEventStyle(isFormulaPairKnownToBeZeroDuration(event.dateFormula, event.endFormula)
                    ? EventDurationType::point
                    : EventDurationType::span));
        agreeTitleAndFont(event.title, style.baseFont);
        eventStyles.insert(event.id, style);
        return event;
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
