#include "VellumarkCore/syntax/Lexer.h"

#include "ReZerere/text/UserCharacters.h"

#include <deque>
#include <numeric>

namespace vellumark {

namespace {

const QString asciiDoubleQuote = QStringLiteral("\"");

enum class LexerState { idle, word, quoted, hash, oneWordTag, bracketOpen, bracketedTag };

// A text as characters, each also in canonical decomposition so that
// equivalent characters compare equal as plain strings.
struct CharacterText {
    QList<qsizetype> boundaries;
    QList<QStringView> chars;
    QList<QStringView> canonical;
    std::deque<QString> decomposed; // owns the canonical forms that differ

    explicit CharacterText(QStringView source)
        : boundaries(characterBoundaries(source))
    {
        chars.reserve(boundaries.size() - 1);
        canonical.reserve(boundaries.size() - 1);
        for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
            const QStringView c = source.mid(boundaries[i], boundaries[i + 1] - boundaries[i]);
            chars.append(c);
            if (isCanonicallyDecomposed(c)) {
                canonical.append(c);
            } else {
                decomposed.push_back(canonicalDecomposition(c));
                canonical.append(decomposed.back());
            }
        }
    }

    qsizetype count() const { return chars.size(); }
    qsizetype offset(qsizetype position) const { return boundaries[position]; }

    bool is(qsizetype position, QStringView character) const { return canonical[position] == character; }

    // Whether the characters from position on begin with those of pattern.
    bool matches(qsizetype position, const CharacterText& pattern) const
    {
        if (pattern.count() == 0 || position + pattern.count() > count())
            return false;
        for (qsizetype k = 0; k < pattern.count(); ++k) {
            if (canonical[position + k] != pattern.canonical[k])
                return false;
        }
        return true;
    }
};

} // namespace

bool isOkToStartOneWordTag(QStringView character)
{
    return isLetterCharacter(character);
}

bool isOkForOneWordTag(QStringView character)
{
    return isLetterCharacter(character) || isNumberCharacter(character) || character == u"-"
        || character == u"_";
}

LexerBase::LexerBase(LexerOptions options, std::optional<Locale> locale, const QStringList& symbolTexts)
    : m_localeOverride(std::move(locale))
    , m_options(options)
{
    const Locale effective = m_localeOverride ? *m_localeOverride : Locale::qv_getUserPreferred();
    m_openq = effective.quotationBeginDelimiter();
    if (m_openq.isEmpty())
        m_openq = QStringLiteral("\u201C");
    m_closeq = effective.quotationEndDelimiter();
    if (m_closeq.isEmpty())
        m_closeq = QStringLiteral("\u201D");
    m_openqFirstChar = characters(m_openq).first().toString();

    std::vector<qsizetype> lengths;
    for (const QString& symbol : symbolTexts)
        lengths.push_back(characters(symbol).size());
    m_symbolOrder.resize(symbolTexts.size());
    std::iota(m_symbolOrder.begin(), m_symbolOrder.end(), 0);
    std::stable_sort(m_symbolOrder.begin(), m_symbolOrder.end(),
        [&](int a, int b) { return lengths[std::size_t(a)] > lengths[std::size_t(b)]; });
    for (const int position : m_symbolOrder)
        m_sortedSymbolTexts.append(symbolTexts[position]);
}

