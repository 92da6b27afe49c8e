#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <Platform/geometry/Size.h>

namespace vellumark {

// The largest PDF page the action draws, in sheets of paper it would cover:
// beyond it the drawing takes minutes and gigabytes.
inline constexpr int maximumPDFSheets = 2000;
// How many US Letter sheets a page of that size in points covers.
double pdfSheetCount(Size pageSize);

// Answers a one-page PDF of the whole timeline or of a date range, named
// after the document's file without its extension ("Plan.pdf"); 101 for a
// range without two dates in order; an error for a page over the limit,
// before anything is drawn. The drawing runs on a worker thread.
AutomationActionHandler exportToPDFHandler(const IntentHandling& handling);

} // namespace vellumark
