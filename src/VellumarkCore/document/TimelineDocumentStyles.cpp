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

    // Nearly every event keeps the style stored for it: the new table starts
    // as the stored one, sharing its shards, and only entries that change are
    // written. Lookups go to the stored table, which stays as it was.
    const StyleTable<EventID, EventStyle>& storedStyles = m_theme.eventStyles;
    StyleTable<EventID, EventStyle> eventStyles = storedStyles;
    qsizetype storedForEvents = 0;
    m_events.modifyEachInPlace([&](const Event& event) -> std::optional<Event> {
        std::optional<RichText> title;
        if (const SharedValue<EventStyle>* stored = storedStyles.findHandle(event.id)) {
            ++storedForEvents;
            // A stored style stays as it is unless the title's font changes it.
            Font baseFont = (*stored)->baseFont;
            title = agreeTitleAndFont(event.title, baseFont);
            if (!(baseFont == (*stored)->baseFont)) {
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
    // Entries left by events that are gone; only looked for when the stored
    // table holds more than the events found in it.
    if (storedForEvents != storedStyles.size()) {
        QList<EventID> stale;
        for (auto it = storedStyles.cbegin(); it != storedStyles.cend(); ++it) {
            if (!m_events.contains(it.key()))
                stale.append(it.key());
        }
        for (const EventID& id : std::as_const(stale))
            eventStyles.remove(id);
    }
    m_theme.eventStyles = std::move(eventStyles);

    for (const EmbeddedObject& object : m_embeddedObjects) {
        if (!m_theme.imageStyles.contains(object.id))
            m_theme.imageStyles.insert(object.id, m_theme.defaultImageStyle);
    }
    touchEverything();
    contentsChanged();
}

} // namespace vellumark
