/*
 * Turns the parameters of a search into one EventFilter and answers the events of a document that
 * match it. Each parameter that is filled in adds a term, and an event has to meet all of them.
 * Incomplete tests do not fail the search: they are dropped or loosened while the filter is built,
 * and the two sayWhat functions then go over the same parameters and add messages about it. Those
 * functions repeat the filter's rules, so a change to appendDateTest or anyTagOf has to be made
 * there too.
 */
#include "VellumarkApp/automation/FindEventsHandler.h"

#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/syntax/TagLexer.h>
#include <VellumarkCore/time/TimeContext.h>

namespace vellumark {

namespace {

// The terms of a test on the first day (start) or last day (end) of events.
void appendDateTest(std::vector<EventFilter>& terms, ShortcutDateOperator op, std::optional<DateValue> d1,
    std::optional<DateValue> d2, bool onStart, const TimeContext& timeContext)
{
    // Lets the inclusive tests be written with the two primitives below: \"on or before 5 May\"
    // becomes \"before 6 May\", and \"after 5 May\" becomes \"on or after 6 May\".
    const auto nextDay = [&timeContext](DateValue day) { return timeContext.add(1, TimeUnit::day, day); };
    // "before day" on the tested day: the start lies before it, or the last day does.
    const auto before = [onStart](DateValue day) {
        // There is no direct term for an end before a day, so it is the negation of ending on or
        // after it: the last day is before 6 May exactly when it is not 6 May or later.
        return onStart ? EventFilter::startsBefore(day) : EventFilter::not_(EventFilter::endsOnOrAfter(day));
    };
    const auto onOrAfter = [onStart](DateValue day) {
        return onStart ? EventFilter::not_(EventFilter::startsBefore(day)) : EventFilter::endsOnOrAfter(day);
    };
    switch (op) {
    // Without an operator no term is added, even if dates were given.
    case ShortcutDateOperator::unknown:
        break;
    case ShortcutDateOperator::before:
        if (d1)
            terms.push_back(before(*d1));
        break;
    case ShortcutDateOperator::onOrBefore:
        if (d1)
            terms.push_back(before(nextDay(*d1)));
        break;
    case ShortcutDateOperator::after:
        if (d1)
            terms.push_back(onOrAfter(nextDay(*d1)));
        break;
    case ShortcutDateOperator::onOrAfter:
        if (d1)
            terms.push_back(onOrAfter(*d1));
        break;
    // Each bound stands alone, so one missing date leaves a test open on that side. Both days are
    // included: 5 May to 8 May becomes on or after 5 May and before 9 May.
    case ShortcutDateOperator::between:
        if (d1)
            terms.push_back(onOrAfter(*d1));
        if (d2)
            terms.push_back(before(nextDay(*d2)));
        break;
    case ShortcutDateOperator::on:
        // A single day is the range from it up to the next: on 5 May means on or after 5 May and
        // before 6 May.
        if (d1) {
            terms.push_back(onOrAfter(*d1));
            terms.push_back(before(nextDay(*d1)));
        }
        break;
    }
}

// One of the tags is enough for a match. Text that is absent or names no tag gives no filter at
// all, so the caller adds no term for it.
std::optional<EventFilter> anyTagOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    std::vector<EventFilter> tags;
    for (const QString& tag : TagLexer::parseTagList(*text))
        tags.push_back(EventFilter::hasTag(tag));
    if (tags.empty())
        return std::nullopt;
    return EventFilter::anyof(std::move(tags));
}

// What the answer says of a date test the parameters leave incomplete: a
// test without the dates it reads is left out, dates without their test
// are not used.
void sayWhatTheDateTestLeftOut(
    ShortcutResponse& response, const ShortcutParameters& parameters, const QString& test)
{
    const QString date1 = test + QStringLiteral("Date1");
    const QString date2 = test + QStringLiteral("Date2");
    const bool hasDate1 = parameters.date(date1).has_value();
    const bool hasDate2 = parameters.date(date2).has_value();
    const auto op = parameters.enumeration<ShortcutDateOperator>(test);
    // Without an operator there is no test that could lack a date, so what remains to report is
    // the dates that were given in vain.
    if (op == ShortcutDateOperator::unknown) {
        QStringList unused;
        if (hasDate1)
            unused.append(date1);
        if (hasDate2)
            unused.append(date2);
        if (!unused.isEmpty())
            response.addMessage(parameters.absenceText(test) + u": " + ShortcutParameters::notUsedText(unused));
        return;
    }
    // Handled apart from the other operators because it reads both dates and still works with one:
    // the messages tell a dropped test from one that lost a bound.
    if (op == ShortcutDateOperator::between) {
        if (!hasDate1 && !hasDate2) {
            response.addMessage(QStringLiteral("\"%1\" and \"%2\" are missing: the test \"%3\" was left out")
                                    .arg(date1, date2, test));
        } else if (!hasDate1) {
            response.addMessage(
                QStringLiteral("\"%1\" is missing: the test \"%2\" had no lower bound").arg(date1, test));
        } else if (!hasDate2) {
            response.addMessage(
                QStringLiteral("\"%1\" is missing: the test \"%2\" had no upper bound").arg(date2, test));
        }
        return;
    }
    // The remaining operators read the first date alone. Both messages can appear together, when
    // the second date was given without the first.
    if (!hasDate1)
        response.addMessage(
            QStringLiteral("\"%1\" is missing: the test \"%2\" was left out").arg(date1, test));
    if (hasDate2) {
        response.addMessage(
            QStringLiteral("\"%1\" was not used: only the test \"between\" reads a second date").arg(date2));
    }
}

// A tag list that holds something but names no tag is left out, and the answer says so.
void sayWhatTheTagTestLeftOut(
    ShortcutResponse& response, const ShortcutParameters& parameters, const QString& name)
{
    const std::optional<QString> text = parameters.string(name);
    // Absent or blank text counts as no test and stays without a message.
    if (text && !text->trimmed().isEmpty() && TagLexer::parseTagList(*text).isEmpty())
        response.addMessage(
            QStringLiteral("\"%1\" names no tag: “%2”; its test was left out").arg(name, *text));
}

} // namespace

