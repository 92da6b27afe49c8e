#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <QStringList>

#include <optional>

namespace vellumark {

// Imports the rows of a CSV file into a timeline as one edit, synchronously
// on the main thread (a large file holds up the windows meanwhile); offers
// the column titles an explicit column list may name.
AutomationActionHandler importEventsFromCSVHandler(const IntentHandling& handling);

// The titles of the column kinds an import names, in the engine's order,
// ending with "(Ignored)"; only those containing the search text when one is
// given (an empty one filters nothing).
QStringList importableCSVColumnTitles(const std::optional<QString>& searchTerm);

} // namespace vellumark
