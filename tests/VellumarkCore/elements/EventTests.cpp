/*
 * Exercises events, whose start and end days are computed from formulas. Evaluating an event
 * against a time context returns a new event with both days filled in, or throws and leaves the
 * original as it was. Whether an event is a point or a span is read from the formulas, not from
 * the days, and the setters for fixed days keep formula and day in step. Further tests cover
 * validation of formula pairs, changed copies, equality, the debug text, duration types and the
 * order of events on the same day.
 */
#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/time/TimeContext.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using ID = DocumentElementID<Event>;

DateFormula fixed(int y, int m, int d)
{
    return DateFormula::fromDateValue(DateValue(y, m, d));
}

// Pins today to a chosen day, so that formulas based on it give the same result on whatever day
// the tests run.
TimeContext contextWithToday(DateValue today)
{
    TimeContext context;
    context.today = today;
    return context;
}

TEST(Event, PointOrSpanFromTheFormulas)
{
    Event event;
    event.dateFormula = fixed(2020, 1, 1);
    // Three end formulas are tried that make a point: the start itself, the same fixed day, and
    // zero days after the start.
    event.endFormula = DateFormula::eventStartDate();
    EXPECT_TRUE(event.isPoint());
    EXPECT_EQ(event.durationType(), EventDurationType::point);
    event.endFormula = fixed(2020, 1, 1);
    EXPECT_TRUE(event.isPoint());
    event.endFormula = DateFormula::adding(0, TimeUnit::day, DateFormula::eventStartDate());
    EXPECT_TRUE(event.isPoint());
    event.endFormula = DateFormula::today();
    EXPECT_TRUE(event.isSpan());
    // Even when today is that very day: the formulas decide, not the days.
    const Event evaluated = event.evaluateDateFormulas(contextWithToday(DateValue(2020, 1, 1)));
    EXPECT_EQ(evaluated.date, evaluated.end);
    EXPECT_TRUE(evaluated.isSpan());
    EXPECT_TRUE(evaluated.dependsOnToday());
    EXPECT_EQ(evaluated.durationType(), EventDurationType::span);
}

TEST(Event, EvaluationComputesBothDaysOrThrowsAndKeepsTheEvent)
{
    Event event;
    event.dateFormula = DateFormula::today();
    // The end is counted from the evaluated start, so the start has to be resolved first:
    // 2021-05-30 plus three days is 2021-06-02, as May has 31 days.
    event.endFormula = DateFormula::adding(3, TimeUnit::day, DateFormula::eventStartDate());
    const Event evaluated = event.evaluateDateFormulas(contextWithToday(DateValue(2021, 5, 30)));
    EXPECT_EQ(evaluated.dateRange(), std::pair(DateValue(2021, 5, 30), DateValue(2021, 6, 2)));

    Event backwards;
    backwards.dateFormula = fixed(2020, 5, 1);
    backwards.endFormula = fixed(2020, 4, 1);
    // Kept to show that a failed evaluation changes nothing in the event it was called on.
    const Event before = backwards;
    try {
        (void)backwards.evaluateDateFormulas(TimeContext());
        FAIL();
    } catch (const DateFormulaError& error) {
        EXPECT_EQ(error.errorCase(), DateFormulaError::Case::evaluationYieldsEndBeforeStart);
    }
    EXPECT_EQ(backwards, before);

    // A start defined as the event's own start has nothing to resolve to, so evaluation must throw
    // instead of returning a day.
    Event selfReferring;
    selfReferring.dateFormula = DateFormula::eventStartDate();
    EXPECT_THROW((void)selfReferring.evaluateDateFormulas(TimeContext()), DateFormulaError);
}

