/*
 * Reads CSV text row by row with a small state machine that steps over user-perceived characters.
 * next() resumes at m_index, gets each character's end from nextCharacterBoundary() and its kind
 * from a fast path or classify(), and copies a field out only when its terminator is found.
 * Boundaries come from a simple rule below U+0300 and otherwise from an ICU iterator kept per
 * thread. Rows over a length limit are read through to their end but returned empty, so the next
 * row still starts in the right place.
 */
#include "VellumarkCSV/tokenizer/CSVRowIterator.h"

#include <ReZerere/text/UserCharacters.h>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace vellumark {

namespace {

// Below U+0300 no character extends or joins its neighbour: between two such
// code units there is always a character boundary, except inside CR LF.
constexpr char16_t firstJoiningUnit = 0x300;

// ICU break iterators are not thread-safe; each thread keeps one, pointed at
// the text it was last asked about.
struct ThreadBreaker {
    // Null when ICU could not create it; nextCharacterBoundary() then falls back to keeping
    // surrogate pairs whole.
    std::unique_ptr<icu::BreakIterator> iterator;
    // Not owned. Address and size stand for the text; its contents are never compared.
    const char16_t* text = nullptr;
    qsizetype size = -1;
};

// Created on a thread's first use. A failed creation is kept as well and not tried again on that
// thread.
ThreadBreaker& threadBreaker()
{
    thread_local ThreadBreaker breaker = [] {
        ThreadBreaker made;
        UErrorCode status = U_ZERO_ERROR;
        made.iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.iterator.reset();
        return made;
    }();
    return breaker;
}

// Takes LF, VT, FF, CR, NEL and the Unicode line and paragraph separators. CR LF arrives as one
// character and is recognised by its first code point, CR.
bool isLineBreakCharacter(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool allBelowJoining(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= firstJoiningUnit)
            return false;
    return true;
}

// Canonical equivalence of one character with a target, without the
// normaliser where both sides are below U+0300 (where it cannot differ).
bool sameCharacter(QStringView character, QStringView target)
{
    if (character == target)
        return true;
    if (allBelowJoining(character) && allBelowJoining(target))
        return false;
    // Reached when a side has a unit from U+0300 up: U+037E, for example, is canonically
    // equivalent to ";" although the code units differ.
    return canonicallyEqual(character, target);
}

} // namespace

// The position must be a character boundary and not negative. The result is greater than any
// position inside the text and never passes its end; the loops here rely on that to finish.
qsizetype nextCharacterBoundary(QStringView text, qsizetype position)
{
    const qsizetype size = text.size();
    if (position >= size)
        return size;
    const char16_t unit = text[position].unicode();
    // Two neighbours below U+0300 are settled without ICU: "," before "a" ends after one unit, CR
    // LF after two. A following unit from U+0300 up may be a combining mark, so that case goes on
    // to the break iterator.
    if (unit < firstJoiningUnit) {
        if (position + 1 >= size)
            return size;
        const char16_t following = text[position + 1].unicode();
        if (following < firstJoiningUnit)
            return (unit == u'\r' && following == u'\n') ? position + 2 : position + 1;
    }
    ThreadBreaker& breaker = threadBreaker();
    if (!breaker.iterator) {
        // Without break data, at least keep surrogate pairs together.
        return (QChar::isHighSurrogate(unit) && position + 1 < size) ? position + 2 : position + 1;
    }
    const auto* data = reinterpret_cast<const char16_t*>(text.utf16());
    // Pointing the iterator at a text once and reusing it spares a setText() for every character.
    if (breaker.text != data || breaker.size != size) {
        UErrorCode status = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUChars(&utext, reinterpret_cast<const UChar*>(data), size, &status);
        breaker.iterator->setText(&utext, status);
        // The iterator holds its own shallow clone of the UText, so this one can be closed. The
        // characters themselves are not copied.
        utext_close(&utext);
        breaker.text = data;
        breaker.size = size;
    }
    const std::int32_t boundary = breaker.iterator->following(std::int32_t(position));
    // No boundary, or one that fails to advance, counts as the end of the text, so a caller's loop
    // cannot stall.
    return boundary == icu::BreakIterator::DONE || boundary <= position ? size : boundary;
}

