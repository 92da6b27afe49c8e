#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/customprops/CustomPropertyValue.h>
#include <VellumarkCore/document/EventMiniSummary.h>

#include <Platform/attributed/AttributedString.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vellumark {

// The full, display-ready description of one event for the details popover:
// the short summary with the styled description, the tags and the custom
// property values. A value made on demand.
struct EventSummary {
    EventMiniSummary miniSummary;
    // Nothing for an empty description.
    std::optional<AttributedString> description;
    // Ordered by Unicode scalar values of the composed form, not by locale.
    QStringList tags;
    // In the order of the document's definitions; values without a definition
    // and definitions without a value are left out.
    QList<std::pair<CustomPropertyDef, CustomPropertyValue>> customProperties;

    static EventSummary forEvent(const Event& event, const EventSummaryContext& context);
    // Nothing when the document has no such event.
    static std::optional<EventSummary> forEvent(
        const DocumentElementID<Event>& eventID, const EventSummaryContext& context);
    static EventSummary fake();

    const DocumentElementID<Event>& id() const { return miniSummary.id; }
    QString title() const { return miniSummary.title(); }
    const std::optional<SectionPath>& sectionPath() const { return miniSummary.sectionPath; }

    bool operator==(const EventSummary&) const = default;
};

} // namespace vellumark
