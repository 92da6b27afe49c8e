/*
 * Creates events, edits their start and end, and evaluates the formulas behind them. An event
 * holds each formula beside its last value, so the setters here write both together. A formula
 * that is not a fixed day gets its value from evaluateDateFormulas, which works out the start
 * first because the end may refer to it.
 */
#include "VellumarkCore/elements/Event.h"

#include "VellumarkCore/dateformat/DateFormulaFormatter.h"
#include "VellumarkCore/dates/DateFormulaError.h"
#include "VellumarkCore/elements/TrackOrder.h"
#include "VellumarkCore/time/TimeContext.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QRandomGenerator>

namespace vellumark {

using namespace Qt::StringLiterals;

QString title(EventDurationType type)
{
    const QString english = type == EventDurationType::point ? u"Point"_s : u"Span"_s;
    return localizedMainString(english);
}

Event Event::make(const std::optional<DocumentElementID<Event>>& id,
    const std::optional<DocumentElementID<Section>>& sectionID, DateValue date, DateValue end)
{
    // The fallback is built even when an identifier is given, so each call draws from the global
    // generator.
    const DocumentElementID<Event> identifier = id.value_or(
        DocumentElementID<Event>(u"event"_s + QString::number(QRandomGenerator::global()->bounded(1, 1000))));
    return Event { .id = identifier,
        .dateFormula = DateFormula::fromDateValue(date),
        .date = date,
        .endFormula = DateFormula::fromDateValue(end),
        .end = end,
        .sectionID = sectionID,
        .title = RichText::fromString(identifier.rawValue()) };
}

Event Event::fromISO(
    const std::optional<DocumentElementID<Event>>& id, const QString& isoStart, const QString& isoEnd)
{
    return make(id, std::nullopt, DateValue::fromISOText(isoStart), DateValue::fromISOText(isoEnd));
}

Event Event::pointFromISO(const std::optional<DocumentElementID<Event>>& id, const QString& isoDate)
{
    const DateValue day = DateValue::fromISOText(isoDate);
    // make gives the end a fixed formula; makePoint replaces it with a reference to the start, so
    // a later setFixedStart moves both.
    Event event = make(id, std::nullopt, day, day);
    event.makePoint();
    return event;
}

Event Event::sample()
{
    return Event { .dateFormula = DateFormula::today(),
        .title = RichText::loremIpsumTwoWords(),
        .description = RichText::loremIpsumFull(),
        .tags = { u"blah"_s } };
}

bool Event::sortsBefore(const Event& a, const Event& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (const std::strong_ordering tracks = compareTracks(a.track, b.track); tracks != 0)
        return tracks < 0;
    // Settles ties, so events with different identifiers keep a definite order.
    return a.id < b.id;
}

bool Event::isPoint() const
{
    const DateFormula end = endFormula.simplified();
    // An end fixed on the same day as a fixed start also counts as a point.
    return end == DateFormula::eventStartDate() || end == dateFormula.simplified();
}

bool Event::dependsOnToday() const
{
    const DateFormula today = DateFormula::today();
    return dateFormula.contains(today) || endFormula.contains(today);
}

void Event::makePoint()
{
    endFormula = DateFormula::eventStartDate();
    end = date;
}

void Event::setFixedStart(DateValue day)
{
    dateFormula = DateFormula::fromDateValue(day);
    date = day;
    // Only an end written as the start itself follows at once; an end computed in another way
    // keeps its old value until the formulas are evaluated.
    if (endFormula == DateFormula::eventStartDate())
        end = day;
}

void Event::setFixedEnd(DateValue day)
{
    endFormula = DateFormula::fromDateValue(day);
    end = day;
}

Event Event::withTags(const QSet<QString>& adding, const QSet<QString>& removing) const
{
    Event copy = *this;
    // Removing comes first, which is why a tag in both sets stays: {a} with b added and removed
    // gives {a, b}.
    copy.tags.subtract(removing);
    copy.tags.unite(adding);
    return copy;
}

Event Event::evaluateDateFormulas(const TimeContext& context) const
{
    // The start has no event start to refer to, hence nullopt; its value then serves the end
    // formula.
    const DateValue start = dateFormula.evaluate(context, std::nullopt);
    const DateValue finish = endFormula.evaluate(context, start);
    // Equal days pass, as a point event needs.
    if (finish < start)
        throw DateFormulaError(DateFormulaError::Case::evaluationYieldsEndBeforeStart);
    Event copy = *this;
    copy.date = start;
    copy.end = finish;
    return copy;
}

std::optional<InputError> Event::validateDateFormulas(const DateFormula& start, const DateFormula& end)
{
    // An end that is the start itself moves along with today, so that pair is accepted.
    if (start.contains(DateFormula::today()) && !(end == DateFormula::eventStartDate()))
        return InputError(InputError::ErrorType::Case::unexpectedFormula);
    const std::optional<DateValue> fixedStart = start.dateValue();
    const std::optional<DateValue> fixedEnd = end.dateValue();
    // A formula without a fixed day cannot be ordered here; evaluateDateFormulas checks the order
    // once both values are known.
    if (!fixedStart || !fixedEnd)
        return std::nullopt;
    if (*fixedEnd < *fixedStart)
        return InputError(InputError::ErrorType::endBeforeStart(*fixedStart, *fixedEnd));
    return std::nullopt;
}

QString Event::debugDescription() const
{
    const auto dayText = [](DateValue day, const DateFormula& formula) {
        QString text = day.debugDescription();
        if (formula.isDateValue())
            text += u" [="_s + formulaTerm(formula).text() + u']';
        return text;
    };
    QString text = u"(E "_s + id.rawValue() + u' ';
    if (track)
        text += u'@' + QString::number(*track) + u':';
    return text + dayText(date, dateFormula) + u"..<"_s + dayText(end, endFormula) + u" \""_s + title.string()
        + u"\")"_s;
}

} // namespace vellumark
