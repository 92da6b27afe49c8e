#include "FuzzEnvironment.h"

#include <VellumarkCtl/VellumarkCtl.h>

#include <VellumarkCore/automation/ShortcutActions.h>

#include <QJsonDocument>

VELLUMARK_FUZZ_START_APPLICATION

// The client's side of the bus: a command line (arguments split at line
// breaks) read into a request, and its assignments into the values of the
// program's own action table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    static const QJsonObject table = QJsonDocument::fromJson(shortcutActionTableJSON()).object();
    const QStringList arguments = fuzz::text(data, size).split(u'\n');
    const auto parsed = parseCtlArguments(arguments);
    if (const CtlRequest* request = std::get_if<CtlRequest>(&parsed))
        (void)ctlParameterValues(table, request->action, request->assignments, QStringLiteral("/nonexistent/folder"));
    return 0;
}