// Joins the terms with \"and\", while the tags inside one list are joined with \"or\". A substring
// with two wanted tags thus finds events that contain the text and carry at least one of the tags.
EventFilter findEventsFilter(const ShortcutParameters& parameters, const TimeContext& timeContext)
{
    std::vector<EventFilter> terms;
    // Empty text adds no term, but the text is not trimmed: a substring of one space is a real
    // test.
    if (const std::optional<QString> text = parameters.string(QStringLiteral("substring")); text && !text->isEmpty())
        terms.push_back(EventFilter::textContains(*text));
    if (const std::optional<QString> text = parameters.string(QStringLiteral("section")); text && !text->isEmpty())
        terms.push_back(EventFilter::withinSectionMatching(*text));
    if (std::optional<EventFilter> tags = anyTagOf(parameters.string(QStringLiteral("hasTags"))))
        terms.push_back(std::move(*tags));
    // The negation covers the whole group, so an event is dropped if it carries even one of the
    // listed tags.
    if (std::optional<EventFilter> tags = anyTagOf(parameters.string(QStringLiteral("lacksTags"))))
        terms.push_back(EventFilter::not_(std::move(*tags)));
    appendDateTest(terms, parameters.enumeration<ShortcutDateOperator>(QStringLiteral("startDateTest")),
        parameters.date(QStringLiteral("startDateTestDate1")), parameters.date(QStringLiteral("startDateTestDate2")),
        true, timeContext);
    appendDateTest(terms, parameters.enumeration<ShortcutDateOperator>(QStringLiteral("endDateTest")),
        parameters.date(QStringLiteral("endDateTestDate1")), parameters.date(QStringLiteral("endDateTestDate2")),
        false, timeContext);
    // With no term left, whether nothing was asked or each test was incomplete, the search matches
    // every event.
    if (terms.empty())
        return EventFilter::any();
    // A lone term is returned as it is, without an allof around it.
    if (terms.size() == 1)
        return std::move(terms.front());
    std::vector<EventFilter> flattened;
    for (EventFilter& term : terms)
        appendFlattened(flattened, std::move(term), EventFilter::Case::allof);
    return EventFilter::allof(std::move(flattened));
}

ShortcutResponse foundEventsResponse(const TimelineNSDocument& document, const EventFilter& filter)
{
    // Typed as the bus sends it; readers in process get the plain maps through QVariant.
    registerAutomationBusTypes();
    return { 4,
        { { QStringLiteral("events"),
            QVariant::fromValue(IntentHandling::makeAutomationEvents(
                document.ec().doc().findAllEventsMatching(filter), document)) } } };
}

AutomationActionHandler findEventsHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        handling.withDocument(parameters.filePath(QStringLiteral("document")), false,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document) {
                // Day arithmetic for the date tests uses the document's own time context, which is
                // why the filter is built here, once the document is open.
                const TimeContext timeContext = document->ec().doc().timeContext();
                ShortcutResponse response
                    = foundEventsResponse(*document, findEventsFilter(parameters, timeContext));
                // Messages are added to a finished response, so they leave the found events as
                // they are. Their order is fixed: tag lists first, then start and end dates.
                sayWhatTheTagTestLeftOut(response, parameters, QStringLiteral("hasTags"));
                sayWhatTheTagTestLeftOut(response, parameters, QStringLiteral("lacksTags"));
                sayWhatTheDateTestLeftOut(response, parameters, QStringLiteral("startDateTest"));
                sayWhatTheDateTestLeftOut(response, parameters, QStringLiteral("endDateTest"));
                return response;
            },
            std::move(completion));
    };
    return handler;
}

} // namespace vellumark
