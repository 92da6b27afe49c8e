#pragma once

#include <VellumarkCore/document/DateSummary.h>

class QWidget;

namespace vellumark {

// One day and the events in progress on it, grouped by section: the day's
// text over the summary tree, scrolling when long.
QWidget* dateSummaryView(const DateSummary& summary);

} // namespace vellumark