std::vector<LexerBase::ScannedToken> LexerBase::scan(QStringView source) const
{
    const CharacterText text(source);
    const bool quotesRecognized = !m_options.contains(LexerOptions::ignoreQuotes);
    const bool tagsRecognized = m_options.intersects(
        LexerOptions::recognizeTags | LexerOptions::tagsOnly | LexerOptions::allowEmptyTags);
    const bool tagsOnly = m_options.contains(LexerOptions::tagsOnly);
    const bool allowEmptyTags = m_options.contains(LexerOptions::allowEmptyTags);

    const CharacterText openq(m_openq);
    const CharacterText closeq(m_closeq);
    const CharacterText asciiQuoteChars(asciiDoubleQuote);
    const QStringView openqFirstChar = openq.canonical.first();
    std::vector<CharacterText> symbols;
    symbols.reserve(m_sortedSymbolTexts.size());
    for (const QString& symbol : m_sortedSymbolTexts)
        symbols.emplace_back(symbol);

    std::vector<ScannedToken> tokens;
    LexerState state = LexerState::idle;
    QString buffer;
    qsizetype start = 0;
    const CharacterText* closing = nullptr;

    const auto range = [&](qsizetype from, qsizetype to) {
        return TokenRange { text.offset(from), text.offset(to) };
    };
    const auto emit = [&](LexerTokenKind kind, QString value, qsizetype from, qsizetype to, int symbol = -1) {
        tokens.push_back({ kind, std::move(value), symbol, range(from, to) });
    };
    const auto emitUnlessTagsOnly
        = [&](LexerTokenKind kind, QString value, qsizetype from, qsizetype to, int symbol = -1) {
              if (!tagsOnly)
                  emit(kind, std::move(value), from, to, symbol);
          };
    const auto sourceText = [&](qsizetype from, qsizetype to) {
        return source.mid(text.offset(from), text.offset(to) - text.offset(from)).toString();
    };
    const auto symbolAt = [&](qsizetype position) -> int {
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            if (text.matches(position, symbols[s]))
                return int(s);
        }
        return -1;
    };
    const auto isChar = [&](qsizetype position, QStringView expected) { return text.is(position, expected); };

    qsizetype p = 0;
    while (p < text.count()) {
        const QStringView c = text.chars[p];
        switch (state) {
        case LexerState::idle:
            if (quotesRecognized && isChar(p, openqFirstChar) && text.matches(p, openq)) {
                start = p;
                closing = &closeq;
                state = LexerState::quoted;
                p += openq.count();
            } else if (quotesRecognized && isChar(p, asciiDoubleQuote)) {
                start = p;
                closing = &asciiQuoteChars;
                state = LexerState::quoted;
                ++p;
            } else if (tagsRecognized && isChar(p, u"#")) {
                start = p;
                state = LexerState::hash;
                ++p;
            } else if (const int symbol = symbolAt(p); symbol >= 0) {
                const qsizetype length = symbols[std::size_t(symbol)].count();
                emitUnlessTagsOnly(LexerTokenKind::punc, m_sortedSymbolTexts[symbol], p, p + length, symbol);
                p += length;
            } else if (isWhitespaceCharacter(c) || tagsOnly) {
                ++p;
            } else {
                buffer = c.toString();
                start = p;
                state = LexerState::word;
                ++p;
            }
            break;

        case LexerState::word:
            if ((quotesRecognized && (isChar(p, openqFirstChar) || isChar(p, asciiDoubleQuote)))
                || (tagsRecognized && isChar(p, u"#")) || isWhitespaceCharacter(c)) {
                emitUnlessTagsOnly(LexerTokenKind::word, buffer, start, p);
                buffer.clear();
                state = LexerState::idle;
            } else if (const int symbol = symbolAt(p); symbol >= 0) {
                const qsizetype length = symbols[std::size_t(symbol)].count();
                emitUnlessTagsOnly(LexerTokenKind::word, buffer, start, p);
                emitUnlessTagsOnly(LexerTokenKind::punc, m_sortedSymbolTexts[symbol], p, p + length, symbol);
                buffer.clear();
                state = LexerState::idle;
                p += length;
            } else if (isChar(p, u":")) {
                buffer += QLatin1Char(':');
                emitUnlessTagsOnly(LexerTokenKind::prefix, buffer, start, p + 1);
                buffer.clear();
                state = LexerState::idle;
                ++p;
            } else {
                buffer += c;
                ++p;
            }
            break;

        case LexerState::quoted:
            if (isChar(p, closing->canonical.first()) && text.matches(p, *closing)) {
                emitUnlessTagsOnly(LexerTokenKind::quoted, buffer, start, p + closing->count());
                buffer.clear();
                state = LexerState::idle;
                p += closing->count();
            } else {
                buffer += c;
                ++p;
            }
            break;

        case LexerState::hash:
            if (isChar(p, u"[")) {
                state = LexerState::bracketOpen;
                ++p;
            } else if (isOkToStartOneWordTag(c)) {
                buffer = c.toString();
                state = LexerState::oneWordTag;
                ++p;
            } else if (allowEmptyTags) {
                emit(LexerTokenKind::tag, QString(), start, p);
                state = LexerState::idle;
            } else {
                // "#1" is a word; start stays at the "#".
                buffer = QStringLiteral("#");
                state = LexerState::word;
            }
            break;

        case LexerState::oneWordTag:
            if (isOkForOneWordTag(c)) {
                buffer += c;
                ++p;
            } else {
                emit(LexerTokenKind::tag, buffer, start, p);
                buffer.clear();
                state = LexerState::idle;
            }
            break;

        case LexerState::bracketOpen:
            if (allowEmptyTags && isChar(p, u"]")) {
                emit(LexerTokenKind::tag, QString(), start, p + 1);
                state = LexerState::idle;
            } else if (!isChar(p, u"]")) {
                buffer = c.toString();
                state = LexerState::bracketedTag;
            } else {
                emitUnlessTagsOnly(LexerTokenKind::word, sourceText(start, p + 1), start, p + 1);
                state = LexerState::idle;
            }
            ++p;
            break;

        case LexerState::bracketedTag:
            if (isChar(p, u"]")) {
                emit(LexerTokenKind::tag, buffer, start, p + 1);
                buffer.clear();
                state = LexerState::idle;
            } else {
                buffer += c;
            }
            ++p;
            break;
        }
    }

    const qsizetype end = text.count();
    switch (state) {
    case LexerState::idle:
        break;
    case LexerState::word:
        emitUnlessTagsOnly(LexerTokenKind::word, buffer, start, end);
        break;
    case LexerState::quoted:
        emitUnlessTagsOnly(LexerTokenKind::quoted, buffer, start, end);
        break;
    case LexerState::oneWordTag:
        emit(LexerTokenKind::tag, buffer, start, end);
        break;
    case LexerState::hash:
    case LexerState::bracketOpen:
        if (allowEmptyTags)
            emit(LexerTokenKind::tag, QString(), start, end);
        else
            emitUnlessTagsOnly(LexerTokenKind::word, sourceText(start, end), start, end);
        break;
    case LexerState::bracketedTag:
        emitUnlessTagsOnly(LexerTokenKind::word, sourceText(start, end), start, end);
        break;
    }
    return tokens;
}

} // namespace vellumark
