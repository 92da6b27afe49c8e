/*
 * Builds, measures and edits formatted text by working on the attributed string directly. Work on
 * whole characters goes through the list from characterBoundaries: entry k is where character k
 * starts and the last entry is the length of the text, so loops run while k + 1 is below the
 * list's size. Calls that split the text into paragraphs pass through walkParagraphs, which
 * asSingleLine and contentByBlock build on. Append, setLink, replaceRange and transformAttribute
 * also bring the link flag up to date, since readers of that flag do not scan the runs.
 */
#include <ReZerere/richtext/RichText.h>

#include <ReZerere/richtext/AttributedStringQueries.h>
#include <ReZerere/richtext/LineBreaks.h>
#include <ReZerere/text/UserCharacters.h>

#include <QHashFunctions>

#include <algorithm>

namespace vellumark {

namespace {

// Text editing puts the emoji font on emoji; it says nothing about the text's own font.
bool isEmojiFont(const Font& font)
{
    // The names are compared exactly, so an emoji font under another family name counts as an
    // ordinary text font.
    return font.familyName == u"Apple Color Emoji" || font.familyName == u"Noto Color Emoji";
}

AttributeDictionary colorFromContext()
{
    return { { AttributeKey::foregroundColorFromContext, true } };
}

AttributeDictionary fontAndColorFromContext(const Font& font)
{
    return { { AttributeKey::font, font }, { AttributeKey::foregroundColorFromContext, true } };
}

// Reads boundaries[k + 1], so k must stay below boundaries.size() - 1. With boundaries 0, 1, 3, k
// = 1 gives the two units from offset 1. The result is a view into text and lives no longer than
// it does.
QStringView characterAt(QStringView text, const QList<qsizetype>& boundaries, qsizetype k)
{
    return text.mid(boundaries[k], boundaries[k + 1] - boundaries[k]);
}

// Stops at the first character that is not whitespace. Empty text gives true, because the loop
// body never runs.
bool isAllWhiteSpace(QStringView text)
{
    const QList<qsizetype> boundaries = characterBoundaries(text);
    for (qsizetype k = 0; k + 1 < boundaries.size(); ++k) {
        if (!isWhitespaceCharacter(characterAt(text, boundaries, k)))
            return false;
    }
    return true;
}

} // namespace

// Names no font, so the result has the system font but keeps the indeterminate flag at its initial
// true.
RichText RichText::fromString(const QString& string)
{
    RichText result;
    result.m_realContents = AttributedString(withLineBreaksAsSpaces(string), defaultAttributes());
    return result;
}

RichText RichText::fromString(const QString& string, const Font& font)
{
    RichText result;
    result.m_realContents = AttributedString(withLineBreaksAsSpaces(string), fontAndColorFromContext(font));
    // The caller chose the font, so the styling counts as settled.
    result.m_indeterminateStyling = false;
    return result;
}

// As the runs get no font, initialNonEmojiFont finds none in such a text and asSingleLine hands it
// back with its line breaks until a font is set.
RichText RichText::fromMultilineString(const QString& string)
{
    RichText result;
    result.m_realContents = AttributedString(string, colorFromContext());
    return result;
}

RichText RichText::fromMultilineString(const QString& string, const Font& font)
{
    RichText result;
    result.m_realContents = AttributedString(string, fontAndColorFromContext(font));
    result.m_indeterminateStyling = false;
    return result;
}

const RichText& RichText::empty()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const RichText value;
    return value;
}

const RichText& RichText::loremIpsumTwoWords()
{
    // The lambda runs once, at initialization, so that the flag can be cleared before the value
    // becomes const.
    static const RichText value = [] {
        RichText sample = fromString(QStringLiteral("Lorem ipsum"));
        sample.m_indeterminateStyling = false;
        return sample;
    }();
    return value;
}

const RichText& RichText::loremIpsumFull()
{
    static const RichText value = [] {
        RichText sample = fromString(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing "
                                                    "elit, sed do eiusmod tempor incididunt ut labore et "
                                                    "dolore magna aliqua. Ut enim ad minim veniam, quis "
                                                    "nostrud exercitation ullamco laboris nisi ut aliquip "
                                                    "ex ea commodo consequat. Duis aute irure dolor in "
                                                    "reprehenderit in voluptate velit esse cillum dolore eu "
                                                    "fugiat nulla pariatur. Excepteur sint occaecat "
                                                    "cupidatat non proident, sunt in culpa qui officia "
                                                    "deserunt mollit anim id est laborum."));
        sample.m_indeterminateStyling = false;
        return sample;
    }();
    return value;
}

