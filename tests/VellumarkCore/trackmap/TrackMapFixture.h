#pragma once

#include "VellumarkCore/document/DocumentTestSupport.h"
#include "support/QStringPrinting.h"

#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

namespace vellumark::test {

// A section of a small document: identifier, parent ("" for none), state.
struct SectionSpec {
    QString id;
    QString parent = {};
    Section::State state = Section::State::normal;
};

// An event of a small document on days of January 2020; the end is
// exclusive, equal days make a point event. Section "" for none.
struct EventSpec {
    QString id;
    QString section;
    int startDay = 1;
    int endDay = 1;
    std::optional<std::int64_t> track = std::nullopt;
    QSet<QString> tags = {};
};

inline DateValue jan(int day)
{
    return DateValue(2020, 1, day);
}

inline Event eventFrom(const EventSpec& spec)
{
    const std::optional<SectionID> section
        = spec.section.isEmpty() ? std::nullopt : std::optional(SectionID(spec.section));
    Event event = spec.startDay == spec.endDay
        ? pointEvent(spec.id, jan(spec.startDay), section)
        : fixedEvent(spec.id, jan(spec.startDay), jan(spec.endDay), section);
    event.track = spec.track;
    event.tags = spec.tags;
    return event;
}

// Adds the sections, then the events, of a fixture to a document edit.
inline void addSpecs(
    TimelineDocument::Mutation& m, const QList<SectionSpec>& sections, const QList<EventSpec>& events)
{
    for (const SectionSpec& spec : sections) {
        Section section
            = makeSection(spec.id, spec.parent.isEmpty() ? std::nullopt : std::optional(spec.parent));
        section.state = spec.state;
        m.addOrReplace(section);
    }
    for (const EventSpec& spec : events)
        m.addOrReplace(eventFrom(spec));
}

inline std::unique_ptr<TimelineDocument> makeDocument(const QList<SectionSpec>& sections,
    const QList<EventSpec>& events,
    ToplevelSectionHeaderStyle headers = ToplevelSectionHeaderStyle::headerAbove)
{
    return TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        m.updateTheme(
            [&](DocumentTheme& theme) { theme.documentStyle.toplevelSectionHeaderStyle = headers; });
        addSpecs(m, sections, events);
    });
}

// A map of the document built with no filter.
inline TrackMap builtMap(const TimelineDocument& document, bool pack = false)
{
    TrackMap map(document);
    map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), pack);
    return map;
}

// Every log line of the tests comes from the code under test; the
// message texts are what a case looks for.
inline QString errorLine(const QString& message)
{
    return QStringLiteral("|ERR] ") + message;
}
inline QString snoLine(const QString& message)
{
    return QStringLiteral("|SNO] ") + message;
}

} // namespace vellumark::test
