#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/locale/LocaleChoice.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QList>
#include <QString>

#include <variant>

namespace vellumark {

// Reads filter text such as "#work | in:Projects ~is:span" or
// "[Budget] >= 1000 report" into an EventFilter. Holds what a parse needs
// beyond the text: the date readers and quotation marks of a locale, the
// document's custom property definitions and calendar rules. Keeps no state
// of a parse, so one parser serves any number of texts.
class EventFilterParser {
public:
    // Groups and negations nested deeper than this are refused, so that no
    // text can exhaust the stack of the parser or of later walks of the filter.
    static constexpr int maximumNestingDepth = 200;

    EventFilterParser(
        const LocaleChoice& parserLocale, TimeContext timeContext, QList<CustomPropertyDef> customProps);

    const DateValueParser& dvp() const { return m_dvp; }
    const QList<CustomPropertyDef>& customProps() const { return m_customProps; }
    const TimeContext& timeContext() const { return m_timeContext; }
    const QString& openq() const { return m_openq; }
    const QString& closeq() const { return m_closeq; }

    // The filter of the text; `any` for a text that yields no term (empty,
    // blank, "()", ...). Throws InputError with the range of the offending
    // characters (UTF-16 offsets into the text); text after a term that reads
    // as nothing is ignored.
    EventFilter parse(const QString& text) const;

private:
    DateValueParser m_dvp;
    QList<CustomPropertyDef> m_customProps;
    TimeContext m_timeContext;
    QString m_openq;
    QString m_closeq;
};

// Parses any text with a fixed parser (the en_US locale, the standard time
// context, a number property "Budget" with two fraction digits and a string
// property "Status"); gives the filter or the input error and never throws
// one. The entry point for fuzzing the filter syntax.
std::variant<EventFilter, InputError> parseEventFilterTextForFuzzing(const QString& text);

} // namespace vellumark