AttributeDictionary RichText::defaultAttributes()
{
    return fontAndColorFromContext(Font::systemFont());
}

// The result is a UTF-16 offset, not a character number. Whole characters are compared, so a
// search for a plain "e" passes over an "e" that carries a combining accent.
std::optional<qsizetype> RichText::firstIndex(QStringView character) const
{
    const QList<qsizetype> boundaries = characterBoundaries(string());
    for (qsizetype k = 0; k + 1 < boundaries.size(); ++k) {
        if (canonicallyEqual(characterAt(string(), boundaries, k), character))
            return boundaries[k];
    }
    return std::nullopt;
}

qsizetype RichText::index(qsizetype characterNumber) const
{
    // For a text of "a", an emoji of two units and "b", the boundaries are 0, 1, 3, 4: character
    // number 2 gives offset 3, and number 3 gives 4, the end.
    const QList<qsizetype> boundaries = characterBoundaries(string());
    Q_ASSERT_X(characterNumber >= 0 && characterNumber < boundaries.size(), "RichText::index",
        "character number outside the text");
    // Where assertions are compiled out, a number outside the text lands on its start or its end
    // instead of reading past the list.
    return boundaries[std::clamp<qsizetype>(characterNumber, 0, boundaries.size() - 1)];
}

bool RichText::endsWithParagraphBreak() const
{
    return string().endsWith(u'\n');
}

std::optional<Font> RichText::initialNonEmojiFont() const
{
    // Runs come in text order, so the first match is the earliest font. Runs without a font are
    // skipped, and a text with nothing but those or emoji fonts gives nullopt.
    for (const AttributedString::Run& run : m_realContents.runs()) {
        const Font* font = run.attributes.get<Font>(AttributeKey::font);
        if (font && !isEmojiFont(*font))
            return *font;
    }
    return std::nullopt;
}

QList<Font> RichText::fontsInUse() const
{
    QList<Font> fonts;
    for (const AttributedString::Run& run : m_realContents.runs()) {
        const Font* font = run.attributes.get<Font>(AttributeKey::font);
        // The linear search keeps the fonts distinct and in the order in which they first appear.
        if (font && !isEmojiFont(*font) && !fonts.contains(*font))
            fonts.append(*font);
    }
    return fonts;
}

QSet<QUrl> RichText::allHyperlinkTargets() const
{
    QSet<QUrl> targets;
    for (const AttributedString::Run& run : m_realContents.runs()) {
        if (const QUrl* url = run.attributes.get<QUrl>(AttributeKey::link))
            targets.insert(*url);
    }
    return targets;
}

QStringList RichText::contentByBlock() const
{
    QStringList blocks;
    // An empty paragraph yields an empty string, so blocks between two adjacent separators are
    // kept.
    enumerateParagraphRanges(
        [&](TextRange range) { blocks.append(string().mid(range.start, range.length())); });
    return blocks;
}

// Trims each paragraph and joins what is left, each part in its own formatting: "One", a blank
// paragraph and " Two" become "One / Two". Without a non-emoji font there is nothing to set the
// separator in, and the text is returned unchanged, line breaks included.
RichText RichText::asSingleLine() const
{
    const std::optional<Font> font = initialNonEmojiFont();
    if (!font)
        return *this;
    const RichText separator = fromString(QStringLiteral(" / "), *font);
    // Starting from a text made with a font leaves the result's styling settled even if no
    // paragraph is added.
    RichText line = fromString(QString(), *font);
    enumerateParagraphs([&](const RichText& paragraph, bool&) {
        RichText trimmed = paragraph;
        trimmed.trim();
        // trim() leaves a text of nothing but whitespace as it is; such a
        // paragraph has nothing to show on the line.
        if (trimmed.isEmpty() || isAllWhiteSpace(trimmed.string()))
            return;
        // The separator goes in only once the line has content, so skipped paragraphs leave no
        // leading, trailing or doubled separator.
        if (!line.isEmpty())
            line.append(separator);
        line.append(trimmed);
    });
    return line;
}

