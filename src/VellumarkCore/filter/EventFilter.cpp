/*
 * Builds, combines, compares and prints boolean filter expressions. One class covers every case: a
 * case tag says which of the operand fields count, and the factories fill just those. Combining
 * works on copies and leaves both operands unchanged. Printing and comparing switch on the tag,
 * read the fields that belong to it, and recurse through the members of any-of, all-of and not, so
 * a new case must be added to both switches.
 */
#include <VellumarkCore/filter/EventFilter.h>

#include <VellumarkCore/customprops/CustomPropertyType.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <ReZerere/text/UserCharacters.h>

#include <cmath>

namespace vellumark {

namespace {

// The text in double quotes, with the quote, the backslash and control
// characters escaped.
QString quoted(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\0':
            result += QStringLiteral("\\0");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                result += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                result += c;
        }
    }
    return result + QLatin1Char('"');
}

// The shortest decimal that reads back as the number; whole numbers with ".0".
QString boundText(double value)
{
    // Infinities are named here, so the number formatter gets only finite values and NaN.
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = customPropertyNumberText(value);
    // This makes 5 print as 5.0 and leaves 2.5 alone. The finite test keeps the suffix off NaN.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString joined(const std::vector<EventFilter>& members, const QString& separator)
{
    // An empty list gives an empty text, so an any-of without members prints as "any()", unlike
    // the case any, which prints as "*".
    QString text;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += separator;
        text += members[i].debugDescription();
    }
    return text;
}

} // namespace

void appendFlattened(std::vector<EventFilter>& list, EventFilter filter, EventFilter::Case listCase)
{
    // The members are copied as they are, without looking for further lists inside them. The
    // filter is a copy of its own, so the call works even for an element of the list that is being
    // extended.
    if (filter.kind() == listCase)
        list.insert(list.end(), filter.members().begin(), filter.members().end());
    else
        list.push_back(std::move(filter));
}

EventFilter EventFilter::withText(Case kind, QString text)
{
    // Fields that the case does not use keep their defaults, so callers should look at kind()
    // before they read an operand.
    EventFilter filter(kind);
    filter.m_text = std::move(text);
    return filter;
}

EventFilter EventFilter::withDay(Case kind, DateValue day)
{
    EventFilter filter(kind);
    filter.m_day = day;
    return filter;
}

EventFilter EventFilter::withMembers(Case kind, std::vector<EventFilter> members)
{
    // The list is stored as given: an empty or one-member list is not reduced, and nested lists
    // are not merged.
    EventFilter filter(kind);
    filter.m_members = std::move(members);
    return filter;
}

EventFilter EventFilter::customStringPropertyEquals(PropertyID id, QString value)
{
    EventFilter filter = withText(Case::customStringPropertyEquals, std::move(value));
    filter.m_propertyID = std::move(id);
    return filter;
}

EventFilter EventFilter::customStringPropertyContains(PropertyID id, QString value)
{
    EventFilter filter = withText(Case::customStringPropertyContains, std::move(value));
    filter.m_propertyID = std::move(id);
    return filter;
}

EventFilter EventFilter::customNumericPropertyInRange(PropertyID id, ClosedRange range)
{
    EventFilter filter(Case::customNumericPropertyInRange);
    filter.m_propertyID = std::move(id);
    filter.m_range = range;
    return filter;
}

EventFilter EventFilter::isType(EventDurationType type)
{
    EventFilter filter(Case::isType);
    filter.m_durationType = type;
    return filter;
}

EventFilter EventFilter::and_(const EventFilter& other) const
{
    // Any is tested before none, yet any combined with none still gives none, because the other
    // operand is returned.
    if (m_case == Case::any)
        return other;
    if (other.m_case == Case::any)
        return *this;
    if (m_case == Case::none || other.m_case == Case::none)
        return none();
    // The left operand's members come first: all(a & b) with all(c & d) gives all(a & b & c & d),
    // while an any-of operand stays one member. Duplicates are kept, so tag(x) combined with
    // itself has two members.
    std::vector<EventFilter> members;
    appendFlattened(members, *this, Case::allof);
    appendFlattened(members, other, Case::allof);
    return allof(std::move(members));
}

