#pragma once

#include <QString>

#include <functional>

namespace vellumark {

// Where the problems found by a document check go, and whether the check
// mends them. One handler serves one run; the check and the steps it calls
// share it. Each problem is handed over as one line: "warning: " or
// "error: ", the message, a blank and "(repairing)" or "(not repairing)".
// A warning never makes the document unusable; an error left unrepaired
// does, and is remembered in anyUnrepairedErrors. The document loader
// reports through the same handler and sets the flag itself.
class DocumentCheckProblemHandling {
public:
    using Report = std::function<void(const QString&)>;
    using Repair = std::function<void()>;

    // Only ever goes from false to true.
    bool anyUnrepairedErrors = false;
    bool shouldRepair;
    // Never empty: a handler made without one reports nowhere.
    Report reportProblem;

    DocumentCheckProblemHandling(bool repairing, Report reporting);

    // Repairs; each line goes to the error log.
    static DocumentCheckProblemHandling makeDefault();
    static DocumentCheckProblemHandling makeRepairing(Report reportingTo);
    // Repairs and reports nothing.
    static DocumentCheckProblemHandling makeSilent();
    static DocumentCheckProblemHandling repairAndIgnore() { return makeSilent(); }

    // Reports, then runs the repair when repairing.
    void warning(const QString& message, const Repair& repair = {});
    // Reports, then runs the repair when repairing; otherwise the error
    // stays and is remembered.
    void error(const QString& message, const Repair& repair = {});

private:
    void report(const QString& prefix, const QString& message);
};

} // namespace vellumark
