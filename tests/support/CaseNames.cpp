#include "support/CaseNames.h"

#include <QList>

#include <array>
#include <utility>

namespace vellumark::test {

namespace {

constexpr std::size_t longestName = 48;

bool isLetterOrDigit(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Spoken names of the ASCII characters that are neither letters nor digits.
const char* spelledName(char32_t c)
{
    switch (c) {
    case ' ':
        return "space";
    case '\t':
        return "tab";
    case '\n':
        return "newline";
    case '\r':
        return "return";
    case '!':
        return "bang";
    case '"':
        return "quote";
    case '#':
        return "hash";
    case '$':
        return "dollar";
    case '%':
        return "percent";
    case '&':
        return "amp";
    case '\'':
        return "apostrophe";
    case '(':
        return "lparen";
    case ')':
        return "rparen";
    case '*':
        return "star";
    case '+':
        return "plus";
    case ',':
        return "comma";
    case '-':
        return "minus";
    case '.':
        return "dot";
    case '/':
        return "slash";
    case ':':
        return "colon";
    case ';':
        return "semicolon";
    case '<':
        return "lt";
    case '=':
        return "equals";
    case '>':
        return "gt";
    case '?':
        return "question";
    case '@':
        return "at";
    case '[':
        return "lbracket";
    case '\\':
        return "backslash";
    case ']':
        return "rbracket";
    case '^':
        return "caret";
    case '_':
        return "underscore";
    case '`':
        return "backtick";
    case '{':
        return "lbrace";
    case '|':
        return "bar";
    case '}':
        return "rbrace";
    case '~':
        return "tilde";
    default:
        return nullptr;
    }
}

std::string codePoint(char32_t c)
{
    static constexpr std::array<char, 16> digits { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
        'C', 'D', 'E', 'F' };
    std::string name = "u";
    for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        name += digits[(c >> shift) & 0xF];
    return name;
}

// Joins words with '_' and stops taking words once the name is long enough.
class NameBuilder {
public:
    void addWord(const std::string& word)
    {
        endWord();
        if (!full())
            append(word);
    }

    void addLetter(char c)
    {
        if (!inWord_) {
            if (full())
                return;
            append({});
            inWord_ = true;
        }
        if (name_.size() < 2 * longestName)
            name_ += c;
    }

    void endWord() { inWord_ = false; }
    std::string take() { return std::move(name_); }

private:
    bool full() const { return name_.size() >= longestName; }

    void append(const std::string& word)
    {
        if (!name_.empty())
            name_ += '_';
        name_ += word;
    }

    std::string name_;
    bool inWord_ = false;
};

std::string nameOf(const std::u32string& text, Symbols symbols)
{
    if (text.empty())
        return "empty";
    bool hasLetterOrDigit = false;
    for (char32_t c : text)
        hasLetterOrDigit = hasLetterOrDigit || isLetterOrDigit(c) || c > 0x7F;
    const bool spellAll = !hasLetterOrDigit;

    NameBuilder name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // Spelling keeps a lone space between two words as the word break, so
        // that leading, trailing and repeated spaces still tell texts apart.
        const bool wordBreak
            = c == ' ' && i > 0 && i + 1 < text.size() && text[i - 1] != ' ' && text[i + 1] != ' ';
        if (isLetterOrDigit(c))
            name.addLetter(char(c));
        else if (c > 0x7F)
            name.addWord(codePoint(c));
        else if (spellAll || (symbols == Symbols::spelled && !wordBreak))
            name.addWord(spelledName(c) ? spelledName(c) : codePoint(c));
        else
            name.endWord();
    }
    return name.take();
}

} // namespace

std::string caseName(QStringView text, Symbols symbols)
{
    const QList<uint> codes = text.toUcs4();
    return nameOf(std::u32string(codes.begin(), codes.end()), symbols);
}

std::string caseName(std::string_view utf8, Symbols symbols)
{
    return caseName(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), symbols);
}

} // namespace vellumark::test
