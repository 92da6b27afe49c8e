/*
 * Finds tags in text and writes tag names back as inline notation. Reading goes through token
 * streams: a shared scanner that yields only tags serves whole texts and single entries, a shared
 * lexer with separators serves lists, and completion builds its own lexer because its quote
 * handling varies by call. The formatting side applies the matching character rules, so a name is
 * bracketed whenever the one-word form could not hold it.
 */
#include <VellumarkCore/syntax/TagLexer.h>

#include <ReZerere/text/LocalizedComparison.h>
#include <ReZerere/text/UserCharacters.h>

#include <QLocale>

#include <unicode/uchar.h>

#include <algorithm>

namespace vellumark {

namespace {

// Yields only tags; quotation marks are ordinary characters.
const Lexer<EmptyLexerSymbols>& tagScanner()
{
    static const Lexer<EmptyLexerSymbols> lexer(
        LexerOptions::recognizeTags | LexerOptions::ignoreQuotes | LexerOptions::tagsOnly);
    return lexer;
}

const Lexer<TagLexer::TagListPunc>& tagListLexer()
{
    static const Lexer<TagLexer::TagListPunc> lexer(LexerOptions::recognizeTags);
    return lexer;
}

// Space separators and the tab; line breaks stay.
bool isSpaceOrTab(QChar c)
{
    // A non-breaking space is a space separator too and is trimmed; a line feed is a control
    // character and is kept.
    return c == u'\t' || u_charType(UChar32(c.unicode())) == U_SPACE_SEPARATOR;
}

QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isSpaceOrTab(text[first]))
        ++first;
    // Stopping at first keeps the length from going negative: a text of blanks only gives an empty
    // view.
    while (last > first && isSpaceOrTab(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

} // namespace

QList<IdentifiedTag> TagLexer::identifyTags(QStringView text)
{
    QList<IdentifiedTag> tags;
    if (!text.contains(u'#'))
        return tags;
    for (auto& token : tagScanner().tokens(text)) {
        if (token.kind == LexerTokenKind::tag)
            tags.append({ std::move(token.value), token.range });
    }
    return tags;
}

std::optional<TokenRange> TagLexer::tagCompletionRange(
    qsizetype insertionPoint, QStringView text, bool respectingQuotes)
{
    LexerOptions options
        = LexerOptions::recognizeTags | LexerOptions::tagsOnly | LexerOptions::allowEmptyTags;
    if (!respectingQuotes)
        options = options | LexerOptions::ignoreQuotes;
    const Lexer<EmptyLexerSymbols> lexer(options);
    for (const auto& token : lexer.tokens(text)) {
        if (token.kind != LexerTokenKind::tag)
            continue;
        // For a tag at 0 to 3, insertion points 0, 1, 2 and 3 all match. Tokens are tried in turn,
        // so the first match wins.
        if ((insertionPoint >= token.range.start && insertionPoint < token.range.end)
            || insertionPoint == token.range.end)
            return token.range;
    }
    return std::nullopt;
}

std::optional<QString> TagLexer::tagFromTagString(QStringView entry)
{
    for (const auto& token : tagScanner().tokens(entry)) {
        if (token.kind == LexerTokenKind::tag)
            return token.value;
    }
    // Only reached when the scanner found no tag. A name holding "]" would have no inline form, as
    // formatTag returns nothing for it.
    if (entry.contains(u']'))
        return std::nullopt;
    const QStringView trimmed = trimmedOfSpacesAndTabs(entry);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toString();
}

QStringList TagLexer::parseTagList(QStringView text)
{
    QStringList tags;
    for (auto& token : tagListLexer().tokens(text)) {
        if (token.kind != LexerTokenKind::punc)
            tags.append(std::move(token.value));
    }
    return tags;
}

QString TagLexer::formatTag(QStringView name)
{
    if (name.isEmpty())
        return {};
    const QList<QStringView> chars = characters(name);
    // The first character has the stricter test: "a1" becomes "#a1", but "1a" becomes "#[1a]". The
    // check for an empty name above makes first() valid.
    if (isOkToStartOneWordTag(chars.first()) && std::ranges::all_of(chars, &isOkForOneWordTag))
        return QLatin1Char('#') + name;
    if (name.contains(u']'))
        return {};
    return QStringLiteral("#[") + name + QLatin1Char(']');
}

bool TagLexer::tagsInAscendingOrder(QStringView a, QStringView b)
{
    return localizedCaseInsensitiveCompare(a, b, QLocale()) < 0;
}

} // namespace vellumark
