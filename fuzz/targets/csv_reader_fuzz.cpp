/*
 * Checks that the row iterator's progress never falls and is exactly 1.0 once the rows run out,
 * then runs column detection and validation on the same text. A validation exception is an
 * accepted outcome.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCSV/spec/CSVImportSpec.h>
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include <VellumarkCore/document/TimelineDocument.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    // The rows at both separators, then the detection of a specification as
    // an import sheet opening the text makes it.
    const QString text = fuzz::text(data, size);
    for (const QString& separator : { QStringLiteral(","), QStringLiteral("\t") }) {
        CSVRowIterator rows(text, separator);
        double progress = rows.progress();
        while (std::optional<QStringList> row = rows.next()) {
            // Equal progress between rows is allowed; the first row is compared with the value
            // taken before reading began.
            if (rows.progress() < progress)
                __builtin_trap();
            progress = rows.progress();
        }
        if (progress != 1.0)
            __builtin_trap();
    }
    static const TimelineDocument document;
    CSVImportSpec spec;
    spec.detectColumns(text, LocaleChoice::use(QStringLiteral("en_US")), &document);
    try {
        spec.validate();
    } catch (const std::exception&) {
    }
    return 0;
}
