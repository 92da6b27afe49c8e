/*
 * Turns filter text into a filter by recursive descent. run starts parseAlternatives, which splits
 * at "|" and calls parseSequence for terms side by side; that calls parseTerm, which returns to
 * parseAlternatives for parentheses and to itself for "~". The methods share one reading position,
 * counted in user-perceived characters and turned into UTF-16 offsets for slices and errors. A
 * result of nothing means that no term was found and ends the enclosing list, while a syntax error
 * is thrown through fail.
 */
#include <VellumarkCore/filter/ParserRun.h>

#include <VellumarkCore/filter/EventFilterParser.h>
#include <VellumarkCore/syntax/Lexer.h>

#include <ReZerere/text/UserCharacters.h>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;
using ErrorCase = ErrorType::Case;

const QString asciiQuote = QStringLiteral("\"");

bool isASCIICharacter(QStringView character)
{
    for (const QChar c : character) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Quotes, "#" and "[" are not stops, so a#b is one word, while a|b ends after a.
bool endsBareWord(QStringView character)
{
    static const QStringView stops[] = { u")", u"(", u"|", u"<", u">", u"\u2264", u"\u2265", u"~" };
    if (isWhitespaceCharacter(character))
        return true;
    for (const QStringView stop : stops) {
        if (canonicallyEqual(character, stop))
            return true;
    }
    return false;
}

std::optional<EventFilter> combined(std::vector<EventFilter> members, EventFilter::Case listCase)
{
    if (members.empty())
        return std::nullopt;
    // A single member stands for itself: "(a)" gives the filter of a, not a list of one.
    if (members.size() == 1)
        return std::move(members.front());
    return listCase == EventFilter::Case::anyof ? EventFilter::anyof(std::move(members))
                                                : EventFilter::allof(std::move(members));
}

} // namespace

// The boundaries and views are made from m_text, not from the argument, so they do not depend on
// how long the caller's string lives.
ParserRun::ParserRun(const EventFilterParser& parser, const QString& text)
    : m_parser(parser)
    , m_text(text)
    , m_boundaries(characterBoundaries(m_text))
    , m_chars(characters(m_text))
{
}

// Counts characters, not UTF-16 units: "#[" takes 2. Zero means no match, also for an empty
// pattern, which is why consume never succeeds on one.
qsizetype ParserRun::matchLengthAt(qsizetype position, QStringView pattern) const
{
    if (pattern.isEmpty())
        return 0;
    // Most patterns are one punctuation mark: no need to cut them into characters.
    if (pattern.size() == 1)
        return position < m_chars.size() && canonicallyEqual(m_chars[position], pattern) ? 1 : 0;
    qsizetype matched = 0;
    for (const QStringView expected : characters(pattern)) {
        if (position + matched >= m_chars.size() || !canonicallyEqual(m_chars[position + matched], expected))
            return 0;
        ++matched;
    }
    return matched;
}

bool ParserRun::consume(QStringView pattern)
{
    const qsizetype length = matchLengthAt(m_position, pattern);
    m_position += length;
    return length > 0;
}

// The order of the patterns decides: "<=" has to stand before "<", or "<" would be taken and "="
// left behind.
std::optional<QStringView> ParserRun::consumeFirstOf(std::initializer_list<QStringView> patterns)
{
    for (const QStringView pattern : patterns) {
        if (consume(pattern))
            return pattern;
    }
    return std::nullopt;
}

void ParserRun::skipWhitespace()
{
    while (!atEnd() && isWhitespaceCharacter(m_chars[m_position]))
        ++m_position;
}

void ParserRun::fail(InputError::ErrorType type, qsizetype from, qsizetype to) const
{
    throw InputError(std::move(type), InputError::Range { offset(from), offset(to) });
}

