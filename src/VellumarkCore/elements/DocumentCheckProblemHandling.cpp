/*
 * Passes each problem on as a line of text, then runs its repair or records that an error was left
 * standing. The line goes out first, before a repair touches anything.
 */
#include "VellumarkCore/elements/DocumentCheckProblemHandling.h"

#include <ReZerere/logging/Log.h>

#include <utility>

namespace vellumark {

// An empty function is replaced by one that does nothing, since calling an empty std::function
// throws; report can then call it without a test.
DocumentCheckProblemHandling::DocumentCheckProblemHandling(bool repairing, Report reporting)
    : shouldRepair(repairing)
    , reportProblem(reporting ? std::move(reporting) : Report([](const QString&) {}))
{
}

DocumentCheckProblemHandling DocumentCheckProblemHandling::makeDefault()
{
    return DocumentCheckProblemHandling(true, [](const QString& line) { logError(line); });
}

DocumentCheckProblemHandling DocumentCheckProblemHandling::makeRepairing(Report reportingTo)
{
    return DocumentCheckProblemHandling(true, std::move(reportingTo));
}

DocumentCheckProblemHandling DocumentCheckProblemHandling::makeSilent()
{
    return DocumentCheckProblemHandling(true, {});
}

void DocumentCheckProblemHandling::report(const QString& prefix, const QString& message)
{
    reportProblem(prefix + message
        + (shouldRepair ? QStringLiteral(" (repairing)") : QStringLiteral(" (not repairing)")));
}

void DocumentCheckProblemHandling::warning(const QString& message, const Repair& repair)
{
    report(QStringLiteral("warning: "), message);
    if (shouldRepair && repair)
        repair();
}

void DocumentCheckProblemHandling::error(const QString& message, const Repair& repair)
{
    report(QStringLiteral("error: "), message);
    // The flag depends on shouldRepair alone, not on whether a repair was given.
    if (!shouldRepair)
        anyUnrepairedErrors = true;
    else if (repair)
        repair();
}

} // namespace vellumark
