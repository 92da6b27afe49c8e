#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <VellumarkCore/dates/DateValue.h>

namespace vellumark {

struct Event;
struct TimeContext;

// An action on the events of the list parameter: the body runs on the first
// event's document with the events of it the list names; an empty list
// answers success with the given outputs without opening anything, its
// message naming the list and saying what was left undone ("nothing was
// deleted").
using EventListBody = std::function<ShortcutResponse(const ShortcutParameters&,
    const std::shared_ptr<TimelineNSDocument>&, const QList<DocumentElementID<Event>>&)>;
AutomationActionHandler eventListAction(const IntentHandling& handling, const QString& listParameter,
    bool forEditing, EventListBody body, const QString& undoneIfEmpty, QVariantMap outputsIfEmpty = {});

// The last day an event covers: a point event's day, the day before a span's stored end.
DateValue shortcutLastDay(const Event& event, const TimeContext& timeContext);

} // namespace vellumark
