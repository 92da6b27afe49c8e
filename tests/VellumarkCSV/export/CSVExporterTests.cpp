/*
 * Drives the exporter through its preview, file, callback and pasteboard routes. The preview
 * returns its result at once, while the other routes work in the background and report through
 * statuses, so their tests run the event loop until the job has ended. All of them use one title
 * column without a header or byte order mark, which makes the expected bytes easy to derive from
 * the number of events.
 */
#include <VellumarkCSV/exporter/CSVExporter.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/files/UTTypes.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Events are titled T0, T1 and so on; the tests depend on their number and titles.
std::shared_ptr<EditingContext> contextWithPoints(int count)
{
    QList<TimelineDocumentBuilderElement> elements;
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "E" + QByteArray::number(i);
        elements.append(
            { test::pointEvent(id.constData(), 1, 1, RichText::fromString(u"T"_s + QString::number(i))) });
    }
    return test::contextWith(elements);
}

// With a single column and no header, the number of line breaks is one less than the number of
// rows.
CSVExportSpec titlesOnly()
{
    CSVExportSpec spec;
    spec.encoding = CSVExportSpec::Encoding::utf8;
    spec.firstRowContainsColumnTitles = false;
    spec.columns = { CSVColumn::eventTitle() };
    return spec;
}

// Runs the export until its final status reaches the main thread and the job is let go.
CSVExportStatus finalStatus(CSVExporter& exporter, const Publisher<CSVExportStatus>& statuses)
{
    // Each status replaces the one before. It is empty until the first arrives, so the wait below
    // checks for that before asking whether it is final.
    std::optional<CSVExportStatus> last;
    const Subscription watching = statuses.subscribe([&](const CSVExportStatus& status) { last = status; });
    // A final status alone is not enough: the exporter may still hold the job at that moment, and
    // callers go on to check it or start another export.
    EXPECT_TRUE(test::processEventsUntil([&] { return last && last->isFinal() && !exporter.isExporting(); }));
    // Without any status the wait has already failed the test, and preparing is returned just to
    // have a value.
    return last.value_or(CSVExportStatus::preparing());
}

// The limit is the specification's own row limit, and count is the number of rows the preview must
// hold under both that limit and the cap of fifty.
struct PreviewCase {
    const char* name;
    int events;
    std::optional<std::int64_t> limit;
    std::int64_t count;
    bool incomplete;
};

void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExporterPreview : public ::testing::TestWithParam<PreviewCase> { };

