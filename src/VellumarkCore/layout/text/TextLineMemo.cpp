/*
 * Finds set lines and paragraph lists by linear search over exact keys. Each insert first calls
 * makeRoom(), which may empty the whole memo, then adds its entry without checking for an equal
 * key, so a lookup should come first. Hits are returned as values or shared pointers, so a later
 * insert cannot invalidate them.
 */
#include "VellumarkCore/layout/text/TextLineMemo.h"

namespace vellumark {

TextLineMemo::More& TextLineMemo::more()
{
    if (!m_more)
        m_more = std::make_unique<More>();
    return *m_more;
}

TextLineMemo::ParagraphList TextLineMemo::paragraphs(const RichText& source) const
{
    if (!m_more)
        return nullptr;
    for (const Paragraphs& known : m_more->paragraphs) {
        if (known.source == source)
            return known.paragraphs;
    }
    return nullptr;
}

void TextLineMemo::insertParagraphs(const RichText& source, ParagraphList paragraphs)
{
    // Must come before more(), as it can destroy the storage that more() returns a reference to.
    makeRoom();
    more().paragraphs.push_back({ source, std::move(paragraphs) });
}

std::optional<TextLine> TextLineMemo::prepared(const AttributedString& text, bool styleTags) const
{
    for (std::uint8_t i = 0; i < m_inlineCount; ++i) {
        if (m_inlineStyleTags[i] == styleTags && m_inline[i].attributedString() == text)
            return TextLine::measuring(m_inline[i]);
    }
    if (m_more) {
        for (const Prepared& known : m_more->prepared) {
            if (known.styleTags == styleTags && known.text == text)
                return TextLine::measuring(known.line);
        }
    }
    return std::nullopt;
}

void TextLineMemo::insertPrepared(const AttributedString& text, bool styleTags, const TypesetLine& line)
{
    makeRoom();
    // The inline slots store no separate key, so the line must still carry the text prepared()
    // will compare. A third such line goes to the list below.
    if (m_inlineCount < inlineLimit && line.attributedString() == text) {
        m_inline[m_inlineCount] = line;
        m_inlineStyleTags[m_inlineCount] = styleTags;
        ++m_inlineCount;
        return;
    }
    more().prepared.push_back({ text, styleTags, line });
}

std::optional<TextLine> TextLineMemo::truncated(
    const AttributedString& text, const AttributedString& marker, double room) const
{
    if (!m_more)
        return std::nullopt;
    for (const Truncated& known : m_more->truncated) {
        // Rooms are compared exactly: 80.0 and 80.5 are separate entries.
        if (known.room == room && known.text == text && known.marker == marker)
            return TextLine::measuring(known.line);
    }
    return std::nullopt;
}

void TextLineMemo::insertTruncated(
    const AttributedString& text, const AttributedString& marker, double room, const TypesetLine& line)
{
    makeRoom();
    more().truncated.push_back({ text, marker, room, line });
}

void TextLineMemo::makeRoom()
{
    // Titles edited over and over, or rooms that keep changing, would
    // otherwise pile up lines that are never asked for again.
    if (count() >= limit) {
        // The 33rd insert finds 32 entries, drops them all, paragraphs included, and becomes the
        // first. The style flags may stay stale because m_inlineCount bounds what is read.
        m_inline = {};
        m_inlineCount = 0;
        m_more.reset();
    }
}

} // namespace vellumark