QString ParserRun::trimmedOfWhitespace(QStringView text)
{
    // There is one boundary more than characters. For " a b " the boundaries run from 0 to 5,
    // first stops at 1 and last at 4, leaving "a b"; for white space alone the two meet and the
    // result is empty.
    const QList<qsizetype> boundaries = characterBoundaries(text);
    qsizetype first = 0;
    qsizetype last = boundaries.size() - 1;
    const auto character
        = [&](qsizetype i) { return text.sliced(boundaries[i], boundaries[i + 1] - boundaries[i]); };
    while (first < last && isWhitespaceCharacter(character(first)))
        ++first;
    while (last > first && isWhitespaceCharacter(character(last - 1)))
        --last;
    return text.sliced(boundaries[first], boundaries[last] - boundaries[first]).toString();
}

std::optional<EventFilter> ParserRun::run()
{
    std::optional<EventFilter> result = parseAlternatives();
    // Groups consume their own ")", so one met here was never opened: "a) b" fails with the range
    // 1 to 2.
    if (startsWith(u")")) {
        const qsizetype at = m_position;
        consume(u")");
        fail(ErrorCase::unmatchedCloseParen, at, m_position);
    }
    return result;
}

std::optional<EventFilter> ParserRun::parseAlternatives()
{
    skipWhitespace();
    std::vector<EventFilter> members;
    while (!atEnd() && !startsWith(u")")) {
        std::optional<EventFilter> sequence = parseSequence();
        // An empty alternative ends the list: "a | | b" gives a alone, and so does "a | ".
        if (!sequence)
            break;
        appendFlattened(members, *std::move(sequence), EventFilter::Case::anyof);
        skipWhitespace();
        if (!consume(u"|"))
            break;
    }
    return combined(std::move(members), EventFilter::Case::anyof);
}

// Terms side by side bind tighter than "|": "a b | c" becomes anyof(allof(a, b), c). The "|" and
// ")" are left for the callers to consume.
std::optional<EventFilter> ParserRun::parseSequence()
{
    skipWhitespace();
    std::vector<EventFilter> members;
    while (!atEnd()) {
        if (startsWith(u"|") || startsWith(u")"))
            break;
        std::optional<EventFilter> term = parseTerm();
        if (!term)
            break;
        appendFlattened(members, *std::move(term), EventFilter::Case::allof);
        skipWhitespace();
    }
    return combined(std::move(members), EventFilter::Case::allof);
}

std::optional<EventFilter> ParserRun::parseTerm()
{
    const qsizetype start = m_position;
    const bool negation = startsWith(u"~");
    if (negation || startsWith(u"(")) {
        consume(negation ? u"~" : u"(");
        // Checked before going deeper: with 200 levels open, the next "(" or "~" is refused. The
        // count is lowered only on a normal return, since a thrown error ends the run.
        if (m_depth >= EventFilterParser::maximumNestingDepth)
            fail(ErrorType::fnUnexpected(m_chars[start].toString()), start, m_position);
        ++m_depth;
        std::optional<EventFilter> inner;
        if (negation) {
            skipWhitespace();
            // Only the next term is negated, so "~a b" means that a must not match and b must.
            // "~()" fails below because the parentheses yield nothing.
            inner = parseTerm();
            if (!inner)
                fail(ErrorCase::negationWithoutOperand, start, start + 1);
            inner = EventFilter::not_(*std::move(inner));
        } else {
            inner = parseAlternatives();
            skipWhitespace();
            if (!consume(u")"))
                fail(ErrorCase::unterminatedOpenParen, start, start + 1);
        }
        --m_depth;
        return inner;
    }

    if (const auto keyword = readPrefix(u"is:")) {
        skipWhitespace();
        if (readPrefix(u"point"))
            return EventFilter::isType(EventDurationType::point);
        if (readPrefix(u"span"))
            return EventFilter::isType(EventDurationType::span);
        fail(ErrorCase::isTypeWithoutType, keyword->first, keyword->second);
    }

    if (const auto keyword = readPrefix(u"in:")) {
        skipWhitespace();
        if (auto tag = readTag())
            return EventFilter::withinSectionWithTag(*std::move(tag));
        QString text = readText();
        if (text.isEmpty())
            fail(ErrorCase::inOperatorWithoutSection, keyword->first, keyword->second);
        return EventFilter::withinSectionMatching(std::move(text));
    }

    // Must come before plain text: "[" does not stop a bare word, so readValueTerm would search
    // for "[Budget]" literally.
    if (auto criterion = parseCustomPropertyCriterion())
        return criterion;
    if (auto comparison = readComparisonOperator())
        return comparison;
    return readValueTerm();
}

