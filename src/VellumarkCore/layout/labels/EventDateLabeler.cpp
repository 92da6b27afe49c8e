/*
 * Turns an event's dates into the date line of its label. Each request picks the components and
 * locale, turns away dates the time context cannot show with them, and formats the rest through
 * one kept formatter. That formatter is state shared between requests and is replaced when the
 * format or time context differs, so runs of events with one format reuse it.
 */
#include "VellumarkCore/layout/labels/EventDateLabeler.h"

#include "VellumarkCore/layout/axis/FontVariants.h"

#include <ReZerere/localization/QvLocaleGetter.h>
#include <VellumarkCore/styles/StyleOptions.h>

namespace vellumark {

EventDateLabeler::EventDateLabeler(std::shared_ptr<const Document> doc)
    : EventDateLabeler(std::move(doc), QvLocaleGetter::shared())
{
}

EventDateLabeler::EventDateLabeler(std::shared_ptr<const Document> doc, const QvLocaleGetter& localeGetter)
    : m_doc(std::move(doc))
    , m_localeGetter(&localeGetter)
{
}

std::optional<RichText> EventDateLabeler::dateText(const EventStyle& style, DateValue date, DateValue end)
{
    const auto shown = components(style.dateLabeling);
    if (!shown)
        return std::nullopt;

    const LocaleChoice choice = m_doc->documentLocale();
    const Locale locale = choice.kind == LocaleChoice::Kind::use ? Locale::withIdentifier(choice.id)
                                                                 : m_localeGetter->currentLocale();
    const DateValueFormatSpec spec(locale, *shown, false, false, false, false);

    const TimeContext& context = m_doc->timeContext();
    const bool withYear = shown->contains(DateValueFormatSpec::Components::year());
    // Year-precise dates pass only when the year is among the components. Both ends must pass, so
    // a range with one unshowable end gets no date line.
    const auto showable = [&](DateValue day) {
        switch (context.precisionZone(day)) {
        case TimeContext::PrecisionZone::dayPrecise:
            return true;
        case TimeContext::PrecisionZone::yearPrecise:
            return withYear;
        case TimeContext::PrecisionZone::outOfBounds:
            break;
        }
        return false;
    };
    if (!showable(date) || !showable(end))
        return std::nullopt;

    // The order of the tests matters: the kept formatter may be read only once it is known to
    // exist.
    if (!m_dvf || !(m_dvf->spec() == spec) || !(m_dvf->timeContext() == context))
        m_dvf.emplace(spec, context);
    const QString text = m_dvf->rangeString(DateRange::range(date, end), QString());
    return RichText::fromString(text, resized(style.baseFont, style.baseFont.pointSize * 0.8));
}

void EventDateLabeler::localeChanged()
{
    if (m_doc->documentLocale().kind == LocaleChoice::Kind::useSystemSettings)
        m_dvf.reset();
}

} // namespace vellumark
