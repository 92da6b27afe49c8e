#pragma once

#include <ReZerere/richtext/RichText.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/locale/LocaleChoice.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/time/TimeContext.h>

#include <memory>
#include <optional>

namespace vellumark {

class QvLocaleGetter;

// Makes the date line of an event label from the event's style and dates,
// in the document's locale and calendar. One per layout, main thread; it
// keeps the formatter of the last requested format.
class EventDateLabeler {
public:
    // What the labeler reads of its document: the locale choice of the
    // document style and the time context, current at each call.
    class Document {
    public:
        virtual ~Document() = default;
        virtual LocaleChoice documentLocale() const = 0;
        virtual const TimeContext& timeContext() const = 0;
    };

    // Without a formatter yet. The locale getter stands for the system's
    // current locale, which a document without a fixed locale follows.
    explicit EventDateLabeler(std::shared_ptr<const Document> doc);
    EventDateLabeler(std::shared_ptr<const Document> doc, const QvLocaleGetter& localeGetter);
    // A copied layout's labeler: the same document, a copy of the formatter.
    EventDateLabeler(const EventDateLabeler&) = default;
    EventDateLabeler& operator=(const EventDateLabeler&) = default;
    virtual ~EventDateLabeler() = default;

    // The date or range of dates in the style's date labeling and its base
    // font at 0.8 of its size; nothing for no labeling, or for dates the
    // labeling cannot show (outside the timeline, or known only to the year
    // when the labeling has no year).
    virtual std::optional<RichText> dateText(const EventStyle& style, DateValue date, DateValue end);

    // The system locale changed: a document that follows it drops its formatter.
    void localeChanged();

    const std::shared_ptr<const Document>& doc() const { return m_doc; }
    const std::optional<DateValueFormatter>& dvf() const { return m_dvf; }

private:
    std::shared_ptr<const Document> m_doc;
    const QvLocaleGetter* m_localeGetter;
    std::optional<DateValueFormatter> m_dvf;
};

} // namespace vellumark
