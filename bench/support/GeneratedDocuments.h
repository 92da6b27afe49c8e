#pragma once

// Generated documents for the file-format benchmarks.

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/layout/Layout.h>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>

#include <memory>

namespace generateddocuments {

using namespace vellumark;

enum class Consistency { asSaved, unchecked };

// A document as people make them: a few dozen sections, events over them
// with titles, some descriptions, tags and property values, a few computed
// starts. As saved, it has been through the check the application runs on
// every document it opens, so loading it repairs nothing; unchecked, its
// events have no tracks and its property values no definition, and loading
// repairs every one of them. With pointEvery, every so many events is a
// point event.
inline std::unique_ptr<TimelineDocument> generatedDocument(
    int events, Consistency consistency = Consistency::asSaved, int pointEvery = 0)
{
    auto document = TimelineDocument::build([events, consistency, pointEvery](TimelineDocument::Mutation& m) {
        constexpr int sections = 40;
        if (consistency == Consistency::asSaved)
            m.addOrReplace(CustomPropertyDef { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 0,
                QStringLiteral("Reference"), CustomPropertyType::string() });
        for (int s = 0; s < sections; ++s) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(s + 1));
            section.title = RichText::fromMultilineString(QStringLiteral("Section %1").arg(s + 1));
            m.addOrReplace(section);
        }
        QList<Event> list;
        list.reserve(events);
        for (int i = 0; i < events; ++i) {
            const DateValue start(1900 + i % 200, 1 + i % 12, 1 + i % 28);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)),
                DocumentElementID<Section>(QStringLiteral("S%1").arg(1 + i % sections)), start,
                DateValue(start.year() + i % 3, start.month(), start.day()));
            event.title = RichText::fromMultilineString(
                QStringLiteral("Event number %1 of the set").arg(i * 7919 % 100003));
            if (i % 5 == 0)
                event.description
                    = RichText::fromMultilineString(QStringLiteral("Notes on %1\nand more").arg(i));
            if (i % 3 == 0)
                event.tags = { QStringLiteral("tag%1").arg(i % 17) };
            if (i % 4 == 0)
                event.customProperties.props.insert(
                    DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")),
                    CustomPropertyValue::string(QString::number(i)));
            if (pointEvery > 0 && i % pointEvery == 0)
                event.endFormula = DateFormula::eventStartDate();
            if (i % 50 == 0)
                event.dateFormula
                    = DateFormula::adding(i % 9, TimeUnit::day, DateFormula::fromDateValue(start));
            list.append(std::move(event));
        }
        QHash<DocumentElementID<Event>, Event> byID;
        for (Event& event : list)
            byID.insert(event.id, std::move(event));
        m.doc().setEvents(byID);
    });
    if (consistency == Consistency::asSaved) {
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        document->checkAndFixup(problems);
    }
    return document;
}

// A crowded document: the events packed into the given number of days from
// 1 January 2020 over eight sections of six tracks, at a constant density
// (events per day), one-day spans and points with short titles. A window
// on any part of it shows hundreds of events; its whole area grows with the
// days.
inline std::unique_ptr<TimelineDocument> denseDocument(int events, int days)
{
    auto document = TimelineDocument::build([events, days](TimelineDocument::Mutation& m) {
        constexpr int sections = 8;
        constexpr int tracksPerSection = 6;
        for (int s = 0; s < sections; ++s) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(s + 1));
            section.title = RichText::fromMultilineString(QStringLiteral("Section %1").arg(s + 1));
            section.track = s * (tracksPerSection + 1);
            m.addOrReplace(section);
        }
        QHash<DocumentElementID<Event>, Event> byID;
        byID.reserve(events);
        const QDate first(2020, 1, 1);
        const auto dayAfter = [&first](int n) {
            const QDate date = first.addDays(n);
            return DateValue(date.year(), date.month(), date.day());
        };
        for (int i = 0; i < events; ++i) {
            const int day = int(std::int64_t(i) * days / events);
            const DateValue start = dayAfter(day);
            const DateValue end = i % 3 == 0 ? start : dayAfter(day + 1);
            const int section = i % sections;
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)),
                DocumentElementID<Section>(QStringLiteral("S%1").arg(1 + section)), start, end);
            // Each section takes one number and its tracks the next ones; a
            // section's events go round its tracks, so that each track holds
            // an event every few days.
            event.track = section * (tracksPerSection + 1) + 1 + (i / sections) % tracksPerSection;
            if (i % 3 == 0)
                event.endFormula = DateFormula::eventStartDate();
            event.title = RichText::fromMultilineString(QStringLiteral("Item %1").arg(i % 1000));
            byID.insert(event.id, std::move(event));
        }
        m.doc().setEvents(byID);
    });
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    document->checkAndFixup(problems);
    return document;
}

// The generated document as a plain (uncompressed XML) file.
// A generated document (a point event every fourth) laid out once.
inline std::shared_ptr<Layout> laidOutGeneratedDocument(int events)
{
    std::shared_ptr<TimelineDocument> document = generatedDocument(events, Consistency::asSaved, 4);
    auto layout = std::make_shared<Layout>(std::move(document));
    layout->performLayout();
    return layout;
}

inline const DocumentSavingOptions plain { DocumentContainerFormat::plainFile(), false, false };

inline QByteArray plainFile(int events, Consistency consistency = Consistency::asSaved, int pointEvery = 0)
{
    return composeDocument(*generatedDocument(events, consistency, pointEvery), std::nullopt, plain);
}

} // namespace generateddocuments
