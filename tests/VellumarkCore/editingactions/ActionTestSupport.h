#pragma once

#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/elements/DocumentChange.h>

#include <support/LogProbe.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vellumark::test {

// Names each case of a table after its name field.
struct ByName {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// A span event of 2020 in the section, titled by its identifier.
inline Event spanEvent(const char* id, DateValue start, DateValue end,
    std::optional<DocumentElementID<Section>> section = std::nullopt)
{
    Event event = Event::make(eventID(id), section, start, end);
    event.title = RichText::fromString(QString::fromUtf8(id));
    return event;
}

// A point event on a January day of 2021, titled by its identifier, in the section
// on the stored track.
inline Event eventIn(const char* id, int day, const char* section, std::int64_t track)
{
    Event event = pointEvent(id, 1, day, RichText::fromString(QString::fromUtf8(id)), sectionID(section));
    event.track = track;
    return event;
}

inline EmbeddedObject imageOn(const char* id, const char* event)
{
    EmbeddedObject image;
    image.id = DocumentElementID<EmbeddedObject>(QString::fromUtf8(id));
    image.anchor = EmbeddedObject::Anchor { eventID(event), EmbeddedObject::PositionInEvent::end };
    return image;
}

// How often a line ending in the text was logged since the counter was made.
struct LogCounter {
    explicit LogCounter(QString text)
        : line(std::move(text))
        , before(timesLogged(line))
    {
    }
    int added() const { return timesLogged(line) - before; }

    QString line;
    int before;
};

// The posted user changes, each undoable in turn.
struct UndoLog {
    explicit UndoLog(TimelineDocument& doc)
        : doc(doc)
        , subscription(
              doc.changeRouter()->publisher<DocumentChange>().subscribe([this](const DocumentChange& change) {
                  if (std::optional<DocumentUndoRecord> record = change.makeUndoRecord()) {
                      intents.append(change.origin.intent);
                      records.append(*record);
                  }
              }))
    {
    }
    void undoLast()
    {
        const DocumentUndoRecord record = records.takeLast();
        intents.removeLast();
        doc.applyUndo(record);
    }

    TimelineDocument& doc;
    QStringList intents;
    QList<DocumentUndoRecord> records;
    Subscription subscription;
};

inline QStringList eventIDsInOrder(const TimelineDocument& doc)
{
    QStringList ids;
    for (const Event& event : doc.events())
        ids.append(event.id.rawValue());
    return ids;
}

} // namespace vellumark::test
