#pragma once

// A document as it comes from elsewhere (a CSV import, another tool, an
// older file): 100,000 events in 2,000 sections nested up to three deep, no
// track numbers at all, 14 % computed starts, 10 % ends counted from the
// start, 22 % points, 8 % multi-line titles with bold and italic runs, tags
// on four events in five, 5 % bookmarked, 3 % locked and 100 embedded
// images. Sizes scale with the event count (a section per fifty events, an
// image per thousand).

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "RealisticDocuments.h"

#include <ReZerereImages/BitmapImage.h>

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <memory>

namespace foreigndocuments {

using namespace vellumark;

inline QString sectionIDText(int s)
{
    return QStringLiteral("F%1").arg(s + 1);
}

enum class Images { embedded, none };

// The document as a reader makes it of such a file: dates not computed, no
// tracks. Without images it fits a plain file.
inline std::unique_ptr<TimelineDocument> uncheckedForeignDocument(int events, Images images = Images::embedded)
{
    return TimelineDocument::build([events, images](TimelineDocument::Mutation& m) {
        const int sections = std::max(3, events / 50);
        // Every third section at the top, the next below it, the one after
        // below that: three levels.
        for (int s = 0; s < sections; ++s) {
            Section section;
            section.id = DocumentElementID<Section>(sectionIDText(s));
            section.title = RichText::fromMultilineString(QStringLiteral("Imported group %1").arg(s + 1));
            if (s % 3 != 0)
                section.parentID = DocumentElementID<Section>(sectionIDText(s - 1));
            m.addOrReplace(section);
        }
        QHash<DocumentElementID<Event>, Event> byID;
        byID.reserve(events);
        for (int i = 0; i < events; ++i) {
            const int phase = i % 50;
            const DateValue start(1950 + i % 80, 1 + (i * 5) % 12, 1 + (i * 11) % 28);
            const DateValue end(start.year() + (i % 7 == 0 ? 2 : 0), 1 + (i + 4) % 12, 1 + (i * 3) % 28);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("R%1").arg(i + 1)),
                DocumentElementID<Section>(sectionIDText((i * 37) % sections)), start,
                end < start ? start : end);
            if (phase < 4) {
                // Two lines, the second with bold and italic runs.
                RichText title = RichText::fromMultilineString(
                    QStringLiteral("Row %1 from the export").arg(i * 7919 % 100003));
                title.appendParagraphBreak();
                title.appendInParagraph(QStringLiteral("owner "), { RichText::InlineAttribute::bold() });
                title.appendInParagraph(
                    QStringLiteral("team %1").arg(i % 23), { RichText::InlineAttribute::italic() });
                event.title = std::move(title);
            } else {
                event.title = RichText::fromMultilineString(
                    QStringLiteral("Row %1 from the export").arg(i * 7919 % 100003));
            }
            if (i % 5 != 4)
                event.tags = { QStringLiteral("kind%1").arg(i % 13), QStringLiteral("source%1").arg(i % 3) };
            // Seven in fifty computed starts, eleven in fifty points, five in
            // fifty ends counted from the start; the three never overlap.
            if (phase >= 4 && phase < 11)
                event.dateFormula = phase < 6
                    ? DateFormula::adding(-14, TimeUnit::day, DateFormula::today())
                    : DateFormula::adding(1 + i % 11, TimeUnit::month, DateFormula::fromDateValue(start));
            else if (phase >= 11 && phase < 22)
                event.endFormula = DateFormula::eventStartDate();
            else if (phase >= 22 && phase < 27)
                event.endFormula = DateFormula::adding(1 + i % 20, TimeUnit::day, DateFormula::eventStartDate());
            event.isBookmarked = i % 20 == 7;
            event.isLocked = i % 100 < 3;
            byID.insert(event.id, std::move(event));
        }
        m.doc().setEvents(byID);
        for (int k = 0; images == Images::embedded && k < std::max(1, events / 1000); ++k) {
            QImage pixels(32, 24, QImage::Format_ARGB32);
            pixels.fill(QColor::fromHsv((k * 37) % 360, 160, 220));
            const ImageID imageID(QStringLiteral("image%1.png").arg(k + 1), false);
            EmbeddedObject object;
            object.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O%1").arg(k + 1));
            object.width = 64;
            object.anchor = { DocumentElementID<Event>(QStringLiteral("R%1").arg(k * 1000 + 30)),
                EmbeddedObject::PositionInEvent::start };
            object.image = BitmapImage::fromQImage(pixels, imageID);
            m.addOrReplace(object);
        }
    });
}

// The document as the application holds it once opened: checked (dates
// computed, tracks placed), live, publishing its changes through the router.
inline std::unique_ptr<TimelineDocument> foreignDocument(
    int events, const std::shared_ptr<ChangeRouter>& router = nullptr)
{
    const auto built = uncheckedForeignDocument(events);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    built->checkAndFixup(problems);
    auto doc = std::make_unique<TimelineDocument>(nullptr, nullptr, router);
    doc->replaceContents(*built, false);
    return doc;
}

// The file such a tool writes: a container archive (it holds the images)
// whose events carry no track numbers.
inline QByteArray foreignFile(int events)
{
    return composeDocument(*uncheckedForeignDocument(events), std::nullopt, DocumentSavingOptions::standard());
}

// The two shapes the window's benchmarks measure on, as their second
// argument: 0, the realistic document as the application saved it (track
// numbers, few sections); 1, the foreign one above.
enum class Shape { saved = 0, foreign = 1 };

inline Shape shapeArgument(std::int64_t argument)
{
    return argument == 0 ? Shape::saved : Shape::foreign;
}

inline QByteArray fileOf(Shape shape, int events)
{
    if (shape == Shape::foreign)
        return foreignFile(events);
    return composeDocument(
        *realisticdocuments::realisticDocument(events), std::nullopt, DocumentSavingOptions::standard());
}

// The document read from its file, as opening reads it, live with the router.
inline std::unique_ptr<TimelineDocument> openedDocument(
    Shape shape, int events, const std::shared_ptr<ChangeRouter>& router = nullptr)
{
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(fileOf(shape, events), problems);
    if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
        return nullptr;
    auto doc = std::make_unique<TimelineDocument>(nullptr, nullptr, router);
    doc->replaceContents(*loaded.value->document, false);
    return doc;
}

} // namespace foreigndocuments