std::optional<std::pair<qsizetype, qsizetype>> ParserRun::readPrefix(QStringView keyword)
{
    const QList<QStringView> keywordChars = characters(keyword);
    if (m_position + keywordChars.size() > m_chars.size())
        return std::nullopt;
    for (qsizetype i = 0; i < keywordChars.size(); ++i) {
        if (!canonicallyEqual(lowercased(m_chars[m_position + i]), lowercased(keywordChars[i])))
            return std::nullopt;
    }
    const qsizetype end = m_position + keywordChars.size();
    // At the end of the text there is nothing to check, so a lone "is:" is still taken as the
    // keyword and gets its error.
    if (end < m_chars.size() && !isASCIICharacter(m_chars[end]) && !isLetterCharacter(m_chars[end]))
        return std::nullopt;
    const qsizetype start = m_position;
    m_position = end;
    return std::pair { start, end };
}

std::optional<QString> ParserRun::readQuoted(QStringView open, QStringView close)
{
    if (!consume(open))
        return std::nullopt;
    const qsizetype contentStart = m_position;
    for (qsizetype at = m_position; at < m_chars.size(); ++at) {
        if (const qsizetype length = matchLengthAt(at, close); length > 0) {
            m_position = at + length;
            return m_text.sliced(offset(contentStart), offset(at) - offset(contentStart));
        }
    }
    // Without a closing mark, the rest of the text is the content.
    m_position = m_chars.size();
    return m_text.sliced(offset(contentStart));
}

QString ParserRun::readBareWord()
{
    const qsizetype start = m_position;
    while (!atEnd() && !endsBareWord(m_chars[m_position]))
        ++m_position;
    return m_text.sliced(offset(start), offset(m_position) - offset(start));
}

QString ParserRun::readText()
{
    if (auto text = readQuoted(asciiQuote, asciiQuote))
        return *std::move(text);
    if (auto text = readQuoted(m_parser.openq(), m_parser.closeq()))
        return *std::move(text);
    return readBareWord();
}

std::optional<QString> ParserRun::readTag()
{
    // Tried before the plain "#", which would also match here and leave the bracket to be tested
    // as the start of a one-word tag.
    if (const auto bracketed = readQuoted(u"#[", u"]")) {
        QString tag = trimmedOfWhitespace(*bracketed);
        if (tag.isEmpty())
            return std::nullopt;
        return tag;
    }
    if (!consume(u"#"))
        return std::nullopt;
    if (atEnd())
        return std::nullopt;
    if (!isOkToStartOneWordTag(m_chars[m_position])) {
        ++m_position;
        return std::nullopt;
    }
    const qsizetype start = m_position;
    ++m_position;
    while (!atEnd() && isOkForOneWordTag(m_chars[m_position]))
        ++m_position;
    return m_text.sliced(offset(start), offset(m_position) - offset(start));
}

std::optional<EventFilter> ParserRun::readValueTerm()
{
    if (consume(u"\u2205"))
        return EventFilter::none();
    if (auto tag = readTag())
        return EventFilter::hasTag(*std::move(tag));
    QString text = readText();
    // At a stop character readBareWord returns without consuming anything; reporting no term then
    // ends the loop in parseSequence, which would otherwise repeat at the same position forever.
    if (text.isEmpty())
        return std::nullopt;
    return EventFilter::textContains(std::move(text));
}

} // namespace vellumark
