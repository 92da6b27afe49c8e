#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <QStringList>

#include <optional>

namespace vellumark {

// Sets one property (a field of the event or a setting of its own style) on
// every listed event, in one edit; offers the span end shapes by title.
AutomationActionHandler editEventsHandler(const IntentHandling& handling);

// The titles of the pickable span end shapes containing the term (all without one).
QStringList spanEndShapeOptions(const std::optional<QString>& searchTerm);

} // namespace vellumark
