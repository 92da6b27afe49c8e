/*
 * Tests that a document which loads can be saved, loaded again and still means the same. The first
 * load yields the document and display state; those are composed into a container for the second
 * load, and savedXML() reduces both results to XML for a byte comparison. The reference XML is
 * taken before the second load. A failure after the first load ends in fail(), which aborts so
 * that the fuzzer keeps the input.
 */
#include "DocumentFuzzing.h"
#include "FuzzEnvironment.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

VELLUMARK_FUZZ_START_APPLICATION

namespace {

using namespace vellumark;
using Loaded = DocumentLoadResult<LoadedDocument>;
using namespace Qt::StringLiterals;

// Aborts instead of throwing because savedXML() calls it inside the try blocks below, where a
// std::exception would be caught and reported under another message.
[[noreturn]] void fail(const char* what, const QByteArray& detail = {})
{
    std::fprintf(stderr, "round trip: %s\n%s\n", what, detail.constData());
    std::abort();
}

// The XML a document saves to, whatever its container; an archive holds the
// images that plain XML cannot.
QByteArray savedXML(const TimelineDocument& document, const RestorableState& state)
{
    // The same archive format serves both loads, so the container the input came in has no part in
    // the comparison.
    const QByteArray archive
        = composeDocument(document, state, { DocumentContainerFormat::dca(), false, false });
    const auto opened = DocumentContainer::openContainer(archive, fuzz::documentKeyLookup());
    if (opened.kind != DocumentContainer::ContainerOpenResult::Kind::opened)
        fail("the saved archive does not open");
    return opened.container->primaryDocument();
}

// Skips the common prefix and shows up to 400 bytes of each side, starting 200 before the first
// mismatch. With a mismatch at 1000 both excerpts start at 800; at 50 they start at 0.
QByteArray firstDifference(const QByteArray& a, const QByteArray& b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 200);
    return "first load:\n" + a.mid(from, 400) + "\nsecond load:\n" + b.mid(from, 400);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Load, save in the container the file came in (an archive when plain
    // XML or gzip could not hold its images), load again: the second load
    // succeeds and saves to the same XML as the first. A file the first
    // load refuses has nothing to compare.
    const QByteArray bytes = fuzz::bytes(data, size);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    Loaded first = loadDocument(bytes, fuzz::documentKeyLookup(), problems);
    if (first.kind != Loaded::Kind::success)
        return 0;
    // Both references point into first, which must stay alive until the XML and the saved bytes
    // are made.
    const TimelineDocument& document = *first.value->document;
    const RestorableState& state = first.value->displayState;

    // An encrypted input is saved again with the encryption its load returned. Otherwise the
    // container is opened a second time just to learn its format, which relies on these same bytes
    // having loaded above.
    DocumentContainerFormat format = first.value->encryption
        ? DocumentContainerFormat::dcaEncrypted(*first.value->encryption)
        : DocumentContainer::openContainer(bytes, fuzz::documentKeyLookup()).container->containerFormat();
    if (document.mediaStorageError(format.kind))
        format = DocumentContainerFormat::dca();

    QByteArray saved;
    QByteArray before;
    try {
        saved = composeDocument(document, state, { format, false, false });
        before = savedXML(document, state);
    } catch (const std::exception& error) {
        fail("a loaded document does not save", error.what());
    }

    // Lines reported by the second check do not fail the test by themselves; they are printed if
    // the load is refused.
    QStringList problemsAgain;
    DocumentCheckProblemHandling again = DocumentCheckProblemHandling::makeRepairing(
        [&problemsAgain](const QString& line) { problemsAgain.append(line); });
    Loaded second = loadDocument(saved, fuzz::documentKeyLookup(), again);
    if (second.kind != Loaded::Kind::success)
        fail("a saved document does not load",
            (u"reason "_s + QString::number(int(second.reason.reasonCase)) + u' '
                + second.reason.failureReason + u'\n' + problemsAgain.join(u'\n'))
                .toUtf8());
    QByteArray after;
    try {
        after = savedXML(*second.value->document, second.value->displayState);
    } catch (const std::exception& error) {
        fail("a reloaded document does not save", error.what());
    }
    if (after != before)
        fail("the reloaded document differs", firstDifference(before, after));
    return 0;
}