RichText RichText::withFont(const Font& font) const
{
    RichText copy = *this;
    copy.setFont(font);
    return copy;
}

RichText RichText::withFontSize(double pointSize) const
{
    RichText copy = *this;
    copy.transformAttribute(AttributeKey::font, std::nullopt, [&](const AttributeValue* value) {
        // A run without a font stays without one: the empty answer makes transformAttribute remove
        // an attribute that is not there.
        if (!value)
            return std::optional<AttributeValue>();
        // If no font of that size can be made, the run keeps its present one.
        if (const Font* font = std::get_if<Font>(value))
            return std::optional<AttributeValue>(font->withPointSize(pointSize).value_or(*font));
        return std::optional<AttributeValue>(*value);
    });
    return copy;
}

void RichText::append(const RichText& other)
{
    // This must come before the append, after which the text may no longer be empty. An empty text
    // with no settled styling takes over the flag of what is added; otherwise its own flag stands.
    if (isEmpty() && m_indeterminateStyling)
        m_indeterminateStyling = other.m_indeterminateStyling;
    m_realContents.append(other.m_realContents);
    m_containsAnyHyperlinks = m_containsAnyHyperlinks || other.m_containsAnyHyperlinks;
}

void RichText::append(const QString& string, const Font& font)
{
    append(fromString(string, font));
}

AttributeDictionary RichText::trailingAttributes() const
{
    if (isEmpty())
        return defaultAttributes();
    // The last offset exists only in a text that is not empty, hence the early return above. The
    // attributes include a link on the last character, so text added with them continues that link
    // and the link flag stays right.
    return m_realContents.attributes(m_realContents.length() - 1);
}

void RichText::appendInParagraph(const QString& characters)
{
    m_realContents.append(withLineBreaksAsSpaces(characters), trailingAttributes());
}

void RichText::appendParagraphBreak()
{
    m_realContents.append(QStringLiteral("\n"), trailingAttributes());
}

// The prefix takes the formatting of the first character. An empty text has no such character and
// is left empty.
void RichText::insertPrefix(const QString& prefix)
{
    if (isEmpty())
        return;
    m_realContents.insert(0, AttributedString(prefix, m_realContents.attributes(0)));
}

void RichText::trim()
{
    // A text that starts and ends with a visible ASCII character has nothing
    // to trim: its first character starts with that character, and its last
    // character starts with it or with a character that only combines
    // forwards, neither of them whitespace. Most titles are such texts, and
    // this spares them the character breaking.
    const auto visibleASCII = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x80; };
    if (isEmpty() || (visibleASCII(string().front()) && visibleASCII(string().back())))
        return;
    QList<qsizetype> boundaries = characterBoundaries(string());
    // Finds the first visible character and deletes all before it. With "  Hi " that is k = 2, so
    // units 0 to 2 go and "Hi " is left. If no character is visible, nothing is deleted.
    for (qsizetype k = 0; k + 1 < boundaries.size(); ++k) {
        if (!isWhitespaceCharacter(characterAt(string(), boundaries, k))) {
            if (k > 0)
                m_realContents.deleteCharacters({ 0, boundaries[k] });
            break;
        }
    }
    // The deletion above moved the offsets, so the boundaries are computed again. The walk back
    // starts at size - 2, the last character: in "Hi " it passes the space, stops at "i" and
    // deletes from 2 to 3.
    boundaries = characterBoundaries(string());
    for (qsizetype k = boundaries.size() - 2; k >= 0; --k) {
        if (!isWhitespaceCharacter(characterAt(string(), boundaries, k))) {
            if (boundaries[k + 1] < endIndex())
                m_realContents.deleteCharacters({ boundaries[k + 1], endIndex() });
            break;
        }
    }
}

// Keeps the leading characters that both texts share, with their formatting, and replaces the
// rest: going from "Call Bob" to "Call Ann" stops at k = 5 and replaces 5 to 8 with "Ann".
// Characters match by canonical equivalence, so a shared one keeps its old code units. For an
// empty text this relies on the boundary list still having its one entry.
void RichText::setString(const QString& newString)
{
    const QString old = string();
    const QList<qsizetype> oldBoundaries = characterBoundaries(old);
    const QList<qsizetype> newBoundaries = characterBoundaries(newString);
    qsizetype k = 0;
    while (k + 1 < oldBoundaries.size() && k + 1 < newBoundaries.size()
        && canonicallyEqual(characterAt(old, oldBoundaries, k), characterAt(newString, newBoundaries, k)))
        ++k;
    m_realContents.replaceCharacters({ oldBoundaries[k], old.size() }, newString.mid(newBoundaries[k]));
    // Set over the whole text so that the flag holds whatever attributes the new characters
    // received.
    m_realContents.addAttribute(AttributeKey::foregroundColorFromContext, true, m_realContents.wholeRange());
}

