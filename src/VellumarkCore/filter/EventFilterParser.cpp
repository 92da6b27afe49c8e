/*
 * Prepares the parsing of filter text for one locale and document, and pairs parsed filters with
 * their text and options. The constructor gathers what stays the same between texts; parse gives
 * each text to a new ParserRun, which holds the reading position. EventFilterInput::fromString
 * builds a parser for a single text and lets its InputError pass.
 */
#include <VellumarkCore/filter/EventFilterParser.h>

#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/filter/ParserRun.h>

#include <ReZerere/text/UserCharacters.h>

namespace vellumark {

// Today's date is taken once, here: a parser kept past midnight goes on with the date reader made
// for the day before.
EventFilterParser::EventFilterParser(
    const LocaleChoice& parserLocale, TimeContext timeContext, QList<CustomPropertyDef> customProps)
    : m_dvp(DateValueParser::sharedForDay(parserLocale.locale(),
        DateValueParser::SupportedSyntaxes { DateValueParser::SupportedSyntaxes::standard }, QDate::currentDate()))
    , m_customProps(std::move(customProps))
    , m_timeContext(std::move(timeContext))
{
    const Locale locale = parserLocale.locale();
    // An empty mark must be replaced: ParserRun never matches an empty pattern, so such a
    // quotation could not open.
    m_openq = locale.quotationBeginDelimiter();
    if (m_openq.isEmpty())
        m_openq = QStringLiteral("\u201C");
    m_closeq = locale.quotationEndDelimiter();
    if (m_closeq.isEmpty())
        m_closeq = QStringLiteral("\u201D");
}

EventFilter EventFilterParser::parse(const QString& text) const
{
    return ParserRun(*this, text).run().value_or(EventFilter::any());
}

EventFilterInput EventFilterInput::empty()
{
    return { QString(), EventFilter::any(), FilteringOptions::hideSectionsWithoutMatches };
}

EventFilterInput EventFilterInput::fromString(const QString& string, const LocaleChoice& parserLocale,
    const TimeContext& timeContext, const QList<CustomPropertyDef>& customProps,
    std::optional<bool> hideEmptySections)
{
    const EventFilterParser parser(parserLocale, timeContext, customProps);
    return { string, parser.parse(string),
        hideEmptySections.value_or(true) ? FilteringOptions::hideSectionsWithoutMatches
                                         : FilteringOptions() };
}

bool EventFilterInput::operator==(const EventFilterInput& other) const
{
    // The filters are compared besides the texts because the same text can read differently under
    // another locale or other property definitions.
    return canonicallyEqual(string, other.string) && filter == other.filter && options == other.options;
}

std::variant<EventFilter, InputError> parseEventFilterTextForFuzzing(const QString& text)
{
    static const EventFilterParser parser = [] {
        CustomPropertyDef budget { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 1,
            QStringLiteral("Budget"), CustomPropertyType::number(2) };
        CustomPropertyDef status { DocumentElementID<CustomPropertyDef>(QStringLiteral("P2")), 2,
            QStringLiteral("Status"), CustomPropertyType::string() };
        return EventFilterParser(LocaleChoice::use(QStringLiteral("en_US")), TimeContext::standard(),
            { std::move(budget), std::move(status) });
    }();
    // Only an InputError becomes a result; another exception would leave the function.
    try {
        return parser.parse(text);
    } catch (const InputError& error) {
        return error;
    }
}

} // namespace vellumark