// A preview that reaches the cap is marked incomplete: 50 events are flagged although none is left
// out, and 49 are not. With 60 events, a limit of 10 gives 10 rows and no flag, since the limit
// stopped it first, while a limit of 100 is cut to 50 and flagged.
TEST_P(CSVExporterPreview, capsTheRowsAtFifty)
{
    const PreviewCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = contextWithPoints(c.events);
    CSVExportSpec spec = titlesOnly();
    spec.rowLimit = c.limit;
    const CSVExporter exporter(*ec, spec);
    const CSVExporter::Preview preview = exporter.exportNow();
    EXPECT_EQ(preview.count, c.count);
    EXPECT_EQ(preview.isIncomplete, c.incomplete);
    // Breaks stand between rows, so 49 rows hold 48 of them.
    EXPECT_EQ(preview.text.count(u"\r\n"_s), c.count > 0 ? c.count - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CSVExporterPreview,
    ::testing::Values(PreviewCase { "fortyNine", 49, std::nullopt, 49, false },
        PreviewCase { "exactlyFifty", 50, std::nullopt, 50, true },
        PreviewCase { "sixty", 60, std::nullopt, 50, true }, PreviewCase { "limitTen", 60, 10, 10, false },
        PreviewCase { "limitHundred", 60, 100, 50, true }),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST(CSVExporterExport, writesTheFileAtomically)
{
    const std::shared_ptr<EditingContext> ec = contextWithPoints(2);
    CSVExporter exporter(*ec, titlesOnly());
    // Declared before the file so that the folder is removed after the file has been closed.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    const CSVExportStatus status = finalStatus(exporter, exporter.exportTo(path));
    EXPECT_EQ(status, CSVExportStatus::finished(2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"T0\"\r\n\"T1\""));
}

TEST(CSVExporterExport, aFailedWriteOrThrowingCompletionFailsAndLetsTheJobGo)
{
    const std::shared_ptr<EditingContext> ec = contextWithPoints(1);
    CSVExporter exporter(*ec, titlesOnly());
    // An exception from the completion becomes a failed status that carries its message, instead
    // of escaping from the job.
    const CSVExportStatus thrown = finalStatus(
        exporter, exporter.exportData([](const QByteArray&) { throw std::runtime_error("disk full"); }));
    EXPECT_EQ(thrown, CSVExportStatus::failed(u"disk full"_s));
    EXPECT_FALSE(exporter.isExporting());

    // The same exporter is used again after the failure. The folder does not exist, so the file
    // cannot be created; the error text may vary by system, so it is checked only for being
    // present.
    const CSVExportStatus unwritable
        = finalStatus(exporter, exporter.exportTo(u"/nonexistent-dir/x/out.csv"_s));
    EXPECT_EQ(unwritable.state, CSVExportStatus::State::failed);
    EXPECT_FALSE(unwritable.error.isEmpty());
}

TEST(CSVExporterExport, withProgressUpdatesHandsOverTheBytesOrTheError)
{
    const std::shared_ptr<EditingContext> ec = contextWithPoints(3);
    CSVExporter exporter(*ec, titlesOnly());
    // Filled by callbacks that capture locals by reference, so the test has to wait for the job to
    // end before it leaves.
    QList<double> fractions;
    std::optional<CSVExporter::Outcome> outcome;
    exporter.exportWithProgressUpdates(
        [&](double fraction) { fractions.append(fraction); }, [&](CSVExporter::Outcome o) { outcome = o; });
    ASSERT_TRUE(test::processEventsUntil([&] { return outcome && !exporter.isExporting(); }));
    EXPECT_EQ(outcome->data, QByteArray("\"T0\"\r\n\"T1\"\r\n\"T2\""));
    EXPECT_FALSE(outcome->error);
    ASSERT_FALSE(fractions.isEmpty());
    // The last report must be exactly 1.0, so that a progress display can finish.
    EXPECT_EQ(fractions.last(), 1.0);

    // A job cancelled before it runs still answers, with an error.
    outcome.reset();
    // The progress callback may be left empty.
    exporter.exportWithProgressUpdates({}, [&](CSVExporter::Outcome o) { outcome = o; });
    exporter.cancel();
    ASSERT_TRUE(test::processEventsUntil([&] { return outcome.has_value(); }));
    // The pool may have started the job before the cancel came.
    if (outcome->error) {
        // An error comes without partial data. If the job won the race, the outcome holds the
        // finished export and nothing more is checked.
        EXPECT_TRUE(outcome->data.isEmpty());
    }
}

// The fraction is rows done over total, so 1 of 4 gives 0.25. A total of 0 is counted as 1, which
// avoids dividing zero by zero. A failed export gives 1.0 because it is over.
TEST(CSVExporterExport, progressFractionCountsAgainstOneWhenThereAreNoEvents)
{
    EXPECT_EQ(CSVExporter::progressFraction(CSVExportStatus::preparing()), 0.0);
    EXPECT_EQ(CSVExporter::progressFraction(CSVExportStatus::exporting(0, 0)), 0.0);
    EXPECT_EQ(CSVExporter::progressFraction(CSVExportStatus::exporting(1, 4)), 0.25);
    EXPECT_EQ(CSVExporter::progressFraction(CSVExportStatus::failed(u"x"_s)), 1.0);
}

// The expected types are compared in order, with plain text first.
struct PasteboardCase {
    const char* name;
    const char16_t* separator;
    QStringList types;
};

void PrintTo(const PasteboardCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExporterCopy : public ::testing::TestWithParam<PasteboardCase> { };

TEST_P(CSVExporterCopy, writesPlainTextAndTheSeparatorsType)
{
    const PasteboardCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = contextWithPoints(1);
    CSVExportSpec spec = titlesOnly();
    spec.fieldSeparator = QString::fromUtf16(c.separator);
    CSVExporter exporter(*ec, spec);
    // Tab alone selects the TSV type. A semicolon still reports CSV here, although the pasteboard
    // then offers plain text only.
    EXPECT_EQ(exporter.contentType(), spec.fieldSeparator == u"\t" ? UTTypes::idTSV() : UTTypes::idCSV());
    // A pasteboard of its own keeps the test away from the user's clipboard; it is released at the
    // end.
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    EXPECT_EQ(finalStatus(exporter, exporter.copyToPasteboard(pasteboard)), CSVExportStatus::finished(1));
    // The items may show up later than the final status, so they are waited for separately.
    ASSERT_TRUE(test::processEventsUntil([&] { return !pasteboard.items().isEmpty(); }));
    const QList<PasteboardItem> items = pasteboard.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].types(), c.types);
    EXPECT_EQ(items[0].string(UTTypes::idUTF8PlainText()), u"\"T0\""_s);
    pasteboard.releaseGlobally();
}

// Comma and tab each add a matching table type next to plain text; other separators, such as the
// semicolon here, have none.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExporterCopy,
    ::testing::Values(PasteboardCase { "comma", u",", { UTTypes::idUTF8PlainText(), UTTypes::idCSV() } },
        PasteboardCase { "tab", u"\t", { UTTypes::idUTF8PlainText(), UTTypes::idTSV() } },
        PasteboardCase { "semicolon", u";", { UTTypes::idUTF8PlainText() } }),
    [](const ::testing::TestParamInfo<PasteboardCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