CSVRowIterator::CSVRowIterator(QString string, QString fieldSeparator, std::optional<std::int64_t> limit)
    : m_string(std::move(string))
    , m_fieldSeparator(std::move(fieldSeparator))
    , m_limit(limit)
{
    // The thread's break iterator may still point at an earlier text that
    // lay at the same address.
    threadBreaker().text = nullptr;
    // Stays 0 for a longer separator or one from U+0300 up; next() then sends every character
    // through classify().
    if (m_fieldSeparator.size() == 1 && m_fieldSeparator[0].unicode() < firstJoiningUnit)
        m_simpleSeparator = m_fieldSeparator[0].unicode();
    const QStringView text(m_string);
    // A leading byte order mark is skipped so that it does not become part of the first field. It
    // counts as consumed because totalChars() counts it too.
    if (!text.isEmpty() && text[0] == QChar(0xFEFF)) {
        m_index = nextCharacterBoundary(text, 0);
        m_charsConsumed = 1;
    }
}

std::int64_t CSVRowIterator::totalChars() const
{
    if (!m_totalChars) {
        const QStringView text(m_string);
        std::int64_t count = 0;
        for (qsizetype i = 0; i < text.size(); i = nextCharacterBoundary(text, i))
            ++count;
        m_totalChars = count;
    }
    return *m_totalChars;
}

// The separator is tested first, so one that is itself a line break or a quote acts as separator.
// The fast path in next() must keep the same order.
CSVRowIterator::CharKind CSVRowIterator::classify(qsizetype start, qsizetype end) const
{
    const QStringView character = QStringView(m_string).sliced(start, end - start);
    if (sameCharacter(character, m_fieldSeparator))
        return CharKind::separator;
    if (isLineBreakCharacter(firstCodePoint(character)))
        return CharKind::lineBreak;
    if (sameCharacter(character, u"\""))
        return CharKind::quote;
    return CharKind::other;
}

