#include "VellumarkCore/layout/text/TextLineMemo.h"

namespace vellumark {

namespace {

// A label has a title and mostly a date line: room for both is taken at
// once rather than by growing one entry at a time.
template <class Entries> void reserveFirst(Entries& entries, std::size_t room = 2)
{
    if (entries.capacity() == 0)
        entries.reserve(room);
}

} // namespace

TextLineMemo::ParagraphList TextLineMemo::paragraphs(const RichText& source) const
{
    for (const Paragraphs& known : m_paragraphs) {
        if (known.source == source)
            return known.paragraphs;
    }
    return nullptr;
}

void TextLineMemo::insertParagraphs(const RichText& source, ParagraphList paragraphs)
{
    makeRoom();
    reserveFirst(m_paragraphs);
    m_paragraphs.push_back({ source, std::move(paragraphs) });
}

std::optional<TextLine> TextLineMemo::prepared(const AttributedString& text, bool styleTags) const
{
    for (const Prepared& known : m_prepared) {
        if (known.styleTags == styleTags && known.text == text)
            return known.line;
    }
    return std::nullopt;
}

void TextLineMemo::insertPrepared(const AttributedString& text, bool styleTags, const TextLine& line)
{
    makeRoom();
    reserveFirst(m_prepared);
    m_prepared.push_back({ text, styleTags, line });
}

std::optional<TextLine> TextLineMemo::truncated(
    const AttributedString& text, const AttributedString& marker, double room) const
{
    for (const Truncated& known : m_truncated) {
        if (known.room == room && known.text == text && known.marker == marker)
            return known.line;
    }
    return std::nullopt;
}

void TextLineMemo::insertTruncated(
    const AttributedString& text, const AttributedString& marker, double room, const TextLine& line)
{
    makeRoom();
    // Few labels are shortened, and mostly one line of them: room for one.
    reserveFirst(m_truncated, 1);
    m_truncated.push_back({ text, marker, room, line });
}

void TextLineMemo::makeRoom()
{
    // Titles edited over and over, or rooms that keep changing, would
    // otherwise pile up lines that are never asked for again.
    if (count() >= limit) {
        m_paragraphs.clear();
        m_prepared.clear();
        m_truncated.clear();
    }
}

} // namespace vellumark
