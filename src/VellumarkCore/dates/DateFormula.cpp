#include "VellumarkCore/dates/DateFormula.h"

#include "VellumarkCore/dates/DateFormulaError.h"
#include "VellumarkCore/time/TimeContext.h"

namespace vellumark {

DateFormula DateFormula::fromDateValue(DateValue date)
{
    DateFormula formula;
    formula.m_date = date;
    return formula;
}

DateFormula DateFormula::adding(std::int64_t count, TimeUnit unit, DateFormula to)
{
    to.m_layers.append(Layer { count, unit });
    return to;
}

DateFormula DateFormula::today()
{
    DateFormula formula;
    formula.m_base = Case::today;
    return formula;
}

DateFormula DateFormula::eventStartDate()
{
    DateFormula formula;
    formula.m_base = Case::eventStartDate;
    return formula;
}

DateFormula::Case DateFormula::formulaCase() const
{
    return m_layers.isEmpty() ? m_base : Case::adding;
}

std::optional<DateFormulaAdding> DateFormula::asAdding() const
{
    if (m_layers.isEmpty())
        return std::nullopt;
    DateFormula inner = *this;
    inner.m_layers.removeLast();
    return DateFormulaAdding { m_layers.last().count, m_layers.last().unit, inner };
}

DateFormula DateFormula::base() const
{
    DateFormula result;
    result.m_base = m_base;
    result.m_date = m_date;
    return result;
}

std::optional<DateValue> DateFormula::dateValue() const
{
    if (formulaCase() != Case::dateValue)
        return std::nullopt;
    return m_date;
}

void DateFormula::setDateValue(std::optional<DateValue> date)
{
    if (date)
        *this = fromDateValue(*date);
}

DateFormula DateFormula::simplified() const
{
    DateFormula result = *this;
    QList<Layer>& layers = result.m_layers;
    for (;;) {
        while (!layers.isEmpty() && layers.last().count == 0)
            layers.removeLast();
        if (layers.size() < 2)
            break;
        const Layer outer = layers.at(layers.size() - 1);
        const Layer inner = layers.at(layers.size() - 2);
        std::int64_t sum = 0;
        if (outer.unit != inner.unit || __builtin_add_overflow(outer.count, inner.count, &sum))
            break;
        layers.removeLast();
        layers.last().count = sum;
    }
    return result;
}

bool DateFormula::contains(const DateFormula& formula) const
{
    // Every formula nested in this one is its base with the innermost layers.
    if (formula.m_base != m_base || formula.m_layers.size() > m_layers.size())
        return false;
    if (m_base == Case::dateValue && formula.m_date != m_date)
        return false;
    for (qsizetype i = 0; i < formula.m_layers.size(); ++i) {
        if (formula.m_layers.at(i) != m_layers.at(i))
            return false;
    }
    return true;
}

bool DateFormula::isBasedOnEventStart() const
{
    return m_base == Case::eventStartDate;
}

DateValue DateFormula::evaluate(const TimeContext& context, std::optional<DateValue> eventStart) const
{
    DateValue date;
    switch (m_base) {
    case Case::dateValue:
    case Case::adding:
        date = m_date;
        break;
    case Case::today:
        date = context.today;
        break;
    case Case::eventStartDate:
        if (!eventStart)
            throw DateFormulaError(DateFormulaError::Case::invalidEventStartDateReference);
        date = *eventStart;
        break;
    }
    for (const Layer& layer : m_layers) {
        const auto moved = context.checkedAdd(layer.count, layer.unit, date);
        if (!moved)
            throw DateFormulaError(DateFormulaError::Case::evaluationYieldsDateOutOfRange);
        date = *moved;
    }
    return date;
}

DateFormula DateFormula::dayAfter(const TimeContext& context) const
{
    if (const auto date = dateValue())
        return fromDateValue(context.roundedUpToPrecision(context.add(1, TimeUnit::day, *date)));
    return adding(1, TimeUnit::day, *this).simplified();
}

DateFormula DateFormula::dayBefore(const TimeContext& context) const
{
    if (const auto date = dateValue())
        return fromDateValue(context.truncatedToPrecision(context.add(-1, TimeUnit::day, *date)));
    return adding(-1, TimeUnit::day, *this).simplified();
}

DateFormula DateFormula::dayAfter(const TimeContext& context, DateValueRole role) const
{
    return role == DateValueRole::endOfSpan ? dayAfter(context) : *this;
}

DateFormula DateFormula::dayBefore(const TimeContext& context, DateValueRole role) const
{
    return role == DateValueRole::endOfSpan ? dayBefore(context) : *this;
}

bool DateFormula::operator==(const DateFormula& other) const
{
    if (m_base != other.m_base || m_layers != other.m_layers)
        return false;
    return m_base != Case::dateValue || m_date == other.m_date;
}

} // namespace vellumark