TEST(Event, ValidationOfFormulas)
{
    // Reduces the result to the error case, or to nullopt when the formulas are accepted, so that
    // each check can compare one value.
    const auto kind = [](const DateFormula& start, const DateFormula& end) {
        const std::optional<InputError> error = Event::validateDateFormulas(start, end);
        return error ? std::optional(error->error.errorCase()) : std::nullopt;
    };
    using C = InputError::ErrorType::Case;
    EXPECT_EQ(kind(DateFormula::today(), DateFormula::eventStartDate()), std::nullopt);
    // With a start that depends on today, an end taken from the start is accepted above, but a
    // fixed end is refused here and an end of today is refused below.
    EXPECT_EQ(kind(DateFormula::today(), fixed(2030, 1, 1)), C::unexpectedFormula);
    EXPECT_EQ(kind(DateFormula::adding(1, TimeUnit::week, DateFormula::today()), DateFormula::today()),
        C::unexpectedFormula);
    // The other way round is accepted: a fixed start may run until today. An end on the same day
    // as the start is accepted as well.
    EXPECT_EQ(kind(fixed(2020, 1, 1), DateFormula::today()), std::nullopt);
    EXPECT_EQ(kind(fixed(2020, 1, 2), fixed(2020, 1, 2)), std::nullopt);
    const std::optional<InputError> backwards
        = Event::validateDateFormulas(fixed(2020, 1, 2), fixed(2020, 1, 1));
    ASSERT_TRUE(backwards);
    // The error carries both days, start first, so swapping the arguments would fail here.
    EXPECT_EQ(backwards->error,
        InputError::ErrorType::endBeforeStart(DateValue(2020, 1, 2), DateValue(2020, 1, 1)));
    EXPECT_EQ(backwards->offendingText, std::nullopt);
}

TEST(Event, FixedDaysAndPoints)
{
    Event event = Event::make(ID(u"E1"_s), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 2, 1));
    // Drops the end of 2020-02-01 and ties the end to the start.
    event.makePoint();
    EXPECT_EQ(event.end, event.date);
    EXPECT_TRUE(event.isPoint());
    // While the event is a point, moving the start takes the end along.
    event.setFixedStart(DateValue(2021, 3, 4));
    EXPECT_EQ(event.end, DateValue(2021, 3, 4));
    event.setFixedEnd(DateValue(2021, 3, 9));
    EXPECT_EQ(event.endFormula, fixed(2021, 3, 9));
    // The end now has a fixed formula of its own, so moving the start from the 4th to the 5th
    // leaves it on the 9th.
    event.setFixedStart(DateValue(2021, 3, 5));
    EXPECT_EQ(event.end, DateValue(2021, 3, 9));
}

TEST(Event, CopiesWithChanges)
{
    const Event event = Event::pointFromISO(ID(u"E4"_s), u"2020-03-04"_s).withTags({ u"a"_s, u"b"_s }, {});
    // The first set is added and the second removed, and adding wins for a tag in both. From a and
    // b, the tag a is in both sets and stays, b is removed, and c is new.
    const Event retagged = event.withTags({ u"c"_s, u"a"_s }, { u"a"_s, u"b"_s });
    EXPECT_EQ(retagged.tags, (QSet { u"a"_s, u"c"_s }));
    // Takes a pointer to the member and returns a changed copy; the event it is called on keeps
    // its old value.
    const Event locked = event.setting(&Event::isLocked, true);
    EXPECT_TRUE(locked.isLocked);
    EXPECT_FALSE(event.isLocked);
    EXPECT_NE(locked, event);
    EXPECT_EQ(event.setting(&Event::track, std::optional<std::int64_t>(2)).track, 2);
}

TEST(Event, EqualityLooksAtEveryField)
{
    const Event event = Event::make(ID(u"E1"_s), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 2));
    EXPECT_EQ(event, Event::make(ID(u"E1"_s), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 2)));
    Event bigger = event;
    // The title text is unchanged here, so this shows that formatting counts in equality too.
    bigger.title.setFont(Font::systemFont(31));
    EXPECT_NE(bigger, event);
    Event properties = event;
    properties.customProperties.setString(u"x"_s, DocumentElementID<CustomPropertyDef>(u"P1"_s));
    EXPECT_NE(properties, event);
    EXPECT_NE(event.setting(&Event::isBookmarked, true), event);
    EXPECT_NE(event.setting(&Event::sectionID, DocumentElementID<Section>(u"S1"_s)), event);
}

