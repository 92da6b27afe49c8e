// The filter terms that need more than the text: date comparisons (the
// locale's date readers and the document's calendar) and custom property
// criteria (the document's definitions).

#include <VellumarkCore/filter/ParserRun.h>

#include <VellumarkCore/filter/EventFilterParser.h>

#include <ReZerere/localization/IcuBridge.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <QLocale>

#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <cmath>
#include <limits>
#include <memory>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;
using ErrorCase = ErrorType::Case;
using Range = EventFilter::ClosedRange;

// The whole text as a number of the system's current locale, read leniently;
// nothing for text left unread and for not-a-number, which bounds no range.
std::optional<double> numberInCurrentLocale(const QString& text)
{
    // An empty text is refused before any formatter is made, so callers get nothing rather than a
    // zero.
    if (text.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(toIcuLocale(Locale::current()), UNUM_DECIMAL, status));
    if (U_FAILURE(status) || !format)
        return std::nullopt;
    format->setLenient(true);
    const icu::UnicodeString source = toUnicodeString(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(source, result, position);
    // The parser stops quietly at the first character it can't use, so the position has to be
    // checked as well as the error index: "12abc" stops at 2 while the length is 5, and is
    // refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    // The result may be held as an integer or as a double; getDouble converts either and sets the
    // status when it holds no number.
    const double value = result.getDouble(status);
    if (U_FAILURE(status) || std::isnan(value))
        return std::nullopt;
    return value;
}

} // namespace

// Names match without regard to case, and the first definition in the parser's order wins when two
// match. The pointer refers into the parser's own list, so it must not outlive that list; null
// means no match.
const CustomPropertyDef* ParserRun::findCustomProperty(const QString& name) const
{
    for (const CustomPropertyDef& def : m_parser.customProps()) {
        if (localizedCaseInsensitiveCompare(def.name, name, QLocale()) == 0)
            return &def;
    }
    return nullptr;
}

// Gives nothing when no operator stands here, so that another kind of term can be tried. Once an
// operator is read, the term must be a date comparison, and a missing or unreadable date ends in
// fail.
std::optional<EventFilter> ParserRun::readComparisonOperator()
{
    const qsizetype operatorStart = m_position;
    // The two-character spellings are listed ahead of the "<" and ">" that begin them.
    const auto typed = consumeFirstOf({ u"<=", u"\u2264", u"<", u">=", u"\u2265", u">" });
    if (!typed)
        return std::nullopt;
    const bool before = typed->startsWith(u'<') || *typed == u"\u2264";
    const bool inclusive = typed->size() == 2 || *typed == u"\u2264" || *typed == u"\u2265";
    // "<" and ">=" compare with the first day the text names, "<=" and ">"
    // with the day after the last one.
    const bool endMode = before == inclusive;
    const QString shownOperator = !inclusive ? typed->toString()
        : before                             ? QStringLiteral("\u2264")
                                             : QStringLiteral("\u2265");

    skipWhitespace();
    const qsizetype dateStart = m_position;
    const QString text = readText();
    if (text.isEmpty())
        fail(ErrorType::dateOperatorWithoutDate(shownOperator), operatorStart, dateStart);
    const auto day = m_parser.dvp().parseDateIfPossible(
        text, endMode ? DateValueRole::endOfSpan : DateValueRole::startOfSpan, m_parser.timeContext());
    // The code below dereferences the day unchecked, so it relies on fail not returning.
    if (!day)
        fail(ErrorType::invalidDate(text), dateStart, m_chars.size());
    return before ? EventFilter::startsBefore(*day) : EventFilter::endsOnOrAfter(*day);
}

// Only a missing bracket gives nothing. After the bracketed name is read, the term either yields a
// filter or ends in fail, and the property's type decides which operators are open to it.
std::optional<EventFilter> ParserRun::parseCustomPropertyCriterion()
{
    const qsizetype nameStart = m_position;
    const auto bracketed = readQuoted(u"[", u"]");
    if (!bracketed)
        return std::nullopt;
    const qsizetype nameEnd = m_position;
    const QString name = trimmedOfWhitespace(*bracketed);
    const CustomPropertyDef* def = findCustomProperty(name);
    if (!def)
        fail(ErrorCase::unknownCustomPropertyName, nameStart, nameEnd);

    skipWhitespace();
    if (!def->type.isNumber()) {
        // Unlike "contains" below, equality takes an empty text as it is and compares the property
        // with it.
        if (consume(u"=")) {
            skipWhitespace();
            return EventFilter::customStringPropertyEquals(def->id, readText());
        }
        if (consumeFirstOf({ u"\u2260", u"/=" })) {
            skipWhitespace();
            return EventFilter::not_(EventFilter::customStringPropertyEquals(def->id, readText()));
        }
        if (consume(u"contains")) {
            skipWhitespace();
            QString text = readText();
            if (text.isEmpty())
                fail(ErrorCase::customPropertyWithoutPattern, nameStart, nameEnd);
            return EventFilter::customStringPropertyContains(def->id, std::move(text));
        }
        // A numeric operator is read here only to report it: consuming it moves m_position, so the
        // error covers just the operator.
        const qsizetype operatorStart = m_position;
        if (consumeFirstOf({ u"<=", u"<", u"\u2264", u">=", u">", u"\u2265" }))
            fail(ErrorCase::numericOperatorNotAvailableOnString, operatorStart, m_position);
        fail(ErrorCase::customPropertyWithoutPattern, nameStart, nameEnd);
    }

    const auto typed
        = consumeFirstOf({ u"<=", u"\u2264", u"<", u">=", u"\u2265", u">", u"=", u"\u2260", u"/=" });
    if (!typed)
        fail(ErrorCase::customPropertyWithoutPattern, nameStart, nameEnd);
    skipWhitespace();
    const qsizetype valueStart = m_position;
    const QString text = readText();
    if (text.isEmpty())
        fail(ErrorCase::customPropertyWithoutPattern, nameStart, nameEnd);
    const auto x = numberInCurrentLocale(text);
    if (!x)
        fail(ErrorCase::expectedNumberForThisOperator, valueStart, m_position);

    // Half a unit of the last decimal place the property has. With two fraction digits h is 0.005,
    // so "= 1.25" covers 1.245 to 1.255, and a stored 1.2512 still matches.
    const double h = 0.5 * std::pow(10.0, -double(def->type.fracDig()));
    const double lo = *x - h;
    const double hi = *x + h;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const auto inRange = [&](double lower, double upper) {
        return EventFilter::customNumericPropertyInRange(def->id, Range { lower, upper });
    };
    // The operators share the two edges lo and hi. For "3" without fraction digits these are 2.5
    // and 3.5: "<" ends at 2.5 and "<=" at 3.5, while ">" starts at 3.5 and ">=" at 2.5.
    if (*typed == u"=")
        return inRange(lo, hi);
    if (*typed == u"\u2260" || *typed == u"/=")
        return EventFilter::not_(inRange(lo, hi));
    if (*typed == u"<")
        return inRange(-infinity, lo);
    if (*typed == u"<=" || *typed == u"\u2264")
        return inRange(-infinity, hi);
    if (*typed == u">")
        return inRange(hi, infinity);
    return inRange(lo, infinity);
}

} // namespace vellumark
