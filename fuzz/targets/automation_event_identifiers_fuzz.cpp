#include "FuzzEnvironment.h"

#include <VellumarkCore/automation/ShortcutEventReference.h>

#include <cstdlib>

VELLUMARK_FUZZ_START_APPLICATION

// Event identifiers as callers send them back: the first line is the
// document's path, the rest are identifiers. Whatever they hold, an
// identifier the program made for one of its events must find that event
// again, and nothing else.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    QStringList lines = fuzz::text(data, size).split(u'\n');
    const QString documentPath = lines.takeFirst();
    const auto hasEvent = [](const DocumentElementID<Event>& id) { return id.rawValue().size() % 2 == 0; };
    QStringList notFound;
    const QList<DocumentElementID<Event>> resolved
        = resolveShortcutEventIdentifiers(documentPath, lines, hasEvent, &notFound);
    if (resolved.size() > lines.size() || notFound.size() > lines.size())
        std::abort();

    for (const QString& line : std::as_const(lines)) {
        if (line.isEmpty() || line.contains(u'#'))
            continue;
        const DocumentElementID<Event> id(line);
        const QList<DocumentElementID<Event>> again = resolveShortcutEventIdentifiers(
            documentPath, { shortcutEventIdentifier(documentPath, id) }, [](const auto&) { return true; });
        if (again != QList<DocumentElementID<Event>> { id })
            std::abort();
    }
    return 0;
}