TEST(Event, ConvenienceConstructors)
{
    // The end text names no day and is read as the first of its month, 2020-02-01. The title is
    // filled in from the identifier.
    const Event span = Event::fromISO(ID(u"E2"_s), u"2020-01-01"_s, u"2020-02"_s);
    EXPECT_EQ(span.dateRange(), std::pair(DateValue(2020, 1, 1), DateValue(2020, 2, 1)));
    EXPECT_EQ(span.title.string(), u"E2"_s);
    EXPECT_TRUE(span.isSpan());
    EXPECT_EQ(span.customProperties, CustomPropertySet::empty());
    EXPECT_THROW((void)Event::fromISO(ID(u"E2"_s), u"2020-13-01"_s, u"2020-02"_s), InputError);

    const Event unnamed = Event::make(
        std::nullopt, DocumentElementID<Section>(u"S1"_s), DateValue(2020, 1, 1), DateValue(2020, 1, 2));
    // Without an identifier, one is made from "event" and a number. The assertion stops the test
    // if the prefix is wrong, since mid(5) skips exactly those five letters. toInt gives 0 for
    // text that is not a number, so the lower bound of 1 also catches a malformed ending.
    ASSERT_TRUE(unnamed.id.rawValue().startsWith(u"event"_s));
    const int number = unnamed.id.rawValue().mid(5).toInt();
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 999);
    EXPECT_EQ(unnamed.sectionID, DocumentElementID<Section>(u"S1"_s));

    const Event sample = Event::sample();
    EXPECT_TRUE(sample.id.isEmpty());
    EXPECT_EQ(sample.dateFormula, DateFormula::today());
    EXPECT_TRUE(sample.isPoint());
    // The stored day is a fixed one although the formula says today: the sample has not been
    // evaluated, and its days and formulas need not agree until it is.
    EXPECT_EQ(sample.date, DateValue(1999, 12, 31));
    EXPECT_EQ(sample.tags, QSet { u"blah"_s });
}

TEST(Event, DebugDescription)
{
    Event event = Event::make(ID(u"E12"_s), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 3));
    event.title = RichText::fromString(u"Trip"_s);
    event.track = 3;
    // The track appears as "@3:" before the days, and each day is followed by its formula in
    // brackets.
    EXPECT_EQ(event.debugDescription(),
        u"(E E12 @3:2020-01-01 [=date(2020-01-01)]..<2020-01-03 [=date(2020-01-03)] \"Trip\")"_s);
    event.track.reset();
    event.makePoint();
    // Without a track the "@" part disappears, and the end of a point is shown without a formula
    // because it only follows the start.
    EXPECT_EQ(event.debugDescription(), u"(E E12 2020-01-01 [=date(2020-01-01)]..<2020-01-01 \"Trip\")"_s);
}

TEST(EventDurationType, StoredStringsAndPicker)
{
    EXPECT_EQ(fromRawValue<EventDurationType>(u"point"_s), EventDurationType::point);
    EXPECT_EQ(fromRawValue<EventDurationType>(u"Span"_s), std::nullopt);
    EXPECT_EQ(rawValue(EventDurationType::span), u"span"_s);
    EXPECT_EQ(defaultChoice<EventDurationType>(), EventDurationType::span);
    // The order matters to a picker: span, the default choice, comes first.
    EXPECT_EQ(UserPickable<EventDurationType>::allChoices(),
        (QList { EventDurationType::span, EventDurationType::point }));
    EXPECT_EQ(title(EventDurationType::point), u"Point"_s);
}

TEST(EventOrder, SameDayByTrackThenIdentifier)
{
    using Events = DocumentElementCollection<Event>;
    Events events;
    // Only the first row spells out its pair type; the bare braces after it are converted to the
    // type deduced from that row.
    for (const auto& [id, track] :
        { std::pair { "E9", std::optional<std::int64_t>() }, { "E10", std::nullopt }, { "E3", 2 } }) {
        Event event = Event::make(
            ID(QString::fromUtf8(id)), std::nullopt, DateValue(2020, 1, 5), DateValue(2020, 1, 5));
        event.track = track;
        events.insertOrReplace(event);
    }
    QStringList order;
    for (const Event& event : events.inOrder())
        order.append(event.id.rawValue());
    // Track 2 puts E3 first although it was inserted last. The two events without a track follow
    // in text order, E10 before E9.
    EXPECT_EQ(order, (QStringList { u"E3"_s, u"E10"_s, u"E9"_s }));
}

TEST(EventOrder, LargestTrackStillComesBeforeNoTrack)
{
    Event tracked = Event::make(ID(u"E9"_s), std::nullopt, DateValue(2020, 1, 5), DateValue(2020, 1, 5));
    // Guards against treating a missing track as the largest number. The two would then tie, the
    // identifiers would decide, and E1 would wrongly come before E9.
    tracked.track = std::numeric_limits<std::int64_t>::max();
    Event trackless = tracked;
    trackless.id = ID(u"E1"_s);
    trackless.track = std::nullopt;
    EXPECT_TRUE(Event::sortsBefore(tracked, trackless));
    EXPECT_FALSE(Event::sortsBefore(trackless, tracked));
    // An event must not sort before itself, or the comparison would not be a strict weak ordering
    // as std::sort requires.
    EXPECT_FALSE(Event::sortsBefore(tracked, tracked));
}

} // namespace
} // namespace vellumark
