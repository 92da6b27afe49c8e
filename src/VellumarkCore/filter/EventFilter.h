#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace vellumark {

// A boolean expression over a document's events: text, tag, custom property,
// duration type, date and section criteria combined with any-of, all-of and
// not. A value; member lists keep the order in which they were built, and
// only and(), or() and negated() simplify.
class EventFilter {
public:
    enum class Case : std::uint8_t {
        textContains,
        hasTag,
        customStringPropertyEquals,
        customStringPropertyContains,
        customNumericPropertyInRange,
        isType,
        endsOnOrAfter,
        startsBefore,
        withinSectionMatching,
        withinSectionWithTag,
        anyof,
        allof,
        not_, // `not` is a C++ keyword
        any,
        none,
    };

    using PropertyID = DocumentElementID<CustomPropertyDef>;

    // A closed range of numbers; a bound may be an infinity.
    struct ClosedRange {
        double lower = 0;
        double upper = 0;
        bool operator==(const ClosedRange&) const = default;
    };

    // Every event.
    EventFilter() = default;

    static EventFilter textContains(QString text) { return withText(Case::textContains, std::move(text)); }
    static EventFilter hasTag(QString tag) { return withText(Case::hasTag, std::move(tag)); }
    static EventFilter customStringPropertyEquals(PropertyID id, QString value);
    static EventFilter customStringPropertyContains(PropertyID id, QString value);
    static EventFilter customNumericPropertyInRange(PropertyID id, ClosedRange range);
    static EventFilter isType(EventDurationType type);
    static EventFilter endsOnOrAfter(DateValue day) { return withDay(Case::endsOnOrAfter, day); }
    static EventFilter startsBefore(DateValue day) { return withDay(Case::startsBefore, day); }
    static EventFilter withinSectionMatching(QString text)
    {
        return withText(Case::withinSectionMatching, std::move(text));
    }
    static EventFilter withinSectionWithTag(QString tag)
    {
        return withText(Case::withinSectionWithTag, std::move(tag));
    }
    static EventFilter anyof(std::vector<EventFilter> members)
    {
        return withMembers(Case::anyof, std::move(members));
    }
    static EventFilter allof(std::vector<EventFilter> members)
    {
        return withMembers(Case::allof, std::move(members));
    }
    static EventFilter not_(EventFilter member) { return withMembers(Case::not_, { std::move(member) }); }
    static EventFilter any() { return {}; }
    static EventFilter none() { return EventFilter(Case::none); }

    Case kind() const { return m_case; }
    // The text, tag or property value of the cases that have one.
    const QString& text() const { return m_text; }
    const PropertyID& propertyID() const { return m_propertyID; }
    const ClosedRange& range() const { return m_range; }
    EventDurationType durationType() const { return m_durationType; }
    DateValue day() const { return m_day; }
    // The members of anyof and allof; the one member of not.
    const std::vector<EventFilter>& members() const { return m_members; }

    // The conjunction: any is neutral, none absorbs; allof members are merged
    // one level deep.
    EventFilter and_(const EventFilter& other) const;
    // The disjunction: none is neutral, any absorbs; anyof members are merged
    // one level deep.
    EventFilter or_(const EventFilter& other) const;
    // not(f) gives f, any and none swap, anything else is wrapped in not.
    EventFilter negated() const;

    // The diagnostic text form, such as "all(tag(work) & not(is(span)))";
    // nothing reads it back.
    QString debugDescription() const;

    // Structural equality; texts compare by canonical equivalence, member
    // lists position by position.
    bool operator==(const EventFilter& other) const;

private:
    explicit EventFilter(Case kind)
        : m_case(kind)
    {
    }
    static EventFilter withText(Case kind, QString text);
    static EventFilter withDay(Case kind, DateValue day);
    static EventFilter withMembers(Case kind, std::vector<EventFilter> members);

    Case m_case = Case::any;
    QString m_text;
    PropertyID m_propertyID;
    ClosedRange m_range;
    EventDurationType m_durationType = EventDurationType::point;
    DateValue m_day;
    std::vector<EventFilter> m_members;
};

// Appends the filter to the list, or its members when it is itself a list of
// listCase, so that nested lists of one case read as one list.
void appendFlattened(std::vector<EventFilter>& list, EventFilter filter, EventFilter::Case listCase);

} // namespace vellumark