std::optional<QStringList> CSVRowIterator::next()
{
    // The limit counts every row handed out, including refused ones and the empty row after a
    // final line break.
    if (m_limit && m_rowsReturned >= *m_limit)
        return std::nullopt;
    m_lastRowRefusal = Refusal::none;
    const QStringView text(m_string);
    const qsizetype size = text.size();
    // Reached when the text is empty or ended in a line break: "a\n" yields "a", then one empty
    // field, then nothing.
    if (m_index >= size) {
        if (m_finalRowReturned)
            return std::nullopt;
        m_finalRowReturned = true;
        ++m_rowsReturned;
        return QStringList { QString() };
    }

    // For "a""b" in quotes, the first inner quote leads to quoteInQuoted and the second back to
    // quoted. A separator or line break in quoteInQuoted ends the field, while in quoted it is
    // ordinary content.
    enum class State { fieldStart, unquoted, quoted, quoteInQuoted };
    State state = State::fieldStart;
    QStringList row;
    qsizetype fieldStart = m_index;
    qsizetype openingQuoteEnd = m_index;
    qsizetype previousCharacter = m_index;
    // The value of a quoted field: from after its opening quote to before the
    // last character ahead of the terminator, doubled quotes made single.
    const auto unquotedValue = [&](qsizetype lastCharacter) {
        // For a field that is just two quotes, the closing quote starts at openingQuoteEnd, so the
        // length is 0 and the value empty.
        QString value = text.sliced(openingQuoteEnd, std::max<qsizetype>(0, lastCharacter - openingQuoteEnd))
                            .toString();
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return value;
    };
    const auto plainValue
        = [&](qsizetype end) { return text.sliced(fieldStart, end - fieldStart).toString(); };

    // Past a limit the row is still read to its end, by the same states, but
    // nothing more of it is copied.
    const qsizetype rowStart = m_index;
    // Once a row is refused it stays refused. The field length includes an opening quote; an
    // unquoted field of exactly 1048576 units passes and one more unit is refused. Clearing the
    // row drops the fields already gathered.
    const auto overLimit = [&](qsizetype position) {
        if (m_lastRowRefusal != Refusal::none)
            return true;
        if (position - rowStart > maximumRowLength)
            m_lastRowRefusal = Refusal::rowTooLong;
        else if (state != State::fieldStart && position - fieldStart > maximumFieldLength)
            m_lastRowRefusal = Refusal::fieldTooLong;
        else
            return false;
        row.clear();
        return true;
    };
    const auto append = [&](QString field) {
        if (m_lastRowRefusal == Refusal::none)
            row.append(std::move(field));
    };

    qsizetype position = m_index;
    while (position < size) {
        // Called for its effect: it notes the refusal as soon as a limit is passed, without
        // waiting for the field to end.
        overLimit(position);
        const qsizetype end = nextCharacterBoundary(text, position);
        CharKind kind;
        const char16_t unit = text[position].unicode();
        if (end == position + 1 && unit < firstJoiningUnit && m_simpleSeparator) {
            // A lone code unit below U+0300 equals only itself.
            kind = unit == m_simpleSeparator ? CharKind::separator
                : isLineBreakCharacter(unit) ? CharKind::lineBreak
                : unit == u'"'               ? CharKind::quote
                                             : CharKind::other;
        } else {
            kind = classify(position, end);
        }
        // Counts characters, not code units, to match totalChars() in progress().
        ++m_charsConsumed;
        bool endsRow = false;
        switch (state) {
        case State::fieldStart:
            if (kind == CharKind::separator) {
                append(QString());
                fieldStart = end;
            } else if (kind == CharKind::lineBreak) {
                // A line break right after a separator still closes a field: "a," before a line
                // break gives "a" and an empty field, and a blank line gives one empty field.
                append(QString());
                endsRow = true;
            } else if (kind == CharKind::quote) {
                // A quote opens a quoted field only here; inside an unquoted field it is plain
                // text. fieldStart stays on the quote so that an unterminated field can be
                // returned with it.
                fieldStart = position;
                openingQuoteEnd = end;
                state = State::quoted;
            } else {
                state = State::unquoted;
            }
            break;
        case State::unquoted:
            if (kind == CharKind::separator || kind == CharKind::lineBreak) {
                if (!overLimit(position))
                    append(plainValue(position));
                fieldStart = end;
                state = State::fieldStart;
                endsRow = kind == CharKind::lineBreak;
            }
            break;
        case State::quoted:
            if (kind == CharKind::quote)
                state = State::quoteInQuoted;
            break;
        case State::quoteInQuoted:
            if (kind == CharKind::separator || kind == CharKind::lineBreak) {
                if (!overLimit(position))
                    append(unquotedValue(previousCharacter));
                fieldStart = end;
                state = State::fieldStart;
                endsRow = kind == CharKind::lineBreak;
            } else if (kind == CharKind::quote) {
                state = State::quoted;
            }
            break;
        }
        if (endsRow) {
            // The next call starts just past the line break. A refused row leaves here with no
            // fields.
            m_index = end;
            ++m_rowsReturned;
            return row;
        }
        previousCharacter = position;
        position = end;
    }

    // The text ended inside the row.
    if (state == State::quoted)
        m_unclosedQuoteRow = m_rowsReturned;
    if (!overLimit(size)) {
        switch (state) {
        case State::fieldStart:
            // A text ending in a separator has one more, empty field.
            append(QString());
            break;
        case State::unquoted:
            append(plainValue(size));
            break;
        case State::quoted:
            // Unterminated: the opening quote stays, doubled quotes as they are.
            append(plainValue(size));
            break;
        case State::quoteInQuoted:
            append(unquotedValue(previousCharacter));
            break;
        }
    }
    m_index = size;
    // Without this flag the next call would find the index at the end and add an extra empty row.
    m_finalRowReturned = true;
    m_charsConsumed = totalChars();
    ++m_rowsReturned;
    return row;
}

// The first call may walk the whole text to count its characters; later calls reuse the count.
double CSVRowIterator::progress() const
{
    const std::int64_t total = totalChars();
    return total == 0 ? 1.0 : double(m_charsConsumed) / double(total);
}

QList<QStringList> CSVRowIterator::rows() const
{
    // The copy takes the limit and the rows already returned with it: with a limit of 10 and 4
    // rows read, at most 6 follow. Refusals and an unclosed quote met on the way are recorded in
    // the copy only.
    CSVRowIterator copy = *this;
    QList<QStringList> rows;
    while (std::optional<QStringList> row = copy.next())
        rows.append(std::move(*row));
    return rows;
}

} // namespace vellumark
