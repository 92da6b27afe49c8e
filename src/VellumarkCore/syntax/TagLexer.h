#pragma once

#include <VellumarkCore/syntax/Lexer.h>
#include <VellumarkCore/syntax/LexerSymbols.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace vellumark {

// One tag written inline in a text: its name and the range of its notation
// ("#", "#[" and "]" included), in UTF-16 offsets.
struct IdentifiedTag {
    QString name;
    TokenRange range;

    bool operator==(const IdentifiedTag&) const = default;
};

// Reads and writes the inline tag notation of titles and descriptions: "#"
// and a one-word name (a letter, then letters, numbers, "-" and "_"), or "#["
// and any name without "]" and "]". Stateless; the lexers it shares are made
// once and never change, so every operation may run on any thread.
struct TagLexer {
    // The separators of tag lists.
    enum class TagListPunc { comma, semi };

    // The tags named in a text, in text order. A text without "#" is not scanned.
    static QList<IdentifiedTag> identifyTags(QStringView text);

    // The range of the tag, complete or begun ("#" alone counts), that holds
    // the insertion point or ends right at it. Respecting quotes, a "#" inside
    // quoted text starts no tag.
    static std::optional<TokenRange> tagCompletionRange(
        qsizetype insertionPoint, QStringView text, bool respectingQuotes);

    // The tag a user typed as a tag entry: the first inline tag when it names
    // any, else the entry trimmed of spaces and tabs; nothing for an entry
    // holding "]" and for an empty one.
    static std::optional<QString> tagFromTagString(QStringView entry);

    // The tags of a list such as "a, b; #c": every word, quoted text, prefix
    // and tag, in order; white space, "," and ";" separate them.
    static QStringList parseTagList(QStringView text);

    // "#name" for a one-word name, "#[name]" otherwise, and the empty text for
    // an empty name or one holding "]" (it cannot be written).
    static QString formatTag(QStringView name);

    static bool stringBeginsWithFormattedTagMarker(QStringView text) { return text.startsWith(u'#'); }

    // The order of tag lists: the current locale's order ignoring case.
    static bool tagsInAscendingOrder(QStringView a, QStringView b);
};

template <> struct LexerSymbolSet<TagLexer::TagListPunc> {
    using S = TagLexer::TagListPunc;
    static constexpr std::array<S, 2> allCases { S::comma, S::semi };
    static QStringView rawValue(S symbol) { return symbol == S::comma ? u"," : u";"; }
    static std::optional<S> fromRawValue(QStringView text)
    {
        if (text == u",")
            return S::comma;
        if (text == u";")
            return S::semi;
        return std::nullopt;
    }
};

} // namespace vellumark
