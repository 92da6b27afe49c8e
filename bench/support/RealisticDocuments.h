#pragma once

// A document shaped like those people keep, for the benchmarks whose figures
// must hold on real work rather than on flat, formula-free documents: about
// half a kilobyte an event when saved; nested sections, some collapsed (212
// at ten thousand events, 1,220 at a hundred thousand); one event in seven
// with a computed start (today, two weeks before today, months after a day);
// more than a quarter with an end counted from the start; no track numbers.

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>

#include <QHash>
#include <QList>

#include <cmath>
#include <memory>

namespace realisticdocuments {

using namespace vellumark;

// 212 sections at ten thousand events and 1,220 at a hundred thousand:
// sections grow more slowly than events.
inline int sectionCountFor(int events)
{
    return std::max(4, int(std::lround(0.1934 * std::pow(double(events), 0.76))));
}

inline QString eventIDText(int i)
{
    return QStringLiteral("E%1").arg(i + 1);
}

// The document as it comes out of the file reader: dates not yet computed,
// no tracks. Its dates are computed and tracks placed by the check.
inline std::unique_ptr<TimelineDocument> uncheckedRealisticDocument(int events)
{
    return TimelineDocument::build([events](TimelineDocument::Mutation& m) {
        const int sections = sectionCountFor(events);
        m.addOrReplace(CustomPropertyDef { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 0,
            QStringLiteral("Reference"), CustomPropertyType::string() });
        for (int s = 0; s < sections; ++s) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(s + 1));
            section.title
                = RichText::fromMultilineString(QStringLiteral("Section %1 of the work").arg(s + 1));
            // A tree up to four levels deep: each section below one of the
            // few before it, every fifth at the top.
            const int depthSeed = s % 5;
            if (s > 0 && depthSeed != 0)
                section.parentID = DocumentElementID<Section>(QStringLiteral("S%1").arg(s));
            if (s % 9 == 4)
                section.state = Section::State::collapsed;
            m.addOrReplace(section);
        }
        QHash<DocumentElementID<Event>, Event> byID;
        byID.reserve(events);
        for (int i = 0; i < events; ++i) {
            const DateValue start(1950 + i % 90, 1 + i % 12, 1 + (i * 7) % 28);
            const DateValue end(start.year() + (i % 4 == 0 ? 1 : 0), 1 + (i + 3) % 12, 1 + (i * 3) % 28);
            Event event = Event::make(DocumentElementID<Event>(eventIDText(i)),
                DocumentElementID<Section>(QStringLiteral("S%1").arg(1 + (i * 31) % sections)), start,
                end < start ? start : end);
            event.title = RichText::fromMultilineString(
                QStringLiteral("Event %1: a meeting about the plans of the team").arg(i * 7919 % 100003));
            event.description = RichText::fromMultilineString(
                QStringLiteral("Notes on event %1, with who came and what was decided.\nMore to follow.")
                    .arg(i));
            if (i % 3 == 0)
                event.tags = { QStringLiteral("tag%1").arg(i % 17), QStringLiteral("review") };
            if (i % 4 == 0)
                event.customProperties.props.insert(
                    DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")),
                    CustomPropertyValue::string(QStringLiteral("REF-%1").arg(i)));
            switch (i % 50) {
            case 3:
            case 17:
                event.dateFormula = DateFormula::today();
                break;
            case 7:
            case 29:
            case 41:
                event.dateFormula = DateFormula::adding(-14, TimeUnit::day, DateFormula::today());
                break;
            case 11:
            case 23:
                event.dateFormula
                    = DateFormula::adding(1 + i % 11, TimeUnit::month, DateFormula::fromDateValue(start));
                break;
            default:
                break;
            }
            // Seven in fifty (14 %) have a computed start; fourteen in fifty
            // (28 %) an end counted from the start.
            if (i % 50 >= 30 && i % 50 < 44)
                event.endFormula
                    = DateFormula::adding(1 + i % 20, TimeUnit::day, DateFormula::eventStartDate());
            else if (i % 10 == 9)
                event.endFormula = DateFormula::eventStartDate();
            byID.insert(event.id, std::move(event));
        }
        m.doc().setEvents(byID);
    });
}

// The document as the application holds it once opened: checked (dates
// computed, tracks placed), live, publishing its changes through the router.
inline std::unique_ptr<TimelineDocument> realisticDocument(
    int events, const std::shared_ptr<ChangeRouter>& router = nullptr)
{
    const auto built = uncheckedRealisticDocument(events);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    built->checkAndFixup(problems);
    auto doc = std::make_unique<TimelineDocument>(nullptr, nullptr, router);
    doc->replaceContents(*built, false);
    return doc;
}

} // namespace realisticdocuments
