#include "VellumarkCore/dates/DateFormula.h"

#include "VellumarkCore/dates/DateFormulaError.h"
#include "VellumarkCore/time/TimeContext.h"

#include <QAtomicInt>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace vellumark {

// A header and then the layers, in one allocation.
struct alignas(DateFormula::Addition) DateFormula::Layers::Block {
    QAtomicInt ref;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;

    Layer* data() { return reinterpret_cast<Layer*>(this + 1); }
    const Layer* data() const { return reinterpret_cast<const Layer*>(this + 1); }
};

static_assert(std::is_trivially_copyable_v<DateFormula::Addition>);

DateFormula::Layers::Layers(const Layers& other)
    : m_block(other.m_block)
{
    if (m_block)
        m_block->ref.ref();
}

DateFormula::Layers::Layers(Layers&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
{
}

DateFormula::Layers& DateFormula::Layers::operator=(const Layers& other)
{
    Layers copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
}

DateFormula::Layers& DateFormula::Layers::operator=(Layers&& other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

DateFormula::Layers::~Layers()
{
    release();
}

void DateFormula::Layers::release()
{
    if (m_block && !m_block->ref.deref()) {
        m_block->~Block();
        ::operator delete(static_cast<void*>(m_block));
    }
    m_block = nullptr;
}

qsizetype DateFormula::Layers::size() const
{
    return m_block ? qsizetype(m_block->size) : 0;
}

std::span<const DateFormula::Layer> DateFormula::Layers::items() const
{
    if (!m_block)
        return {};
    return { m_block->data(), m_block->size };
}

DateFormula::Layer* DateFormula::Layers::writable(qsizetype capacity)
{
    if (m_block && m_block->ref.loadRelaxed() == 1 && qsizetype(m_block->capacity) >= capacity)
        return m_block->data();
    const std::uint32_t size = m_block ? m_block->size : 0;
    void* memory = ::operator new(sizeof(Block) + std::size_t(capacity) * sizeof(Layer));
    Block* grown = new (memory) Block;
    grown->ref.storeRelaxed(1);
    grown->size = size;
    grown->capacity = std::uint32_t(capacity);
    if (size != 0)
        std::memcpy(static_cast<void*>(grown->data()), m_block->data(), size * sizeof(Layer));
    release();
    m_block = grown;
    return grown->data();
}

void DateFormula::Layers::append(const Layer& layer)
{
    const qsizetype size = this->size();
    const bool full = !m_block || qsizetype(m_block->capacity) == size;
    // Exact room for the first few, as a stored formula keeps what it was
    // given; a long chain being built doubles its room.
    writable(full && size >= 4 ? 2 * size : size + 1)[size] = layer;
    ++m_block->size;
}

void DateFormula::Layers::removeLast()
{
    if (m_block->size == 1) {
        release();
        return;
    }
    writable(m_block->size);
    --m_block->size;
}

void DateFormula::Layers::setLastCount(std::int64_t count)
{
    writable(m_block->size)[m_block->size - 1].count = count;
}

bool DateFormula::Layers::operator==(const Layers& other) const
{
    if (m_block == other.m_block)
        return true;
    return std::ranges::equal(items(), other.items());
}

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
    const Layer outermost = m_layers.last();
    return DateFormulaAdding { outermost.count, outermost.unit, inner };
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
    Layers& layers = result.m_layers;
    for (;;) {
        while (!layers.isEmpty() && layers.last().count == 0)
            layers.removeLast();
        if (layers.size() < 2)
            break;
        const Layer outer = layers.items()[std::size_t(layers.size() - 1)];
        const Layer inner = layers.items()[std::size_t(layers.size() - 2)];
        std::int64_t sum = 0;
        if (outer.unit != inner.unit || __builtin_add_overflow(outer.count, inner.count, &sum))
            break;
        layers.removeLast();
        layers.setLastCount(sum);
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
    const std::span<const Layer> mine = m_layers.items();
    const std::span<const Layer> theirs = formula.m_layers.items();
    return std::equal(theirs.begin(), theirs.end(), mine.begin());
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
    for (const Layer& layer : m_layers.items()) {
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
