#pragma once

#include "VellumarkApp/automation/scripting/ScriptableEvent.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

class TimelineNSDocument;
struct Section;

// What a script sees of one section: plain copies of its identifier, title,
// description and display state ('SeNo', 'SeCo', 'SeHi'), with the section's
// own events (direct members only) as an element.
struct ScriptableSection {
    static const std::uint32_t normalCode;
    static const std::uint32_t collapsedCode;
    static const std::uint32_t hiddenCode;

    QString sectionID;
    QString sectionTitle;
    QString sectionDescription;
    std::uint32_t sectionState = normalCode;
    std::shared_ptr<TimelineNSDocument> nsdoc;

    static ScriptableSection make(
        const Section& section, const std::shared_ptr<TimelineNSDocument>& document);
    static std::optional<ScriptableSection> make(
        const QString& sectionID, const std::shared_ptr<TimelineNSDocument>& document);

    // Writes the proxy into the document as one edit named after the running
    // command: the section with the proxy's identifier changes only in the
    // parts that differ, else a new top-level section is made; sectionID
    // then names the stored section.
    void commit(TimelineNSDocument& document);

    // The section's events, in collection order.
    QList<QString> eventIDs() const;
    std::optional<ScriptableEvent> eventWithUniqueID(const QString& id) const;
    std::optional<ScriptableEvent> eventNamed(const QString& name) const;
    // The event goes into this section: the proxy's own document's event is
    // moved, another document's event comes in as a new one. False when refused.
    bool insertEvent(ScriptableEvent& event) const;
    void removeEventAt(qsizetype index) const;

    bool operator==(const ScriptableSection&) const = default;
};

// The document's `sections` element: the sections the layout positions.
namespace ScriptableSections {
QList<QString> ids(const TimelineNSDocument& document);
// The make command. The first section of a document without sections then
// takes every event, as a second edit.
void insert(TimelineNSDocument& document, ScriptableSection& section);
// Refused (-10006) while the section or a section below it holds an event;
// nothing beyond the end.
void removeAt(TimelineNSDocument& document, qsizetype index);
} // namespace ScriptableSections

} // namespace vellumark
