#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/dates/DateValueRole.h"
#include "VellumarkCore/time/TimeUnit.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace vellumark {

struct TimeContext;
struct DateFormulaAdding;

// How an event's start or end is given: a fixed day, today, the event's own
// start, or a count of units added to another formula. Formulas nest only
// through `adding`, so a formula is a base with a chain of additions; it is
// held flat (innermost addition first) and every operation walks the chain
// in a loop, whatever its length.
class DateFormula {
public:
    enum class Case : std::uint8_t { dateValue, adding, today, eventStartDate };

    // Readers of formula text from documents, CSV files or the user refuse
    // formulas nested deeper than this.
    static constexpr qsizetype maximumNestingDepth = 1000;

    // The character that marks typed text as a formula: "=".
    static QString formulaPrefix() { return QStringLiteral("="); }

    // dateValue of the placeholder day.
    DateFormula() = default;

    static DateFormula fromDateValue(DateValue date);
    // Wrapping a formula that is moved in costs no copy of its chain.
    static DateFormula adding(std::int64_t count, TimeUnit unit, DateFormula to);
    static DateFormula today();
    static DateFormula eventStartDate();

    Case formulaCase() const;
    bool isDateValue() const { return formulaCase() == Case::dateValue; }
    // The parts of an `adding` formula; nothing for the other cases.
    std::optional<DateFormulaAdding> asAdding() const;
    // The number of `adding` layers.
    qsizetype nestingDepth() const { return m_layers.size(); }

    // One `adding` layer without the formula it adds to.
    struct Addition {
        std::int64_t count;
        TimeUnit unit;
        bool operator==(const Addition&) const = default;
    };
    // The innermost formula: a day, today or the event's start.
    DateFormula base() const;
    // The `adding` layers around the base, innermost first.
    // Innermost first.
    std::span<const Addition> additions() const { return m_layers.items(); }

    // The day of a dateValue formula; nothing for every other case.
    std::optional<DateValue> dateValue() const;
    // A day replaces the whole formula by that fixed day; nothing leaves it unchanged.
    void setDateValue(std::optional<DateValue> date);

    // Zero additions dropped and directly nested additions of one unit merged;
    // deeper layers are not examined. Counts whose sum does not fit 64 bits
    // stay in their own layers.
    DateFormula simplified() const;
    // Whether the formula equals this one or any formula nested in it.
    bool contains(const DateFormula& formula) const;
    // eventStartDate, or additions to it.
    bool isBasedOnEventStart() const;

    // The day of the formula in the context, with the owning event's start.
    // Throws DateFormulaError: invalidEventStartDateReference when the formula
    // needs a start and none is given, evaluationYieldsDateOutOfRange when a
    // count or result leaves the years a date can hold.
    DateValue evaluate(const TimeContext& context, std::optional<DateValue> eventStart) const;

    // The formula moved one day forward or back: a shown (inclusive) end into
    // the stored (exclusive) end and back.
    DateFormula dayAfter(const TimeContext& context) const;
    DateFormula dayBefore(const TimeContext& context) const;
    // Only endOfSpan moves the formula.
    DateFormula dayAfter(const TimeContext& context, DateValueRole role) const;
    DateFormula dayBefore(const TimeContext& context, DateValueRole role) const;

    // Structural: add(0, day, x) is not x.
    bool operator==(const DateFormula& other) const;

private:
    using Layer = Addition;

    // The additions, held through one pointer: every event carries two
    // formulas, and most have none. Copies share the block until one
    // writes; an empty list holds no block.
    class Layers {
    public:
        Layers() = default;
        Layers(const Layers& other);
        Layers(Layers&& other) noexcept;
        Layers& operator=(const Layers& other);
        Layers& operator=(Layers&& other) noexcept;
        ~Layers();

        bool isEmpty() const { return !m_block; }
        qsizetype size() const;
        std::span<const Layer> items() const;
        const Layer& last() const { return items().back(); }

        void append(const Layer& layer);
        void removeLast();
        void setLastCount(std::int64_t count);

        bool operator==(const Layers& other) const;

    private:
        struct Block;
        // A block of its own, with room for this many.
        Layer* writable(qsizetype capacity);
        void release();

        Block* m_block = nullptr;
    };

    Layers m_layers; // innermost addition first
    DateValue m_date = DateValue::placeholder; // meaningful for the dateValue base only
    Case m_base = Case::dateValue;
};

struct DateFormulaAdding {
    std::int64_t count;
    TimeUnit unit;
    DateFormula to;
    bool operator==(const DateFormulaAdding&) const = default;
};

} // namespace vellumark
