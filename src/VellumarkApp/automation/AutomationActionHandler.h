#pragma once

#include "VellumarkApp/automation/IntentHandling.h"
#include "VellumarkApp/automation/ShortcutParameters.h"

#include <VellumarkCore/automation/ShortcutResponse.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vellumark {

// What the program does for one action: run it, and for the parameters the
// action resolves or offers choices for, answer those questions.
struct AutomationActionHandler {
    using Perform = std::function<void(const ShortcutParameters&, IntentHandling::Completion)>;
    using Resolve = std::function<std::optional<ShortcutResolution>(const QString& parameter, const ShortcutParameters&)>;
    using Options = std::function<std::optional<QStringList>(
        const QString& parameter, const ShortcutParameters&, const std::optional<QString>& searchTerm)>;

    Perform perform;
    // Nothing for a parameter the action does not resolve.
    Resolve resolve;
    // Nothing for a parameter the action offers no choices for.
    Options options;
};

// The handlers of the actions the program runs, by action name.
QHash<QString, AutomationActionHandler> makeAutomationActionHandlers(const IntentHandling& handling);

} // namespace vellumark