EventFilter EventFilter::or_(const EventFilter& other) const
{
    // The neutral and absorbing roles are swapped compared with and_, so any must win here before
    // none is dropped.
    if (m_case == Case::any || other.m_case == Case::any)
        return any();
    if (m_case == Case::none)
        return other;
    if (other.m_case == Case::none)
        return *this;
    std::vector<EventFilter> members;
    appendFlattened(members, *this, Case::anyof);
    appendFlattened(members, other, Case::anyof);
    return anyof(std::move(members));
}

EventFilter EventFilter::negated() const
{
    switch (m_case) {
    case Case::not_:
        // not_() stores exactly one member, so front() has something to return. Only one layer
        // comes off: not(not(f)) gives not(f).
        return m_members.front();
    case Case::any:
        return none();
    case Case::none:
        return any();
    default:
        // The negation is not pushed down into lists: all(a & b) becomes not(all(a & b)), not an
        // any-of of negated members.
        return not_(*this);
    }
}

QString EventFilter::debugDescription() const
{
    // Only the textContains operand is quoted and escaped. The hasTag text goes in bare, while the
    // section tag goes through the tag formatter.
    switch (m_case) {
    case Case::textContains:
        return QStringLiteral("text(") + quoted(m_text) + QLatin1Char(')');
    case Case::hasTag:
        return QStringLiteral("tag(") + m_text + QLatin1Char(')');
    case Case::customStringPropertyEquals:
        return QStringLiteral("sprop_eq(") + m_propertyID.rawValue() + QStringLiteral(", ") + m_text
            + QLatin1Char(')');
    case Case::customStringPropertyContains:
        return QStringLiteral("sprop_contains(") + m_propertyID.rawValue() + QStringLiteral(", ") + m_text
            + QLatin1Char(')');
    // A range from 1 to infinity on property p prints as "nprop_in(p, 1.0...inf)".
    case Case::customNumericPropertyInRange:
        return QStringLiteral("nprop_in(") + m_propertyID.rawValue() + QStringLiteral(", ")
            + boundText(m_range.lower) + QStringLiteral("...") + boundText(m_range.upper) + QLatin1Char(')');
    case Case::isType:
        return m_durationType == EventDurationType::point ? QStringLiteral("is(point)")
                                                          : QStringLiteral("is(span)");
    case Case::endsOnOrAfter:
        return QStringLiteral(">=!") + m_day.debugDescription();
    case Case::startsBefore:
        return QStringLiteral("<!") + m_day.debugDescription();
    case Case::withinSectionMatching:
        return QStringLiteral("in(") + m_text + QLatin1Char(')');
    case Case::withinSectionWithTag:
        return QStringLiteral("intag(") + TagLexer::formatTag(m_text) + QLatin1Char(')');
    case Case::anyof:
        return QStringLiteral("any(") + joined(m_members, QStringLiteral(" | ")) + QLatin1Char(')');
    case Case::allof:
        return QStringLiteral("all(") + joined(m_members, QStringLiteral(" & ")) + QLatin1Char(')');
    case Case::not_:
        return QStringLiteral("not(") + m_members.front().debugDescription() + QLatin1Char(')');
    case Case::any:
        return QStringLiteral("*");
    case Case::none:
        return QStringLiteral("\u2205");
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // case added later.
    return {};
}

bool EventFilter::operator==(const EventFilter& other) const
{
    if (m_case != other.m_case)
        return false;
    switch (m_case) {
    case Case::textContains:
    case Case::hasTag:
    case Case::withinSectionMatching:
    case Case::withinSectionWithTag:
        // Canonical equality treats a precomposed "é" and an "e" followed by a combining acute
        // accent as the same text.
        return canonicallyEqual(m_text, other.m_text);
    case Case::customStringPropertyEquals:
    case Case::customStringPropertyContains:
        return m_propertyID == other.m_propertyID && canonicallyEqual(m_text, other.m_text);
    case Case::customNumericPropertyInRange:
        // Bounds are compared exactly, with no tolerance for rounding.
        return m_propertyID == other.m_propertyID && m_range == other.m_range;
    case Case::isType:
        return m_durationType == other.m_durationType;
    case Case::endsOnOrAfter:
    case Case::startsBefore:
        return m_day == other.m_day;
    case Case::anyof:
    case Case::allof:
    case Case::not_:
        // This recurses into each member in order, so any(a | b) and any(b | a) are not equal,
        // though they accept the same events.
        return m_members == other.m_members;
    case Case::any:
    case Case::none:
        return true;
    }
    return false;
}

} // namespace vellumark
