#pragma once

#include <VellumarkCore/elements/Event.h>

#include <QSet>

namespace vellumark {

// Whether a date recomputation evaluates the event whatever the edit: its
// start is not a fixed day, or its end is neither a fixed day nor counted
// from its start. The document keeps the set of such events.
inline bool hasComputedDates(const Event& event)
{
    return !event.dateFormula.isDateValue()
        || (!event.endFormula.isDateValue() && !event.endFormula.isBasedOnEventStart());
}

// The document's sets are shared with the working copies made from it: they
// are written only where an identifier's membership changes, as even a
// removal of an absent identifier would copy a shared set whole.
inline void setMembership(
    QSet<DocumentElementID<Event>>& set, const DocumentElementID<Event>& id, bool member)
{
    if (set.contains(id) == member)
        return;
    if (member)
        set.insert(id);
    else
        set.remove(id);
}

} // namespace vellumark
