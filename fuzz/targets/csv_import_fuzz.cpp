/*
 * Imports arbitrary CSV text into a small document and checks that a completed import survives
 * commit, save and reload. Bits of the first byte choose the column list, update key, bad-row
 * policy, insertion mode and dry run, so the same text can take different paths. An unfinished
 * job, a refused commit, a failed save or load, or a changed event count aborts through fail(). An
 * import that does not complete, or a dry run, is an accepted end.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <cstdio>
#include <cstdlib>

VELLUMARK_FUZZ_START_APPLICATION

namespace {

using namespace vellumark;

// Names the broken expectation on stderr before aborting, so the crash output tells which check
// failed.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "csv import: %s\n", what);
    std::abort();
}

// A document with one event and a number property, for updates to match.
std::unique_ptr<TimelineDocument> startingDocument()
{
    auto document = std::make_unique<TimelineDocument>();
    CustomPropertyDef size;
    size.id = DocumentElementID<CustomPropertyDef>(QStringLiteral("P1"));
    size.name = QStringLiteral("Size");
    size.type = CustomPropertyType::number(1);
    document->update(QStringLiteral("Start"), [&](TimelineDocument::Mutation& m) {
        m.addOrReplace(size);
        Event event = Event::make(
            DocumentElementID<Event>(QStringLiteral("E1")), std::nullopt, DateValue(2021, 1, 1), DateValue(2021, 1, 1));
        event.title = RichText::fromString(QStringLiteral("Launch"));
        m.addOrReplace(event);
    });
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the columns and the update key; the rest is the
    // file. A completed import is committed, saved and loaded again.
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const QString text = fuzz::text(data + 1, size - 1);
    std::unique_ptr<TimelineDocument> document = startingDocument();
    CSVImportSpec spec;
    spec.detectColumns(text, LocaleChoice::use(QStringLiteral("en_US")), document.get());
    // Bit 0 replaces the detected columns with a fixed list, so the column kinds no longer depend
    // on the text. The lookup can be dereferenced because startingDocument() added P1.
    if (choice & 1) {
        const CustomPropertyDef def = *document->customProperties().lookup(
            DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")));
        spec.columns = { CSVColumn::eventTitle(), CSVColumn::eventDate(CSVColumn::DateMode::startDate),
            CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive), CSVColumn::eventDescription(),
            CSVColumn::eventTags(), CSVColumn::eventCustomProperty(def), CSVColumn::eventDurationType(),
            CSVColumn::eventColor(CSVColumn::ColorRole::graphic), CSVColumn::eventSpanShape(CSVColumn::Edge::end) };
    }
    // A choice of 7 sets the key to 5, the position of the number property in the fixed list
    // counted from zero; a choice of 3 sets it to 0, the title. Without bit 0 the same numbers
    // meet whatever columns were detected. Normalizing comes after both columns and key are set.
    if (choice & 2)
        spec.incrementalUpdateKey = (choice & 4) ? 5 : 0;
    spec.normalizeUpdateKey();
    spec.badRowPolicy = (choice & 8) ? CSVImportBadRowPolicy::abortAndRollback : CSVImportBadRowPolicy::skipAndContinue;
    spec.eventInsertionMode
        = (choice & 16) ? ImportedEventInsertionMode::inOneRow : ImportedEventInsertionMode::inSeparateRows;

    CSVImportJob job(text, *document, spec, (choice & 32) != 0);
    job.main();
    const CSVImportStatus status = job.status();
    if (!status.isFinished())
        fail("the job ended unfinished");
    (void)status.statusText();
    (void)status.details(spec);
    if (!status.isCompleted() || status.dryRun)
        return 0;
    if (!job.commit(*document, QStringLiteral("Import CSV")))
        fail("a completed import does not commit");
    QByteArray saved;
    try {
        saved = composeDocument(*document, std::nullopt, { DocumentContainerFormat::plainFile(), false, false });
    } catch (const std::exception&) {
        fail("an imported document does not save");
    }
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const auto loaded = loadDocumentWithoutPassword(saved, problems);
    if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
        fail("a saved import does not load");
    // Compares only the number of events, so a change in their contents would pass unnoticed here.
    if (loaded.value->document->events().size() != document->events().size())
        fail("the reloaded document has other events");
    return 0;
}
