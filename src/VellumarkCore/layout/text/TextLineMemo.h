#pragma once

#include "VellumarkCore/layout/text/TextLine.h"

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/AttributedString.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// The lines one label has had set, keyed on everything each depends on (the
// exact attributed text, whether tags were styled, the truncation marker and
// the room), and the paragraphs of its source texts, so that setting the same label again, later in a pass or
// in a later pass, reuses them instead of typesetting anew. A key that no longer matches simply misses; the
// owner drops the memo when the label's title changes, and a memo that fills up starts over, so it stays
// small. A label has a handful of lines, so a short list searched in order serves best.
//
// Every event keeps one, so its common case is small: a line whose text
// styling left as it was is its own key (the set line holds that text), and
// the first two such lines, mostly a title and a date line, are kept in the
// memo itself; anything else is kept in storage made on first need.
class TextLineMemo {
public:
    static constexpr std::size_t limit = 32;

    // Shared, so that a hit costs no copy and outlives the memo starting over.
    using ParagraphList = std::shared_ptr<const std::vector<RichText>>;

    ParagraphList paragraphs(const RichText& source) const;
    void insertParagraphs(const RichText& source, ParagraphList paragraphs);

    // The line set from text (with tags styled or not); a hit is the line measured.
    std::optional<TextLine> prepared(const AttributedString& text, bool styleTags) const;
    void insertPrepared(const AttributedString& text, bool styleTags, const TypesetLine& line);

    std::optional<TextLine> truncated(
        const AttributedString& text, const AttributedString& marker, double room) const;
    void insertTruncated(
        const AttributedString& text, const AttributedString& marker, double room, const TypesetLine& line);

    std::size_t count() const
    {
        return m_inlineCount
            + (m_more ? m_more->paragraphs.size() + m_more->prepared.size() + m_more->truncated.size() : 0);
    }

private:
    static constexpr std::uint8_t inlineLimit = 2;

    struct Paragraphs {
        RichText source;
        ParagraphList paragraphs;
    };
    struct Prepared {
        AttributedString text;
        bool styleTags = false;
        TypesetLine line;
    };
    struct Truncated {
        AttributedString text;
        AttributedString marker;
        double room = 0;
        TypesetLine line;
    };
    struct More {
        std::vector<Paragraphs> paragraphs;
        std::vector<Prepared> prepared;
        std::vector<Truncated> truncated;
    };

    void makeRoom();
    More& more();

    // Lines keyed on their own text; the first m_inlineCount are in use.
    std::array<TypesetLine, inlineLimit> m_inline;
    std::array<bool, inlineLimit> m_inlineStyleTags {};
    std::uint8_t m_inlineCount = 0;
    std::unique_ptr<More> m_more;
};

} // namespace vellumark