// Without a range the whole text changes, emoji runs included. Setting the font on just a part
// also marks the styling as settled.
void RichText::setFont(const Font& font, std::optional<TextRange> range)
{
    m_realContents.addAttribute(AttributeKey::font, font, range.value_or(m_realContents.wholeRange()));
    m_indeterminateStyling = false;
}

// Calls convert once for each font run, emoji fonts included; runs without a font stay as they
// are.
void RichText::convertFonts(const std::function<Font(const Font&)>& convert)
{
    transformAttribute(AttributeKey::font, std::nullopt, [&](const AttributeValue* value) {
        if (!value)
            return std::optional<AttributeValue>();
        if (const Font* font = std::get_if<Font>(value))
            return std::optional<AttributeValue>(convert(*font));
        return std::optional<AttributeValue>(*value);
    });
}

void RichText::transformAttribute(
    AttributeKey key, std::optional<TextRange> range, const AttributeTransform& transform)
{
    const TextRange within = range.value_or(m_realContents.wholeRange());
    // The changes are collected first and applied after the walk, because setting attributes while
    // enumerating would alter the runs being enumerated.
    std::vector<std::pair<TextRange, std::optional<AttributeValue>>> changes;
    m_realContents.enumerateAttribute(key, within, [&](const AttributeValue* value, TextRange run, bool&) {
        changes.emplace_back(run, transform(value));
    });
    for (const auto& [run, value] : changes) {
        // An empty answer from transform means that the attribute is removed from that run.
        if (value)
            m_realContents.addAttribute(key, *value, run);
        else
            m_realContents.removeAttribute(key, run);
    }
    m_realContents.fixAttributes(within);
    m_indeterminateStyling = false;
    // Links may have come or gone in part of the text, so all of it is scanned, but only when the
    // link attribute itself was transformed.
    if (key == AttributeKey::link)
        m_containsAnyHyperlinks = containsAnyLinks(m_realContents);
}

void RichText::setLink(const std::optional<QUrl>& url)
{
    if (url)
        m_realContents.addAttribute(AttributeKey::link, *url, m_realContents.wholeRange());
    else
        m_realContents.removeAttribute(AttributeKey::link, m_realContents.wholeRange());
    m_containsAnyHyperlinks = url.has_value();
}

void RichText::replaceRange(TextRange range, const QString& string, const QUrl& link)
{
    m_realContents.replaceCharacters(range, string);
    // Measured with the new string, not the old range: replacing 4 to 9 with "site" links 4 to 8.
    const TextRange inserted { range.start, range.start + string.size() };
    m_realContents.removeAttribute(AttributeKey::link, inserted);
    m_realContents.addAttribute(AttributeKey::link, link, inserted);
    m_containsAnyHyperlinks = true;
}

void RichText::toggleUnderline()
{
    if (isEmpty())
        return;
    // The first character decides for the whole text. If it is underlined, all underlines go; if
    // not, everything is underlined. A stored style of 0 counts as no underline.
    const qint64* style = m_realContents.attributes(0).get<qint64>(AttributeKey::underlineStyle);
    if (style && *style != 0)
        m_realContents.removeAttribute(AttributeKey::underlineStyle, m_realContents.wholeRange());
    else
        m_realContents.addAttribute(AttributeKey::underlineStyle, qint64(1), m_realContents.wholeRange());
}

void RichText::replaceText(const QString& text)
{
    const QString& current = string();
    // Compares code units, unlike setString. Two emoji can share their first unit: with one "a"
    // before each, the count reaches 2, in the middle of the pair, and steps back to 1 so that the
    // whole emoji is replaced.
    qsizetype shared = 0;
    while (shared < current.size() && shared < text.size() && current.at(shared) == text.at(shared))
        ++shared;
    // Never split a surrogate pair.
    if (shared > 0 && shared < current.size() && current.at(shared).isLowSurrogate())
        --shared;
    m_realContents.replaceCharacters(TextRange { shared, current.size() }, text.mid(shared));
}

