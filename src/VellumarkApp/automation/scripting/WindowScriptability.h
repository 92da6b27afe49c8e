#pragma once

#include <VellumarkCore/dates/DateValue.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace vellumark {

class TimelineNSDocument;
class TimelineNSViewController;

// The view state of a window as scripts read and change it. Every access
// finds the window's parts again; a window that is not a document window
// (the welcome window) answers neutral values, and some accesses report
// "The target window is not a Vellumark document window" (-1728). Writes
// change view state only: nothing is committed, nothing is undone.
namespace WindowScriptability {

inline const QString notADocumentWindow
    = QStringLiteral("The target window is not a Vellumark document window");

// The window's timeline view controller; none for other windows.
TimelineNSViewController* scriptingTimelineViewController(QWidget* window);
// The document of a document window.
std::shared_ptr<TimelineNSDocument> document(QWidget* window);

bool isInspectorVisible(QWidget* window);
void setInspectorVisible(QWidget* window, bool visible);

// The filter bar's text; empty while it is not shown.
QString eventFilterString(QWidget* window);
// Shows the filter bar with the text and applies it; a text that does not
// parse reports -10006 with the parser's message.
void setEventFilterString(QWidget* window, const QString& text);

bool isQuickAddVisible(QWidget* window);
// Hiding happens after the write has returned.
void setQuickAddVisible(QWidget* window, bool visible);

// Magnification × 100; 100 without a timeline.
double percentZoom(QWidget* window);
// Hides the playhead and the dateline, then sets the magnification (limited
// by the view) without animation.
void setPercentZoom(QWidget* window, double percent);

// The day at the horizontal centre of the timeline, as a script's date text.
QString centerDate(QWidget* window);
void setCenterDate(QWidget* window, DateValue day);

bool todayLine(QWidget* window);
void setTodayLine(QWidget* window, bool highlighted);

// The selected events of the window's document, in the selection's order.
QList<QString> selectedEventIDs(QWidget* window);
// Selects exactly these events (identifiers taken as given).
void setSelectedEventIDs(QWidget* window, const QList<QString>& ids);

// Points per day; 50 without a timeline.
double timeScale(QWidget* window);
void setTimeScale(QWidget* window, double pointsPerDay);

// The finest unit of the shown time index as 'TuDa', 'TuMo', 'TuWk', 'TuQu' or 'TuYr'.
std::uint32_t timeUnit(QWidget* window);
// Shows the built-in time index of that unit; another code reports -10006.
void setTimeUnit(QWidget* window, std::uint32_t code);

// The title of the shown time index, and the first design of the document's
// theme with the given title.
QString timeIndexConfig(QWidget* window);
void setTimeIndexConfig(QWidget* window, const QString& title);

} // namespace WindowScriptability

} // namespace vellumark
