#include "VellumarkCore/theme/DocumentTheme.h"

#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"

namespace vellumark {

EventStyle DocumentTheme::eventStyle(const DocumentElementID<Event>& id, EventDurationType type) const
{
    if (const auto it = eventStyles.constFind(id); it != eventStyles.cend())
        return *it;
    return type == EventDurationType::point ? EventStyle::standardPoint() : EventStyle::standardSpan();
}

EventStyle DocumentTheme::assignEventStyle(const Event& event)
{
    EventStyle style = eventStyle(event.id, event.durationType());
    if (!event.title.indeterminateStyling()) {
        if (const std::optional<Font> font = event.title.initialNonEmojiFont())
            style.baseFont = *font;
    }
    eventStyles.insert(event.id, style);
    return style;
}

SectionStyle DocumentTheme::modifySectionStyle(
    const DocumentElementID<Section>& id, const std::function<void(SectionStyle&)>& modify)
{
    SectionStyle style = sectionStyles.value(id, defaultSectionStyle);
    modify(style);
    sectionStyles.insert(id, style);
    return style;
}

} // namespace vellumark