void RichText::stripParagraphStyles()
{
    m_realContents.removeAttribute(AttributeKey::paragraphStyle, m_realContents.wholeRange());
}

namespace {

// Whether every run holds characters and together they hold the text.
bool runsCoverExactly(const AttributedString& text)
{
    qsizetype covered = 0;
    for (const AttributedString::Run& run : text.runs()) {
        if (run.length <= 0)
            return false;
        covered += run.length;
    }
    return covered == text.length();
}

} // namespace

// Calls visitor with the range of each paragraph in order and ends the walk once it sets stop.
// Being a template, it takes both kinds of visitor without a wrapper of its own.
template <class Visitor> void RichText::walkParagraphs(Visitor visitor) const
{
    const QString& text = string();
    // Most texts hold no separator at all: one paragraph, no need to find
    // the characters. A separator is a single code unit, so a text without
    // any of those units has none. Labels ask on every pass: the units are
    // told apart here rather than by a call per unit.
    const bool anySeparatorUnit = std::any_of(text.begin(), text.end(), [](QChar unit) {
        const char16_t u = unit.unicode();
        // These are LF, VT, FF and CR, then NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR. The list
        // must cover whatever isParagraphSeparator accepts, or a text holding just the missing one
        // would pass as a single paragraph.
        return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
    if (!anySeparatorUnit) {
        if (!text.isEmpty()) {
            bool stop = false;
            visitor(TextRange { 0, text.size() }, stop);
        }
        return;
    }
    const QList<qsizetype> boundaries = characterBoundaries(text);
    qsizetype current = 0;
    // For "a", LF, LF, "b", LF the ranges are 0 to 1, the empty 2 to 2, and 3 to 4. CR LF is one
    // character in the list, so it can end at most one paragraph.
    for (qsizetype k = 0; k + 1 < boundaries.size(); ++k) {
        if (!isParagraphSeparator(characterAt(text, boundaries, k)))
            continue;
        bool stop = false;
        visitor(TextRange { current, boundaries[k] }, stop);
        if (stop)
            return;
        current = boundaries[k + 1];
    }
    // Visits text after the last separator. A text that ends in a separator has none, so no empty
    // paragraph follows it.
    if (current < text.size()) {
        bool stop = false;
        visitor(TextRange { current, text.size() }, stop);
    }
}

void RichText::enumerateParagraphRanges(const std::function<void(TextRange)>& visitor) const
{
    walkParagraphs([&](TextRange range, bool&) { visitor(range); });
}

void RichText::enumerateParagraphRanges(const std::function<void(TextRange, bool&)>& visitor) const
{
    walkParagraphs(visitor);
}

// The paragraph passed to visitor is a local that ends with the call, so a visitor that needs it
// later must copy it.
void RichText::enumerateParagraphs(const std::function<void(const RichText&, bool&)>& visitor) const
{
    walkParagraphs([&](TextRange range, bool& stop) {
        RichText paragraph;
        // A text of one paragraph, as most titles are, is shared rather than
        // copied when the copy would be equal: runs that exactly cover it.
        if (range.start == 0 && range.end == m_realContents.length() && runsCoverExactly(m_realContents))
            paragraph.m_realContents = m_realContents;
        else
            paragraph.m_realContents = m_realContents.substring(range);
        paragraph.m_indeterminateStyling = false;
        // Scanned anew, because the link that set this text's flag may lie in another paragraph.
        paragraph.m_containsAnyHyperlinks = containsAnyLinks(paragraph.m_realContents);
        visitor(paragraph, stop);
    });
}

void RichText::enumerateAttributeRanges(std::optional<TextRange> range,
    const std::function<void(TextRange, const AttributeDictionary&)>& visitor) const
{
    m_realContents.enumerateAttributes(range.value_or(m_realContents.wholeRange()),
        [&](const AttributeDictionary& attributes, TextRange run, bool&) { visitor(run, attributes); });
}

size_t qHash(const RichText& text, size_t seed)
{
    // Uses the same data as operator==, so that equal texts with different flags hash alike, as
    // hashed containers need.
    return qHash(text.attributedStringUsingCGFillColor(), seed);
}

} // namespace vellumark
