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

    // A file saved after a check holds a style for each event: when the
    // stored table is as large as the events, only the styles that are new
    // or take another base font are set aside, and the table is then kept
    // with them written in (or, when it also holds styles of no event, the
    // new one is made from both).
    const StyleTable<EventID, EventStyle>& stored = m_theme.eventStyles;
    const bool mayKeepStored = stored.size() == m_events.count();
    qsizetype explicitCount = 0;
    QHash<EventID, EventStyle> setAside;
    StyleTable<EventID, EventStyle> eventStyles;
    m_events.modifyEachInPlace([&](const Event& event) -> std::optional<Event> {
        const EventStyle* explicitStyle = stored.find(event.id);
        EventStyle style = explicitStyle ? *explicitStyle
                                         : m_theme.defaultEventStyle(isFormulaPairKnownToBeZeroDuration(
                                                                         event.dateFormula, event.endFormula)
                                                 ? EventDurationType::point
                                                 : EventDurationType::span);
        std::optional<RichText> title = agreeTitleAndFont(event.title, style.baseFont);
        if (explicitStyle)
            ++explicitCount;
        if (!mayKeepStored)
            eventStyles.insert(event.id, style);
        else if (!explicitStyle || !(style.baseFont == explicitStyle->baseFont))
            setAside.insert(event.id, style);
        // Events whose titles carry their own fonts are left unwritten.
        return title ? std::optional(event.setting(&Event::title, std::move(*title))) : std::nullopt;
    });
    if (mayKeepStored && explicitCount == m_events.count()) {
        eventStyles = stored;
        for (auto it = setAside.cbegin(); it != setAside.cend(); ++it)
            eventStyles.insert(it.key(), it.value());
    } else if (mayKeepStored) {
        for (const Event& event : m_events) {
            const auto aside = setAside.constFind(event.id);
            eventStyles.insert(event.id, aside != setAside.cend() ? aside.value() : *stored.find(event.id));
        }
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
