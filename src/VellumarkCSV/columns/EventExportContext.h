#pragma once

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>

#include <ReZerere/localization/Locale.h>

#include <QString>

namespace vellumark {

class TimelineDocument;
struct Event;
struct EventStyle;

// What an export column gets beside the event: the document the event
// lives in, and the date text the export's settings ask for.
class EventExportContext {
public:
    virtual ~EventExportContext() = default;
    virtual const TimelineDocument& document() const = 0;
    virtual QString formatDate(DateValue value, const DateFormula& formula, DateValueRole role) const = 0;
    // The locale of custom-property numbers.
    virtual Locale numberLocale() const = 0;
    // The event's style after the document's cascade; several columns of a
    // row ask for it, so a context may keep the last one.
    virtual EventStyle effectiveEventStyle(const Event& event) const;
};

} // namespace vellumark
