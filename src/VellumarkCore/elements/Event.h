#pragma once

#include "VellumarkCore/customprops/CustomPropertySet.h"
#include "VellumarkCore/dates/DateFormula.h"
#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/EventDurationType.h"
#include "VellumarkCore/elements/InputError.h"

#include <ReZerere/richtext/RichText.h>
#include <ReZerere/text/UserCharacters.h>

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vellumark {

struct Section;
struct TimeContext;

// One dated entry of a timeline. Its start and end are given as formulas;
// `date` and `end` are their values as last evaluated. The end of a span is
// stored exclusive; a point event's end equals its start. A value: an edit
// makes a modified copy and hands it to the document's event collection.
struct Event {
    DocumentElementID<Event> id = {};
    DateFormula dateFormula = DateFormula::fromDateValue(DateValue::placeholder);
    DateValue date = DateValue::placeholder;
    DateFormula endFormula = DateFormula::eventStartDate();
    DateValue end = DateValue::placeholder;
    // The leaf section holding the event; absent in a document without sections.
    std::optional<DocumentElementID<Section>> sectionID = std::nullopt;
    // The track within the section; absent until the events are placed.
    std::optional<std::int64_t> track = std::nullopt;
    RichText title = RichText::empty();
    RichText description = RichText::empty();
    QSet<QString> tags = {};
    CustomPropertySet customProperties = CustomPropertySet::empty();
    bool isBookmarked = false;
    // Locked against dragging.
    bool isLocked = false;

    // A span event over fixed days, titled with its identifier; without an
    // identifier it is "event" and a random number from 1 to 999.
    static Event make(const std::optional<DocumentElementID<Event>>& id,
        const std::optional<DocumentElementID<Section>>& sectionID, DateValue date, DateValue end);
    // The same from two ISO texts read leniently; throws InputError
    // (invalidDate) for a text that names no day.
    static Event fromISO(
        const std::optional<DocumentElementID<Event>>& id, const QString& isoStart, const QString& isoEnd);
    // A point event on the day of an ISO text; throws InputError (invalidDate).
    static Event pointFromISO(const std::optional<DocumentElementID<Event>>& id, const QString& isoDate);
    // A sample point event on today, with sample texts and the tag "blah".
    static Event sample();

    // The collection order: start day, then track (absent last), then identifier.
    static bool sortsBefore(const Event& a, const Event& b);
    // The start day, the track and the identifier's first characters of
    // that order: events with different keys are in the order of their keys.
    struct SortKey {
        DateValue date;
        bool hasNoTrack;
        std::int64_t track;
        std::array<std::uint64_t, 2> idPrefix;

        auto operator<=>(const SortKey&) const = default;
        bool operator==(const SortKey&) const = default;
    };
    static SortKey sortKey(const Event& event)
    {
        return { event.date, !event.track.has_value(), event.track.value_or(0),
            plainTextOrderPrefix(event.id.rawValue()) };
    }

    // The simplified formulas are equal, or the end is the start itself.
    bool isPoint() const;
    bool isSpan() const { return !isPoint(); }
    EventDurationType durationType() const
    {
        return isPoint() ? EventDurationType::point : EventDurationType::span;
    }
    // Either formula refers to today.
    bool dependsOnToday() const;
    std::pair<DateValue, DateValue> dateRange() const { return { date, end }; }

    // The end becomes the start itself.
    void makePoint();
    // A fixed start; a point event's end follows it.
    void setFixedStart(DateValue day);
    void setFixedEnd(DateValue day);

    // A copy with one field replaced: event.setting(&Event::isLocked, true).
    template <class T, class V> Event setting(T Event::*field, V&& value) const
    {
        Event copy = *this;
        copy.*field = std::forward<V>(value);
        return copy;
    }
    // A tag in both sets stays.
    Event withTags(const QSet<QString>& adding, const QSet<QString>& removing) const;

    // A copy with `date` and `end` recomputed. Throws DateFormulaError, also
    // evaluationYieldsEndBeforeStart when the end comes before the start.
    Event evaluateDateFormulas(const TimeContext& context) const;

    // The input error of a start and an end formula, if any: unexpectedFormula
    // when the start depends on today and the end is not the start itself;
    // endBeforeStart for fixed days in the wrong order.
    static std::optional<InputError> validateDateFormulas(const DateFormula& start, const DateFormula& end);

    // "(E E12 @3:2020-01-01 [=date(2020-01-01)]..<2020-01-02 [=date(2020-01-02)] "Title")"
    QString debugDescription() const;

    bool operator==(const Event&) const = default;
};

} // namespace vellumark
