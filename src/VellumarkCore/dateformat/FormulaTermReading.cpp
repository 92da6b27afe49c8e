#include "VellumarkCore/dateformat/FormulaTermReading.h"

#include "VellumarkCore/dates/ParseISODate.h"

#include "ReZerere/text/UserCharacters.h"

#include <limits>
#include <vector>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;

// A whole decimal integer with an optional sign that fits 64 bits.
std::optional<std::int64_t> decimalCount(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulated negatively so that the lowest value fits too.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, std::int64_t(10), &value)
            || __builtin_sub_overflow(value, std::int64_t(c - u'0'), &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return -value;
}

struct Layer {
    std::int64_t count;
    TimeUnit unit;
};

// Reads a written term from the front of a text, giving up at the first
// character it does not expect.
class WrittenTermCursor {
public:
    explicit WrittenTermCursor(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_position == m_text.size(); }

    bool skip(QStringView expected)
    {
        if (!m_text.sliced(m_position).startsWith(expected))
            return false;
        m_position += expected.size();
        return true;
    }

    // The characters up to the next one of ",()", all of them in `allowed`;
    // nothing when empty or when another character comes first.
    std::optional<QStringView> atom(bool (*allowed)(char16_t))
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size()) {
            const char16_t c = m_text[m_position].unicode();
            if (c == u',' || c == u'(' || c == u')')
                break;
            if (!allowed(c))
                return std::nullopt;
            ++m_position;
        }
        if (m_position == start)
            return std::nullopt;
        return m_text.sliced(start, m_position - start);
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
};

bool isCountCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

bool isUnitCharacter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

std::optional<TimeUnit> writtenUnit(QStringView text)
{
    for (const TimeUnit unit :
        { TimeUnit::day, TimeUnit::month, TimeUnit::week, TimeUnit::quarter, TimeUnit::year }) {
        if (stringified(unit) == text)
            return unit;
    }
    return std::nullopt;
}

} // namespace

DateFormula formulaFromFunctionalTerm(
    const FunctionalTerm& term, const InputError::Range& range, const FormulaTermRules& rules)
{
    // The chain of add() is walked in a loop; only the innermost term is a
    // base formula.
    std::vector<Layer> layers;
    const FunctionalTerm* current = &term;
    DateFormula base;
    for (;;) {
        const QString name = lowercased(current->name);
        if (current->kind == FunctionalTerm::Kind::atom) {
            if (name == u"today")
                base = DateFormula::today();
            else if (name == u"start" && !rules.todayOnly)
                base = DateFormula::eventStartDate();
            else
                throw InputError(ErrorType::unknownTerm(name), range);
            break;
        }
        const auto& arguments = current->arguments;
        if (rules.todayOnly || (name != u"date" && name != u"add"))
            throw InputError(ErrorType::unknownTerm(name), range);
        if (name == u"date") {
            if (arguments.size() != 1)
                throw InputError(ErrorType::unknownTerm(name), range);
            if (arguments[0].kind != FunctionalTerm::Kind::atom)
                throw InputError(ErrorType::argMismatchForFunction(QStringLiteral("date")), range);
            base = rules.dateArgument(arguments[0].name);
            break;
        }
        const auto mismatch
            = [&] { return InputError(ErrorType::argMismatchForFunction(QStringLiteral("add")), range); };
        if (arguments.size() != 3 || arguments[0].kind != FunctionalTerm::Kind::atom
            || arguments[1].kind != FunctionalTerm::Kind::atom)
            throw mismatch();
        const auto count = decimalCount(arguments[0].name);
        const auto unit = timeUnitFromStringified(arguments[1].name);
        if (!count || !unit)
            throw mismatch();
        layers.push_back({ *count, *unit });
        if (qsizetype(layers.size()) > DateFormula::maximumNestingDepth)
            throw InputError(ErrorType(ErrorType::Case::notValidFunctionalTerm), range);
        current = &arguments[2];
    }
    DateFormula result = std::move(base);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        result = DateFormula::adding(layer->count, layer->unit, std::move(result));
    return result;
}

std::optional<DateFormula> formulaFromWrittenTerm(QStringView text)
{
    // Only characters that the general reader's lexer splits at the
    // punctuation alone and keeps as they are: no spaces, quotes, "#", ":"
    // or "=", and names in lower case.
    WrittenTermCursor cursor(text);
    std::vector<Layer> layers;
    while (cursor.skip(u"add(")) {
        const std::optional<QStringView> countText = cursor.atom(isCountCharacter);
        if (!countText || !cursor.skip(u","))
            return std::nullopt;
        const std::optional<std::int64_t> count = decimalCount(*countText);
        const std::optional<QStringView> unitText = cursor.atom(isUnitCharacter);
        if (!count || !unitText || !cursor.skip(u","))
            return std::nullopt;
        const std::optional<TimeUnit> unit = writtenUnit(*unitText);
        if (!unit || qsizetype(layers.size()) == DateFormula::maximumNestingDepth)
            return std::nullopt;
        layers.push_back({ *count, *unit });
    }
    DateFormula result;
    if (cursor.skip(u"today")) {
        result = DateFormula::today();
    } else if (cursor.skip(u"start")) {
        result = DateFormula::eventStartDate();
    } else if (cursor.skip(u"date(")) {
        const std::optional<QStringView> dayText = cursor.atom(isCountCharacter);
        if (!dayText || !cursor.skip(u")"))
            return std::nullopt;
        const std::optional<DateValue> day = parseISODate(*dayText, false);
        if (!day)
            return std::nullopt;
        result = DateFormula::fromDateValue(*day);
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!cursor.skip(u")"))
            return std::nullopt;
    }
    if (!cursor.atEnd())
        return std::nullopt;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        result = DateFormula::adding(layer->count, layer->unit, std::move(result));
    return result;
}

void checkFormulaNesting(const DateFormula& formula, const InputError::Range& range)
{
    if (formula.nestingDepth() > DateFormula::maximumNestingDepth)
        throw InputError(InputError::ErrorType(InputError::ErrorType::Case::notValidFunctionalTerm), range);
}

} // namespace vellumark
