#pragma once

#include <VellumarkCore/dates/DateValue.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

struct Font;
class RichText;
class TimelineNSDocument;

// What a script sees of one event: plain copies of its identifier, title,
// description, days and section, made afresh for every request. A proxy
// with a document belongs to it; one a script makes belongs to none until
// it is inserted. Main thread only; failures are reported on the current
// script command and leave the document unchanged.
struct ScriptableEvent {
    QString eventID;
    QString eventTitle;
    QString eventDescription;
    std::optional<DateValue> endDate;
    std::optional<DateValue> startDate;
    QString sectionID;
    std::shared_ptr<TimelineNSDocument> nsdoc;

    // The proxy of the document's event; none when the document has no such event.
    static std::optional<ScriptableEvent> make(
        const QString& eventID, const std::shared_ptr<TimelineNSDocument>& document);

    // Writes the proxy into the document as one edit named after the running
    // command: an event with the proxy's identifier changes only in the parts
    // whose values differ from the proxy's (so its rich text and date formulas
    // stay where the script left them alone); otherwise a new event is made.
    // False when refused (reported); else eventID names the stored event.
    bool commit(TimelineNSDocument& document);

    bool operator==(const ScriptableEvent&) const = default;
};

// The document's `events` element.
namespace ScriptableEvents {
// Every event, in collection order.
QList<QString> ids(const TimelineNSDocument& document);
// The event the layout positions with that identifier.
std::optional<ScriptableEvent> withUniqueID(
    const std::shared_ptr<TimelineNSDocument>& document, const QString& id);
// The first event in collection order whose plain title is the name.
std::optional<ScriptableEvent> named(
    const std::shared_ptr<TimelineNSDocument>& document, const QString& name);
// The make command (and moving an event into the document): an event proxy of
// another document comes in as a new event, its identifier and section
// cleared. False when refused.
bool insert(TimelineNSDocument& document, ScriptableEvent& event);
// Removes the event at that position in collection order; nothing beyond the end.
void removeAt(TimelineNSDocument& document, qsizetype index);
// The font of the text's first run, if it has one.
std::optional<Font> firstRunFont(const RichText& text);
// Whole-string equality of Unicode text, canonically equivalent texts being equal.
bool sameText(const QString& a, const QString& b);
} // namespace ScriptableEvents

} // namespace vellumark
