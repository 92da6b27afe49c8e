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
    std::optional<Font> font = title.initialNonEmojiFont();
    if (!font)
        return std::nullopt;
    // A stored title names a face by its PostScript name alone, and the
    // family read back from that name is a guess ("TimesNewRomanPSMT" for
    // "Times New Roman"). The style's own face knows its family: the title's
    // runs in that face take it, so that fonts survive a save and reopening.
    std::optional<RichText> refamilied;
    if (font->postScriptName == baseFont.postScriptName && !baseFont.familyName.isEmpty()
        && font->familyName != baseFont.familyName) {
        const QString& face = baseFont.postScriptName;
        const QString& family = baseFont.familyName;
        refamilied = title;
        refamilied->convertFonts([&](const Font& runFont) {
            Font converted = runFont;
            if (converted.postScriptName == face)
                converted.familyName = family;
            return converted;
        });
        font->familyName = family;
    }
    baseFont = *font;
    return refamilied;
}

} // namespace

void TimelineDocument::materializeElementStyles()
{
    // Every section style comes from the theme as it was; the new table goes
    // in once all sections have been seen.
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

    // Nearly every event keeps the style stored for it: the table is changed
    // where it stands, entry by entry; each event reads only its own entry.
    // The entries take the events' identifiers, so that the texts read for
    // the styles are not kept beside them.
    StyleTable<EventID, EventStyle>& eventStyles = m_theme.eventStyles;
    const qsizetype storedCount = eventStyles.size();
    qsizetype storedForEvents = 0;
    // Only the titles change: the events a document being opened alone
    // holds are changed where they stand.
    std::optional<RichText> title;
    const auto needsNewTitle = [&](const Event& event) {
        title.reset();
        if (const SharedValue<EventStyle>* stored = eventStyles.findHandleAdoptingKey(event.id)) {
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
        return title.has_value();
    };
    m_events.changeWhere(needsNewTitle, [&](Event& event) { event.title = std::move(*title); });
    // Entries left by events that are gone; only looked for when the table
    // held more than the events found in it.
    if (storedForEvents != storedCount) {
        QList<EventID> stale;
        for (auto it = eventStyles.cbegin(); it != eventStyles.cend(); ++it) {
            if (!m_events.contains(it.key()))
                stale.append(it.key());
        }
        for (const EventID& id : std::as_const(stale))
            eventStyles.remove(id);
    }
    // Filled once here and mostly read from now on: the node stores give
    // back the room they grew into.
    eventStyles.squeeze();

    for (const EmbeddedObject& object : m_embeddedObjects) {
        if (!m_theme.imageStyles.contains(object.id))
            m_theme.imageStyles.insert(object.id, m_theme.defaultImageStyle);
    }
    touchEverything();
    contentsChanged();
}

} // namespace vellumark
