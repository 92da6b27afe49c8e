#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>

#include <QHash>

#include <functional>

namespace vellumark {

struct Event;
struct Section;

// A document's theme. For now what the icon windows and the bulk element
// edits use of it: the document's private icon set, holding the point icons
// its events use, and the per-event and per-section style tables.
struct DocumentTheme {
    QHash<DocumentElementID<Section>, SectionStyle> sectionStyles;
    SectionStyle defaultSectionStyle = SectionStyle::standard();
    QHash<DocumentElementID<Event>, EventStyle> eventStyles;
    IconSet documentIconSet;

    // The event's own entry, else the built-in style of its duration type.
    EventStyle eventStyle(const DocumentElementID<Event>& id, EventDurationType type) const;
    // Stores the event's effective style as its entry, with the first font
    // of its title as base font unless the title's styling is indeterminate.
    EventStyle assignEventStyle(const Event& event);
    // The section's entry (else the default) through the function, stored
    // as its entry.
    SectionStyle modifySectionStyle(
        const DocumentElementID<Section>& id, const std::function<void(SectionStyle&)>& modify);

    bool operator==(const DocumentTheme&) const = default;
};

} // namespace vellumark
